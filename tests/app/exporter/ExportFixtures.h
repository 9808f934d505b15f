#pragma once

#include "tests/app/exporter/GlbTestSupport.h"

namespace qv::test {

// The sample pizza box, folded at 1 mm board.
sFoldedScene pizzaBox();
// Two folded boards: "Lid box" with printed and foiled artwork and an edge band picture twice
// as high as wide, "Tray" moved beside it, both without printed backs so they share the
// default back material.
sFoldedScene smallFixture();

} // namespace qv::test
