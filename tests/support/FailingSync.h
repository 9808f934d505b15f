#pragma once

namespace qv::test {

// While it lives, every fsync and fdatasync of the process fails with `error` (errno's value,
// e.g. EIO as a failing drive or a network file system gives it), as when the written data
// never reached the disk; 0 leaves them working. The test program's own definitions of both
// stand in for the C library's, which they call otherwise. One at a time.
class FailingSync
{
public:
    explicit FailingSync(int error);
    ~FailingSync();
    FailingSync(const FailingSync &) = delete;
    FailingSync &operator=(const FailingSync &) = delete;
};

} // namespace qv::test
