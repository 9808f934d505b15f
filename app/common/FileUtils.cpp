/*
 * Finds the program's per-user folders, fills the side-image library from built-in resources, and
 * reads, replaces and deletes files. The side-image functions share one location, derived from
 * dataFolder() through sideImagesFolder(), so a change there moves the listing, the paths and the
 * start-up copy together. Writing goes through openReplacement and then commitReplacement; without
 * the second call the target keeps its old content. Errors of the file helpers beneath are
 * rethrown as Exception, while ensureDataFolders logs them and removeRecursively returns false.
 */
#include "app/common/FileUtils.h"

#include "app/common/Exception.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/logger/privateFolder.h"
#include "toolbox/qt/files/Folders.h"
#include "translation/translate.h"
#include "translation/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace aux {

namespace {

QString firstLocation(QStandardPaths::StandardLocation location)
{
    // value(0) yields a null string when the platform reports no such location, where indexing an
    // empty list would be invalid.
    return QStandardPaths::standardLocations(location).value(0);
}

const QString kSideImagesName = QStringLiteral("Side Images");
const QString kBuiltInSideImages = QStringLiteral(":/side-images/");

} // namespace

QString dataFolder() { return firstLocation(QStandardPaths::AppLocalDataLocation); }

QString tempFolder()
{
    return QDir::toNativeSeparators(firstLocation(QStandardPaths::TempLocation));
}

QString privateTempFolder()
{
    const QString folder = QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("Quorvel"));
    // The exception carries the folder with Qt's forward slashes; only the returned path is
    // converted to native separators.
    try {
        toolbox::logger::makePrivateFolder(QFile::encodeName(folder).toStdString());
    } catch (const std::exception &refused) {
        throw FileException(folder, QString::fromLocal8Bit(refused.what()));
    }
    return QDir::toNativeSeparators(folder);
}

QString desktopFolder()
{
    return QDir::toNativeSeparators(firstLocation(QStandardPaths::DesktopLocation));
}

QString sideImagesFolder()
{
    return QDir::toNativeSeparators(QDir(dataFolder()).absoluteFilePath(kSideImagesName));
}

// An empty name gives the folder itself, so the "no side image" entry of sideImageNames has to be
// handled before asking for a path.
QString sideImagePath(const QString &name)
{
    return QDir::toNativeSeparators(QDir(sideImagesFolder()).absoluteFilePath(name));
}

QStringList sideImageNames()
{
    // QDir matches these filters without regard to case, so "A.JPG" is listed too. A missing
    // folder gives no files, which leaves just the empty entry.
    QStringList names = QDir(sideImagesFolder())
                            .entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.png") },
                                QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    // Case-sensitive order puts "B.png" before "a.png". QDir is told not to sort because its order
    // would be replaced here.
    names.sort(Qt::CaseSensitive);
    names.prepend(QString());
    return names;
}

// For an executable in /opt/q/bin this gives /opt/q/Resources/Extensions: cleanPath folds the ".."
// and drops the trailing slash. It needs the QCoreApplication object to exist.
QString extensionsFolder()
{
    const QString path
        = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/Extensions/");
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

void ensureDataFolders()
{
    const QDir data(dataFolder());
    try {
        if (!data.exists()) {
            toolbox::logger::infoLine() << "Quorvel directory in profile is not found, creating";
            toolbox::qt::files::makeFolders(data.absolutePath());
        }
        // Tested separately from the data folder, so a profile that has lost only its side images
        // gets that folder back.
        if (!data.exists(kSideImagesName)) {
            toolbox::logger::infoLine()
                << "Side Images directory in Quorvel folder in user profile is not found, creating";
            toolbox::qt::files::makeFolders(sideImagesFolder());
        }
    } catch (const toolbox::qt::files::WriteError &error) {
        toolbox::logger::errorLine()
            << "Unable to create Quorvel directory in profile: " << error.message();
        // Without the folders each copy below would fail too, so one log line stands for all of
        // them.
        return;
    }

    const QDir target(sideImagesFolder());
    const QFileInfoList images
        = QDir(kBuiltInSideImages).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &image : images) {
        const QString destination
            = QDir::toNativeSeparators(target.absoluteFilePath(image.fileName()));
        // A file the user put there is never replaced. Later starts skip what exists, so a
        // copy is written whole or not at all.
        if (QFileInfo::exists(destination))
            continue;
        QFile source(image.filePath());
        // The try block sits inside the loop, so an image that fails is logged and the next one is
        // still copied.
        try {
            if (!source.open(QIODevice::ReadOnly))
                throw Exception(source.errorString());
            // Writing the bytes anew, unlike QFile::copy, does not carry over the read-only
            // permissions of a resource file.
            writeFile(destination, source.readAll());
        } catch (const std::exception &error) {
            toolbox::logger::errorLine()
                << QStringLiteral("Failed to copy %1 to %2: %3")
                       .arg(image.filePath(), destination, QString::fromUtf8(error.what()));
        }
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    const auto file = openReplacement(path);
    // The result is not tested here because commitReplacement throws when an earlier write failed.
    file->write(bytes);
    commitReplacement(*file);
}

std::unique_ptr<toolbox::qt::files::ReplacementFile> openReplacement(const QString &path)
{
    try {
        return std::make_unique<toolbox::qt::files::ReplacementFile>(path);
    } catch (const toolbox::qt::files::WriteError &error) {
        throw Exception(error.message());
    }
}

void commitReplacement(toolbox::qt::files::ReplacementFile &file)
{
    try {
        file.commit();
    } catch (const toolbox::qt::files::WriteError &error) {
        throw Exception(error.message());
    }
}

QByteArray readFile(const QString &path)
{
    try {
        // Only std::runtime_error is translated; others, such as std::bad_alloc, pass through
        // unchanged.
        return translation::utils::ReadAllFile(path);
    } catch (const std::runtime_error &e) {
        throw Exception(QString::fromUtf8(e.what()));
    }
}

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return QString();
    // Content "abc", a zero byte and "def" is read as "abc".
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromUtf8(bytes);
}

