#pragma once

#include "toolbox/qt/files/ReplacementFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// The program's folders, the per-user library of side (board edge) images, whole-file input
// and output and small file-name helpers. Stateless: folders are looked up on every call, so
// every function may run on any thread.
namespace aux {

// First application-local data location (ends with organisation and application names), or
// empty; not converted to native separators.
QString dataFolder();
QString tempFolder();
// "Quorvel" in the temporary folder: the program's logs, crash dumps and render jobs. Made
// private to the user (mode 0700) when missing; throws FileException when it is not a real
// folder owned by the user, such as a link or a folder another user planted in a temporary
// folder all users share. Native separators.
QString privateTempFolder();
QString desktopFolder();
// "Side Images" inside the data folder, absolute.
QString sideImagesFolder();
QString sideImagePath(const QString &name);
// An empty entry (no side image) followed by the *.jpg and *.png files of the side-images
// folder, sorted case-sensitively.
QStringList sideImageNames();
// The executable's folder + "/../Resources/Extensions", absolute and cleaned.
QString extensionsFolder();

// Start-up task: creates the data and side-images folders and copies each built-in side
// image that is missing there. Never replaces a file, never throws; logs what fails.
void ensureDataFolders();

// Replaces the whole file with `bytes`, creating its folder first. The old file stays intact
// until the new content is complete on disk; a write that fails (a full disk) leaves it as it
// was. Throws Exception with the write error's message (the path and the system's reason,
// translated) on failure.
void writeFile(const QString &path, const QByteArray &bytes);
// writeFile in steps, for content written piece by piece: the returned device, open for
// writing, holds the new content in a temporary file beside `path`; commitReplacement puts it
// in place, and dropping the device without committing leaves the old file as it was. Throws
// Exception as writeFile does.
std::unique_ptr<toolbox::qt::files::ReplacementFile> openReplacement(const QString &path);
// Throws Exception when any write to `file` failed or the file can't be put in place.
void commitReplacement(toolbox::qt::files::ReplacementFile &file);
// The whole file (translation::utils::ReadAllFile); throws Exception with its message.
QByteArray readFile(const QString &path);
// The file as UTF-8 up to its first zero byte; a null string when it can't be opened or is
// empty.
QString readTextFile(const QString &path);

// Deletes the folder with everything in it; false on the first failure. Symbolic links are
// removed as links and never followed.
bool removeRecursively(const QString &path);

QString sanitizeFileName(const QString &name, const QString &replacement);
// Drops the extension when it is one of the image or artwork extensions the program knows.
QString stripImageExtension(const QString &path);
QString paperTypesXmlPath();

// The side image a new element gets: "E-Flute.png" when the side-images folder holds it, else
// the first side image there, else empty.
QString defaultSideImage();

} // namespace aux
