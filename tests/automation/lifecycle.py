#!/usr/bin/env python3
"""The program's life cycle as the session bus sees it, run on a private bus (run-on-bus.sh):
-regserver writes the activation file without a window system, a client's call starts the
program from it in automation mode, the client rates a coil, the last release (or the client
leaving) ends the process, -unregserver removes the file; then the worked example of
docs/automation.md runs against a fresh activation.

Usage: lifecycle.py VELKO VELKO_CLI DOCS_AUTOMATION_MD
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

import dbus

STAGED, CLI, DOC = sys.argv[1:4]
# An installation of our own inside the test's home, in a folder whose name needs quoting on the
# activation file's command line; the data are the staged tree's (linked, not copied).
root = os.path.join(os.environ["HOME"], "Bob's Tools", "Orvantis")
staged_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(STAGED))))
os.makedirs(os.path.join(root, "Coils", "Velko"))
for part in ("Common Files", os.path.join("Coils", "CoilCirc")):
    if os.path.exists(os.path.join(staged_root, part)):
        os.symlink(os.path.join(staged_root, part), os.path.join(root, part))
VELKO = os.path.join(root, "Coils", "Velko", "velko")
shutil.copy2(STAGED, VELKO)
NAME = "Velko.VelkoCoil"
SERVICE_FILE = os.path.join(os.environ["XDG_DATA_HOME"], "dbus-1", "services",
                            NAME + ".service")
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def maintenance(switch, **extra):
    # No window system at all: a program that asked for one would fail to start.
    env = dict(os.environ, QT_QPA_PLATFORM="no-such-platform", **extra)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return subprocess.run([VELKO, switch], env=env, capture_output=True, text=True, timeout=60)


def wait_for(condition, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A child of nobody here, but it may linger as a zombie of the bus daemon.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def cli_duty():
    out = subprocess.run([CLI, "rate", "--air-on", "35/24", "--json"], capture_output=True,
                         text=True, timeout=60).stdout
    return json.loads(out)["results"]["Qt"]


bus = dbus.SessionBus()
daemon = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                        "org.freedesktop.DBus")

# --- registration
check(not os.path.exists(SERVICE_FILE), "no activation file before -regserver")
blocked = os.path.join(os.environ["HOME"], "not-a-folder")
open(blocked, "w").close()
r = maintenance("-regserver", XDG_DATA_HOME=blocked)
check(r.returncode == 1 and r.stderr.startswith("velko: Unable to write to " + blocked),
      "a file that cannot be written ends -regserver with the error: %d %r"
      % (r.returncode, r.stderr))
r = maintenance("/RegServer")
check(r.returncode == 0, "-regserver ends with status 0 (%d %s)" % (r.returncode, r.stderr.strip()))
text = open(SERVICE_FILE).read() if os.path.exists(SERVICE_FILE) else ""
quoted = '"' + re.sub(r'(["\\$`])', r"\\\1", VELKO) + '"'
check(text == "[D-BUS Service]\nName=Velko.VelkoCoil\nExec=%s -automation\n" % quoted,
      "the activation file names this program: " + repr(text))
check(not daemon.NameHasOwner(NAME), "nothing owns the name before a client asks")
# The daemon notices new activation files by itself, a moment after they are written.
check(wait_for(lambda: NAME in daemon.ListActivatableNames(), 10),
      "the bus daemon lists the name as activatable")

# --- activation, a rating, the last release ends the process
factory = dbus.Interface(bus.get_object(NAME, "/Velko/VelkoCoil", introspect=False),
                         "Velko.VelkoCoil")
path = factory.Create(timeout=60)
check(daemon.NameHasOwner(NAME), "a call starts the program from the activation file")
pid = int(daemon.GetConnectionUnixProcessID(NAME))
cmdline = open("/proc/%d/cmdline" % pid).read().split("\0")
check(cmdline[:2] == [VELKO, "-automation"], "started with -automation: %r" % cmdline)
coil = bus.get_object(NAME, path, introspect=False)
props = dbus.Interface(coil, "org.freedesktop.DBus.Properties")
for name, value in (("DBon", 35.0), ("WBon", 24.0), ("AirFaceVelocity", 2.5)):
    props.Set("Velko.IVelkoCoil", name, dbus.Double(value, variant_level=1))
duty = float(dbus.Interface(coil, "Velko.IVelkoCoil").Solve())
expected = cli_duty()
check(abs(duty - expected) <= 1e-9 * expected, "duty %r as velko-cli gives %r" % (duty, expected))
check(int(props.Get("Velko.IVelkoCoil", "CalcState")) == 0, "CalcState 0")
dbus.Interface(coil, "Velko.IVelkoCoil").Release()
check(wait_for(lambda: not alive(pid)), "the last Release ends the automation process")

# --- a client that leaves without Release
client = subprocess.Popen([sys.executable, "-c", """
import dbus
bus = dbus.SessionBus()
f = dbus.Interface(bus.get_object("Velko.VelkoCoil", "/Velko/VelkoCoil", introspect=False),
                   "Velko.VelkoCoil")
print(f.Create(timeout=60), flush=True)
"""], stdout=subprocess.PIPE, text=True)
out, _ = client.communicate(timeout=90)
check(out.startswith("/Velko/VelkoCoil/"), "a second client got an object: " + out.strip())
if daemon.NameHasOwner(NAME):
    pid = int(daemon.GetConnectionUnixProcessID(NAME))
    check(wait_for(lambda: not alive(pid)), "a client leaving the bus frees its object and "
                                            "the process ends")

# --- the worked example of the documentation
block = re.search(r"```python\n(.*?)```", open(DOC).read(), re.S)
check(block is not None, "docs/automation.md holds a Python example")
if block:
    example = subprocess.run([sys.executable, "-c", block.group(1)], capture_output=True,
                             text=True, timeout=120)
    print(example.stdout, example.stderr, flush=True)
    check(example.returncode == 0, "the documented example runs")
    check("Heat rejected" in example.stdout and "CalcState 0" in example.stdout,
          "the example prints the duty and a solved state")
    check(wait_for(lambda: not daemon.NameHasOwner(NAME)), "the example's release ends Velko")

# --- the splash: switched on, the program serves only after its 2 s on the screen
settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Orvantis", "velko.ini")
lines = open(settings).read().splitlines() if os.path.exists(settings) else []
if "[Settings]" in lines:
    lines.insert(lines.index("[Settings]") + 1, "SplashScreen=1")
else:
    lines += ["[Settings]", "SplashScreen=1"]
with open(settings, "w") as f:
    f.write("\n".join(lines) + "\n")
began = time.time()
factory = dbus.Interface(bus.get_object(NAME, "/Velko/VelkoCoil", introspect=False),
                         "Velko.VelkoCoil")
path = factory.Create(timeout=60)
waited = time.time() - began
check(waited >= 2.0, "with the splash on, the program serves after %.2f s (at least 2 s)" % waited)
pid = int(daemon.GetConnectionUnixProcessID(NAME))
dbus.Interface(bus.get_object(NAME, path, introspect=False), "Velko.IVelkoCoil").Release()
check(wait_for(lambda: not alive(pid)), "and ends after its release")

# --- removal
r = maintenance("-UnRegServer")
check(r.returncode == 0 and not os.path.exists(SERVICE_FILE), "-unregserver removes the file")
check(maintenance("-unregserver").returncode == 0, "-unregserver again is no error")

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
