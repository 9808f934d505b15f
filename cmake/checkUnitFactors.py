#!/usr/bin/env python3
"""Fails when a source file writes out a factor between length units itself.

    checkUnitFactors.py ROOT FOLDER...

Every conversion between points, millimetres, centimetres and inches takes its factor from the
one list in toolbox/physical/units.h. This looks through ROOT/FOLDER... for the numbers such a
factor is written as (25.4, 2.54, 72 / 2.54 and 2.54 / 72 as decimals, their tenths and tens)
outside comments, and names each file and line where one is.
"""
import os
import re
import sys

SOURCES = (".h", ".cpp", ".qml", ".js")
HOME = "toolbox/physical/units.h"
FACTOR = re.compile(
    r"(?<![\w.])(25\.4|2\.54|28\.34\d*|2\.834\d*|0\.03527\d*|0\.3527\d*)[fFlL]?(?![\w.])")


def code_of(line):
    """The line without its // comment (a // inside a string is rare enough to end it too)."""
    return line.split("//", 1)[0]


def check(root, folders):
    faults = []
    for top in folders:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                if relative == HOME:
                    continue
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = FACTOR.search(code_of(line))
                        if match:
                            faults.append(f"{relative}:{number}: the unit factor "
                                          f"{match.group(1)} written out; take it from {HOME}")
    return faults


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    faults = check(sys.argv[1], sys.argv[2:])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} unit factor(s) written outside {HOME}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
