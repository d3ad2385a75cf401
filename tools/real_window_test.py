#!/usr/bin/env python3
"""The built Standalone app under a real window, driven by real X input.

Starts a virtual X server of its own (1920 x 1080, 24 bits), launches the app with a temporary
home folder (where it keeps its settings, its stored state and the user presets), finds its
window with xdotool, drives it with real X events, quits it through its window's close button
and checks what the app itself saved. Every step writes a screenshot (ImageMagick's import) into
the output folder. Exits non-zero on the first failed check.

Where to click comes from the layout probe (tests/host/EditorLayoutProbe.cpp), which builds the
same editor headless at the size the window shows and prints where its controls are; every click
is checked by what it changes: a page button lights, a held key lights, and the state and the
files the app saves at the end hold what the drags, the typed value and the browser set.

With --idle-seconds N it also measures the app's CPU time over N seconds with the window showing
and no input, and its resident memory, and prints them as FIGURE lines.

With --hostile-settings it instead starts the app once with each damaged settings file of its
own and checks that it starts, moved the file aside and writes fresh settings when it quits.

With --control-editor it instead keeps VOLUME's control editor open while the header's next arrow
loads another preset and while its undo takes back a typed value, and checks that the field shows
each new value and that OK with nothing typed leaves it.

Usage: real_window_test.py --app <Standalone binary> --probe <layout probe> --out <folder>
                           [--idle-seconds N | --hostile-settings | --control-editor]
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
import zlib

APP_NAME = "QUORIN Vantrel"
USER_PRESET = "RW TEST PATCH"
SCREEN = (1920, 1080)
PARAMETER_COUNT = 75
TYPED_VOLUME = "-12"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok: " + message, flush=True)


# How long a check waits for what it checks: generous, for a machine busy with other work.
TIMEOUT = 30


def wait_for(condition, timeout=TIMEOUT, message=None, interval=0.05):
    """Polls until the condition holds and returns its value. On the time-out it raises the failure
    `message`, or returns the falsy value when there is none. The app answers input at its own pace,
    so every check waits for what it checks rather than for a fixed time."""
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            if message is not None:
                print("ok: " + message, flush=True)
            return result
        if time.monotonic() >= end:
            if message is not None:
                raise Failure(f"{message} (not within {timeout} s)")
            return result
        time.sleep(interval)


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


def lock_owner(number):
    """The process id an X server wrote into the lock of its display number, or None."""
    try:
        with open(f"/tmp/.X{number}-lock") as lock:
            return int(lock.read().strip())
    except (OSError, ValueError):
        return None


class XServer:
    """A virtual X server on the first free display number from 90 on. A server is up in well under
    a second here (0.1 to 0.25 s beside one busy loop per core): one that does not answer within
    START_SECONDS is given up and the next free number tried, at most TRIES times."""

    START_SECONDS = 10
    TRIES = 5

    def __init__(self):
        self.display = None
        self.process = None

    def __enter__(self):
        tries = 0
        for number in range(90, 190):
            if tries == self.TRIES:
                break
            if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
                tries += 1
                process = subprocess.Popen(
                    ["Xvfb", f":{number}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if wait_for(lambda: self.answers(process, number), self.START_SECONDS):
                    self.display, self.process = f":{number}", process
                    return self
                self.stop(process)
        raise Failure(f"no virtual X server could be started ({tries} tries)")

    def __exit__(self, *args):
        if self.process is not None:
            self.stop(self.process)

    def answers(self, process, number):
        # Ours only when the lock names our server: another one that took the number at the same
        # moment answers on the display too, until ours gives up.
        if process.poll() is not None or lock_owner(number) != process.pid:
            return False
        try:
            return subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=f":{number}"),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=self.START_SECONDS).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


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
        try:
            result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                                    timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(map(str, args))} did not finish (the pointer never got there)")
        return result.stdout.strip() if result.returncode == 0 else None

    def start(self):
        self.log = open(os.path.join(self.out, "app.log"), "w")
        self.process = subprocess.Popen([self.binary], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: self.visible_windows() or self.process.poll() is not None, 60)
        windows = self.visible_windows() if self.process.poll() is None else []
        check(windows, "the app shows a window")
        self.window = windows[0]
        wait_for(self.painted, message="the app paints its window")

    def painted(self):
        """Whether the window shows what its app drew: an unpainted window shows one colour (or
        what lay under it), a painted editor hundreds."""
        x, y, width, height = self.geometry()
        pixels = self.grab((x, y, width, height))
        return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)}) > 50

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
        self.capture(path, name)
        return path

    def capture(self, path, name):
        try:
            subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=60)
        except subprocess.TimeoutExpired:
            raise Failure(f"the screen could not be taken for {name} (the X server is held)")

    def wait_for_screen(self, name, condition, message):
        """Takes screenshots until the condition holds for one and keeps that one as the step's
        screenshot. The condition returns whether it holds and what it saw, which the failure gives."""
        probe = os.path.join(self.out, "waiting.png")
        seen = []

        def holds():
            self.capture(probe, name)
            held, what = condition(probe)
            seen.append(what)
            return held

        try:
            wait_for(holds, message=message)
        except Failure as failure:
            raise Failure(f"{failure}: {seen[-1]}")
        path = self.screenshot(name)
        os.replace(probe, path)
        return path

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def click_until(self, point, condition, message, button=1):
        """A click whose work the condition sees, clicked again while it does not: under load a
        click soon after the app's first paint was seen to have no effect. For clicks that change
        nothing when repeated."""
        end = time.monotonic() + TIMEOUT
        self.click(*point, button=button)
        while not wait_for(condition, min(3, max(0, end - time.monotonic()))):
            if time.monotonic() >= end:
                raise Failure(f"{message} (not within {TIMEOUT} s)")
            self.click(*point, button=button)
        print("ok: " + message, flush=True)

    def click_and_wait_for_change(self, point, area, message, button=1):
        """A click that must change what the area (x, y, w, h) shows; waits until it has."""
        before = self.grab(area)
        self.click(*point, button=button)
        wait_for(lambda: self.grab(area) != before, message=message)

    def has_focus(self):
        return self.xdotool("getwindowfocus") == self.window

    def drag(self, x, y, dx, dy, steps=12):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("mousedown", 1)
        for step in range(1, steps + 1):
            self.xdotool("mousemove", "--sync", x + dx * step // steps, y + dy * step // steps)
            time.sleep(0.02)
        self.xdotool("mouseup", 1)

    def fine_drag(self, x, y, dy, steps, dx=0):
        """A slow drag with Ctrl held: `steps` motion events of `dx`, `dy` pixels each. The moves do
        not wait to see the pointer arrive: a slider that hides and holds the pointer while it
        drags would keep it from ever arriving."""
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("keydown", "ctrl")
        self.xdotool("mousedown", 1)
        for step in range(1, steps + 1):
            self.xdotool("mousemove", x + dx * step, y + dy * step)
            time.sleep(0.03)
        self.xdotool("mouseup", 1)
        self.xdotool("keyup", "ctrl")

    def alt_click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("keydown", "alt")
        self.xdotool("click", 1)
        self.xdotool("keyup", "alt")

    def type_text(self, text):
        self.xdotool("type", "--delay", 40, text)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def pixel(self, x, y):
        """The screen's colour at (x, y) as (r, g, b)."""
        return tuple(self.grab((x, y, 1, 1))[:3])

    def grab(self, area):
        """The screen's pixels in the area (x, y, w, h), 3 bytes each, row by row."""
        x, y, w, h = area
        result = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-"],
                                env=self.env, capture_output=True, check=True, timeout=60)
        return result.stdout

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
        self.click_until((x + width - 18, y + 13), lambda: self.process.poll() is not None,
                         "the close button quits the app")
        check(self.process.returncode == 0, f"the app exits cleanly (status {self.process.returncode})")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        if getattr(self, "log", None):
            self.log.close()



