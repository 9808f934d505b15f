#pragma once

// The function table of the stand-in host's artboard suite.
namespace fake_illustrator {

const void *artboardSuite();

} // namespace fake_illustrator
