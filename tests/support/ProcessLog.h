#pragma once

#include <QString>

namespace qv::test {

// Everything the process-wide logger wrote so far. The first call sends the log to a file of the
// test's private folder, so tests read back what the code under test logged.
QString processLogText();

// What the process-wide logger wrote after the capture was made.
class LogCapture
{
public:
    LogCapture();

    QString added() const;

private:
    int m_start = 0;
};

} // namespace qv::test
