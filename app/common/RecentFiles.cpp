/*
 * Keeps the recent files as one setting that is read, edited and written back as a whole. Both
 * edits store through remember, so while the settings file cannot be written, repeated failures
 * are not reported each time.
 */
#include "app/common/RecentFiles.h"

#include "app/common/Settings.h"
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include <QFileInfo>

namespace aux {

namespace {

const QString kRecentFilesKey = QStringLiteral("mru");

} // namespace

QStringList recentFiles(const Settings &settings)
{
    const QVariant value = settings.get(kRecentFilesKey, QVariant());
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList();
    // The native settings file on Linux reads a list of one back as a plain string.
    if (value.userType() == QMetaType::QString && !value.toString().isEmpty())
        return QStringList { value.toString() };
    return {};
}

void addRecentFile(const QString &path, Settings &settings)
{
    toolbox::qt::mru::PathsToConvenientNames list(recentFiles(settings));
    list.addFile(QFileInfo(path).absoluteFilePath());
    list.clampTo(kMaxRecentFiles);
    settings.remember(kRecentFilesKey, list.paths());
}

void removeRecentFile(const QString &path, Settings &settings)
{
    toolbox::qt::mru::PathsToConvenientNames list(recentFiles(settings));
    // Made absolute as in addRecentFile, since the list holds absolute paths and a relative one
    // would match no entry.
    list.removeFile(QFileInfo(path).absoluteFilePath());
    settings.remember(kRecentFilesKey, list.paths());
}

} // namespace aux
