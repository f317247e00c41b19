#!/usr/bin/env python3
"""The page heard through a real screen reader: Orca on a private X server, D-Bus session and
accessibility bus, the served page in a real browser window (Chromium or Firefox ESR), real key
presses, and what Orca said read from its debug log.

    screen_reader.py SITE BROWSER...   BROWSER: chromium, firefox

Orca's speech goes towards a speech server that is not there: it still logs every utterance
("SPEECH OUTPUT"), which it would not do with speech switched off. Each browser is checked for:
  - Enter on OK: nothing said while the draw runs, then the series once, and nothing else;
  - a refusal: its title and text said once; Enter closes it, and nothing more is said than the
    control the focus lands on;
  - every control on Tab by its name (a field by its label) and role, and the text a field keeps
    when it cuts back what was typed.
Exits 1 when any check fails, and prints what Orca said for each.
"""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SERIES = re.compile(r"Gezogen: (\d\d, ){9}\d\d\.?$")
# What Orca adds of its own as the focus moves: landmarks and its browse and focus modes.
ORCA_OWN = re.compile(r"^((leaving )?main content\.?|Browse mode|Focus mode)$")
KEY_ECHO = re.compile(r"^(return|enter|tab|left shift|shift|escape|\d)$", re.I)
REFUSAL = "Kleinste + 9 muss weniger als Größte sein oder doppelte Zahlen erlauben !"


