#!/usr/bin/env python3
"""Writes the dense drawings of the fold benchmark as JSON layouts, for timing whole folds.

    denseLayouts.py SHAPE CUTS OUTPUT

SHAPE is circle, noisyCircle, square, noisySquare, noisyRectangle, noisyL, comb, shallowComb,
fan, star, bareStar, notches, disc, shallowDisc, sideCrease or fanAlongSide, each but the fans
turned by a number of degrees when followed by @ and the angle (comb@13), a fan followed by : and
the cuts of its square (fan:80000, 20,000 without); CUTS the number of one-segment cuts of the
outline, or for the fans the number of creases; OUTPUT the layout file. The shapes are those of
bench/common/Dielines (cutCircle, creasedSquare, noisySquare) and two more noisy panels: a 400 pt
circle, an 800 pt square, a 1600 x 400 pt rectangle and an 800 pt L (a square without its upper
right quarter), each 10 pt inside its canvas and folded in two by a 90-degree crease across it.
A comb is a 4000 x 400 pt panel whose top edge has CUTS/4 teeth, the slots between them half the
pitch wide and 40 pt deep (2 pt for shallowComb), creased across 200 pt below its top. A fan is
the 800 pt square of 20,000 (or as many as given) cuts with CUTS creases from its lower left
corner to points of its outline spread evenly over its top and right sides. A star has CUTS/2
spikes, its inner corners 1700 pt and its tips 1800 pt from its middle, creased between two
opposite inner corners (not at all for bareStar). Notches are the square of 4 cuts with CUTS
short cuts 5 pt wide and 10 pt high slanting up from its lower side, side by side over 780 pt.
A disc is a 400 pt circle crimped by CUTS/4 teeth 40 pt deep (2 pt for shallowDisc) round its
rim, each four cuts (in from a root on the rim to a tip, along to a tip half a pitch on, out to
its root, along the rim to the next root), creased between the roots at 0 and 180 degrees.
A sideCrease is the square of CUTS cuts with a second crease from its lower left corner to the
first point of its right side above the corner: it runs along the lower side, within one cut's
length of it, all the way; fanAlongSide is the fan with that crease too.
A noisy shape's points between its cuts stray off its outline, each by a fixed random share of
up to a third of the cuts' length (the same generator and seed each run); the points a crease
ends on stay on it. Time a fold with
`/usr/bin/time -v quorvel --fold --layout=OUTPUT --output=model.glb`.
"""
import json
import math
import sys

STRAY = 1.0 / 3.0
MARGIN = 10.0


class MinimalStandard:
    """std::minstd_rand with its seed: the shares the benchmark's generator draws."""

    def __init__(self, seed):
        self.state = seed

    def share(self):
        self.state = self.state * 48271 % 2147483647
        return 2.0 * (self.state - 1) / (2147483646 - 1) - 1.0


def cut(a, b):
    """A straight segment with its controls on the thirds, as outline converters write them."""
    third = ((b[0] - a[0]) / 3, (b[1] - a[1]) / 3)
    return {"path": [a[0], a[1], a[0] + third[0], a[1] + third[1], a[0] + 2 * third[0],
                     a[1] + 2 * third[1], b[0], b[1]]}


def crease(a, b):
    return {"angle": 90, "animation": "1", "name": "", "path": [a[0], a[1], a[0], a[1], b[0],
                                                               b[1], b[0], b[1]]}


def polygon(corners, cuts, stray, random):
    """The outline through the corners in `cuts` cuts, shared out by the sides' lengths."""
    lengths = [math.dist(corners[i], corners[(i + 1) % len(corners)])
               for i in range(len(corners))]
    total = sum(lengths)
    left = cuts
    result = []
    for side, length in enumerate(lengths):
        pieces = max(round(cuts * length / total), 1) if side + 1 < len(corners) else max(left, 1)
        left -= pieces
        start, end = corners[side], corners[(side + 1) % len(corners)]
        across = ((start[1] - end[1]) * stray / pieces, (end[0] - start[0]) * stray / pieces)
        points = []
        for i in range(pieces + 1):
            on = (start[0] + (end[0] - start[0]) * i / pieces,
                  start[1] + (end[1] - start[1]) * i / pieces)
            share = random.share()
            kept = i == 0 or i == pieces or abs(2 * i - pieces) <= 1
            points.append(on if kept else (on[0] + across[0] * share, on[1] + across[1] * share))
        result += [cut(points[i], points[i + 1]) for i in range(pieces)]
    return result


