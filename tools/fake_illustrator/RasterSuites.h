#pragma once

// The function tables of the stand-in host's rasterize and raster suites.
namespace fake_illustrator {

const void *rasterizeSuite();
const void *rasterSuite();

} // namespace fake_illustrator
