#pragma once

namespace qv::test {

// For a test that needs root's rights: a disk of its own (a tmpfs mount), a file given to
// another user, a network or sockets no other program sees. Called first in the test:
//
//     if (!qv::test::runsAsRootOfOwnNamespaces())
//         return;
//
// True in a process that runs as root of mount and network namespaces of its own
// (tests/support/in-own-namespaces; a plain user is root of a user namespace of their own
// there, which holds the ids the system lets them give to other users), where the test goes
// on: as root and as a plain user alike. Anywhere else it runs the running test again in such
// a process, whose output joins this one's, and returns false: the caller returns at once. The
// test passes only where the report of that run shows it ran to its end there without a
// failure, not skipped; otherwise it fails saying why: the system refused the namespaces, the
// run failed, or it ended well without running the test as root of namespaces of its own.
bool runsAsRootOfOwnNamespaces();

} // namespace qv::test
