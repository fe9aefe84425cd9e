#!/usr/bin/env python3
"""Types into the filter box of a catalogue's index page in a real browser.

Starts headless Chromium with its DevTools protocol on a pipe, opens the
page, focuses the filter box and types the text key by key (a key event
per character, as a person's keyboard sends them), then reports which
list entries the browser shows (laid out, not only their attributes) and
saves a screenshot.
Prints one JSON object: {"shown": {path: true|false}, "count": text,
"typed": text, "box": whether the box is shown}.
With --no-script the page's own scripts are off, as in a browser without
JavaScript, and nothing is typed.
Usage: catalog_browser.py CHROMIUM PROFILE_DIR INDEX_HTML TEXT SCREENSHOT [--no-script]
"""
import base64
import fcntl
import json
import os
import subprocess
import sys
import time


class Browser:
    def __init__(self, chromium, profile):
        def high(fd):  # out of the way of descriptors 3 and 4
            moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
            os.close(fd)
            return moved
        to_chrome_r, self.to_chrome = (high(fd) for fd in os.pipe())
        self.from_chrome, from_chrome_w = (high(fd) for fd in os.pipe())
        # Chromium reads commands on descriptor 3 and answers on 4.
        os.dup2(to_chrome_r, 3, inheritable=True)
        os.dup2(from_chrome_w, 4, inheritable=True)
        self.proc = subprocess.Popen(
            [chromium, "--headless", "--disable-gpu", "--no-sandbox", "--no-first-run",
             "--hide-scrollbars", "--remote-debugging-pipe", "--user-data-dir=" + profile,
             "--window-size=800,600", "about:blank"],
            pass_fds=(3, 4), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(3)
        os.close(4)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []
        self.session = None

    def read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self.from_chrome, 65536)
            if not chunk:
                raise EOFError("the browser ended")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            reply = self.read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_event(self, method, timeout=30):
        deadline = time.time() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[i]
                    return event
            self.events.append(self.read_message(deadline))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def main():
    chromium, profile, index, text, screenshot = sys.argv[1:6]
    no_script = sys.argv[6:] == ["--no-script"]
    browser = Browser(chromium, profile)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = browser.call("Target.attachToTarget",
                                {"targetId": target["targetId"], "flatten": True}, session=False)
        browser.session = attached["sessionId"]
        browser.call("Page.enable")
        if no_script:
            browser.call("Emulation.setScriptExecutionDisabled", {"value": True})
        browser.call("Page.navigate", {"url": "file://" + os.path.abspath(index)})
        browser.wait_event("Page.loadEventFired")
        if not no_script:
            browser.evaluate("document.getElementById('filter').focus()")
        for ch in "" if no_script else text:
            browser.call("Input.dispatchKeyEvent", {"type": "keyDown", "text": ch, "key": ch})
            browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": ch})
        typed = browser.evaluate("document.getElementById('filter').value")
        shown = browser.evaluate(
            "Object.fromEntries(Array.from(document.querySelectorAll('#volumes > li'))"
            ".map(li => [li.querySelector('a.path').textContent, li.getClientRects().length > 0]))")
        count = browser.evaluate("document.getElementById('shown').textContent")
        box = browser.evaluate("document.getElementById('filterbox').getClientRects().length > 0")
        shot = browser.call("Page.captureScreenshot", {"format": "png"})
        with open(screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print(json.dumps({"typed": typed, "shown": shown, "count": count, "box": box},
                         sort_keys=True))
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
