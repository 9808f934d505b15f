#!/usr/bin/env python3
"""Fails when a box test of a ray bypasses the one slab test.

    checkSlabs.py ROOT SLABS USER...

ROOT is the source folder searched, SLABS the file of the slab test (relative to ROOT), USER...
the files (relative to ROOT) that call it. A file other than SLABS that works out where a ray
crosses a box's slabs by itself (a difference from the ray's origin divided by its direction or
multiplied by its inverse) fails, and so does a caller of `slabInterval` that is not a named
user: a new one is added to the list, where its reviewer sees it.
"""
import os
import re
import sys

SOURCES = (".h", ".cpp")
OWN_SLAB = re.compile(
    r"-\s*\w*origin\w*(\[\w+\]|\.[xyz])?\s*\)\s*(/\s*\w*direction|\*\s*\w*inverse)",
    re.IGNORECASE)
CALL = re.compile(r"\bslabInterval\s*(<[^<>()]*>)?\s*\(")


def check(root, slabs, users):
    faults = []
    callers = set()
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if relative == slabs:
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    if OWN_SLAB.search(line):
                        faults.append(f"{relative}:{number}: a slab test of its own: "
                                      f"{line.strip()}")
                    if CALL.search(line):
                        callers.add(relative)
    for caller in sorted(callers - set(users)):
        faults.append(f"{caller}: calls slabInterval but is not a named user")
    for user in sorted(set(users) - callers):
        faults.append(f"{user}: a named user that no longer calls slabInterval")
    return faults


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root, slabs, users = sys.argv[1], sys.argv[2], sys.argv[3:]
    faults = check(root, slabs, users)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} box test(s) bypass the slab test of {slabs}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
