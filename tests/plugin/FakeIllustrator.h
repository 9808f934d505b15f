#pragma once

#include "tests/support/Patience.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace qv::test {

// The path of the quorvel-3-<label> build.
QString pluginBuild(const QString &label);

// The fake-illustrator program running a plug-in build (quorvel-3-2026 unless named), as a
// process of its own with
// this test's private folders. Its output is read whenever the test waits, which keeps this
// thread's event loop turning for a link server in the test.
class FakeIllustrator
{
public:
    explicit FakeIllustrator(const QString &hostVersion, const QStringList &arguments = {},
        const QString &plugin = pluginBuild(QStringLiteral("2026")));
    // Ends the input and waits for the program, killing it when it does not end.
    ~FakeIllustrator();

    void command(const QByteArray &line);
    void endInput();
    // Each waits with the event loop running, up to `capMs`; false when the cap was reached.
    bool waitForLine(const QByteArray &line, int capMs);
    bool waitForLines(int count, int capMs);
    bool waitForExit(int capMs);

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

// The log file of the build of that label under the private TMPDIR.
QString pluginLogText(const QString &label = QStringLiteral("2026"));
int pluginLogLinesWith(const QString &text, const QString &label = QStringLiteral("2026"));

// Writes a preference as Quorvel does, flushed to the file at once.
void storeSetting(const QString &key, const QVariant &value);

} // namespace qv::test
