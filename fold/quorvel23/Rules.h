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
};

constexpr Rules kV2Rules { quorvel::ePointTest::PerAxis, true, false, true, false };
constexpr Rules kV3Rules { quorvel::ePointTest::Distance, false, true, false, true };

} // namespace quorvel23
