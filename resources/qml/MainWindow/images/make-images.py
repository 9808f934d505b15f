#!/usr/bin/env python3
"""Draws the main window's icons as SVG and rasterises each at 1x, @2x and @3x next to this
script with rsvg-convert. Run it after changing a drawing; the PNGs are committed."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

GREY = "#B8BDC7"
GREEN = "#83AC3E"
GREEN_DARK = "#6B8F31"
INK = "#4E5562"
WHITE = "#FFFFFF"
RED = "#E0483E"

# Glyphs on a 24 by 24 grid, drawn with strokes of the colour {c}.
STROKE = 'fill="none" stroke="{c}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
GLYPHS = {
    "quorvel": '<path d="M12 3 L20 7.5 L20 16.5 L12 21 L4 16.5 L4 7.5 Z M4 7.5 L12 12 L20 7.5 M12 12 L12 21" ' + STROKE + '/>',
    "scene": '<path d="M12 4 L21 8.5 L12 13 L3 8.5 Z M3 12.5 L12 17 L21 12.5 M3 16.5 L12 21 L21 16.5" ' + STROKE + '/>',
    "dieline": '<path d="M9 3 H15 V9 H21 V15 H15 V21 H9 V15 H3 V9 H9 Z" ' + STROKE + '/>'
               '<path d="M9 9 H15 V15 H9 Z" fill="none" stroke="{c}" stroke-width="1.5" stroke-dasharray="2 2"/>',
    "camera": '<path d="M3 8 H7 L9 5 H15 L17 8 H21 V19 H3 Z" ' + STROKE + '/><circle cx="12" cy="13" r="3.5" ' + STROKE + '/>',
    "export": '<path d="M12 15 V3 M7 8 L12 3 L17 8 M4 14 V20 H20 V14" ' + STROKE + '/>',
    "settings": '<circle cx="12" cy="12" r="3" ' + STROKE + '/>'
                '<path d="M12 2.5 V5.5 M12 18.5 V21.5 M2.5 12 H5.5 M18.5 12 H21.5 M5.3 5.3 L7.4 7.4 M16.6 16.6 L18.7 18.7 '
                'M5.3 18.7 L7.4 16.6 M16.6 7.4 L18.7 5.3" ' + STROKE + '/><circle cx="12" cy="12" r="7" ' + STROKE + '/>',
    "zoom": '<path d="M4 9 V4 H9 M15 4 H20 V9 M20 15 V20 H15 M9 20 H4 V15" ' + STROKE + '/><rect x="9" y="9" width="6" height="6" ' + STROKE + '/>',
    "gizmo-select": '<path d="M7 4 L17 13 L12.5 13.5 L15 19 L13 20 L10.5 14.5 L7 17.5 Z" fill="{c}" stroke="{c}" stroke-width="1" stroke-linejoin="round"/>',
    "gizmo-move": '<path d="M12 3 V21 M3 12 H21 M9 6 L12 3 L15 6 M9 18 L12 21 L15 18 M6 9 L3 12 L6 15 M18 9 L21 12 L18 15" ' + STROKE + '/>',
    "gizmo-rotate": '<path d="M19 12 A7 7 0 1 1 16.5 6.6 M17 3 V7 H13" ' + STROKE + '/>',
    "presets": '<path d="M5 7 H19 M5 12 H19 M5 17 H13 M16 15 L18 17 L22 13" ' + STROKE + '/>',
    "button-refresh": '<path d="M18.5 9.5 A7 7 0 0 0 5.5 9.5 M5.5 14.5 A7 7 0 0 0 18.5 14.5 M19 5 V9.5 H14.5 M5 19 V14.5 H9.5" ' + STROKE + '/>',
    "button-add": '<path d="M12 5 V19 M5 12 H19" ' + STROKE + '/>',
    "button-push": '<path d="M12 19 V5 M6 11 L12 5 L18 11" ' + STROKE + '/>',
}


def icon(glyph, colour, back=None):
    rect = '<rect width="24" height="24" rx="4" fill="%s"/>' % back if back else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            + rect + GLYPHS[glyph].replace("{c}", colour) + "</svg>")


def pictures():
    for name in ("quorvel", "scene", "dieline", "camera", "export", "settings"):
        yield name, icon(name, GREY)
        yield name + "-green", icon(name, GREEN)
    looks = {"normal": (INK, WHITE), "hover": (GREEN, WHITE), "active": (WHITE, GREEN),
             "pressed": (WHITE, GREEN_DARK)}
    # Zoom and presets are plain buttons: they are never active.
    for name in ("zoom", "presets", "gizmo-select", "gizmo-move", "gizmo-rotate"):
        for look, (ink, back) in looks.items():
            if name not in ("zoom", "presets") or look != "active":
                yield "%s-%s" % (name, look), icon(name, ink, back)
    for name in ("button-refresh", "button-add", "button-push"):
        yield name, icon(name, WHITE)
    yield "link-mini", ('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">'
                        '<path d="M4 2 H2 V8 H8 V6 M5 5 L8.5 1.5 M6 1.5 H8.5 V4" fill="none" stroke="%s" '
                        'stroke-width="1.2" stroke-linecap="round" stroke-linejoin="round"/></svg>' % GREEN)
    yield "logo", ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 24 24">'
                   '<rect x="1" y="1" width="22" height="22" rx="5" fill="%s"/>' % GREEN
                   + GLYPHS["quorvel"].replace("{c}", WHITE).replace('stroke-width="2"', 'stroke-width="1.6"')
                   + "</svg>")
    yield "about-quillbarrow-icon", ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
                                     '<circle cx="8" cy="8" r="7" fill="%s"/><path d="M5 11 L11 5 M9 5 H11 V7" fill="none" '
                                     'stroke="white" stroke-width="1.5" stroke-linecap="round"/></svg>' % INK)
    yield "about-background", ('<svg xmlns="http://www.w3.org/2000/svg" width="440" height="240" viewBox="0 0 440 240">'
                               '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
                               '<stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#EBFCCF"/></linearGradient></defs>'
                               '<rect width="440" height="240" fill="url(#g)"/>'
                               '<path d="M300 40 L380 80 L380 170 L300 210 L220 170 L220 80 Z M220 80 L300 120 L380 80 M300 120 V210" '
                               'fill="none" stroke="%s" stroke-opacity="0.25" stroke-width="3" stroke-linejoin="round"/></svg>' % GREEN)
    yield "element-error", ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
                            '<circle cx="8" cy="8" r="7" fill="%s"/><path d="M8 4 V9" fill="none" stroke="white" '
                            'stroke-width="2" stroke-linecap="round"/><circle cx="8" cy="12" r="1.2" fill="white"/></svg>' % RED)
    yield "update-background", ('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="190" viewBox="0 0 400 190">'
                                '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
                                '<stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#EBFCCF"/></linearGradient></defs>'
                                '<rect width="400" height="190" fill="url(#g)"/>'
                                '<path d="M382 95 A42 42 0 0 0 310 65 M298 95 A42 42 0 0 0 370 125 M312 48 V66 H330 M368 142 V124 H350" '
                                'fill="none" stroke="%s" stroke-opacity="0.18" stroke-width="6" stroke-linecap="round" '
                                'stroke-linejoin="round"/></svg>' % GREEN)


def main():
    for name, svg in pictures():
        for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
            out = os.path.join(HERE, name + suffix + ".png")
            subprocess.run(["rsvg-convert", "-z", str(scale), "-o", out], input=svg.encode(), check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
