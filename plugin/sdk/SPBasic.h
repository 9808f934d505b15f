#pragma once

#include "plugin/sdk/SPTypes.h"

#include <cstddef>

// The host's basic suite, handed to the plug-in with every message: every other suite is
// acquired through it by name and version and released again when no longer needed.

struct SPBasicSuite
{
    // Fills `suite` with the host's function table of that name at that version (or a newer
    // one that keeps its layout); kSPSuiteNotFoundError when there is none.
    SPErr (*AcquireSuite)(const char *name, std::int32_t version, const void **suite);
    SPErr (*ReleaseSuite)(const char *name, std::int32_t version);
    // Whether two caller or selector texts name the same thing.
    SPBoolean (*IsEqual)(const char *token1, const char *token2);
    // Memory the host hands out to plug-ins and takes back.
    SPErr (*AllocateBlock)(std::size_t size, void **block);
    SPErr (*FreeBlock)(void *block);
};
