#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qv::test {

// Runs `body` on a thread of its own that holds no capabilities, and waits for it: root meets
// the permission bits of files there as their owner does, where otherwise they would not stop
// it (CI runs the tests as root). The thread keeps the process's user and folders, so the test
// needs no other user and no folder made for one. Fails the running test when the
// capabilities cannot be given up.
void runWithoutPrivileges(const std::function<void()> &body);

// The command line ("setpriv", then its arguments) that runs `program` with `arguments` as a
// process without any capability: its bounding set is emptied, so even root's exec grants none.
// The process keeps the user and its folders; it meets a folder another user owns as anybody
// else does, by the folder's bits for others.
QStringList commandWithoutPrivileges(const QString &program, const QStringList &arguments);

// Gives `path` to the system's user of no files ("nobody"), for a process of this user without
// capabilities to meet it as another user's; fails the running test when it cannot.
void giveToNobody(const QString &path);

} // namespace qv::test
