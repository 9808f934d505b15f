#pragma once

#include <chrono>
#include <functional>

namespace qv::test {

// How long a test waits for what it expects before it fails. Only a failing test waits this
// long, so the cap is far above what any wait takes on a loaded machine under a sanitizer.
constexpr int kPatienceMs = 120000;
constexpr std::chrono::milliseconds kPatience { kPatienceMs };

// Processes the thread's events until `condition` holds; false when `capMs` passed first. Every
// wait names its limit, so none waits longer or shorter than its call site says.
bool waitUntil(const std::function<bool()> &condition, int capMs);

} // namespace qv::test
