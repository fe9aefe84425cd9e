#!/usr/bin/env python3
"""Checks a catalogue folder as a browser and a web server would meet it.

Every .html file is parsed with html.parser: it must be HTML5 (doctype,
UTF-8, a viewport), every href and src must name a file inside the folder
that exists (no scheme, no path out of it), and every PNG the pages name,
and every .png file of the folder, must be a whole PNG: signature, chunk
CRCs, IHDR first, IDAT data that inflates to the size IHDR gives, IEND
last. Prints each fault and exits 1 when there is one.
Usage: catalog_check.py FOLDER
"""
import html.parser
import os
import struct
import sys
import urllib.parse
import zlib


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.meta_charset = False
        self.viewport = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for name in ("href", "src"):
            if name in a and a[name] is not None:
                self.links.append((tag, a[name]))
        if tag == "meta" and (a.get("charset") or "").lower() == "utf-8":
            self.meta_charset = True
        if tag == "meta" and a.get("name") == "viewport":
            self.viewport = True


def png_fault(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    at, chunks, idat = 8, [], b""
    while at < len(data):
        if at + 8 > len(data):
            return "cut chunk header"
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            return "cut chunk"
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            return "bad CRC in " + kind.decode("latin-1")
        chunks.append((kind, body))
        if kind == b"IDAT":
            idat += body
        at += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        return "chunks out of order"
    width, height, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None or width == 0 or height == 0:
        return "bad IHDR"
    row = (width * depth * channels + 7) // 8 + 1
    try:
        pixels = zlib.decompress(idat)
    except zlib.error as e:
        return "IDAT does not inflate: %s" % e
    if len(pixels) != row * height:
        return "IDAT holds %d bytes, not %d" % (len(pixels), row * height)
    return None


def main():
    root = os.path.realpath(sys.argv[1])
    faults = []
    pngs = set()
    pages = 0
    for top, _, files in os.walk(root):
        for name in files:
            path = os.path.join(top, name)
            if name.lower().endswith(".png"):
                pngs.add(os.path.realpath(path))
            if not name.endswith(".html"):
                continue
            pages += 1
            rel = os.path.relpath(path, root)
            with open(path, "rb") as f:
                raw = f.read()
            try:
                text = raw.decode("utf-8")
            except UnicodeDecodeError as e:
                faults.append("%s: not UTF-8 (%s)" % (rel, e))
                continue
            if not text.startswith("<!DOCTYPE html>"):
                faults.append(rel + ": no HTML5 doctype")
            page = Page()
            page.feed(text)
            page.close()
            if not page.meta_charset:
                faults.append(rel + ": no <meta charset=utf-8>")
            # PROSOUT's document pages are pages of their own, without the
            # catalogue's frame; they still must link inside the folder.
            if not page.viewport and not name.endswith(".doc.html"):
                faults.append(rel + ": no viewport")
            for tag, link in page.links:
                parts = urllib.parse.urlsplit(link)
                if parts.scheme or parts.netloc or link.startswith("/"):
                    faults.append("%s: <%s> leaves the folder: %s" % (rel, tag, link))
                    continue
                target = os.path.realpath(os.path.join(top, urllib.parse.unquote(parts.path)))
                if not (target == root or target.startswith(root + os.sep)):
                    faults.append("%s: <%s> leaves the folder: %s" % (rel, tag, link))
                elif not os.path.isfile(target):
                    faults.append("%s: <%s> names no file: %s" % (rel, tag, link))
                elif target.lower().endswith(".png"):
                    pngs.add(target)
    for png in sorted(pngs):
        fault = png_fault(png)
        if fault:
            faults.append("%s: %s" % (os.path.relpath(png, root), fault))
    for fault in faults:
        print(fault)
    print("%d pages, %d pictures, %d faults" % (pages, len(pngs), len(faults)))
    return 1 if faults or pages == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
