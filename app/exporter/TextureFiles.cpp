/*
 * Gives pictures their file names and writes out those not met before. fileFor looks first by
 * store number, then by the picture's hash, and encodes, names and writes only when both miss.
 * pictureKey and samePicture look at the same things, one through a hash, the other byte by byte.
 */
#include "app/exporter/TextureFiles.h"

#include "app/exporter/ExportFunctions.h"
#include "app/exporter/SideFileChooser.h"

#include <QCryptographicHash>
#include <QImage>

#include <cstring>

namespace app::exporter {

QByteArray pictureKey(const QImage &image)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const int header[] = { image.width(), image.height(), int(image.format()) };
    // Without the header, a 2x8 and an 8x2 picture with the same bytes would hash alike.
    hash.addData(reinterpret_cast<const char *>(header), int(sizeof header));
    // Only the pixels of each line: the padding at a line's end holds anything.
    const int lineBytes = (image.width() * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), lineBytes);
    return hash.result();
}

bool samePicture(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
    const int lineBytes = (a.width() * a.depth() + 7) / 8;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(lineBytes)) != 0)
            return false;
    }
    return true;
}

TextureFiles::TextureFiles(SideFileChooser &names, Write write)
    : m_names(names)
    , m_write(std::move(write))
{ }

QString TextureFiles::fileFor(const QImage &image, int store, const QString &proposed)
{
    if (image.isNull())
        return QString();
    if (store != 0) {
        if (const auto known = m_byStore.find(store); known != m_byStore.end())
            return known->second;
    }
    const QByteArray key = pictureKey(image);
    QString name;
    if (const auto known = m_byPicture.find(key); known != m_byPicture.end()) {
        name = known->second;
    } else {
        const QByteArray bytes = encodeImage(image, proposed);
        name = m_names.choose(proposed, bytes);
        m_write(name, bytes);
        // Remembered only once the write has returned, so a throw leaves no name behind. Later
        // proposals for this picture are ignored.
        m_byPicture.emplace(key, name);
    }
    if (store != 0)
        m_byStore.emplace(store, name);
    return name;
}

} // namespace app::exporter
