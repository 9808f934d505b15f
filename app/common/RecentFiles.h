#pragma once

#include <QString>
#include <QStringList>

class Settings;

// The recently opened and saved projects kept in the setting "mru": absolute paths, most
// recent first, at most kMaxRecentFiles. GUI thread (the settings object's thread).
namespace aux {

constexpr int kMaxRecentFiles = 20;

// The stored list; empty when the setting holds something else.
QStringList recentFiles(const Settings &settings);
// Puts the file's absolute path first, once, and drops the oldest entries beyond the limit.
void addRecentFile(const QString &path, Settings &settings);
// Drops the file's absolute path from the list, in any letter case.
void removeRecentFile(const QString &path, Settings &settings);

} // namespace aux