bool removeRecursively(const QString &path)
{
    // Cleaning drops a trailing slash. With the slash, a path to a link would resolve to the
    // folder behind it and the link test below would miss it.
    const QString cleanPath = QDir::cleanPath(path);
    // A link given as the folder is removed as a link: what it points to is not ours.
    if (QFileInfo(cleanPath).isSymLink())
        return QFile::remove(cleanPath);

    QDir dir(cleanPath);
    if (!dir.exists())
        return false;

    // Hidden and system entries must be listed as well, since rmdir at the end refuses a folder
    // that still holds anything. On Unix the System flag also brings in broken links.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        const QString entryPath = entry.absoluteFilePath();
        // Checked before isDir(), which follows links: a link is never entered, and never
        // given new permissions, since setPermissions would change its target.
        if (entry.isSymLink()) {
            if (!QFile::remove(entryPath))
                return false;
        } else if (entry.isDir()) {
            // A failure deep in the tree ends the whole run; what was deleted before it stays
            // deleted.
            if (!removeRecursively(entryPath))
                return false;
        } else {
            // Windows refuses to delete a read-only file, so it is made writable first. The result
            // is ignored because the removal that follows decides.
            QFile::setPermissions(entryPath, QFile::ReadOwner | QFile::WriteOwner);
            if (!QFile::remove(entryPath))
                return false;
        }
    }
    return dir.rmdir(dir.absolutePath());
}

QString sanitizeFileName(const QString &name, const QString &replacement)
{
    return translation::utils::SanitizeFilename(name, replacement);
}

QString stripImageExtension(const QString &path)
{
    static const QStringList extensions = { QStringLiteral("ai"), QStringLiteral("pdf"),
        QStringLiteral("svg"), QStringLiteral("eps"), QStringLiteral("ps"), QStringLiteral("png"),
        QStringLiteral("jpg"), QStringLiteral("psd"), QStringLiteral("tif"),
        QStringLiteral("tiff") };
    // The dot is looked for in the file name alone, so "/a.pdf/box" is returned whole although its
    // folder has a known extension. "/a.b/box.AI" becomes "/a.b/box", and "box.svg.png" loses only
    // ".png".
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || !extensions.contains(fileName.mid(dot + 1).toLower()))
        return path;
    // The file name ends the path, so the last dot of the path is the one tested above.
    return path.left(path.lastIndexOf(QLatin1Char('.')));
}

QString paperTypesXmlPath()
{
    return QDir::toNativeSeparators(QDir(dataFolder()).filePath(QStringLiteral("paper-types.xml")));
}

QString defaultSideImage()
{
    // One listing serves both the test and the fallback. When it holds just the empty entry,
    // value(1) below is out of range and returns an empty string.
    const QStringList names = sideImageNames();
    const QString preferred = QStringLiteral("E-Flute.png");
    if (names.contains(preferred))
        return preferred;
    // The list opens with the empty "no side image" entry.
    return names.value(1);
}

} // namespace aux
