#include "toolbox/qt/model/ImageObject.h"

#include "toolbox/error/report.h"
#include "toolbox/qt/images/ImageReading.h"
#include "toolbox/qt/model/Document.h"

#include <QBuffer>
#include <QThread>

#include <png.h>
#include <zlib.h>

namespace toolbox::qt::model {

namespace {

const QString kEncodedImage = QStringLiteral("encodedImage");
const QString kData = QStringLiteral("data");

QByteArray bytesOf(const Blob *blob)
{
    return blob ? blob->get_dataProperty(kData).toByteArray() : QByteArray();
}

// Lowers the flag however the store ends.
class StoringScope
{
public:
    explicit StoringScope(std::atomic<bool> &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~StoringScope() { m_flag = false; }

private:
    std::atomic<bool> &m_flag;
};

void appendPngBytes(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), int(size));
}

void flushNothing(png_structp) { }

// libpng reports errors by jumping back here: no object with a destructor may be made between
// the jump target and the calls that can fail.
bool writeFastPng(png_structp png, png_infop info, const QImage &rows, QByteArray *bytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, bytes, appendPngBytes, flushNothing);
    const int colourType = rows.format() == QImage::Format_Grayscale8 ? PNG_COLOR_TYPE_GRAY
        : rows.format() == QImage::Format_RGBA8888                    ? PNG_COLOR_TYPE_RGB_ALPHA
                                                                      : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8, colourType,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Unfiltered rows: the runs of line art are runs already, and libpng skips its pass over
    // every byte. Z_RLE looks for repeats one byte back only, so zlib's match search and its
    // level play no part; the fourth memory level keeps the hash table zlib slides every
    // 32 KiB small while its blocks stay long enough to code well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_mem_level(png, 4);
    png_write_info(png, info);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, nullptr);
    return true;
}

// Every pixel of an opaque image has the same red, green and blue.
bool isGrey(const QImage &image)
{
    if (image.hasAlphaChannel() || image.format() != QImage::Format_RGB32)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x];
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return false;
        }
    }
    return true;
}

QImage::Format fastPngFormat(const QImage &image)
{
    // Line art in greys (a dieline's own drawing) is written as a grey PNG: the same pixels
    // in a third of the bytes, which is most of the encoding time.
    if (image.format() == QImage::Format_Grayscale8 || isGrey(image))
        return QImage::Format_Grayscale8;
    return image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
}

QByteArray encodeFastPng(const QImage &image)
{
    const QImage rows = image.convertToFormat(fastPngFormat(image));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return QByteArray();
    png_infop info = png_create_info_struct(png);
    QByteArray bytes;
    const bool written = info && writeFastPng(png, info, rows, &bytes);
    png_destroy_write_struct(&png, &info);
    return written ? bytes : QByteArray();
}

} // namespace

ImageObject::ImageObject(Document *doc)
    : DataStore(doc)
{
    const BlobPtr blob = create<Blob>(doc);
    registerDataProperty(
        "encodedImage", variantFromStore(blob), boundNone(), boundNone(), Submodel);
    attachBlob(blob.get());
}

ImageObject::ImageObject(Document *doc, QImage image)
    : ImageObject(doc)
{
    const auto quiet = doc->silencer();
    set_image(std::move(image));
}

ImageObject::ImageObject(Document *doc, QImage image, QByteArray png)
    : ImageObject(doc)
{
    const auto quiet = doc->silencer();
    storeEncoded(std::move(image), std::move(png));
}

QByteArray ImageObject::encodePng(const QImage &image, ePngEffort effort)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    if (effort == ePngEffort::Fast)
        return encodeFastPng(image);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", -1))
        return QByteArray();
    return bytes;
}

void ImageObject::set_image(QImage image)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (isUnchanged(image))
        return;
    QByteArray bytes = encodePng(image);
    store(std::move(image), std::move(bytes));
}

bool ImageObject::isUnchanged(const QImage &image) const
{
    std::lock_guard<std::mutex> lock(m_imageLock);
    // A null image means "no bytes": compared with the cache alone it would look unchanged
    // after a compact or an undo, and clearing would silently do nothing.
    return image.isNull() ? m_cachedImage.isNull() && m_pngBytes.isEmpty() : image == m_cachedImage;
}

