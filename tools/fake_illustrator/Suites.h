#pragma once

#include "plugin/sdk/SPBasic.h"

#include <cstdint>
#include <vector>

namespace fake_illustrator {

struct sOfferedSuite
{
    const char *name;
    std::int32_t version; // the newest; older versions of the same name are served as well
    const void *table;
};

// The suites the stand-in host offers: the ones it models with their functions, and the
// other imports of a plug-in build as tables without functions, so that a build loads.
const std::vector<sOfferedSuite> &offeredSuites();

// The basic suite every message carries.
const SPBasicSuite *basicSuite();

} // namespace fake_illustrator
