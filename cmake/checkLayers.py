#!/usr/bin/env python3
"""Fails when a file of a layered folder includes a header of a higher layer.

    checkLayers.py ROOT PREFIX LAYER...

ROOT is the folder whose subfolders are the layers, PREFIX the path that includes write for
ROOT ("app/renderer"), LAYER... the subfolders lowest first. A file may include its own and
lower layers; every source file must sit in a listed layer, so none escapes the check.
"""
import os
import re
import sys

SOURCES = (".h", ".cpp")


def check(root, prefix, layers):
    rank = {layer: index for index, layer in enumerate(layers)}
    include = re.compile(r'^\s*#\s*include\s*[<"]' + re.escape(prefix) + r'/([^">]+)[">]')
    faults = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            layer = relative.split("/")[0] if "/" in relative else None
            if layer not in rank:
                faults.append(f"{prefix}/{relative}: not in a layer folder ({' '.join(layers)})")
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = include.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    target_layer = target.split("/")[0] if "/" in target else None
                    if target_layer not in rank:
                        faults.append(f"{prefix}/{relative}:{number}: includes {prefix}/{target},"
                                      " which is in no layer")
                    elif rank[target_layer] > rank[layer]:
                        faults.append(f"{prefix}/{relative}:{number}: layer {layer} includes "
                                      f"{prefix}/{target} of the higher layer {target_layer}")
    return faults


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    root, prefix, layers = sys.argv[1], sys.argv[2].rstrip("/"), sys.argv[3:]
    faults = check(root, prefix, layers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) point up or out of {prefix}'s layers "
              f"(lowest first: {' '.join(layers)})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
