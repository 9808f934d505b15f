/*
 * Decodes images from files or memory, with the declared size checked before any pixel is decoded.
 * Both sources end in one reader function, which throws one exception for an unreadable image and
 * another for one too large. The lenient entry points turn only the first into a null image, so
 * callers of every decoding function must expect the second.
 */
#include "toolbox/qt/images/ImageReading.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <functional>

namespace toolbox::qt::images {

namespace {

QString describe(const QString &name, const QSize &size)
{
    return QStringLiteral("The image '%1' is %2 x %3 pixels, more than the %4 pixels (such as %5 "
                          "x %6) an image may have; it is not opened.")
        .arg(name, QString::number(size.width()), QString::number(size.height()),
            QString::number(kMostPixels), QString::number(16384), QString::number(8192));
}

QString describeUnreadable(const QString &name, const QString &reason)
{
    return QStringLiteral("The image '%1' cannot be read: %2.").arg(name, reason);
}

// Reads the header first, then the pixels only when their count is affordable.
QImage read(QIODevice &device, const QString &name)
{
    // Reading the header may move the device, so the second reader has to start again from this
    // position, which need not be 0.
    const qint64 start = device.pos();
    QImageReader header(&device);
    const QSize size = header.size();
    // A format whose reader can't tell the size from the header is refused here too, since its
    // cost can't be known beforehand.
    if (!size.isValid())
        throw ImageUnreadable(name, header.errorString());
    checkSize(size, name);
    device.seek(start);
    QImageReader reader(&device);
    const QImage image = reader.read();
    if (image.isNull())
        throw ImageUnreadable(name, reader.errorString());
    return image;
}

// ImageTooLarge isn't derived from ImageUnreadable, so it passes through to the caller.
QImage nullWhenUnreadable(const std::function<QImage()> &read)
{
    try {
        return read();
    } catch (const ImageUnreadable &) {
        return QImage();
    }
}

} // namespace

ImageTooLarge::ImageTooLarge(const QString &name, const QSize &size)
    : std::runtime_error(describe(name, size).toStdString())
    , m_message(describe(name, size))
    , m_size(size)
{ }

ImageUnreadable::ImageUnreadable(const QString &name, const QString &reason)
    : std::runtime_error(describeUnreadable(name, reason).toStdString())
    , m_message(describeUnreadable(name, reason))
    , m_reason(reason)
{ }

// Doesn't put the device back: a caller that decodes from it afterwards must seek first.
QSize headerSize(QIODevice &device)
{
    QImageReader reader(&device);
    return reader.size();
}

// Widened before multiplying, as 50000 x 50000 is 2500000000, beyond a 32-bit int. Exactly 16384 x
// 8192 (134217728) is still allowed. An invalid size of -1 x -1 gives 1 and passes, so validity
// needs its own test.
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
    return nullWhenUnreadable([&] { return loadOrExplain(path); });
}

QImage decode(const QByteArray &bytes, const QString &name)
{
    return nullWhenUnreadable([&] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return read(buffer, name);
    });
}

QImage loadOrExplain(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImageUnreadable(path, file.errorString());
    return read(file, path);
}

} // namespace toolbox::qt::images
