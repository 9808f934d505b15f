#pragma once

#include <QSet>
#include <QString>

namespace app::exporter {

// The names proposed for the files an export writes beside its main file (an OBJ's material
// library, the pictures of OBJ and COLLADA), and of the materials that lead to them;
// SideFileChooser decides the name each file is written under. Readers split
// statements at blanks, take "#" for a comment and fetch side files as addresses, where "#",
// "%" and "?" mean something else, so every name is loader-safe (safeName). Side files keep the
// identity of the name the user gave: where making the main file's stem safe changed it, a
// short hash of the stem as given follows, so "Box A.obj" and "Box-A.obj" in one folder never
// share a side file. Every format proposes a picture's name the same way: the OBJ and the
// COLLADA file of one project in one folder share each picture's file, which holds the same
// bytes for both. Lives for one export on its thread.
class SideFileNames
{
public:
    // `path`: the main file the user named.
    explicit SideFileNames(const QString &path);

    // The safe stem and the suffix, e.g. "box.mtl".
    QString sideFile(const QString &suffix) const;
    // "element-side" made safe, numbered ("-1", "-2", ...) when an earlier material of this
    // export has the name already.
    QString newMaterial(const QString &elementName, const QString &side);
    // The picture of a material: "stem-material" with `ending` (e.g. "-foil") and ".png".
    QString picture(const QString &material, const QString &ending = QString()) const;

    // Every character but letters, digits, marks, "-", "_" and "." becomes "-".
    static QString safeName(const QString &name);
    // safeName of the stem, followed by "-" and the first 8 hexadecimal digits of the SHA-1 of
    // its UTF-8 text when that changed it.
    static QString safeStem(const QString &stem);

private:
    QString m_stem;
    QSet<QString> m_materials;
};

} // namespace app::exporter