class Layout:
    """The probe's targets, in screen coordinates once the editor's place on screen is known."""

    # The probe lays the editor out in well under a second: one that takes a minute has hung.
    PROBE_SECONDS = 60

    def __init__(self, probe, width, height, search, control_editor_id):
        try:
            text = subprocess.run([probe, str(width), str(height), search, control_editor_id],
                                  capture_output=True, text=True, check=True, timeout=self.PROBE_SECONDS).stdout
        except subprocess.TimeoutExpired:
            raise Failure(f"the layout probe did not finish within {self.PROBE_SECONDS} s")
        self.rects, self.values = {}, {}
        for line in text.splitlines():
            name, rest = line.split(" ", 1)
            numbers = rest.split()
            if len(numbers) == 4 and all(re.fullmatch(r"-?\d+", n) for n in numbers):
                self.rects[name] = tuple(int(n) for n in numbers)
            else:
                self.values[name] = rest
        self.origin = (0, 0)

    def screen_rect(self, name):
        x, y, w, h = self.rects[name]
        return self.origin[0] + x, self.origin[1] + y, w, h

    def centre(self, name, fx=0.5, fy=0.5):
        x, y, w, h = self.rects[name]
        return self.origin[0] + x + int(w * fx), self.origin[1] + y + int(h * fy)


