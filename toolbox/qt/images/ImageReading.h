#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>

class QByteArray;
class QIODevice;

// Image files decoded only after their header showed a size the program can afford: a small
// file can declare a picture of billions of pixels (a PNG of one grey colour compresses 46000 x
// 46000 pixels into 2 MB), which would take gigabytes and minutes to decode. Free functions, any
// thread.
namespace toolbox::qt::images {

// The most pixels (width x height) of an image that is decoded: 16384 x 8192, twice the largest
// artwork Illustrator renders for a dieline by default (8192 x 8192); decoded, it takes 512 MiB.
constexpr qint64 kMostPixels = qint64(1) << 27;

// An image whose header declares more than kMostPixels pixels; the message names the image
// and its size.
class ImageTooLarge : public std::runtime_error
{
public:
    ImageTooLarge(const QString &name, const QSize &size);
    QString message() const { return m_message; }
    QSize size() const { return m_size; }

private:
    QString m_message;
    QSize m_size;
};

// An image file that cannot be opened or decoded; the message names the image and why, in the
// words of the system or of Qt's image readers ("Unsupported image format").
class ImageUnreadable : public std::runtime_error
{
public:
    ImageUnreadable(const QString &name, const QString &reason);
    QString message() const { return m_message; }
    QString reason() const { return m_reason; }

private:
    QString m_message;
    QString m_reason;
};

// The size the image's header declares, read without decoding any pixel; invalid when there is
// no header the image readers know. The device is read from its current position.
QSize headerSize(QIODevice &device);
// Whether an image of `size` has more than kMostPixels pixels.
bool isTooLarge(const QSize &size);
// Throws ImageTooLarge, naming the image `name`, when `size` is too large.
void checkSize(const QSize &size, const QString &name);

// The decoded image of the file at `path`, `bytes` in memory: a null image when it cannot be
// read or has no readable size, ImageTooLarge (naming `name`, or the path) when its header
// declares too many pixels.
QImage load(const QString &path);
QImage decode(const QByteArray &bytes, const QString &name);
// As load, for a picture the user named and expects to see: throws ImageUnreadable where load
// gives a null image.
QImage loadOrExplain(const QString &path);

} // namespace toolbox::qt::images
