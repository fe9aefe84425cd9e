#!/usr/bin/env python3
"""Turns a console font (PSF 1 or 2, gzip-compressed or not, 8 x 8 glyphs with
a Unicode table) into the screen's table of the 256 code page 437 glyphs.

usage: screen_font.py FONT OUTPUT.cc
"""
import gzip
import struct
import sys

# Code page 437 shows glyphs for the control codes too.
LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# Glyphs some console fonts hold under a neighbouring code point.
ALTERNATES = {"►": "▶", "◄": "◀", "∩": "⋂", "≡": "☰", "∞": "∝"}


def cp437(code):
    if code < 32:
        return LOW[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


def read_psf(data):
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, offset, size = 8, 4, height
        glyphs = [data[offset + i * size:offset + (i + 1) * size] for i in range(count)]
        table = data[offset + count * size:]
        chars = {}
        if mode & 6:
            g, i = 0, 0
            while g < count and i + 1 < len(table):
                (u,) = struct.unpack_from("<H", table, i)
                i += 2
                if u == 0xFFFF:
                    g += 1
                elif u != 0xFFFE:
                    chars.setdefault(chr(u), g)
        return width, height, glyphs, chars
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data, 0)
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        table = data[header + count * size:]
        chars = {}
        if flags & 1:
            g, i = 0, 0
            while g < count and i < len(table):
                b = table[i]
                if b == 0xFF:
                    g += 1
                    i += 1
                    continue
                if b == 0xFE:
                    i += 1
                    continue
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                chars.setdefault(table[i:i + n].decode("utf-8", "replace"), g)
                i += n
        return width, height, glyphs, chars
    sys.exit("screen_font.py: not a PSF font")


def main():
    font, output = sys.argv[1], sys.argv[2]
    with open(font, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    width, height, glyphs, chars = read_psf(data)
    if width != 8 or height != 8:
        sys.exit("screen_font.py: %s has %dx%d glyphs, 8x8 needed" % (font, width, height))
    rows = []
    for code in range(256):
        ch = cp437(code)
        g = chars.get(ch)
        if g is None and ch in ALTERNATES:
            g = chars.get(ALTERNATES[ch])
        if code == 0:
            bits = bytes(8)
        elif g is None:
            bits = glyphs[chars.get("?", ord("?"))]
        else:
            bits = glyphs[g]
        rows.append("  {" + ", ".join("0x%02X" % b for b in bits[:8]) + "},")
    with open(output, "w") as f:
        f.write("// Generated from %s by host/screen_font.py: the code page 437\n" % font.split("/")[-1])
        f.write("// glyphs of the screen's 8 x 8 text, one byte per line, top first.\n")
        f.write("#include <cstdint>\n\nnamespace geos {\n\n")
        f.write("extern const uint8_t kScreenGlyphs[256][8];\n")
        f.write("const uint8_t kScreenGlyphs[256][8] = {\n")
        f.write("\n".join(rows))
        f.write("\n};\n\n}  // namespace geos\n")


if __name__ == "__main__":
    main()
