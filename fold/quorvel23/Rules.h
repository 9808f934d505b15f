#pragma once

#include "fold/earlier/planarPredicates.h"

namespace quorvel23 {

// What sets engine V3 apart from V2 in the steps they share. Every step takes the rules of its
// engine; there is no other difference.
struct Rules
{
    // How points coincide: V2 per axis with strict bounds, V3 by squared distance, inclusive.
    quorvel::ePointTest pointTest;
    // V2: cut ends that miss each other by 0.01 to 0.1 mm, inside a cut and between cuts.
    bool gapChecks;
    // V3: cut ends that pass within 0.1 mm beside an edge without lying on it.
    bool endPointCheck;
    // V2: a loop whose walk ends away from its start is reported and dropped (V3 keeps it).
    bool dropOpenLoops;
    // V3: long creases a little off vertical or horizontal are warned about.
    bool axisWarnings;
    // V2: a crease end is also held by a line continuing it, another line's end counts one and a
    // line passing through counts two, and a line must pass through two distinct vertices. V3
    // holds an end only at the outline or where three other lines pass.
    bool continuedCreaseEnds;
    // How far from a new triangle edge's ends a crease crossing counts: 0.1 mm in V2, 0.01 pt
    // in V3.
    double creaseMargin;
    // V3: a vertex that is its own outline neighbour (a lone point's table entry) is no corner.
    bool skipOwnNeighbour;
    // V2: the triangulation records each triangle edge's neighbour, slot k running from corner
    // k + 2 to corner k. V3: the fold tree matches slots itself, slot k running from corner k to
    // corner k + 1.
    bool triangulationAdjacency;
    // V2: the folded model is turned over (a half turn about the x axis) before the anchors.
    bool turnsOver;
};

inline constexpr Rules kV2Rules { quorvel::ePointTest::PerAxis, true, false, true, false, true,
    0.2834645778382366, false, true, true };
inline constexpr Rules kV3Rules { quorvel::ePointTest::Distance, false, true, false, true, false,
    0.01, true, false, false };

} // namespace quorvel23