class Session:
    """Xvfb, a D-Bus session with the accessibility bus, openbox and Orca, ended together."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="kestrune-orca-")
        self.processes = []
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        GSETTINGS_BACKEND="memory", GTK_A11Y="atspi", NO_AT_BRIDGE="0",
                        GNOME_ACCESSIBILITY="1", MOZ_ENABLE_WAYLAND="0",
                        SPEECHD_ADDRESS="unix_socket:" + os.path.join(runtime, "no-speech-server"))
        self.env.pop("WAYLAND_DISPLAY", None)
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24", "-nolisten",
                     "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        display = b""
        while not display.endswith(b"\n"):
            if not select.select([read], [], [], 15)[0]:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            display += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + display.decode().strip()
        dbus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = dbus.stdout.readline().decode().strip()
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.start(["openbox", "--sm-disable"])
        time.sleep(1)
        # Orca logs line by line only to a terminal: it runs on one (script), logging there.
        self.log = open(os.path.join(self.home, "orca.log"), "w+b")
        self.start(["script", "-qfec", "orca --disable braille --debug-file /dev/stdout",
                    "/dev/null"], stdout=self.log)
        if not self.wait(lambda said: len(said) > 0, 20):
            raise RuntimeError("Orca did not start: " + self.text()[-2000:])

    def start(self, command, **options):
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self.processes.append(process)
        return process

    def text(self):
        self.log.flush()
        with open(self.log.name, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def said(self):
        """Everything Orca said so far, one utterance each."""
        # Orca echoes the keys pressed ("return", "tab", "1"): not what the page said.
        said = [m.group(1).strip() for m in re.finditer(r"SPEECH OUTPUT: '(.*?)'\s*(\{|$)",
                                                         self.text(), re.M)]
        return [s for s in said if not KEY_ECHO.match(s)]

    def wait(self, accept, seconds, start=0):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if accept(self.said()[start:]):
                return True
            time.sleep(0.1)
        return False

    def keys(self, *keys):
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], env=self.env, check=True)
            time.sleep(0.15)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "120", text], env=self.env, check=True)

    def close(self):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in self.processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
        # Orca outlives the terminal it ran on for a moment, and a second Orca of the same user
        # does not start while it runs.
        for _ in range(100):
            if subprocess.run(["pgrep", "-x", "orca"], capture_output=True).returncode != 0:
                break
            time.sleep(0.1)
        else:
            subprocess.run(["pkill", "-KILL", "-x", "orca"])
        if os.environ.get("KESTRUNE_ORCA_LOG"):
            shutil.copy(self.log.name, os.environ["KESTRUNE_ORCA_LOG"])
        shutil.rmtree(self.home, ignore_errors=True)


def browser_command(name, url, profile):
    if name == "chromium":
        return ["chromium", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-quic",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--force-renderer-accessibility", "--user-data-dir=" + profile,
                "--window-size=1200,850", "--app=" + url]
    prefs = os.path.join(profile, "user.js")
    os.makedirs(profile, exist_ok=True)
    with open(prefs, "w") as out:
        for pref in ('"browser.shell.checkDefaultBrowser", false',
                     '"datareporting.policy.dataSubmissionEnabled", false',
                     '"browser.aboutwelcome.enabled", false', '"accessibility.force_disabled", -1',
                     '"browser.startup.homepage_override.mstone", "ignore"',
                     '"toolkit.telemetry.reportingpolicy.firstRun", false',
                     '"app.update.auto", false', '"browser.tabs.warnOnClose", false'):
            out.write(f"user_pref({pref});\n")
    return ["firefox-esr", "--no-remote", "--new-instance", "--profile", profile,
            "--width", "1200", "--height", "850", url]


def check(name, ok, said, failures):
    print(f"  {'ok  ' if ok else 'FAIL'} {name}: {' | '.join(said)}")
    if not ok:
        failures.append(name)


def run(session, browser, url, failures):
    print(f"== {browser}, Orca {orca_version()}")
    profile = os.path.join(session.home, browser)
    process = session.start(browser_command(browser, url, profile), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        # The page opens with the focus on OK.
        if not session.wait(lambda said: any(s.startswith("OK") for s in said), 40):
            check("the page's first focus is read", False, session.said()[-8:], failures)
            return
        time.sleep(2)
        before = len(session.said())
        session.keys("Return")
        session.wait(lambda said: any(SERIES.search(s) for s in said), 10, before)
        time.sleep(1.5)
        heard = session.said()[before:]
        check("Enter: the series once, nothing else",
              len(heard) == 1 and SERIES.search(heard[0]) is not None, heard, failures)

        # Every control on Tab by its name and role, round to OK again (the sort button is passed
        # over: auto-sort is on).
        tour = [("automatisch sortieren", "check box"), ("Exit", "button"),
                ("kleinste Zahl (0-xx):", "entry|text"), ("größte Zahl (xx-99):", "entry|text"),
                ("Anzahl der Zahlen:", "entry|text"), ("Doppelte Zahlen", "check box"),
                ("OK", "button")]
        for name, role in tour:
            before = len(session.said())
            session.keys("Tab")
            pattern = re.compile("^" + re.escape(name) + r".*\b(" + role + r")\b")
            session.wait(lambda said: any(pattern.match(s) for s in said), 5, before)
            check(f"Tab: {name} ({role})", any(pattern.match(s) for s in session.said()[before:]),
                  session.said()[before:], failures)

        # A refusal: the smallest number 95 (too few numbers for ten without duplicates).
        session.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")  # to the smallest
        time.sleep(1)
        before = len(session.said())
        session.type("95")
        time.sleep(1)
        before = len(session.said())
        session.keys("Return")
        session.wait(lambda said: any(REFUSAL in s for s in said), 10, before)
        time.sleep(1.5)
        heard = session.said()[before:]
        check("a refusal: its title and text once",
              sum(s.count(REFUSAL) for s in heard) == 1 and sum(s.count("FEHLER") for s in heard) == 1
              and len(set(heard)) == len(heard), heard, failures)
        before = len(session.said())
        session.keys("Return")
        time.sleep(2)
        heard = session.said()[before:]
        # (Orca 48 adds a button's access key: "OK button." "Alt+O".)
        told = [s for s in heard if not ORCA_OWN.match(s) and not re.match(r"^Alt\+\w$", s)]
        check("Enter closes it: only the control the focus lands on",
              len(told) == 1 and re.match(r"^OK\b.*\bbutton\b", told[0]) is not None, heard,
              failures)

        # A field by its label, and the text it keeps when it cuts back what was typed.
        session.keys("shift+Tab")  # from OK to the duplicates box
        time.sleep(1)
        before = len(session.said())
        session.keys("shift+Tab")  # the count
        session.wait(lambda said: any(s.startswith("Anzahl der Zahlen") for s in said), 5, before)
        check("the count field by its label",
              any(s.startswith("Anzahl der Zahlen") for s in session.said()[before:]),
              session.said()[before:], failures)
        before = len(session.said())
        session.type("15")
        session.wait(lambda said: any(re.search(r"(^|\s)10\.?$", s) for s in said), 5, before)
        check("the kept text told", any(re.search(r"(^|\s)10\.?$", s)
                                        for s in session.said()[before:]),
              session.said()[before:], failures)
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
        time.sleep(1)


def orca_version():
    out = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    found = re.search(r"\b(\d+\.\d+(\.\d+)?)\b", out)
    return found.group(1) if found else "?"


def main():
    site, browsers = sys.argv[1], sys.argv[2:]
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "lib", "serve-web"),
                               site], stdout=subprocess.PIPE, start_new_session=True)
    url = server.stdout.readline().decode().strip()
    failures = []
    try:
        for browser in browsers:
            session = Session()
            try:
                run(session, browser, url, failures)
            finally:
                session.close()
    finally:
        os.killpg(server.pid, signal.SIGTERM)
    if failures:
        print("Orca heard the page wrong: " + "; ".join(failures), file=sys.stderr)
        return 1
    print("Orca heard the page right in " + ", ".join(browsers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