def circle(cuts, stray, random):
    radius, centre = 200.0, 200.0 + MARGIN
    count = max(cuts + cuts % 2, 4)
    length = 2 * math.pi * radius / count
    points = []
    for i in range(count):
        angle = 2 * math.pi * i / count
        share = random.share()
        distance = radius if i in (0, count // 2) else radius + stray * length * share
        points.append((centre + distance * math.cos(angle), centre + distance * math.sin(angle)))
    outline = [cut(points[i], points[(i + 1) % count]) for i in range(count)]
    return outline, [crease(points[0], points[count // 2])], 2 * centre, 2 * centre


def panel(shape, cuts, stray, random):
    width, height = (1600.0, 400.0) if shape == "Rectangle" else (800.0, 800.0)
    corners = [(0, 0), (width, 0), (width, height), (0, height)]
    if shape == "L":
        corners = [(0, 0), (800, 0), (800, 400), (400, 400), (400, 800), (0, 800)]
    corners = [(x + MARGIN, y + MARGIN) for x, y in corners]
    # Across the middle, or across the L's full-width lower half.
    middle = MARGIN + (200.0 if shape == "L" else height / 2)
    fold = crease((MARGIN, middle), (MARGIN + width, middle))
    return polygon(corners, cuts, stray, random), [fold], width + 2 * MARGIN, height + 2 * MARGIN


def comb(cuts, depth):
    width, height, fold = 4000.0, 400.0, 200.0
    teeth = max(cuts // 4, 1)
    pitch = width / teeth
    left, right = MARGIN, MARGIN + width
    bottom, top = MARGIN, MARGIN + height
    outline = [cut((left, bottom), (right, bottom)), cut((right, bottom), (right, top - fold)),
               cut((right, top - fold), (right, top))]
    # Along the top from right to left: each tooth's top, then its slot.
    x = right
    for tooth in range(teeth):
        slot = x - pitch / 2
        if tooth + 1 == teeth:
            outline.append(cut((x, top), (left, top)))
            break
        outline.append(cut((x, top), (slot, top)))
        after = x - pitch
        outline += [cut((slot, top), (slot, top - depth)), cut((slot, top - depth),
                    (after, top - depth)), cut((after, top - depth), (after, top))]
        x = after
    outline += [cut((left, top), (left, top - fold)), cut((left, top - fold), (left, bottom))]
    creases = [crease((left, top - fold), (right, top - fold))]
    return outline, creases, width + 2 * MARGIN, height + 2 * MARGIN


def fan(creaseCount, cuts):
    side = 800.0
    per = cuts // 4
    low, high = MARGIN, MARGIN + side
    corners = [(low, low), (high, low), (high, high), (low, high)]
    points = []
    for k in range(4):
        start, end = corners[k], corners[(k + 1) % 4]
        points += [(start[0] + (end[0] - start[0]) * i / per,
                    start[1] + (end[1] - start[1]) * i / per) for i in range(per)]
    outline = [cut(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
    # The right and top sides are points per .. 3 * per; the creases end on points among them.
    ends = [points[per + (2 * per) * (k + 1) // (creaseCount + 1)] for k in range(creaseCount)]
    creases = [crease(corners[0], end) for end in ends]
    return outline, creases, side + 2 * MARGIN, side + 2 * MARGIN


def star(spikes, creased):
    inner, outer = 1700.0, 1800.0
    centre = outer + MARGIN
    count = 2 * max(spikes, 2)
    points = []
    for i in range(count):
        angle = 2 * math.pi * i / count
        radius = inner if i % 2 == 0 else outer
        points.append((centre + radius * math.cos(angle), centre + radius * math.sin(angle)))
    outline = [cut(points[i], points[(i + 1) % count]) for i in range(count)]
    # Between the inner corner at 0 degrees and the inner corner nearest the opposite one.
    opposite = 2 * (count // 4)
    creases = [crease(points[0], points[opposite])] if creased else []
    return outline, creases, 2 * centre, 2 * centre


def disc(teeth, depth):
    radius = 400.0
    centre = radius + MARGIN
    count = max(teeth + teeth % 2, 4)
    pitch = 2 * math.pi / count
    # Each tooth a root and a tip on one ray, then a tip and a root on the ray half a pitch on.
    points = []
    for tooth in range(count):
        for share, distance in ((0.0, radius), (0.0, radius - depth), (0.5, radius - depth),
                                (0.5, radius)):
            angle = pitch * (tooth + share)
            points.append((centre + distance * math.cos(angle),
                           centre + distance * math.sin(angle)))
    outline = [cut(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
    # Between the roots at 0 and 180 degrees.
    creases = [crease(points[0], points[4 * (count // 2)])]
    return outline, creases, 2 * centre, 2 * centre


def notches(count):
    outline, creases, width, height = panel("Square", 4, 0.0, MinimalStandard(7))
    span = 780.0
    for i in range(count):
        x = MARGIN + 5.0 + span * i / count
        outline.append(cut((x, MARGIN), (x + 5.0, MARGIN + 10.0)))
    return outline, creases, width, height


def alongLowerSide(cuts):
    """The crease from the square's lower left corner to the first point above its right corner."""
    return crease((MARGIN, MARGIN), (MARGIN + 800.0, MARGIN + 800.0 / max(cuts // 4, 1)))


def turned(outline, creases, width, height, degrees):
    """The drawing turned about its middle, on the smallest canvas that holds it as the others."""
    angle = math.radians(degrees)
    c, s = math.cos(angle), math.sin(angle)
    turnedWidth = abs(c) * width + abs(s) * height
    turnedHeight = abs(s) * width + abs(c) * height
    def turn(path):
        result = []
        for i in range(0, len(path), 2):
            x, y = path[i] - width / 2, path[i + 1] - height / 2
            result += [turnedWidth / 2 + c * x - s * y, turnedHeight / 2 + s * x + c * y]
        return result
    for element in outline + creases:
        element["path"] = turn(element["path"])
    return outline, creases, turnedWidth, turnedHeight


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    shape, cuts, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    shape, _, degrees = shape.partition("@")
    shape, _, fanCuts = shape.partition(":")
    noisy = shape.startswith("noisy")
    name = shape[len("noisy"):] if noisy else shape[0].upper() + shape[1:]
    stray = STRAY if noisy else 0.0
    random = MinimalStandard(7)
    if name == "Circle":
        outline, creases, width, height = circle(cuts, stray, random)
    elif name in ("Square", "Rectangle", "L"):
        outline, creases, width, height = panel(name, cuts, stray, random)
    elif name in ("Comb", "ShallowComb"):
        outline, creases, width, height = comb(cuts, 40.0 if name == "Comb" else 2.0)
    elif name in ("Fan", "FanAlongSide"):
        squareCuts = int(fanCuts or 20000)
        outline, creases, width, height = fan(cuts, squareCuts)
        if name == "FanAlongSide":
            creases.append(alongLowerSide(squareCuts))
    elif name == "SideCrease":
        outline, creases, width, height = panel("Square", cuts, 0.0, random)
        creases.append(alongLowerSide(cuts))
    elif name in ("Disc", "ShallowDisc"):
        outline, creases, width, height = disc(cuts // 4, 40.0 if name == "Disc" else 2.0)
    elif name == "Notches":
        outline, creases, width, height = notches(cuts)
    elif name in ("Star", "BareStar"):
        outline, creases, width, height = star(cuts // 2, name == "Star")
    else:
        sys.exit("unknown shape " + shape)
    if degrees:
        outline, creases, width, height = turned(outline, creases, width, height, float(degrees))
    layout = {"canvas": {"width": width, "height": height}, "cuts": outline, "creases": creases}
    with open(output, "w", encoding="utf-8") as file:
        json.dump(layout, file)


if __name__ == "__main__":
    main()
