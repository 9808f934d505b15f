#pragma once

// The function tables of the stand-in host's art, art-set, layer, path, path-style, real-math
// and transform suites.
namespace fake_illustrator {

const void *artSuite();
const void *artSetSuite();
const void *layerSuite();
const void *pathSuite();
const void *pathStyleSuite();
const void *realMathSuite();
const void *transformArtSuite();

} // namespace fake_illustrator
