/*
 * Finds the display name of the application that opens folders by reading freedesktop.org
 * association lists and desktop entries directly. The lists are tried in order of precedence, and
 * each application id found there is looked up in the application folders until one yields a name.
 * Nothing is cached, so each call reads the files again.
 */
#include "translation/fileManagerName.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace translation {

namespace {

// The value of `key` in the group `group` of a desktop entry or MIME association file.
QString entryValue(const QString &path, const QString &group, const QString &key)
{
    // A file that can't be opened gives the same empty result as a missing key, so callers probe
    // candidate paths without checking that they exist.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='. Keys must match whole:
        // "Name[de]=Dateien" doesn't answer a request for "Name".
        const int equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QStringList applicationFolders()
{
    QStringList folders;
    for (const QString &data :
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QStringLiteral("/applications"));
    return folders;
}

// The association lists in the order they are consulted.
QStringList associationFiles()
{
    // With XDG_CURRENT_DESKTOP set to "ubuntu:GNOME" the names are ubuntu-mimeapps.list,
    // gnome-mimeapps.list, then mimeapps.list.
    QStringList desktops;
    for (const QString &desktop :
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops.append(desktop.toLower() + QStringLiteral("-mimeapps.list"));
    desktops.append(QStringLiteral("mimeapps.list"));

    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders += applicationFolders();
    QStringList files;
    // Folder outranks file name: a plain mimeapps.list in an earlier folder is consulted before a
    // desktop-specific list in a later one.
    for (const QString &folder : folders) {
        for (const QString &name : desktops)
            files.append(folder + QLatin1Char('/') + name);
    }
    return files;
}

} // namespace

QString desktopFileManagerName()
{
    const QString folderType = QStringLiteral("inode/directory");
    for (const QString &list : associationFiles()) {
        const QString ids = entryValue(list, QStringLiteral("Default Applications"), folderType);
        for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            for (const QString &folder : applicationFolders()) {
                const QString name = entryValue(folder + QLatin1Char('/') + id,
                    QStringLiteral("Desktop Entry"), QStringLiteral("Name"));
                // An id without a readable entry, such as an uninstalled application, falls
                // through to the next folder, id or list.
                if (!name.isEmpty())
                    return name;
            }
        }
    }
    return {};
}

} // namespace translation
