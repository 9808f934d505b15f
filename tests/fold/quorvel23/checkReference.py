#!/usr/bin/env python3
"""Fails when the reference of engines V2 and V3 calls a function of an engine.

    checkReference.py FILE...

The reference must compute every step with code of its own, so that a fault in the engine shows
as a difference instead of being shared by both sides. From the engines' namespaces it may name
types (Name, sName), constants (kName) and the problem factory, nothing else: a qualified call of
any other function, or a using-declaration that would let one be called unqualified, is a fault.
"""
import re
import sys

ALLOWED_CALLS = {"makeProblem"}
# A function's name starts with a small letter; a constant's with k and a record's with s, each
# followed by a capital.
FUNCTION = r"(?![ks][A-Z])[a-z]\w*"
CALL = re.compile(r"\b(quorvel\w*)::(" + FUNCTION + r")\s*[(<]")
USING = re.compile(r"^\s*using\s+(namespace\s+quorvel\w*\b|quorvel\w*::" + FUNCTION + r"\s*;)")


def check(path):
    faults = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            for match in CALL.finditer(line):
                if match.group(2) not in ALLOWED_CALLS:
                    faults.append(f"{path}:{number}: calls the engine's "
                                  f"{match.group(1)}::{match.group(2)}")
            if USING.match(line):
                faults.append(f"{path}:{number}: brings the engine's {line.strip()} in")
    return faults


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    faults = [fault for path in sys.argv[1:] for fault in check(path)]
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} use(s) of the engine in its reference")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
