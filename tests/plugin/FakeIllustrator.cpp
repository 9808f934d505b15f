#include "tests/plugin/FakeIllustrator.h"

#include "app/common/Settings.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/support/Patience.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace qv::test {

QString pluginBuild(const QString &label)
{
    return QStringLiteral(QV_PLUGIN_DIR "/quorvel-3-") + label + QStringLiteral(".so");
}

FakeIllustrator::FakeIllustrator(
    const QString &hostVersion, const QStringList &arguments, const QString &plugin)
{
    // The host's error output goes straight to that of the test run and so never mixes with the
    // answer lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QV_FAKE_ILLUSTRATOR),
        QStringList {
            QStringLiteral("--plugin"), plugin, QStringLiteral("--host-version"), hostVersion }
            + arguments);
    m_process.waitForStarted(kPatienceMs);
}

FakeIllustrator::~FakeIllustrator()
{
    // Closing the input comes first so the host can end by itself; it is killed only when it is
    // still running after the full wait.
    endInput();
    if (!waitForExit(kPatienceMs)) {
        m_process.kill();
        m_process.waitForFinished(kPatienceMs);
    }
}

void FakeIllustrator::command(const QByteArray &line) { m_process.write(line + '\n'); }

void FakeIllustrator::endInput() { m_process.closeWriteChannel(); }

// Output arrives in arbitrary pieces, so an unfinished line waits in m_pending: after "startup
// 0\nsui" one line is stored and "sui" is kept for the next read.
void FakeIllustrator::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    int end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines << m_pending.left(end);
        m_pending.remove(0, end + 1);
    }
}

QByteArrayList FakeIllustrator::lines()
{
    readOutput();
    return m_lines;
}

bool FakeIllustrator::waitForLine(const QByteArray &line, int capMs)
{
    // The whole line must match, not just a part of it, and lines received before the call count
    // too.
    return waitUntil([&] { return lines().contains(line); }, capMs);
}

bool FakeIllustrator::waitForLines(int count, int capMs)
{
    return waitUntil([&] { return lines().size() >= count; }, capMs);
}

bool FakeIllustrator::waitForExit(int capMs)
{
    const bool ended = waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, capMs);
    // Collects what the host wrote just before it ended, so that lines() is complete after a
    // successful wait.
    readOutput();
    return ended;
}

int FakeIllustrator::run(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(QV_FAKE_ILLUSTRATOR), arguments);
    process.closeWriteChannel();
    process.waitForFinished(kPatienceMs);
    return process.exitCode();
}

QString pluginLogText(const QString &label)
{
    QFile file(QDir::tempPath() + QStringLiteral("/Quorvel/quorvel-plugin-") + label
        + QStringLiteral("-Intel.txt"));
    // A log that cannot be opened reads as empty text, so pluginLogLinesWith() then counts 0 for
    // any text that is not empty.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int pluginLogLinesWith(const QString &text, const QString &label)
{
    int count = 0;
    for (const QString &line : pluginLogText(label).split(QLatin1Char('\n'))) {
        if (line.contains(text))
            ++count;
    }
    return count;
}

void storeSetting(const QString &key, const QVariant &value)
{
    app::settings()->set(key, value);
    // Writes the value to the file at once, since a host started next is a separate process.
    toolbox::qt::files::SettingsFile::open()->sync();
}

} // namespace qv::test
