#!/usr/bin/env python3
"""Lists every place that opens something outside the program, and fails on one that bypasses
the one way to do it.

    checkOpens.py ROOT FOLDER...

Every address, file or folder the program hands to the desktop goes through
ui::openExternally (qmlui/openExternally.h), which names a failure in a box: from QML through
Ui.openUrl or Ui.revealFile, from C++ through ui::openExternally or ui::revealFile. A source file
under ROOT/FOLDER that reaches the desktop any other way (Qt.openUrlExternally,
QDesktopServices, a QLabel opening its links, xdg-open and its kin, the platform's openUrl) is a
bypass: the user would never learn that the open failed. Only the platform's own opener and the
road itself may do so.
"""
import os
import re
import sys

SOURCES = (".qml", ".js", ".cpp", ".h", ".mm")

# Where the desktop is reached directly: the platform's opener and the road that calls it.
ROAD = {
    "qmlui/QtPlatformUi.cpp",
    "qmlui/QtPlatformUi.h",
    "qmlui/IPlatformUi.h",
    "qmlui/openExternally.cpp",
}

BYPASSES = [
    (re.compile(r"\bQt\.openUrlExternally\b"), "Qt.openUrlExternally"),
    (re.compile(r"\bQDesktopServices\b"), "QDesktopServices"),
    (re.compile(r"\b(setO|o)penExternalLinks\b"), "a text opening its links by itself"),
    (re.compile(r"\b(xdg-open|gio\s+open|kde-open5?|gnome-open|exo-open)\b"), "a desktop opener"),
    (re.compile(r"\bShellExecute|\bNSWorkspace\b"), "a desktop opener"),
    (re.compile(r"(?<!\bUi)(\.|->)\s*openUrl\s*\("), "the platform's openUrl"),
]

USES = re.compile(r"\b(Ui\.openUrl|Ui\.revealFile|openExternally|revealFile)\s*\(")
# Declarations and definitions of the road are not uses.
DEFINITION = re.compile(r"^\s*(Q_INVOKABLE\s+)?void\s+(\w+::)?(openExternally|revealFile)\s*\(")


def check(root, folders):
    faults, uses = [], []
    for folder in folders:
        for path, folders_below, files in os.walk(os.path.join(root, folder)):
            folders_below.sort()
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(path, name)
                relative = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        if USES.search(line) and not DEFINITION.search(line):
                            uses.append(f"{relative}:{number}: {line.strip()}")
                        if relative in ROAD:
                            continue
                        for pattern, what in BYPASSES:
                            if pattern.search(line):
                                faults.append(f"{relative}:{number}: opens through {what}, "
                                              f"not ui::openExternally: {line.strip()}")
    return faults, uses


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    faults, uses = check(sys.argv[1], sys.argv[2:])
    print(f"{len(uses)} open(s) through ui::openExternally:")
    for use in uses:
        print("  " + use)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} open(s) bypass ui::openExternally, so their failure goes unsaid")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
