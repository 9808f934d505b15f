#pragma once

#include <functional>

namespace qv::test {

// Runs `body` on a thread of its own that holds no capabilities, and waits for it: root meets
// the permission bits of files there as their owner does, where otherwise they would not stop
// it (CI runs the tests as root). The thread keeps the process's user and folders, so the test
// needs no other user and no folder made for one. Fails the running test when the
// capabilities cannot be given up.
void runWithoutPrivileges(const std::function<void()> &body);

} // namespace qv::test
