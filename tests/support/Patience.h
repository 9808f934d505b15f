#pragma once

#include <functional>

namespace qv::test {

// How long a test waits for what it expects before it fails. Only a failing test waits this
// long, so the cap is far above what any wait takes on a loaded machine under a sanitizer.
constexpr int kPatienceMs = 120000;

// Processes the thread's events until `condition` holds; false when `capMs` passed first.
bool waitUntil(const std::function<bool()> &condition, int capMs = kPatienceMs);

} // namespace qv::test
