#pragma once

// The function tables of the stand-in host's custom-colour, swatch-list and colour-conversion
// suites.
namespace fake_illustrator {

const void *customColorSuite();
const void *swatchListSuite();
const void *colorConversionSuite();

} // namespace fake_illustrator