void ImageObject::storeEncoded(QImage image, QByteArray png)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!isUnchanged(image))
        store(std::move(image), std::move(png));
}

void ImageObject::store(QImage image, QByteArray bytes)
{
    if (!image.isNull() && bytes.isEmpty()) {
        const std::string details = "Encoding a " + std::to_string(image.width()) + " x "
            + std::to_string(image.height()) + " image as PNG failed; the previous image is kept.";
        error::report(std::string("The image could not be stored."), details.c_str(),
            TOOLBOX_ERROR_HERE(), error::event::kError);
        return;
    }

    const BlobPtr blob = m_encodedImage;
    {
        // Readers see the new image and its bytes from here on.
        std::lock_guard<std::mutex> lock(m_imageLock);
        m_cachedImage = image;
        m_pngBytes = bytes;
    }
    try {
        // The blob records the undo step and announces the change; blobDataChanged keeps the
        // cache while the flag is raised. No lock is held, so listeners may read the image.
        const StoringScope storing(m_storingImage);
        blob->set_dataProperty(kData, bytes);
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_imageLock);
        m_cachedImage = QImage();
        m_pngBytes = bytesOf(blob.get());
        throw;
    }
    dataPropertyUpdated(QStringLiteral("image"));
}

QImage ImageObject::get_image() const
{
    std::lock_guard<std::mutex> lock(m_imageLock);
    if (m_cachedImage.isNull() && !m_pngBytes.isEmpty()) {
        try {
            m_cachedImage = images::decode(m_pngBytes, QString());
        } catch (const images::ImageTooLarge &) {
            // Kept undecoded: the document keeps and saves its bytes, and opening the document
            // named the image to the user (app::model::oversizedImages).
        }
    }
    return m_cachedImage;
}

void ImageObject::compact()
{
    if (m_storingImage)
        return;
    QImage dropped; // freed outside the lock
    std::lock_guard<std::mutex> lock(m_imageLock);
    dropped.swap(m_cachedImage);
}

QByteArray ImageObject::pngData() const
{
    std::lock_guard<std::mutex> lock(m_imageLock);
    return m_pngBytes;
}

bool ImageObject::hasPngData() const
{
    std::lock_guard<std::mutex> lock(m_imageLock);
    return !m_pngBytes.isEmpty();
}

bool ImageObject::isEmpty() const
{
    std::lock_guard<std::mutex> lock(m_imageLock);
    return m_cachedImage.isNull() && m_pngBytes.isEmpty();
}

Blob *ImageObject::get_encodedImage() const { return BlobPtr(m_encodedImage).get(); }

bool ImageObject::assignProperty(const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    if (key != kEncodedImage)
        return DataStore::assignProperty(key, info, value);

    if (const auto old = std::dynamic_pointer_cast<Blob>(storeFromVariant(info.value))) {
        // Only our own connections: the document's registry and other listeners keep theirs.
        disconnect(old.get(), nullptr, this, nullptr);
    }

    // The image always has a blob; a load without one gets an empty blob.
    BlobPtr blob = std::dynamic_pointer_cast<Blob>(storeFromVariant(value));
    if (!blob)
        blob = create<Blob>(document());
    const bool changed = DataStore::assignProperty(key, info, variantFromStore(blob));
    attachBlob(blob.get());
    {
        // The image follows the bytes of whichever blob is current.
        std::lock_guard<std::mutex> lock(m_imageLock);
        m_cachedImage = QImage();
        m_pngBytes = bytesOf(blob.get());
    }
    return changed;
}

void ImageObject::blobDataChanged()
{
    const QByteArray bytes = bytesOf(BlobPtr(m_encodedImage).get());
    {
        std::lock_guard<std::mutex> lock(m_imageLock);
        m_pngBytes = bytes;
        // Undo, redo and loading bring other bytes; set_image has already cached its image.
        if (!m_storingImage)
            m_cachedImage = QImage();
    }
    emit imageChanged();
}

void ImageObject::attachBlob(Blob *blob)
{
    connect(blob, &DataStore::dataPropertyChanged, this, &ImageObject::blobDataChanged,
        Qt::DirectConnection);
}

} // namespace toolbox::qt::model
