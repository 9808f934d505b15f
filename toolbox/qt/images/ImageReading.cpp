#include "toolbox/qt/images/ImageReading.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace toolbox::qt::images {

namespace {

QString describe(const QString &name, const QSize &size)
{
    return QStringLiteral("The image '%1' is %2 x %3 pixels, more than the %4 pixels (such as %5 "
                          "x %6) an image may have; it is not opened.")
        .arg(name, QString::number(size.width()), QString::number(size.height()),
            QString::number(kMostPixels), QString::number(16384), QString::number(8192));
}

// Reads the header first, then the pixels only when their count is affordable.
QImage read(QIODevice &device, const QString &name)
{
    const qint64 start = device.pos();
    const QSize size = headerSize(device);
    if (!size.isValid())
        return QImage();
    checkSize(size, name);
    device.seek(start);
    QImageReader reader(&device);
    return reader.read();
}

} // namespace

ImageTooLarge::ImageTooLarge(const QString &name, const QSize &size)
    : std::runtime_error(describe(name, size).toStdString())
    , m_message(describe(name, size))
    , m_size(size)
{ }

QSize headerSize(QIODevice &device)
{
    QImageReader reader(&device);
    return reader.size();
}

bool isTooLarge(const QSize &size)
{
    return qint64(size.width()) * qint64(size.height()) > kMostPixels;
}

void checkSize(const QSize &size, const QString &name)
{
    if (isTooLarge(size))
        throw ImageTooLarge(name, size);
}

QImage load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return read(file, path);
}

QImage decode(const QByteArray &bytes, const QString &name)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, name);
}

} // namespace toolbox::qt::images
