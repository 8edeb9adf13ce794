#!/usr/bin/env python3
"""A scripted automation client for the bus tests: one bus connection, commands on stdin.

Each line is a command; each answer is one line: "ok VALUE" or "error NAME MESSAGE".
  create                      Create on the factory; answers the new object's path
  get PATH NAME               a property
  set PATH NAME VALUE...      a property (Model takes the rest of the line as text; others a
                              number, "nan" and "inf" included)
  solve PATH                  Solve; answers the duty
  release PATH                Release
  name                        this client's unique bus name
  exit                        leave without releasing anything
"""
import sys

import dbus

BUS_NAME = "Velko.VelkoCoil"
FACTORY = "/Velko/VelkoCoil"
IFACE = "Velko.IVelkoCoil"
PROPS = "org.freedesktop.DBus.Properties"

bus = dbus.SessionBus()


def obj(path):
    return bus.get_object(BUS_NAME, path, introspect=False)


def run(words):
    cmd = words[0]
    if cmd == "create":
        return str(dbus.Interface(obj(FACTORY), "Velko.VelkoCoil").Create())
    if cmd == "name":
        return bus.get_unique_name()
    if cmd == "get":
        return dbus.Interface(obj(words[1]), PROPS).Get(IFACE, words[2])
    if cmd == "set":
        name = words[2]
        # Properties.Set takes a variant; without introspection the binding must be told.
        if name == "Model":
            value = dbus.String(" ".join(words[3:]), variant_level=1)
        else:
            value = dbus.Double(float(words[3]), variant_level=1)
        dbus.Interface(obj(words[1]), PROPS).Set(IFACE, name, value)
        return "done"
    if cmd == "solve":
        return dbus.Interface(obj(words[1]), IFACE).Solve()
    if cmd == "release":
        dbus.Interface(obj(words[1]), IFACE).Release()
        return "done"
    raise ValueError("unknown command " + cmd)


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "exit":
        break
    try:
        value = run(words)
        if isinstance(value, float):
            value = repr(float(value))
        elif isinstance(value, int):
            value = int(value)
        print("ok", value, flush=True)
    except dbus.DBusException as e:
        print("error", e.get_dbus_name(), e.get_dbus_message(), flush=True)
