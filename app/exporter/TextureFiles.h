#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

class QImage;

namespace app::exporter {

// A key that is equal for equal pictures (size, format and pixels), whichever object or image
// store holds them. Any thread.
QByteArray pictureKey(const QImage &image);
// True when the two pictures have equal keys: the same size, format and pixels. Looks at the
// pixels only when size and format agree, where a key hashes every pixel.
bool samePicture(const QImage &a, const QImage &b);

class SideFileChooser;

// The picture files of one export: each distinct picture is written once, under the name
// `names` chooses for the first name proposed for it and its bytes. Lives for one export on
// its thread.
class TextureFiles
{
public:
    // Receives each picture file once: its name and its bytes.
    using Write = std::function<void(const QString &name, const QByteArray &bytes)>;

    // `names` outlives this object.
    TextureFiles(SideFileChooser &names, Write write);

    // The file name the picture is written under; empty for a null picture. `store` tells the
    // captured image stores apart (0: unknown), so a store seen before is not looked at again.
    // The picture is encoded in the format its name's suffix names. Throws ExporterException
    // when it cannot be encoded.
    QString fileFor(const QImage &image, int store, const QString &proposed);

private:
    SideFileChooser &m_names;
    Write m_write;
    std::map<int, QString> m_byStore;
    std::map<QByteArray, QString> m_byPicture;
};

} // namespace app::exporter
