#!/usr/bin/python3
"""Prints the accessibility tree of the running kestrune as the AT-SPI bus shows it to a screen
reader: one line per object, "role<TAB>name<TAB>description", indented by depth."""
import sys

import pyatspi


def walk(node, depth):
    print("  " * depth + f"{node.getRoleName()}\t{node.name}\t{node.description}")
    for child in node:
        if child is not None:
            walk(child, depth + 1)


for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "kestrune":
        walk(app, 0)
        sys.exit(0)
sys.exit("kestrune is not on the accessibility bus")
