#!/usr/bin/python3
"""Prints the accessibility tree of the running kestrune as the AT-SPI bus shows it to a screen
reader: one line per object, "role<TAB>name<TAB>description", indented by depth. With --extents
each line ends in the object's place on the screen instead of its description:
"role<TAB>name<TAB>x<TAB>y<TAB>width<TAB>height" ("-" for an object that has none)."""
import sys

import pyatspi

EXTENTS = "--extents" in sys.argv[1:]


def last_column(node):
    if not EXTENTS:
        return node.description
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return "-"
    return f"{box.x}\t{box.y}\t{box.width}\t{box.height}"


def walk(node, depth):
    print("  " * depth + f"{node.getRoleName()}\t{node.name}\t{last_column(node)}")
    for child in node:
        if child is not None:
            walk(child, depth + 1)


# Under GTK's platform theme, GTK's own bridge shows the program a second time, without windows.
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "kestrune" and app.childCount > 0:
        walk(app, 0)
        sys.exit(0)
sys.exit("kestrune is not on the accessibility bus")
