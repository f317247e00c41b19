#!/usr/bin/env python3
"""The Windows program, its file and its installer, under Wine on a private X server: what a
screen reader finds in it, how it looks at each display scale, installs, upgrades, uninstalls.

  wine_test.py --dir build/windows --version 0.01 --objdump x86_64-w64-mingw32-objdump
               --uia uia_tree.exe --package-script scripts/lib/windows-package [unittest args]

--dir holds kestrune.exe and kestrune-<version>-setup.exe: what scripts/windows makes, or a
release's signed ones (scripts/lib/windows-release); --uia is the UI Automation client;
--package-script makes the installer of an earlier version.
"""
import argparse
import collections
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import typing
import unittest
import xml.etree.ElementTree as ElementTree

OPTIONS = argparse.Namespace()
TITLE = "Kestrune  v{version}"
SETTINGS = r"HKCU\Software\Palwick\Tembrel"
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune"


class Wine:
    """A Wine prefix of its own on an Xvfb of its own, with a Wine server of its own for as long
    as it lives. Left to itself, Wine starts a server with a prefix's first program and ends it
    when the last one ends; a program that starts at that moment loses its connection ("wine
    client error: recvmsg: Connection reset by peer")."""

    # What Wine runs beside a prefix's programs, for as long as its server lives.
    SYSTEM = {"services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe", "rpcss.exe",
              "explorer.exe", "conhost.exe"}

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="kestrune-wine-")
        self.screen = (1024, 768)
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "%dx%dx24" % self.screen, "-nolisten",
             "tcp"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        display = self.xvfb.stdout.readline().decode().strip()
        self.prefix = self.dir + "/prefix"
        self.env = dict(os.environ, DISPLAY=":" + display, WINEPREFIX=self.prefix,
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        os.mkdir(self.prefix)
        self.boot("-i")

    def boot(self, *options):
        """The prefix's server, persistent, in a session of its own and its output nowhere near
        the tests' pipes; then Wine's own services (and the desktop), which start with the
        prefix and stay with the server: nothing of the tests' pipes goes to them either."""
        self.server = subprocess.Popen(["wineserver", "--foreground", "--persistent"],
                                       env=self.env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
        self.wait_for_server()
        subprocess.run(["wineboot", *options], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                       check=True)

    def end_server(self):
        """Ends the server and every program of the prefix; the registry is saved."""
        self.run("wineserver", "-k", check=False)
        self.server.wait(timeout=60)

    def restart(self):
        """Wine again from the start: the display scale, among others, is read once."""
        self.end_server()
        self.boot()

    def wait_for_server(self):
        # It listens in a folder named by the prefix's device and inode, in /tmp/.wine-<user>
        # (Debian: in a folder of its own in /tmp, whose name it writes into the prefix).
        found = os.stat(self.prefix)
        server = "server-%x-%x" % (found.st_dev, found.st_ino)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and self.server.poll() is None:
            folders = ["/tmp/.wine-%d" % os.getuid()]
            try:
                with open(os.path.join(self.prefix, "wineserver")) as named:
                    folders.append("/tmp/" + named.read().strip())
            except OSError:
                pass
            if any(os.path.exists(os.path.join(f, server, "socket")) for f in folders):
                return
            time.sleep(0.05)
        raise AssertionError("the Wine server did not start")

    def close(self):
        self.end_server()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def run(self, *command, check=True, timeout=120):
        return subprocess.run(command, env=self.env, capture_output=True, timeout=timeout,
                              check=check)

    def start(self, *command):
        # Qt's warnings to standard error, as from a console, not only to a debugger.
        return subprocess.Popen(["wine", *command], env=dict(self.env, QT_FORCE_STDERR_LOGGING="1"),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def programs(self):
        """The prefix's programs that run now (their command lines), but Wine's own services."""
        mark = b"WINEPREFIX=" + self.prefix.encode() + b"\0"
        running = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if mark not in f.read():
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().split(b"\0")[0].decode("utf-8", "replace")
                with open(f"/proc/{pid}/stat", "rb") as f:
                    if f.read().rsplit(b")", 1)[1].split()[0] == b"Z":  # ended, not yet reaped
                        continue
            except OSError:  # gone meanwhile
                continue
            name = re.split(r"[\\/]", command)[-1].lower()
            if not name.startswith("wineserver") and name not in self.SYSTEM:
                running.append(command)
        return running

    def settle(self, timeout=60):
        """Waits until every program of the prefix has ended (an uninstaller's copy of itself,
        the Start menu's helper)."""
        deadline = time.monotonic() + timeout
        while self.programs():
            if time.monotonic() > deadline:
                raise AssertionError(f"still running: {self.programs()}")
            time.sleep(0.1)

    def user_folder(self):
        users = os.path.join(self.env["WINEPREFIX"], "drive_c", "users")
        return os.path.join(users, next(u for u in os.listdir(users) if u != "Public"))

    def reg_add(self, key, name, value, kind="REG_SZ"):
        self.run("wine", "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f")

    def reg_values(self, key):
        """{name: (type, text)} of the key's values; None when the key is missing."""
        done = self.run("wine", "reg", "query", key, check=False)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            found = re.match(r"^    (\S+)    (REG_\w+)    ?(.*)$", line.rstrip("\r"))
            if found:
                values[found.group(1)] = (found.group(2), found.group(3))
        return values

    def window(self, title, timeout=60, required=True):
        """The id of the visible window named `title`; None after `timeout` seconds, unless
        it is required."""
        # A search fails when a window it looks at goes meanwhile (BadWindow), as Wine's
        # short-lived windows at a program's start do: it is tried again.
        deadline = time.monotonic() + timeout
        while True:
            try:
                done = self.run("xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^" + re.escape(title) + "$", check=False,
                                timeout=max(1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:  # (--sync waits for one)
                done = None
            if done and done.returncode == 0:
                return done.stdout.decode().split()[0]
            if time.monotonic() > deadline:
                if not required:
                    return None
                said = done.stderr.decode("utf-8", "replace") if done else "none came"
                raise AssertionError(f"no window {title!r}: {said}")
            time.sleep(0.2)

    def keys(self, window, *keys, check=True):
        self.run("xdotool", "windowfocus", "--sync", window, check=check)
        self.run("xdotool", "key", "--delay", "60", *keys, check=check)

    def picture(self, window):
        return self.run("import", "-window", window, "-depth", "8", "rgb:-").stdout


class WithProgram(unittest.TestCase):
    """Starts and closes the program on a Wine of the suite's own, from no stored settings."""

    @classmethod
    def setUpClass(cls):
        cls.wine = Wine()
        cls.exe = os.path.join(OPTIONS.dir, "kestrune.exe")
        cls.title = TITLE.format(version=OPTIONS.version)

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def setUp(self):
        self.wine.run("wine", "reg", "delete", r"HKCU\Software\Palwick", "/f", check=False)

    def seed(self, values):
        for name, value in values.items():
            self.wine.reg_add(SETTINGS, name, value)

    def start(self, *arguments):
        started = time.monotonic()
        program = self.wine.start(self.exe, *arguments)
        self.addCleanup(lambda: program.poll() is None and program.kill())
        window = self.wine.window(self.title)
        print(f"start to first window under Wine: {time.monotonic() - started:.2f} s",
              file=sys.stderr)
        return program, window

    def close_with_escape(self, program, window):
        """What the program said on standard error."""
        self.wine.keys(window, "Escape")
        _, err = program.communicate(timeout=20)
        said = err.decode("utf-8", "replace")
        self.assertEqual(program.returncode, 0, said)
        self.wine.settle()
        return said

    def tree(self):
        return accessible_tree(self.wine, self.title)

    def settled_tree(self, unlike):
        """The tree once a draw has ended (the names change only then): two readings alike and
        unlike `unlike`."""
        last = unlike
        for _ in range(40):
            time.sleep(0.4)
            now = self.tree()
            if now == last and now != unlike:
                return now
            last = now
        self.fail("the names did not settle after the draw")


class Program(WithProgram):
    """The program as a user meets it: its stored inputs, the draw, the save on Esc."""

    def test_its_manifest_declares_the_display_scaling_qt_asks_for(self):
        # Qt asks for per-monitor v2 scaling at start and warns when the manifest already set
        # another; asked for another itself (as -platform windows:dpiawareness=1 does), it
        # warns: the check can see the warning.
        for arguments, warned in [((), False), (("-platform", "windows:dpiawareness=1"), True)]:
            with self.subTest(arguments=arguments):
                program, window = self.start(*arguments)
                said = self.close_with_escape(program, window)
                self.assertEqual("SetProcessDpiAwarenessContext() failed" in said, warned, said)

    def test_restores_its_inputs_draws_on_enter_and_saves_them_on_escape(self):
        seeded = {"Min": "5", "Max": "20", "Stellen": "7", "Sort": "0", "Doppelt": "1",
                  "WinTop": "3000", "WinLeft": "1500"}
        self.seed(seeded)
        self.wine.reg_add(SETTINGS, "Other", "of another program")
        program, window = self.start()
        # The stored place is the frame's; Wine shows the client area, below the caption.
        geometry = self.wine.run("xdotool", "getwindowgeometry", window).stdout.decode()
        self.assertRegex(geometry, r"Position: 100,2[0-4]\d ",
                         "the stored place was not restored")

        before = self.wine.picture(window)
        self.wine.keys(window, "Return")
        after = before
        for _ in range(60):
            time.sleep(0.1)
            after = self.wine.picture(window)
            if after != before:
                break
        self.assertNotEqual(after, before, "Enter did not change the slots")
        self.close_with_escape(program, window)

        stored = self.wine.reg_values(SETTINGS)
        self.assertEqual(stored["Other"], ("REG_SZ", "of another program"))
        for name, value in seeded.items():
            self.assertEqual(stored.get(name), ("REG_SZ", value), name)
        self.assertIsNone(self.wine.reg_values(r"HKCU\Software\Palwick\OrganizationDefaults"))

    def test_a_keyboard_edit_of_the_fields_is_saved(self):
        program, window = self.start()
        # From OK: Tab to the auto-sort box and clear it, then on to the fields and the
        # duplicates box.
        self.wine.keys(window, "Tab", "space", "Tab", "Tab", "Tab", "5", "Tab", "2", "0", "Tab",
                       "7", "Tab", "space")
        self.close_with_escape(program, window)
        stored = self.wine.reg_values(SETTINGS)
        self.assertIsNotNone(stored, "nothing was saved")
        expected = {"Min": "5", "Max": "20", "Stellen": "7", "Sort": "0", "Doppelt": "1"}
        for name, value in expected.items():
            self.assertEqual(stored.get(name), ("REG_SZ", value), name)

    def test_command_line_prints_to_whoever_started_it(self):
        cases = [(["--version"], 0, f"kestrune {OPTIONS.version}\n", ""),
                 (["--help"], 0, "Aufruf: kestrune [Optionen]", ""),
                 (["--bogus"], 2, "", "kestrune: unbekannte Option")]
        for arguments, status, out, err in cases:
            with self.subTest(arguments=arguments):
                done = self.wine.run("wine", self.exe, *arguments, check=False, timeout=60)
                said, complained = (done.stdout.decode("utf-8", "replace").replace("\r\n", "\n"),
                                    done.stderr.decode("utf-8", "replace"))
                self.assertEqual(done.returncode, status)
                self.assertIn(out, said)
                self.assertIn(err, complained)
                if not err:
                    self.assertEqual(complained, "", "more than the program said")

    def test_says_its_version_and_nothing_else_every_time(self):
        # Wine's own messages (a page fault, a lost server) would come beside it, now and then.
        for attempt in range(50):
            done = self.wine.run("wine", self.exe, "--version", check=False, timeout=60)
            self.assertEqual((done.returncode, done.stdout.replace(b"\r\n", b"\n"), done.stderr),
                             (0, f"kestrune {OPTIONS.version}\n".encode(), b""),
                             f"run {attempt + 1} of 50")


# UI Automation's control types (UIA_*ControlTypeId) of the elements in the window.
UIA_KINDS = {50000: "button", 50002: "check box", 50004: "edit", 50020: "text", 50026: "group",
             50032: "window"}


class Element(typing.NamedTuple):
    depth: int
    kind: str
    box: typing.Optional[typing.Tuple[int, int, int, int]]  # left, top, right, bottom on screen
    name: str


def accessible_tree(wine, title):
    """The window's elements as a screen reader finds them, in tree order."""
    done = wine.run("wine", OPTIONS.uia, title, check=False, timeout=60)
    if done.returncode != 0:
        raise AssertionError("the UI Automation client failed: " +
                             done.stderr.decode("utf-8", "replace"))
    elements = []
    for line in done.stdout.decode("utf-8").splitlines():
        depth, kind, box, name = line.rstrip("\r").split("\t", 3)
        elements.append(Element(int(depth), UIA_KINDS.get(int(kind), kind),
                                None if box == "-" else tuple(map(int, box.split(","))), name))
    return elements


class ScreenReader(WithProgram):
    """What Narrator or NVDA find in the window, read through UI Automation from a process of its
    own: every control by its name and role, and the drawn series."""

    def expected(self, series, slots):
        """The whole tree: (depth, kind, name) of each element, in order."""
        fields = [("text", "kleinste Zahl (0-xx):"), ("edit", "kleinste Zahl (0-xx):"),
                  ("text", "größte Zahl (xx-99):"), ("edit", "größte Zahl (xx-99):"),
                  ("text", "Anzahl der Zahlen:"), ("edit", "Anzahl der Zahlen:"),
                  ("check box", "Doppelte Zahlen")]
        buttons = [("button", "OK"), ("button", "Sortieren"), ("button", "Exit"),
                   ("check box", "automatisch sortieren")]
        return [(0, "window", self.title), (1, "group", series),
                *[(2, "text", f"Zahl {i + 1}: {slot}") for i, slot in enumerate(slots)],
                (1, "group", ""), *[(2, *field) for field in fields],
                (1, "group", ""), *[(2, *button) for button in buttons]]

    def test_names_every_control_and_after_a_draw_the_drawn_series(self):
        self.seed({"Min": "5", "Max": "20", "Stellen": "7", "Sort": "1", "Doppelt": "0"})
        program, window = self.start()
        before = self.tree()
        shown = [e.name.split(": ", 1)[1] for e in before if e.name.startswith("Zahl ")]
        numbers = [n for n in shown if n != "leer"]
        self.assertEqual(len(shown), 10, before)
        series = "Gezogen: " + (", ".join(numbers) if numbers else "keine")
        self.assertEqual([e[:2] + (e.name,) for e in before], self.expected(series, shown))
        self.assertTrue(all(e.box for e in before), "an element without a place on screen")

        self.wine.keys(window, "Return")
        after = self.settled_tree(before)
        drawn = [e.name.split(": ", 1)[1] for e in after if e.name.startswith("Zahl ")]
        self.assertEqual(drawn[7:], ["leer"] * 3, "slots outside the count of 7")
        numbers = [int(n) for n in drawn[:7]]
        self.assertTrue(all(5 <= n <= 20 for n in numbers), drawn)
        self.assertEqual(numbers, sorted(numbers), "sorted automatically")
        self.assertEqual([e[:2] + (e.name,) for e in after],
                         self.expected("Gezogen: " + ", ".join(drawn[:7]), drawn))
        self.close_with_escape(program, window)


class Screen:
    """A picture of the whole X screen, to look at the controls' places in it."""

    def __init__(self, wine):
        self.width = wine.screen[0]
        self.rgb = wine.run("import", "-window", "root", "-depth", "8", "rgb:-").stdout

    @staticmethod
    def settled(wine, unlike=None):
        """The screen once two pictures in a row are alike (and unlike `unlike`'s), however
        slowly it comes."""
        screen = Screen(wine)
        for _ in range(60):
            time.sleep(0.3)
            last, screen = screen, Screen(wine)
            if screen.rgb == last.rgb and (unlike is None or screen.rgb != unlike.rgb):
                return screen
        raise AssertionError("the screen did not settle")

    def ink(self, box, inset=0, darker=60):
        """The pixels (x, y) inside `box`, less `inset` on each side, that hold ink: `darker`
        levels darker than the box's most common shade (its background)."""
        left, top, right, bottom = box[0] + inset, box[1] + inset, box[2] - inset, box[3] - inset
        shade = {}
        for y in range(top, bottom):
            row = (y * self.width + left) * 3
            for x in range(left, right):
                r, g, b = self.rgb[row:row + 3]
                shade[(x, y)] = (299 * r + 587 * g + 114 * b) // 1000
                row += 3
        background = collections.Counter(shade.values()).most_common(1)[0][0]
        return [p for p, level in shade.items() if level < background - darker]


    def colour(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def background(self, box):
        """The most common colour inside `box`."""
        left, top, right, bottom = box
        return collections.Counter(self.colour(x, y) for y in range(top, bottom)
                                   for x in range(left, right)).most_common(1)[0][0]

    def text_contrast(self, box):
        """The strongest ink inside `box` against its background (a glyph's edges are blends)."""
        left, top, right, bottom = box
        background = self.background(box)
        return max(contrast(self.colour(x, y), background) for y in range(top, bottom)
                   for x in range(left, right))


def column_runs(pixels):
    """The pixels split into runs of adjacent columns (glyphs apart from each other), left to
    right."""
    columns = sorted({x for x, _ in pixels})
    runs = []
    for x in columns:
        if not runs or x != runs[-1][-1] + 1:
            runs.append([])
        runs[-1].append(x)
    return [[p for p in pixels if run[0] <= p[0] <= run[-1]] for run in runs]


class DisplayScale(WithProgram):
    """At every usual display scale the window grows with it, no caption is cut and the slots
    show two whole digits."""

    SCALES = [96, 120, 144, 192]  # 100, 125, 150 and 200 %

    def at_scale(self, dpi):
        """The tree and a picture of the window at `dpi`, focus in the first field."""
        self.wine.reg_add(r"HKCU\Control Panel\Desktop", "LogPixels", str(dpi), "REG_DWORD")
        self.wine.restart()
        program, window = self.start()
        # The focus away from the buttons: no focus frame over a caption. The picture is taken
        # once the focus has moved, not before the keys have come.
        shown = Screen.settled(self.wine)
        self.wine.keys(window, "Tab", "Tab", "Tab", "Tab")
        screen = Screen.settled(self.wine, unlike=shown)
        tree = self.tree()
        self.close_with_escape(program, window)
        return tree, screen

    def test_scales_the_window_and_keeps_every_caption_whole(self):
        # Each caption's ink width at 100 %. A caption's font does not grow exactly with the
        # scale (its hinted glyphs, and the size chosen to fit, step by whole pixels), so what it
        # gives at a scale is read from the captions that show whether they are cut: those that
        # start on the left, whose right end would run into the control's last column.
        widths = {}
        base = None  # the window at 100 %
        for dpi in self.SCALES:
            with self.subTest(dpi=dpi):
                tree, screen = self.at_scale(dpi)
                scale = dpi / 96
                window = tree[0].box
                base = base or window
                self.assertAlmostEqual((window[2] - window[0]) / (base[2] - base[0]), scale,
                                       delta=0.04, msg="the window's width")
                self.assertAlmostEqual((window[3] - window[1]) / (base[3] - base[1]), scale,
                                       delta=0.04, msg="the window's height")
                now = {}  # the ink width of each caption at this scale
                centred = []  # the captions cut where no edge shows it: buttons'
                for element in tree:
                    if element.kind not in ("text", "check box", "button") or not element.name:
                        continue
                    if element.name == "automatisch sortieren":  # a box without a caption
                        continue
                    # A button's caption lies inside its frame.
                    inset = round(3 * scale) if element.kind == "button" else 0
                    # The check box's own square is drawn in grey, lighter than its caption.
                    pixels = screen.ink(element.box, inset,
                                        darker=100 if element.kind == "check box" else 60)
                    name = f"{element.name} at {dpi} dpi"
                    self.assertTrue(pixels, f"{name}: no caption to see")
                    left, top, right, bottom = element.box
                    columns = sorted({x for x, _ in pixels})
                    rows = sorted({y for _, y in pixels})
                    self.assertGreater(rows[0], top + inset, f"{name}: cut at the top")
                    self.assertLess(rows[-1], bottom - inset - 1, f"{name}: cut at the bottom")
                    width = columns[-1] - columns[0] + 1
                    print(f"{name}: {width} px wide in {right - left} px", file=sys.stderr)
                    if element.name.startswith("Zahl "):
                        # Centred: cut, it would run into both sides (fitted to the slot, a
                        # wide font's digits may touch one). Told apart by their solid strokes
                        # (at 100 % the edges of the two digits blend), two digits.
                        self.assertTrue(columns[0] > left or columns[-1] < right - 1,
                                        f"{name}: cut on both sides")
                        digits = column_runs(screen.ink(element.box, darker=150))
                        self.assertEqual(len(digits), 2, f"{name}: not two digits")
                    elif element.kind == "button":
                        centred.append(element.name)
                    else:
                        self.assertLess(columns[-1], right - 1, f"{name}: cut on the right")
                    now[element.name] = width
                if dpi == self.SCALES[0]:
                    widths = now
                shown = [n for n in now if n not in centred and not n.startswith("Zahl ")]
                growth = sum(now[n] for n in shown) / sum(widths[n] for n in shown)
                print(f"the captions' font at {dpi} dpi: {growth:.3f} times its width at 100 %"
                      f" (the scale: {scale:.3f})", file=sys.stderr)
                for name in centred:
                    # (Two pixels for the rounding of small glyphs.)
                    self.assertGreater(now[name], 0.95 * widths[name] * growth - 2,
                                       f"{name} at {dpi} dpi: narrower than its font gives")


def luminance(rgb):
    """WCAG 2.2's relative luminance of an (r, g, b) of 0 to 255."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    """WCAG 2.2's contrast ratio of two colours."""
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class SystemColours(WithProgram):
    """The window in the system's colours: under a high-contrast colour set (the system colours
    in HKCU\\Control Panel\\Colors, which Wine reads when it starts) its background is the
    set's window colour, and with the dark app mode set it stays readable; in both every text at
    4.5:1 against its background. The pictures go to --shots."""

    # Windows' "High Contrast Black": white on black, a cyan selection, a green disabled text.
    HIGH_CONTRAST = {
        "Window": "0 0 0", "WindowText": "255 255 255", "ButtonFace": "0 0 0",
        "ButtonText": "255 255 255", "ButtonHilight": "255 255 255", "ButtonLight": "255 255 255",
        "ButtonShadow": "255 255 255", "ButtonDkShadow": "255 255 255", "Hilight": "26 235 255",
        "HilightText": "0 0 0", "GrayText": "63 242 63", "WindowFrame": "255 255 255",
        "ActiveBorder": "255 255 255", "InactiveBorder": "255 255 255", "Background": "0 0 0",
        "TitleText": "0 0 0", "ActiveTitle": "26 235 255", "Menu": "0 0 0", "MenuText": "255 255 255",
        "InfoWindow": "0 0 0", "InfoText": "255 255 255",
    }
    COLOURS = r"HKCU\Control Panel\Colors"
    PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"
    # Windows turns its visual styles off while a high-contrast theme is on, and says that it is.
    THEME = r"HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager"
    HIGH_CONTRAST_ON = r"HKCU\Control Panel\Accessibility\HighContrast"

    def tearDown(self):
        self.wine.run("wine", "reg", "delete", self.COLOURS, "/f", check=False)
        self.wine.run("wine", "reg", "delete", self.PERSONALIZE, "/f", check=False)
        self.wine.run("wine", "reg", "delete", self.HIGH_CONTRAST_ON, "/f", check=False)
        self.wine.restart()

    def shown(self, name):
        """After a draw: the tree, a picture of the screen (kept as NAME.png in --shots) and the
        window's background colour."""
        self.wine.restart()
        self.seed({"Min": "1", "Max": "99", "Stellen": "10", "Sort": "0", "Doppelt": "0"})
        program, window = self.start()
        before = self.tree()
        self.wine.keys(window, "Return")
        tree = self.settled_tree(before)
        screen = Screen.settled(self.wine)
        if OPTIONS.shots:
            os.makedirs(OPTIONS.shots, exist_ok=True)
            self.wine.run("import", "-window", window, os.path.join(OPTIONS.shots, name + ".png"))
        self.close_with_escape(program, window)
        return tree, screen, screen.background(tree[0].box)

    def assert_texts_stand_out(self, tree, screen, name):
        figures = []
        for element in tree:
            if element.kind not in ("text", "check box", "button") or not element.name:
                continue
            if element.name == "automatisch sortieren":  # a box without a caption
                continue
            left, top, right, bottom = element.box
            if element.kind == "button":  # the caption, inside the frame and its focus
                left, top, right, bottom = left + 4, top + 4, right - 4, bottom - 4
            if element.kind == "check box":  # the caption, not the square
                left += bottom - top + 2
            ratio = screen.text_contrast((left, top, right, bottom))
            figures.append(ratio)
            self.assertGreaterEqual(ratio, 4.5, f"{element.name} in {name}")
        print(f"{name}: the texts at {min(figures):.1f}:1 to {max(figures):.1f}:1",
              file=sys.stderr)

    def test_a_high_contrast_colour_set_colours_the_window(self):
        for name, value in self.HIGH_CONTRAST.items():
            self.wine.reg_add(self.COLOURS, name, value)
        theme = (self.wine.reg_values(self.THEME) or {}).get("ThemeActive")
        self.addCleanup(lambda: self.wine.reg_add(self.THEME, "ThemeActive", theme[1]) if theme else
                        self.wine.run("wine", "reg", "delete", self.THEME, "/v", "ThemeActive",
                                      "/f", check=False))
        print(f"the visual style before: ThemeActive {theme}", file=sys.stderr)
        self.wine.reg_add(self.THEME, "ThemeActive", "0")
        self.wine.reg_add(self.HIGH_CONTRAST_ON, "Flags", "127")
        tree, screen, background = self.shown("windows-high-contrast")
        self.assertEqual(background, (0, 0, 0), "the window is not in the set's window colour")
        self.assert_texts_stand_out(tree, screen, "high contrast")

    def test_the_dark_app_mode_keeps_every_text_readable(self):
        self.wine.reg_add(self.PERSONALIZE, "AppsUseLightTheme", "0", "REG_DWORD")
        self.wine.reg_add(self.PERSONALIZE, "SystemUsesLightTheme", "0", "REG_DWORD")
        tree, screen, background = self.shown("windows-dark-mode")
        print(f"dark app mode: the window's background {background}, "
              f"{'dark' if luminance(background) < 0.2 else 'light'}", file=sys.stderr)
        self.assert_texts_stand_out(tree, screen, "the dark app mode")


def pe_resource(content, kind, ident):
    """The bytes of resource `ident` of type `kind` (both numbers) in a PE file, or None."""
    pe = struct.unpack_from("<I", content, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", content, pe + 6)
    optional = pe + 24
    # The resource table is data directory 2; PE32+ keeps the directories at offset 112.
    rva = struct.unpack_from("<I", content, optional + 112 + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        _, size, address, _, raw = struct.unpack_from("<8sIIII", content, table + 40 * i)
        if address <= rva < address + size:
            base = raw + rva - address
            break
    else:
        return None

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", content, base + directory)
        for j in range(named + numbered):
            name, offset = struct.unpack_from("<II", content, base + directory + 16 + 8 * j)
            yield name, offset

    def find(directory, wanted):
        return next((offset for name, offset in entries(directory) if name == wanted), None)

    by_kind = find(0, kind)
    by_id = by_kind is not None and find(by_kind & 0x7FFFFFFF, ident)
    if not by_id:
        return None
    language = next(entries(by_id & 0x7FFFFFFF))[1]
    data_rva, data_size = struct.unpack_from("<II", content, base + language)
    start = raw + data_rva - address
    return content[start:start + data_size]


# The DLLs of Windows itself; anything else (the compiler's runtime, Qt's) would have to ship
# beside the program.
WINDOWS_DLLS = {
    "advapi32.dll", "authz.dll", "bcrypt.dll", "comdlg32.dll", "d3d11.dll", "d3d12.dll",
    "d3d9.dll", "dcomp.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "netapi32.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll",
    "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll",
    "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll", "mpr.dll",
    "runtimeobject.dll", "d3dcompiler_47.dll", "dxguid.dll", "rpcrt4.dll", "crypt32.dll",
    "secur32.dll", "iphlpapi.dll", "winspool.drv", "comctl32.dll", "msimg32.dll", "usp10.dll",
}


class ProgramFile(unittest.TestCase):
    """The file itself: a window program that needs nothing beside it, with icon and version."""

    @classmethod
    def setUpClass(cls):
        cls.exe = os.path.join(OPTIONS.dir, "kestrune.exe")
        cls.headers = subprocess.run([OPTIONS.objdump, "-p", cls.exe], capture_output=True,
                                     check=True).stdout.decode()
        with open(cls.exe, "rb") as f:
            cls.content = f.read()

    def test_is_a_64_bit_window_program(self):
        self.assertIn("file format pei-x86-64", self.headers)
        self.assertRegex(self.headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")

    def test_imports_only_windows_own_libraries(self):
        imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.headers)}
        self.assertIn("kernel32.dll", imported)
        others = {name for name in imported
                  if name not in WINDOWS_DLLS and not name.startswith("api-ms-win-")}
        self.assertEqual(others, set())

    def test_carries_its_version_icon_and_german_texts(self):
        def utf16(text):
            return re.escape(text.encode("utf-16-le"))
        for name, value in [("ProductName", "Kestrune"), ("FileVersion", OPTIONS.version),
                            ("CompanyName", "The Kestrune developers")]:
            with self.subTest(name=name):
                # The name, its closing null, padding to four bytes, the value.
                self.assertRegex(self.content, utf16(name) + b"\0\0(\0\0)?" + utf16(value))
        self.assertIn(b"\x89PNG\r\n\x1a\n", self.content, "no icon image")
        # Qt's resource names are UTF-16, big-endian.
        self.assertIn("qtbase_de.qm".encode("utf-16-be"), self.content, "no German texts")

    def test_carries_an_application_manifest(self):
        manifest = pe_resource(self.content, kind=24, ident=1)  # RT_MANIFEST, the process's own
        self.assertIsNotNone(manifest, "no application manifest")
        root = ElementTree.fromstring(manifest)
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "compat": "urn:schemas-microsoft-com:compatibility.v1",
              "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
              "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        level = root.find(".//v3:requestedExecutionLevel", ns)
        self.assertEqual(level.get("level"), "asInvoker")
        systems = {e.get("Id") for e in root.findall(".//compat:supportedOS", ns)}
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", systems, "Windows 10 and 11")
        self.assertIn("{1f676c76-80e1-4239-95bb-83d0f6d0da78}", systems, "Windows 8.1")
        self.assertEqual(root.find(".//ws2016:dpiAwareness", ns).text, "PerMonitorV2")
        self.assertEqual(root.find(".//ws2005:dpiAware", ns).text, "true/pm")


class Installer(unittest.TestCase):
    """Per user, silent with /S, and an uninstaller that leaves nothing of the program."""

    @classmethod
    def setUpClass(cls):
        cls.wine = Wine()
        cls.setup = os.path.join(OPTIONS.dir, f"kestrune-{OPTIONS.version}-setup.exe")

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def files(self):
        """Every file and folder of drive C: but Windows' own and the scratch folders."""
        drive = os.path.join(self.wine.env["WINEPREFIX"], "drive_c")
        found = set()
        for folder, subfolders, names in os.walk(drive):
            subfolders[:] = [s for s in subfolders
                             if s.lower() not in ("windows", "temp")]
            found.update(os.path.relpath(os.path.join(folder, n), drive)
                         for n in names + subfolders)
        return found

    def install(self, setup):
        """The exit status of a silent install."""
        return self.wine.run("wine", setup, "/S", check=False).returncode

    def installed(self):
        """The installed program's path and its Start-menu entry's."""
        user = self.wine.user_folder()
        return (os.path.join(user, "AppData", "Local", "Programs", "Kestrune", "kestrune.exe"),
                os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                             "Programs", "Kestrune.lnk"))

    def test_installs_for_the_user_and_uninstalls_cleanly(self):
        before = self.files()
        self.assertEqual(self.install(self.setup), 0)
        program, shortcut = self.installed()
        self.assertTrue(os.path.isfile(program), "the program was not installed")
        self.assertTrue(os.path.isfile(shortcut), "no entry in the Start menu")
        with open(program, "rb") as installed, open(os.path.join(OPTIONS.dir, "kestrune.exe"),
                                                     "rb") as built:
            self.assertEqual(installed.read(), built.read())

        entry = self.wine.reg_values(UNINSTALL)
        self.assertIsNotNone(entry, "no uninstaller registered")
        self.assertEqual(entry["DisplayName"][1], "Kestrune")
        self.assertEqual(entry["DisplayVersion"][1], OPTIONS.version)
        self.assertEqual(entry["Publisher"][1], "The Kestrune developers")
        self.assertRegex(entry["DisplayIcon"][1], r"(?i)\\Programs\\Kestrune\\kestrune\.exe$")
        uninstaller = entry["UninstallString"][1].strip('"')
        self.assertRegex(uninstaller, r"(?i)\\Programs\\Kestrune\\uninstall\.exe$")

        version = self.wine.run("wine", program, "--version", check=False)
        self.assertEqual(version.stdout.decode().replace("\r\n", "\n"),
                         f"kestrune {OPTIONS.version}\n")
        self.wine.reg_add(SETTINGS, "Min", "4")  # the user's settings, which stay

        done = self.wine.run("wine", uninstaller, "/S", check=False)
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        self.wine.settle()
        self.assertEqual(self.files() - before, set(), "left behind by the uninstaller")
        self.assertIsNone(self.wine.reg_values(UNINSTALL), "the uninstaller's entry stayed")
        self.assertEqual(self.wine.reg_values(SETTINGS).get("Min"), ("REG_SZ", "4"))

    def entries(self):
        """The "Apps" list's entries named Kestrune: {key: DisplayVersion}."""
        parent = UNINSTALL.rsplit("\\", 1)[0]
        listed = self.wine.run("wine", "reg", "query", parent).stdout.decode("utf-8", "replace")
        found = {}
        for key in (line.strip() for line in listed.splitlines()):
            values = key.startswith("HKEY_") and self.wine.reg_values(key)
            if values and values.get("DisplayName", ("", ""))[1] == "Kestrune":
                found[key] = values["DisplayVersion"][1]
        return found

    def earlier(self):
        """An earlier version installed silently; its program's bytes. Its installer says 0.00,
        and its program is a file of other bytes (data after the end of the image, which
        Windows does not load)."""
        scratch = tempfile.mkdtemp(prefix="kestrune-earlier-")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        with open(os.path.join(OPTIONS.dir, "kestrune.exe"), "rb") as f:
            earlier = f.read() + b"an earlier build\0"
        with open(os.path.join(scratch, "kestrune.exe"), "wb") as f:
            f.write(earlier)
        subprocess.run([OPTIONS.package_script, os.path.join(scratch, "kestrune.exe"), scratch,
                        "0.00"], check=True, capture_output=True)
        self.assertEqual(self.install(os.path.join(scratch, "kestrune-0.00-setup.exe")), 0)
        return earlier

    def program_is(self, content):
        with open(self.installed()[0], "rb") as f:
            return f.read() == content

    def run_installed(self):
        """The installed program, started, and its window."""
        running = self.wine.start(self.installed()[0])
        self.addCleanup(lambda: running.poll() is None and running.kill())
        return running, self.wine.window(TITLE.format(version=OPTIONS.version))

    def start_menu(self):
        """The Start menu's entries (files and folders) that name Kestrune."""
        folder = os.path.dirname(self.installed()[1])
        return sorted(n for n in os.listdir(folder) if "kestrune" in n.lower())

    def test_replaces_an_earlier_version_in_place_but_not_while_it_runs(self):
        with open(os.path.join(OPTIONS.dir, "kestrune.exe"), "rb") as f:
            current = f.read()
        earlier = self.earlier()
        self.wine.reg_add(SETTINGS, "Min", "4")  # a user's input, which the program keeps

        # The earlier one draws; while it runs, a silent install fails and changes nothing.
        running, window = self.run_installed()
        self.wine.keys(window, "Return")
        self.assertNotEqual(self.install(self.setup), 0, "installed over a running program")
        self.assertTrue(self.program_is(earlier), "the running program was replaced after all")
        self.assertEqual(list(self.entries().values()), ["0.00"])

        # Closed with Esc, it saves.
        self.wine.keys(window, "Escape")
        running.communicate(timeout=20)
        self.assertEqual(running.returncode, 0)
        self.wine.settle()
        saved = self.wine.reg_values(SETTINGS)
        self.assertEqual(saved.get("Min"), ("REG_SZ", "4"))
        self.assertIn("WinTop", saved, "the earlier version saved nothing")

        self.assertEqual(self.install(self.setup), 0)
        self.assertTrue(self.program_is(current), "the program was not replaced")
        self.assertEqual(list(self.entries().values()), [OPTIONS.version],
                         "not one entry with the new version")
        self.assertEqual(self.start_menu(), ["Kestrune.lnk"], "not one Start-menu entry")
        self.assertEqual(self.wine.reg_values(SETTINGS), saved, "the settings changed")

    def test_uninstall_waits_for_a_running_kestrune(self):
        self.assertEqual(self.install(self.setup), 0)
        program, shortcut = self.installed()
        folder = self.wine.reg_values(UNINSTALL)["InstallLocation"][1]
        uninstaller = os.path.join(os.path.dirname(program), "uninstall.exe")
        running, _ = self.run_installed()
        # "_?=" runs the uninstaller in place, so its exit status is its own, not that of the
        # copy it otherwise starts in the temporary folder.
        done = self.wine.run("wine", uninstaller, "/S", "_?=" + folder, check=False)
        self.assertNotEqual(done.returncode, 0, "uninstalled a running program")
        for path in program, shortcut:
            self.assertTrue(os.path.isfile(path), f"{path} went while Kestrune ran")
        self.assertIsNotNone(self.wine.reg_values(UNINSTALL), "the entry went while Kestrune ran")

        self.wine.run("wine", "taskkill", "/im", "kestrune.exe")
        running.wait(timeout=20)
        self.assertEqual(self.wine.run("wine", uninstaller, "/S", check=False).returncode, 0)
        self.wine.settle()
        self.assertFalse(os.path.exists(program), "not uninstalled once Kestrune was closed")
        self.assertIsNone(self.wine.reg_values(UNINSTALL))

    def test_upgrade_asks_to_close_a_running_kestrune_and_goes_on_once_it_is(self):
        earlier = self.earlier()
        running, _ = self.run_installed()
        setup = self.wine.start(self.setup)
        self.addCleanup(lambda: setup.poll() is None and setup.kill())
        # The licence (accept), the folder (install): each by its default button, until the
        # installer asks, however slowly its pages come. The installer's question is a window of
        # its own, beside its pages.
        installer = self.wine.window("Installation von Kestrune ")
        question = None
        for _ in range(10):
            self.wine.keys(installer, "Return")
            question = self.wine.window("Installation von Kestrune", timeout=5, required=False)
            if question:
                break
        self.assertIsNotNone(question, "the installer did not ask to close Kestrune")
        self.assertIsNone(setup.poll(), "the installer ended instead of asking")
        self.assertTrue(self.program_is(earlier), "replaced before the user closed Kestrune")

        # Closed as by its window's close button (the question keeps the keyboard).
        self.wine.run("wine", "taskkill", "/im", "kestrune.exe")
        running.wait(timeout=20)
        self.wine.keys(question, "Return")  # try again
        with open(os.path.join(OPTIONS.dir, "kestrune.exe"), "rb") as f:
            current = f.read()
        deadline = time.monotonic() + 60
        while not self.program_is(current) and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertTrue(self.program_is(current), "the program was not replaced")
        # The last page: done (and Kestrune starts), once it is there.
        for _ in range(20):
            self.wine.keys(installer, "Return", check=False)
            try:
                setup.wait(timeout=3)  # its pipes stay with the Kestrune it started
                break
            except subprocess.TimeoutExpired:
                pass
        self.assertEqual(setup.poll(), 0, "the installer did not end on its last page")

if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--uia", required=True)
    parser.add_argument("--package-script", required=True)
    parser.add_argument("--shots", help="where the pictures of the window are kept")
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
