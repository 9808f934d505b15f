#!/usr/bin/env python3
"""Fails when a test file does not sit in the folder of tests/ that mirrors its source's folder.

    checkTestMirror.py ROOT

A test's source is the file it is named after (XTest.cpp tests X.h, X.cpp, X.qml or X.js,
compared without letter case) among the headers it includes or the QML and JavaScript files it
names: a test of a source of folder F is tests/F/XTest.cpp. A test named after no such file
tests several sources, and sits in the mirror of a folder that holds sources. Test support folders ("support"), fixtures ("data"), the fuzz
targets and the JavaScript viewers are not mirrors and are left out.
"""
import os
import re
import sys

PRODUCT_FOLDERS = ("app", "fold", "plugin", "protocol", "qmlui", "resources", "toolbox",
                   "tools", "translation")
SOURCES = (".cpp", ".h", ".qml", ".js")
NOT_MIRRORS = {"support", "data", "fuzz", "js"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:' + "|".join(PRODUCT_FOLDERS) + r')/[^"]+)"',
                     re.MULTILINE)


def product_sources(root):
    """Maps each source's lower-case file name to the folders holding it."""
    names = {}
    for top in PRODUCT_FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            relative = os.path.relpath(folder, root).replace(os.sep, "/")
            for name in files:
                if os.path.splitext(name)[1] in SOURCES:
                    names.setdefault(name.lower(), set()).add(relative)
    return names


def homes_of(test_name, text, names):
    """The folders of the sources the test is named after, or an empty set."""
    stem = test_name[: -len("Test.cpp")].lower()
    included = {os.path.dirname(path) for path in INCLUDE.findall(text)}
    named = set()
    for extension in SOURCES:
        for folder in names.get(stem + extension, ()):
            script = extension in (".qml", ".js")
            if folder in included or (script and re.search(re.escape(stem + extension), text,
                                                           re.IGNORECASE)):
                named.add(folder)
    return named


def check(root):
    names = product_sources(root)
    folders = {folder for homes in names.values() for folder in homes}
    faults = []
    for folder, _, files in os.walk(os.path.join(root, "tests")):
        relative = os.path.relpath(folder, os.path.join(root, "tests")).replace(os.sep, "/")
        if relative == "." or NOT_MIRRORS & set(relative.split("/")):
            continue
        for name in sorted(files):
            if not name.endswith("Test.cpp"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                homes = homes_of(name, source.read(), names)
            if homes and relative not in homes:
                where = " or ".join(f"tests/{home}/" for home in sorted(homes))
                faults.append(f"tests/{relative}/{name}: belongs in {where}")
            elif relative not in folders:
                faults.append(f"tests/{relative}/{name}: tests/{relative}/ mirrors no folder of"
                              " sources")
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(f"{len(faults)} test file(s) outside their source's mirror")
    print("every test file sits in its source's mirror")


if __name__ == "__main__":
    main()
