/*
 * Finds the files that belong to a model on disk, either by scanning OBJ, MTL or Collada text for
 * the names in it or by reading a small JSON record. The scans pick out names only and build no
 * model. Names are neither resolved to full paths nor checked for existence, and a file that
 * cannot be opened yields none.
 */
#include "app/exporter/ModelSideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QXmlStreamReader>

namespace app::exporter {

namespace {

const QString kModelKey = QStringLiteral("model");
const QString kDielineKey = QStringLiteral("dieline");
// A size file holds a few hundred bytes: larger JSON files (layouts among them) are not read.
constexpr qint64 kLargestRecord = 64 * 1024;

// The words of one line of an OBJ or MTL text, its comment left out.
QList<QByteArray> wordsOf(QByteArray line)
{
    const int comment = line.indexOf('#');
    if (comment >= 0)
        line.truncate(comment);
    // A blank or comment line still gives one empty word, so callers may use front() unchecked.
    return line.simplified().split(' ');
}

// MTL statements whose last word is a picture file.
bool isPictureStatement(const QByteArray &keyword)
{
    return keyword.startsWith("map_") || keyword == "bump" || keyword == "disp"
        || keyword == "decal" || keyword == "refl" || keyword == "norm";
}

QStringList picturesOfLibrary(const QString &path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    while (!file.atEnd()) {
        const QList<QByteArray> words = wordsOf(file.readLine());
        // Options may stand between the keyword and the file, so the last word is taken: "map_Kd
        // -s 1 1 1 wood.png" names wood.png. A bare keyword names nothing.
        if (words.size() >= 2 && isPictureStatement(words.front()))
            names.append(QString::fromUtf8(words.back()));
    }
    return names;
}

QStringList sideFilesOfObj(const QString &path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    const QDir folder = QFileInfo(path).absoluteDir();
    // The libraries are named before the geometry: a large model's vertices are not read.
    while (!file.atEnd()) {
        const QList<QByteArray> words = wordsOf(file.readLine());
        if (words.front() == "v")
            break;
        if (words.front() != "mtllib")
            continue;
        // One statement may name several libraries: "mtllib a.mtl b.mtl" lists a.mtl, its
        // pictures, then b.mtl and its pictures. Each library is opened relative to the model's
        // folder, and one that cannot be opened is still listed itself.
        for (int i = 1; i < words.size(); ++i) {
            const QString library = QString::fromUtf8(words[i]);
            names.append(library);
            names.append(picturesOfLibrary(folder.filePath(library)));
        }
    }
    return names;
}

QStringList sideFilesOfCollada(const QString &path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QXmlStreamReader xml(&file);
    // Collada also uses init_from outside image elements, where it can hold an image's id instead
    // of a file.
    bool inImage = false;
    // atEnd is also true after a parse error, so malformed XML ends the loop with the names found
    // so far.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("image")) {
            inImage = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("image")) {
            inImage = false;
        } else if (inImage && xml.isStartElement() && xml.name() == QLatin1String("init_from")) {
            // Child elements are included because the default would raise an error on one and end
            // the scan. The address is percent-decoded: "my%20box.png" becomes "my box.png".
            const QString address
                = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            names.append(QUrl::fromPercentEncoding(address.toUtf8()));
        }
    }
    return names;
}

} // namespace

QStringList sideFilesNamedBy(const QString &modelPath)
{
    const QString suffix = QFileInfo(modelPath).suffix().toLower();
    if (suffix == QLatin1String("obj"))
        return sideFilesOfObj(modelPath);
    if (suffix == QLatin1String("dae"))
        return sideFilesOfCollada(modelPath);
    return {};
}

bool namesSideFiles(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("obj") || suffix == QLatin1String("dae");
}

// Uses the same two keys that sideFilesRecordedIn looks for; changing one makes records already
// saved unrecognized.
QVariantMap foldSideFilesRecord(const QString &modelName, const QString &dielineName)
{
    return { { kModelKey, modelName }, { kDielineKey, dielineName } };
}

std::optional<sRecordedSideFiles> sideFilesRecordedIn(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix().toLower() != QLatin1String("json") || !info.isFile()
        || info.size() > kLargestRecord)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Malformed JSON gives an empty object, so both values are undefined and the string test below
    // refuses the file.
    const QJsonObject object = QJsonDocument::fromJson(file.read(kLargestRecord)).object();
    const QJsonValue model = object.value(kModelKey);
    const QJsonValue dieline = object.value(kDielineKey);
    if (!model.isString() || !dieline.isString())
        return std::nullopt;
    // The record itself counts as a side file, listed before the dieline.
    return sRecordedSideFiles { model.toString(), { info.fileName(), dieline.toString() } };
}

} // namespace app::exporter