def placed_layout(app, args, control_editor_id):
    """The probe's targets placed where the app's window shows its editor, with the control editor
    opened on the parameter of that ID."""
    x, y, width, height = app.geometry()
    layout = Layout(args.probe, 1200, 540, "Glass", control_editor_id)
    editor_w, editor_h = layout.rects["editor"][2:]
    # The window's own frame: equal borders left, right and below, the title bar above.
    border = (width - editor_w) // 2
    check(0 <= border <= 10 and 15 <= height - editor_h - 2 * border <= 40,
          f"the window ({width} x {height}) holds the editor at its design size ({editor_w} x {editor_h})")
    layout.origin = (x + border, y + height - border - editor_h)
    return layout


def is_light(colour):
    return min(colour) > 180


def drive_product_editor(app, args):
    """Pages, the preset browser (search, pick, favour, save under a new name), a knob and a fader
    drag, a value typed into the control editor and a note on the keyboard. Returns what the saved
    state and files must then hold."""
    x, y, width, height = app.geometry()
    layout = placed_layout(app, args, "Osc1Fine")

    for index, name in ((0, "general"), (2, "filter-mod"), (1, "oscillators")):
        show_page(app, layout, index, f"page {index} ({name}) is shown")
        app.screenshot(f"page-{name}")

    # The preset browser: search, pick the first match, favour it, save it under a new name.
    search = layout.screen_rect("browser.search")
    app.click_and_wait_for_change(layout.centre("header.presetName"), search, "the preset name opens the browser")
    app.click(*layout.centre("browser.search"))
    app.type_text("Glass")
    app.screenshot("browser-search")
    check(layout.values.get("browser.rows", "0") != "0", f"the search finds presets ({layout.values.get('browser.rows')})")
    picked = layout.values["browser.row0name"]
    row0 = layout.centre("browser.row0", 0.97)
    star0 = layout.centre("browser.star0")
    app.click(*layout.centre("browser.row0", 0.6))
    wait_for(lambda: is_selected_row(app.pixel(*row0)), message="a click selects the first match")
    app.click(*star0)
    wait_for(lambda: is_light(app.pixel(*star0)), message="a click on its star fills the star")
    app.screenshot("browser-picked-and-favoured")
    # The keys stay with the list: Return leaves the star just clicked alone (the filled star is light
    # on the selected row's blue), and the arrows move the selection away and back. The app takes
    # keys in order: once the arrows have shown their work, Return has shown its own.
    app.key("Return")
    app.key("Down")
    if int(layout.values["browser.rows"]) > 1:
        wait_for(lambda: not is_selected_row(app.pixel(*row0)), message="the down arrow moves the selection away")
    app.key("Up")
    wait_for(lambda: is_selected_row(app.pixel(*row0)), message="the arrow keys leave the first row selected")
    app.screenshot("browser-keys")
    check(is_light(app.pixel(*star0)), "Return after a star click leaves the star filled")
    app.click_and_wait_for_change(layout.centre("browser.saveAs"), layout.screen_rect("saveDialog.name"),
                                  "Save As opens the save dialog")
    app.click(*layout.centre("saveDialog.name"))
    app.key("ctrl+a")
    app.type_text(USER_PRESET)
    app.screenshot("save-dialog")
    app.click(*layout.centre("saveDialog.save"))
    wait_for(lambda: user_preset_files(app.home), message="the save dialog writes the user preset")
    app.screenshot("saved")
    app.click_and_wait_for_change(layout.centre("header.presetName"), search, "the preset name closes the browser")
    app.screenshot("browser-closed")

    # A knob dragged upwards and a fader dragged down.
    app.drag(*layout.centre("slider.Osc1PulseWidth"), 0, -60)
    app.drag(*layout.centre("slider.Osc2Gain", 0.5, 0.3), 0, 120)
    app.screenshot("knob-and-fader-dragged")

    # A value typed into the control editor.
    app.click_and_wait_for_change(layout.centre("slider.Osc1Fine"), layout.screen_rect("controlEditor.value.Osc1Fine"),
                                  "a right-click opens the control editor", button=3)
    app.screenshot("control-editor")
    app.click(*layout.centre("controlEditor.value.Osc1Fine"))
    app.key("ctrl+a")
    app.type_text("12")
    app.key("Return")
    app.screenshot("control-editor-value-typed")

    check_long_menu(app, layout)
    check_typing_after_a_menu_choice(app, layout)
    fine_drags_and_fader_double_click(app, layout)
    check_wheel_fine_drags(app, layout)

    # Middle C held on the on-screen keyboard lights its key.
    key_x, key_y = layout.centre("key.60", 0.5, 0.85)
    app.xdotool("mousemove", "--sync", key_x, key_y)
    app.xdotool("mousedown", 1)
    wait_for(lambda: not is_light(app.pixel(key_x, key_y)), message="the held key lights")
    app.screenshot("key-held")
    app.xdotool("mouseup", 1)
    app.xdotool("mousemove", "--sync", x + width // 2, y + 5)  # off the key, which lights on hover too
    wait_for(lambda: is_light(app.pixel(key_x, key_y)), message="the released key is white again")
    return picked


def show_page(app, layout, index, message=None):
    """Clicks a page button and waits until it is lit: light at a point inside it, clear of its text."""
    lit = layout.centre(f"page.{index}", 0.05, 0.5)
    app.click_until(layout.centre(f"page.{index}"), lambda: is_light(app.pixel(*lit)), message or f"page {index} is shown")


# Controls whose ranges the host rounds to 1001 steps, dragged up 40 times by a few pixels with Ctrl
# held from where they start: their defaults (reset by an Alt-click), or for Volume the value typed
# into it. The careful slow ones, a pixel or two a move, move them as surely as five pixels do.
FINE_DRAGGED = (("Volume", 0, None, -5), ("Glide", 0, 0.0, -2), ("Osc1SquareGain", 1, -5.0, -1),
                ("Osc2Gain", 1, -90.0, -5))

# The unison's voices, 1 to 7: six fine drags of 40 pixels, then eight of 300 pixels to the right
# (which turns a knob up as upwards does), add up to steps.
STEPPED_KNOB = "UnisonVoiceCount"


def fine_drags_and_fader_double_click(app, layout):
    """Fine drags on curved controls, then a double-click on the envelope's sustain fader that the
    header's Undo must take back in one step: to where a click near its bottom left it."""
    for name, page, default, pixels in FINE_DRAGGED:
        show_page(app, layout, page)
        if default is not None:
            app.alt_click(*layout.centre(f"slider.{name}"))
        app.fine_drag(*layout.centre(f"slider.{name}"), pixels, 40)
    app.screenshot("fine-drags")

    show_page(app, layout, 0)
    knob = layout.centre(f"slider.{STEPPED_KNOB}")
    app.alt_click(*knob)
    for _ in range(6):
        app.fine_drag(*knob, -2, 20)
    app.screenshot("stepped-knob-short-fine-drags")
    for _ in range(8):
        app.fine_drag(*knob, 0, 30, dx=10)
    app.screenshot("stepped-knob-fine-drags")

    sustain = "slider.EnvelopeSustain"
    show_page(app, layout, 2)
    app.click(*layout.centre(sustain, 0.5, 0.9))
    app.xdotool("mousemove", "--sync", *layout.centre(sustain, 0.5, 0.3))
    app.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    app.screenshot("sustain-double-clicked")
    app.click(*layout.centre("header.undo"))
    app.screenshot("sustain-undone")


# Fine drags on the wheels: each of 300 pixels upwards with Ctrl held, made of moves of 2, 5 and 10
# pixels. The pitch wheel springs back on release, so its thumb is measured while the button is held.
WHEEL_DRAG_PIXELS = 300
WHEEL_MOVES = (2, 5, 10)


def wheel_thumb_centre(app, rect):
    """The vertical centre of a wheel's thumb, to a fraction of a pixel: the column down the wheel's
    middle, each pixel weighted by how far its green lies from the track's towards the thumb's."""
    x, y, w, h = rect
    result = subprocess.run(["import", "-window", "root", "-crop", f"1x{h}+{x + w // 2}+{y}", "-depth", "8", "rgb:-"],
                            env=app.env, capture_output=True, check=True)
    greens = [result.stdout[3 * i + 1] for i in range(h)]
    low, high = min(greens), max(greens)
    if high - low < 40:
        return None
    weights = [(g - low) / (high - low) for g in greens]
    return sum(i * f for i, f in enumerate(weights)) / sum(weights)


def mouse_location(app):
    text = app.xdotool("getmouselocation", "--shell") or ""
    values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    return int(values.get("X", -1)), int(values.get("Y", -1))


def check_wheel_fine_drags(app, layout):
    """Ctrl-drags on the pitch and the modulation wheel, slow and fast, move each by the distance the
    mouse went (the thumb checked while held), leave the pointer where the drag ended, and the pitch
    wheel returns to the middle when let go while the modulation wheel stays."""
    fine_pixels = float(layout.values["wheel.finePixelsForRange"])
    for index, name in ((0, "pitch"), (1, "modulation")):
        rect = layout.screen_rect(f"wheel.{index}")
        travel = 0.8 * rect[3]  # the thumb is a fifth of the wheel
        expected = WHEEL_DRAG_PIXELS / fine_pixels * travel
        for pixels in WHEEL_MOVES:
            what = f"the {name} wheel dragged {WHEEL_DRAG_PIXELS} px with Ctrl, {pixels} px a move"
            start = wheel_thumb_centre(app, rect)
            check(start is not None, f"the {name} wheel's thumb is seen")
            x, y = layout.centre(f"wheel.{index}")
            end = (x, y - WHEEL_DRAG_PIXELS)
            app.xdotool("mousemove", "--sync", x, y)
            app.xdotool("keydown", "ctrl")
            app.xdotool("mousedown", 1)
            for step in range(1, WHEEL_DRAG_PIXELS // pixels + 1):
                app.xdotool("mousemove", x, y - pixels * step)
            moved = lambda: start - (wheel_thumb_centre(app, rect) or start)
            in_range = wait_for(lambda: 0.6 * expected < moved() < 1.4 * expected, 10)
            held = moved()
            app.screenshot(f"wheel-{name}-{pixels}px-held")
            app.xdotool("mouseup", 1)
            app.xdotool("keyup", "ctrl")
            check(in_range, f"{what} moves it by its distance ({held:.2f} px, {expected:.2f} px expected)")
            stays = wait_for(lambda: mouse_location(app) == end, 10)
            check(stays, f"{what} leaves the pointer where the drag ended ({mouse_location(app)}, {end} expected)")
            if index == 0:
                back = wait_for(lambda: abs(moved()) < 0.3, 10)
                check(back, f"{what} springs back when let go ({moved():.2f} px from the middle)")
            else:
                kept = wait_for(lambda: abs(moved() - held) < 0.3, 10)
                check(kept, f"{what} stays where it was let go ({moved():.2f} px, {held:.2f} px while held)")


def is_selected_row(colour):
    r, g, b = colour
    return r < 60 and g > 150 and b > 200


def popup_window(app):
    others = [w for w in app.visible_windows() if w != app.window]
    if len(others) != 1:
        return None
    text = app.xdotool("getwindowgeometry", "--shell", others[0]) or ""
    values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def differing_fraction(app, before, after, area):
    """The share of the pixels of the area (x, y, w, h) that differ between two screenshots."""
    x, y, w, h = area
    crops = []
    for shot in (before, after):
        crop = shot[:-4] + "-crop.png"
        subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", crop], check=True)
        crops.append(crop)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", *crops, "null:"],
                            capture_output=True, text=True)
    for crop in crops:
        os.remove(crop)
    return float(result.stderr.split()[0]) / (w * h)


def compared_with(app, reference, area, most_differing=None, least_differing=None):
    """A screen condition: the share of the area's pixels that differ from the reference screenshot
    is at most / at least the given share."""
    def condition(shot):
        changed = differing_fraction(app, reference, shot, area)
        held = (most_differing is None or changed < most_differing) and (
            least_differing is None or changed > least_differing)
        return held, f"{100 * changed:.1f} % of the area differs"
    return condition


def wait_until_matching(app, reference, area, name, message):
    """Waits until the screen, in the area, matches the reference screenshot (under 2 % of its
    pixels differ) and returns the screenshot that did."""
    return app.wait_for_screen(name, compared_with(app, reference, area, most_differing=0.02), message)


def choose_menu_item(app, x, y):
    """Clicks the popup menu's item at (x, y) once the menu answers the pointer by lighting the
    item: a click the menu takes before it is ready does nothing."""
    before = app.pixel(x, y)
    app.xdotool("mousemove", "--sync", x, y)
    wait_for(lambda: app.pixel(x, y) != before, message="the menu lights the item under the pointer")
    app.xdotool("click", 1)


def check_long_menu(app, layout):
    """The envelope's 26 destinations open whole on the screen, and a choice leaves none of the
    menu's pixels behind."""
    show_page(app, layout, 2)
    before = app.screenshot("before-long-menu")
    app.click(*layout.centre("control.EnvelopeDestination1"))
    popup = wait_for(lambda: popup_window(app))
    app.screenshot("long-menu")
    check(popup is not None, "the envelope's destination menu opens")
    x, y, w, h = popup
    check(x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1],
          f"the menu ({w} x {h} at {x}, {y}) lies inside the {SCREEN[0]} x {SCREEN[1]} screen")
    # Two columns side by side: the menu is wider than one item is high times the items in a column.
    check(w > h * 0.6, f"the menu's 26 items stand in two columns ({w} x {h})")
    choose_menu_item(app, x + w * 3 // 4, y + h - 10)
    wait_for(lambda: popup_window(app) is None, message="a choice closes the menu")
    # The app repaints what the menu covered.
    wait_until_matching(app, before, popup, "long-menu-chosen", "nothing of the menu stays on the screen")


def check_typing_after_a_menu_choice(app, layout):
    """A dropdown's item chosen with the mouse, then VOLUME's control editor opened by a right-click:
    its field takes the typed value and Return at once, with no click into it."""
    show_page(app, layout, 0)
    # The panel's field (VOLUME has one row, as Osc1Fine).
    field = layout.screen_rect("controlEditor.value.Osc1Fine")
    clean = app.screenshot("before-mod-wheel-menu")
    app.click(*layout.centre("control.ModWheelDestination1"))
    popup = wait_for(lambda: popup_window(app))
    app.screenshot("mod-wheel-menu")
    check(popup is not None, "the mod wheel's destination menu opens")
    x, y, w, h = popup
    choose_menu_item(app, x + w // 4, y + h // 2)
    wait_for(lambda: popup_window(app) is None, message="a choice closes the menu")
    before = wait_until_matching(app, clean, field, "menu-chosen", "the field's place is repainted after the menu")
    app.click(*layout.centre("slider.Volume"), button=3)
    app.wait_for_screen("volume-editor", compared_with(app, before, field, least_differing=0.02),
                        "a right-click opens VOLUME's control editor")
    # The click takes the keyboard focus back from the closed menu; the app sees that before the keys.
    wait_for(app.has_focus, message="the app's window has the keyboard focus again")
    # Key by key: xdotool's type picks its own key codes for the characters, which here did not
    # always reach the field as text (the key names are those of the main keyboard).
    app.key(*[{"-": "minus", ".": "period"}.get(c, c) for c in TYPED_VOLUME])
    app.key("Return")
    # The field is gone again: Return reached it.
    wait_until_matching(app, before, field, "volume-typed", "the typed value and Return reach the field")


def user_preset_files(home):
    return [os.path.join(folder, name) for folder, _, names in os.walk(os.path.join(home, "Documents"))
            for name in names if name.upper() == USER_PRESET + ".ORPRS"]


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



def read_plist(path):
    """A preset file: a dictionary of keys and values."""
    root = ElementTree.parse(path).getroot().find("dict")
    result, key = {}, None
    for child in root:
        if child.tag == "key":
            key = child.text
        elif key is not None:
            result[key] = child.text
            key = None
    return result


def read_properties(path):
    """A JUCE PropertiesFile in its compressed binary form: "CPRP", then a zlib stream of a count
    and that many pairs of zero-terminated UTF-8 strings."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:4] == b"CPRP", f"{os.path.basename(path)} is a compressed properties file")
    body = zlib.decompress(data[4:])
    count = int.from_bytes(body[:4], "little")
    parts = body[4:].split(b"\0")
    return {parts[2 * i].decode(): parts[2 * i + 1].decode() for i in range(count)}


def check_saved_files(home, picked):
    state = saved_state(home)
    values = {p.get("id"): float(p.get("value")) for p in state.findall("PARAM")}
    check(len(values) == PARAMETER_COUNT, f"the state holds every parameter ({len(values)})")
    check(state.get("PresetName", "").upper() == USER_PRESET,
          f"the state names the saved preset ({state.get('PresetName')})")

    presets = user_preset_files(home)
    check(len(presets) == 1, f"the user preset file was written ({presets})")
    preset = read_plist(presets[0])
    check(abs(values["Osc1Fine"] - 12.0) < 1e-3, f"the control editor set Osc1Fine to 12 ({values['Osc1Fine']})")
    # Within the host's grid of 1001 positions along the volume's curve.
    # The fine drag that follows moves it up a little, not back to where it stood before.
    check(float(TYPED_VOLUME) < values["Volume"] < float(TYPED_VOLUME) + 3.0,
          f"the value typed after a menu choice set Volume to {TYPED_VOLUME} ({values['Volume']})")
    check(values["Osc1PulseWidth"] > float(preset["Osc1PulseWidth"]) + 0.01,
          f"the knob drag raised Osc1PulseWidth ({preset['Osc1PulseWidth']} -> {values['Osc1PulseWidth']:.3f})")
    check(values["Osc2Gain"] < float(preset["Osc2Gain"]) - 0.5,
          f"the fader drag lowered Osc2Gain ({preset['Osc2Gain']} -> {values['Osc2Gain']:.2f})")
    for name, _, default, pixels in FINE_DRAGGED:
        start = float(TYPED_VOLUME) if default is None else default
        check(values[name] > start + 1e-3,
              f"a fine drag of {-pixels} px a move moved {name} up from {start} ({values[name]:.4f})")
    check(values[STEPPED_KNOB] >= 2.0, f"fine drags on a stepped knob add up to steps ({values[STEPPED_KNOB]})")
    check(values["EnvelopeSustain"] < 0.4,
          f"one Undo takes a double-click on a fader back to before its first click ({values['EnvelopeSustain']:.3f})")

    settings = [os.path.join(folder, name) for folder, _, names in os.walk(os.path.join(home, "QUORIN"))
                for name in names if name.endswith(".settings")]
    check(len(settings) == 1, "the app wrote its own settings")
    favourites = "\n".join(v for k, v in read_properties(settings[0]).items() if "avourite" in k)
    check(("/" + picked + "\n") in favourites + "\n" or favourites.endswith("/" + picked),
          f"the favourite is stored ({picked!r} in {favourites!r})")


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
                picked = drive_product_editor(app, args)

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

        check_saved_files(home, picked)
    finally:
        shutil.rmtree(home, ignore_errors=True)

    for line in figures:
        print(line)


# Settings files that kept the app from starting: JUCE's application reads its own before the
# plug-in exists (a deep one overflowed the XML reader's stack, a FIFO blocked the read forever, a
# dropped character reference ended an instruction early for the check alone or stood as a text
# that JUCE's one-line writer crashed on, and a value's text crashed the check itself while the
# program loaded). Each is moved aside, or written anew from what the check read, or kept.
def settings_text(values):
    return lambda path: open(path, "w", newline="").write(
        '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>' + values + "</PROPERTIES>\n")


MOVED_ASIDE, WRITTEN_ANEW, KEPT = "moved aside", "written anew", "kept"
HOSTILE_SETTINGS = {
    "nested 40 000 deep": (settings_text('<VALUE name="audioSetup">' + "<a>" * 40000 + "</a>" * 40000 + "</VALUE>"),
                           MOVED_ASIDE),
    "a FIFO": (os.mkfifo, MOVED_ASIDE),
    "an instruction ended early by a dropped reference, nesting 100 000 deep behind it": (
        settings_text('<VALUE name="audioSetup" val="&lt;?p ?&#1;>&lt;r/>?>' + "&lt;a>" * 100000 + '"/>'),
        MOVED_ASIDE),
    "a dropped reference before the root": (
        lambda path: open(path, "w").write('&#1;<PROPERTIES><VALUE name="a" val="b"/></PROPERTIES>'), MOVED_ASIDE),
    "a dropped reference alone before an element with children": (
        settings_text('<VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA">&#1;<MIDIINPUT name="a"><X/>'
                      "</MIDIINPUT></DEVICESETUP></VALUE>"), WRITTEN_ANEW),
    "a carriage return, a dropped reference and a line feed in a value's text": (
        settings_text('<VALUE name="k"><T>a\r&#1;\nb</T></VALUE>'), WRITTEN_ANEW),
    "a value's element holding a text": (settings_text('<VALUE name="k"><T>abc</T></VALUE>'), KEPT),
}


def run_with_hostile_settings(args):
    os.makedirs(args.out, exist_ok=True)
    for name, (make, outcome) in HOSTILE_SETTINGS.items():
        home = tempfile.mkdtemp(prefix="vantrel-app-home-")
        try:
            settings = os.path.join(home, ".config", APP_NAME + ".settings")
            os.makedirs(os.path.dirname(settings))
            make(settings)
            written = None if outcome == MOVED_ASIDE else open(settings, "rb").read()
            with XServer() as server:
                app = App(args.app, server.display, home, args.out)
                try:
                    print(f"settings file {name}:", flush=True)
                    app.start()
                    check(os.path.lexists(settings + ".unreadable") == (outcome == MOVED_ASIDE),
                          f"the file was {outcome}")
                    if written is not None:
                        check((open(settings, "rb").read() != written) == (outcome == WRITTEN_ANEW),
                              f"the file was {outcome}")
                    app.close_through_title_bar()
                finally:
                    app.stop()
            check(os.path.isfile(settings) and not os.path.islink(settings), "the app wrote its settings")
        finally:
            shutil.rmtree(home, ignore_errors=True)


# A fresh app starts on ELECTRICITY (volume -12.53 dB); the preset after it, and its volume in dB.
NEXT_PRESET, NEXT_VOLUME = "ELECTRO TOM", 1.47187
CONTROL_EDITOR_PANEL = (0x00, 0x3d, 0x52)


class VolumeEditor:
    """VOLUME's control editor in the app's window: opened by a right-click, seen open by its
    panel's colour beside the rows, its field compared with screenshots."""

    def __init__(self, app, layout):
        self.app, self.layout = app, layout
        x, y, w, h = layout.screen_rect("controlEditor.panel.Volume")
        self.panel_point = (x + 2, y + h // 2)
        self.field = layout.screen_rect("controlEditor.value.Volume")

    def is_open(self):
        return all(abs(a - b) <= 8 for a, b in zip(self.app.pixel(*self.panel_point), CONTROL_EDITOR_PANEL))

    def open(self, name):
        """Opens the panel and returns the screenshot that shows it."""
        show_page(self.app, self.layout, 0)
        self.app.click_until(self.layout.centre("slider.Volume"), self.is_open, "a right-click opens VOLUME's editor",
                             button=3)
        return self.app.screenshot(name)

    def wait_until_closed(self, message):
        wait_for(lambda: not self.is_open(), message=message)

    def wait_for_new_text(self, shown, name, message):
        """Waits until the field shows other text than in the screenshot `shown`, taken as the panel
        opened. A click on the header took the keyboard focus from the field, which then looks
        otherwise; a click into it gives the focus back and selects its text as at the opening, so
        that only other text can differ."""
        self.app.click(*self.layout.centre("controlEditor.value.Volume"))
        return self.app.wait_for_screen(name, compared_with(self.app, shown, self.field, least_differing=0.05),
                                        message)


def run_app_on_volume_editor(args, home, steps):
    """Starts the app in a virtual X server of its own, runs the steps (app, layout, VOLUME's editor),
    quits the app and returns the state it saved, and the parameter values of that state."""
    with XServer() as server:
        app = App(args.app, server.display, home, args.out)
        try:
            app.start()
            layout = placed_layout(app, args, "Volume")
            steps(app, layout, VolumeEditor(app, layout))
            app.close_through_title_bar()
        finally:
            app.stop()
    state = saved_state(home)
    return state, {p.get("id"): float(p.get("value")) for p in state.findall("PARAM")}


def run_control_editor_follows(args):
    """VOLUME's control editor open while the preset changes under it (the header's next arrow),
    then while the header's undo takes back a value typed into it: the field shows each new value,
    and OK with nothing typed leaves it. Each part ends with the app quitting and its saved state
    checked; the second starts the app again on the state the first saved."""
    os.makedirs(args.out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="vantrel-app-home-")

    def next_preset_then_ok(app, layout, volume):
        opened = volume.open("volume-editor-on-first-preset")
        app.click(*layout.centre("header.next"))
        volume.wait_for_new_text(opened, "volume-editor-after-next", "the open field shows the next preset's volume")
        app.click(*layout.centre("controlEditor.ok.Volume"))
        volume.wait_until_closed("OK closes the panel")

    def typed_value_undone_then_ok(app, layout, volume):
        volume.open("volume-editor-to-type")
        wait_for(app.has_focus, message="the app's window has the keyboard focus")
        app.key("minus", "3", "0", "Return")
        volume.wait_until_closed("Return sets the typed value and closes the panel")
        typed = volume.open("volume-editor-after-typing")
        app.click(*layout.centre("header.undo"))
        volume.wait_for_new_text(typed, "volume-editor-after-undo", "the open field shows the undone volume")
        app.click(*layout.centre("controlEditor.ok.Volume"))
        volume.wait_until_closed("OK closes the panel")

    try:
        state, values = run_app_on_volume_editor(args, home, next_preset_then_ok)
        check(state.get("PresetName", "").upper() == NEXT_PRESET,
              f"the next arrow loaded {NEXT_PRESET} ({state.get('PresetName')})")
        check(abs(values["Volume"] - NEXT_VOLUME) < 0.01,
              f"OK with nothing typed left {NEXT_PRESET}'s volume at {NEXT_VOLUME} ({values['Volume']:.4f})")
        check(state.get("HasPresetBeenModified") in ("0", "false"),
              f"OK with nothing typed left {NEXT_PRESET} unmodified ({state.get('HasPresetBeenModified')})")

        state, values = run_app_on_volume_editor(args, home, typed_value_undone_then_ok)
        check(abs(values["Volume"] - NEXT_VOLUME) < 0.01,
              f"OK with nothing typed kept the undo's volume of {NEXT_VOLUME} ({values['Volume']:.4f})")
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--idle-seconds", type=float, default=0.0)
    parser.add_argument("--hostile-settings", action="store_true",
                        help="instead: start the app with each damaged settings file of its own")
    parser.add_argument("--control-editor", action="store_true",
                        help="instead: VOLUME's control editor open while the preset changes and undo runs")
    args = parser.parse_args()

    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print(f"FAILED: {tool} is missing (tools/install-deps.sh installs it)")
            return 1
    try:
        if args.hostile_settings:
            run_with_hostile_settings(args)
        elif args.control_editor:
            run_control_editor_follows(args)
        else:
            run(args)
    except Failure as failure:
        print("FAILED: " + str(failure), flush=True)
        return 1
    print("real-window test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
