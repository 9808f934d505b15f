#!/usr/bin/env python3
"""Draws the generator's favourite stars as SVG and rasterises each at 1x, @2x and @3x next to
this script with rsvg-convert. Run it after changing a drawing; the PNGs are committed."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

STAR = ("M8 1.2 L9.95 5.5 L14.6 5.9 L11.1 9 L12.15 13.6 L8 11.2 L3.85 13.6 L4.9 9 "
        "L1.4 5.9 L6.05 5.5 Z")

# look: (fill of a checked star, outline of an unchecked one)
LOOKS = {"normal": ("#F5B301", "#9AA0AA"), "hover": ("#FFC933", "#F5B301"),
         "pressed": ("#C98F00", "#C98F00")}


def star(checked, look):
    fill, outline = LOOKS[look]
    paint = ('fill="%s" stroke="%s"' % (fill, fill)) if checked else ('fill="#FFFFFF" stroke="%s"' % outline)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            '<path d="%s" %s stroke-width="1.2" stroke-linejoin="round"/></svg>' % (STAR, paint))


def main():
    for checked in (True, False):
        for look in LOOKS:
            name = "favorite-%s-%s" % ("checked" if checked else "unchecked", look)
            for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
                out = os.path.join(HERE, name + suffix + ".png")
                subprocess.run(["rsvg-convert", "-z", str(scale), "-o", out],
                               input=star(checked, look).encode(), check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
