/*
 * Reads the logger's output back from its file, whole each time, so a capture needs only the text
 * length at its start to cut off what came before.
 */
#include "tests/support/ProcessLog.h"

#include "tests/support/TestFolders.h"
#include "toolbox/logger/log.h"

#include <QFile>

namespace qv::test {

QString processLogText()
{
    // A static local, so the logger is initialized on the first call only.
    static const QString path = [] {
        const QString file = privateRoot() + QStringLiteral("/logs/process.txt");
        toolbox::logger::log::instance().initialize(QFile::encodeName(file).toStdString());
        return file;
    }();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

LogCapture::LogCapture()
    : m_start(processLogText().size())
{ }

QString LogCapture::added() const { return processLogText().mid(m_start); }

} // namespace qv::test
