#pragma once

#include <cstdint>

namespace quorvel {

// The fold engines. V1 to V3 are kept so documents that select them fold as they did.
enum QuorvelVersion : std::int32_t { V1 = 0, V2 = 1, V3 = 2, V4 = 3 };

constexpr bool isKnownVersion(std::int64_t value) { return value >= V1 && value <= V4; }

} // namespace quorvel
