#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

namespace qv::test {

// Runs `body` on a thread of its own that holds no capabilities, and waits for it: root meets
// the permission bits of files there as their owner does, where otherwise they would not stop
// it (CI runs the tests as root). The thread keeps the process's user and folders, so the test
// needs no other user and no folder made for one. Fails the running test when the
// capabilities cannot be given up.
void runWithoutPrivileges(const std::function<void()> &body);

// The command line ("setpriv", then its arguments) that runs `program` with `arguments` as a
// process without any capability: its bounding set is emptied, so even root's exec grants none.
// The process keeps the user and its folders, and meets them by their owner's bits, as a plain
// user's process does (chmodAsOthersSeeIt for a folder as another user's).
QStringList commandWithoutPrivileges(const QString &program, const QStringList &arguments);

// Gives the folder or file `path` the bits that make a process of this user without
// capabilities meet it as anybody but its owner meets another user's of mode `mode` (0722:
// others may write into the folder, but neither search nor list it): the bits `mode` gives the
// others become those of its owner and group too. It stays this user's, so the test needs no
// other user and checks the same thing as a plain user and as root. False, failing the running
// test, when the bits cannot be set.
bool chmodAsOthersSeeIt(const QString &path, mode_t mode);

} // namespace qv::test
