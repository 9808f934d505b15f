#include "app/exporter/ModelSideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

namespace app::exporter {

namespace {

// The words of one line of an OBJ or MTL text, its comment left out.
QList<QByteArray> wordsOf(QByteArray line)
{
    const int comment = line.indexOf('#');
    if (comment >= 0)
        line.truncate(comment);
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
    bool inImage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("image")) {
            inImage = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("image")) {
            inImage = false;
        } else if (inImage && xml.isStartElement() && xml.name() == QLatin1String("init_from")) {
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

} // namespace app::exporter
