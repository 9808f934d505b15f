#pragma once

// The function tables of the stand-in host's custom-colour and swatch-list suites.
namespace fake_illustrator {

const void *customColorSuite();
const void *swatchListSuite();

} // namespace fake_illustrator
