#pragma once

// The function tables of the stand-in host's art-set generator, action manager, matching-art
// and memory suites.
namespace fake_illustrator {

const void *artSetGeneratorSuite();
const void *actionManagerSuite();
const void *matchingArtSuite();
const void *mdMemorySuite();

} // namespace fake_illustrator
