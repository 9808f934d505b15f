#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace qv::test {

// The fake-illustrator program running the quorvel-3-2026 build, as a process of its own with
// this test's private folders. Its output is read whenever the test waits, which keeps this
// thread's event loop turning for a link server in the test.
class FakeIllustrator
{
public:
    explicit FakeIllustrator(const QString &hostVersion, const QStringList &arguments = {});
    // Ends the input and waits for the program, killing it when it does not end.
    ~FakeIllustrator();

    void command(const QByteArray &line);
    void endInput();
    // Each waits with the event loop running, up to `capMs`; false when the cap was reached.
    bool waitForLine(const QByteArray &line, int capMs = 30000);
    bool waitForLines(int count, int capMs = 30000);
    bool waitForExit(int capMs = 30000);

    QByteArrayList lines();
    int exitCode() const { return m_process.exitCode(); }

    // Runs the program with `arguments` alone to its end; its exit code.
    static int run(const QStringList &arguments);

private:
    void readOutput();

    QProcess m_process;
    QByteArray m_pending;
    QByteArrayList m_lines;
};

// The plug-in's log file under the private TMPDIR.
QString pluginLogText();
int pluginLogLinesWith(const QString &text);

// Writes a preference as Quorvel does, flushed to the file at once.
void storeSetting(const QString &key, const QVariant &value);

} // namespace qv::test
