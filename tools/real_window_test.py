#!/usr/bin/env python3
"""The built Standalone app under a real window, driven by real X input.

Starts a virtual X server of its own (1920 x 1080, 24 bits), launches the app with a temporary
home folder (where it keeps its settings, its stored state and the user presets), finds its
window with xdotool, drives it with real X events, quits it through its window's close button
and checks what the app itself saved. Every step writes a screenshot (ImageMagick's import) into
the output folder. Exits non-zero on the first failed check.

With --idle-seconds N it also measures the app's CPU time over N seconds with the window showing
and no input, and its resident memory, and prints them as FIGURE lines.

Usage: real_window_test.py --app <Standalone binary> --out <folder> [--idle-seconds N]
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

APP_NAME = "QUORIN Vantrel"
SCREEN = (1920, 1080)
PARAMETER_COUNT = 75


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok: " + message, flush=True)


def wait_for(predicate, timeout, interval=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        result = predicate()
        if result:
            return result
        time.sleep(interval)
    return predicate()


def juce_base64_decode(text):
    """JUCE's MemoryBlock::toBase64Encoding: "<size>.<digits>", six bits a digit, lowest first."""
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    size_text, digits = text.split(".", 1)
    size = int(size_text)
    out = bytearray(size)
    bit = 0
    for digit in digits:
        value = alphabet.index(digit)
        for b in range(6):
            if (value >> b) & 1 and (bit + b) // 8 < size:
                out[(bit + b) // 8] |= 1 << ((bit + b) % 8)
        bit += 6
    return bytes(out)


class XServer:
    """A virtual X server on the first free display number from 90 on."""

    def __init__(self):
        self.display = None
        self.process = None

    def __enter__(self):
        for number in range(90, 190):
            if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
                process = subprocess.Popen(
                    ["Xvfb", f":{number}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                display = f":{number}"
                up = wait_for(lambda: process.poll() is None and subprocess.run(
                    ["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0, 10)
                if up:
                    self.display, self.process = display, process
                    return self
                if process.poll() is None:
                    process.terminate()
                    process.wait()
        raise Failure("no virtual X server could be started")

    def __exit__(self, *args):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class App:
    """The Standalone app in the virtual X server, with input through xdotool."""

    def __init__(self, binary, display, home, out):
        self.binary, self.display, self.home, self.out = binary, display, home, out
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.env.update(DISPLAY=display, HOME=home)
        self.process = None
        self.window = None
        self.shot_number = 0

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else None

    def start(self):
        self.log = open(os.path.join(self.out, "app.log"), "w")
        self.process = subprocess.Popen([self.binary], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        windows = wait_for(lambda: self.visible_windows(), 60)
        check(windows, "the app shows a window")
        self.window = windows[0]
        time.sleep(1.5)  # the first paint and the audio device's setup

    def visible_windows(self):
        found = self.xdotool("search", "--onlyvisible", "--pid", self.process.pid)
        return found.split() if found else []

    def geometry(self):
        text = self.xdotool("getwindowgeometry", "--shell", self.window) or ""
        values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def screenshot(self, name):
        self.shot_number += 1
        path = os.path.join(self.out, f"{self.shot_number:02d}-{name}.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return path

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)
        time.sleep(0.3)

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def resident_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            match = re.search(r"VmRSS:\s+(\d+) kB", status.read())
        return int(match.group(1))

    def close_through_title_bar(self):
        # The window's own title bar (no window manager runs): its close button is the rightmost,
        # about 23 pixels wide, ending 5 pixels before the window's right edge.
        x, y, width, _ = self.geometry()
        self.click(x + width - 18, y + 13)
        exited = wait_for(lambda: self.process.poll() is not None, 15)
        check(exited, "the close button quits the app")
        check(self.process.returncode == 0, f"the app exits cleanly (status {self.process.returncode})")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        if getattr(self, "log", None):
            self.log.close()


def saved_state(home):
    """The plug-in state the Standalone stored at quitting, as an XML element."""
    settings = os.path.join(home, ".config", APP_NAME + ".settings")
    check(os.path.isfile(settings), "the app saved its settings file")
    root = ElementTree.parse(settings).getroot()
    values = {v.get("name"): v.get("val") for v in root.iter("VALUE")}
    check(values.get("filterState"), "the settings hold the plug-in's state")
    data = juce_base64_decode(values["filterState"])
    # JUCE's copyXmlToBinary: a magic number, the text's length, the text.
    check(data[:4] == b"VC2!", "the state is JUCE's binary XML")
    return ElementTree.fromstring(data[8:].rstrip(b"\0").decode("utf-8"))


def run(args):
    os.makedirs(args.out, exist_ok=True)
    for old in os.listdir(args.out):
        if old.endswith(".png"):
            os.remove(os.path.join(args.out, old))

    home = tempfile.mkdtemp(prefix="vantrel-app-home-")
    figures = []
    try:
        with XServer() as server:
            app = App(args.app, server.display, home, args.out)
            try:
                app.start()
                app.screenshot("opened")
                windows = app.visible_windows()
                check(len(windows) == 1, f"one window and no dialog in the way ({len(windows)} visible)")
                check(app.xdotool("getwindowname", app.window) == APP_NAME, "the window is the app's")
                x, y, width, height = app.geometry()
                check(width > 100 and height > 100, f"the window has a size ({width} x {height})")

                if args.idle_seconds > 0:
                    before = app.cpu_seconds()
                    time.sleep(args.idle_seconds)
                    used = app.cpu_seconds() - before
                    figures.append(f"FIGURE idle_cpu_percent={100.0 * used / args.idle_seconds:.2f} "
                                   f"over={args.idle_seconds}s")
                    figures.append(f"FIGURE resident_mib={app.resident_kib() / 1024.0:.1f}")

                app.close_through_title_bar()
                app.screenshot("closed")
            finally:
                app.stop()

        state = saved_state(home)
        parameters = state.findall("PARAM")
        check(len(parameters) == PARAMETER_COUNT, f"the state holds every parameter ({len(parameters)})")
        check(state.get("PresetName"), f"the state names its preset ({state.get('PresetName')})")
    finally:
        shutil.rmtree(home, ignore_errors=True)

    for line in figures:
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--idle-seconds", type=float, default=0.0)
    args = parser.parse_args()

    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print(f"FAILED: {tool} is missing (tools/install-deps.sh installs it)")
            return 1
    try:
        run(args)
    except Failure as failure:
        print("FAILED: " + str(failure), flush=True)
        return 1
    print("real-window test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
