#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qv::test {

// Illustrator installations laid out as on macOS, in a temporary folder: per installation a
// folder holding the application bundle "<bundle>.app/Contents/Info.plist" and the plug-in
// folder "Plug-ins.localized". Also an extensions folder with a file for every plug-in build.
class IllustratorTree
{
public:
    IllustratorTree();

    // The folder to scan.
    QString root() const { return m_folder.filePath(QStringLiteral("Applications")); }
    QString extensions() const { return m_folder.filePath(QStringLiteral("Extensions")); }

    // Adds "<root>/<folder>/<bundle>.app" with an Info.plist of these values and returns the
    // link path of the installation.
    QString add(const QString &folder, const QString &bundle, const QString &identifier,
        const QString &displayName, const QString &version);
    // The installations of majors 15, 16 and 28, 31, a Beta 29 and a Pre-Release 31, and
    // three bundles to skip: one without Info.plist, one with a broken one, and Photoshop.
    void addStandardSet();

    QString linkPath(const QString &folder) const;
    // Writes `text` as the Info.plist of "<root>/<folder>/<bundle>.app".
    void writeInfoPlist(const QString &folder, const QString &bundle, const QByteArray &text);

private:
    QTemporaryDir m_folder;
};

} // namespace qv::test
