#include "app/common/ImageLoader.h"

#include "app/common/ColorSpaceConverter.h"
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "toolbox/logger/logstream.h"

#include <FreeImage.h>
#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

struct BitmapDeleter
{
    void operator()(FIBITMAP *bitmap) const { FreeImage_Unload(bitmap); }
};
struct ProfileDeleter
{
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter
{
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;
using ProfilePtr = std::unique_ptr<void, ProfileDeleter>;
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

// Little CMS formats that match the bytes in memory: FreeImage keeps 8-bit pixels in the
// platform's colour order, QImage::Format_ARGB32 keeps each pixel as one 0xAARRGGBB word.
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR
constexpr cmsUInt32Number kBitmap24Format = TYPE_BGR_8;
constexpr cmsUInt32Number kBitmap32Format = TYPE_BGRA_8;
#else
constexpr cmsUInt32Number kBitmap24Format = TYPE_RGB_8;
constexpr cmsUInt32Number kBitmap32Format = TYPE_RGBA_8;
#endif
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr cmsUInt32Number kArgb32Format = TYPE_BGRA_8;
#else
constexpr cmsUInt32Number kArgb32Format = TYPE_ARGB_8;
#endif

// The size an image declares, in 64 bits so that no product of it can overflow.
struct sSize
{
    quint64 width = 0;
    quint64 height = 0;
};

[[noreturn]] void fail(const QString &message) { throw ImageFormatException(message); }

QString formatMessage(const char *text, int colorType, int bpp)
{
    return QString::fromLatin1(text).arg(colorType).arg(bpp);
}

// An image over the cap is refused like an allocation that failed.
void checkPixelCount(const sSize &size)
{
    if (size.width * size.height > ImageLoader::kMaxPixels)
        throw std::bad_alloc();
}

sSize sizeOf(FIBITMAP *bitmap)
{
    return { FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap) };
}

// FreeImage's source of bytes. A read past the end delivers what there is, reports the
// shorter count, zeroes the rest of the caller's buffer and is remembered: FreeImage's OpenEXR
// stream ignores the count, so it would decode whatever that buffer held before.
class MemoryReader
{
public:
    explicit MemoryReader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    // Decodes from the first byte on.
    FIBITMAP *load(FREE_IMAGE_FORMAT format, int flags)
    {
        FreeImageIO io = { &MemoryReader::read, &MemoryReader::write, &MemoryReader::seek,
            &MemoryReader::tell };
        m_position = 0;
        m_overran = false;
        return FreeImage_LoadFromHandle(format, &io, this, flags);
    }

    // Whether the last `load` asked for bytes past the end.
    bool overran() const { return m_overran; }

private:
    static unsigned DLL_CALLCONV read(void *buffer, unsigned size, unsigned count, fi_handle handle)
    {
        auto *reader = static_cast<MemoryReader *>(handle);
        const qint64 wanted = qint64(size) * qint64(count);
        const qint64 available = std::max<qint64>(0, reader->m_bytes.size() - reader->m_position);
        const qint64 delivered = std::min(wanted, available);
        if (delivered > 0)
            std::memcpy(
                buffer, reader->m_bytes.constData() + reader->m_position, size_t(delivered));
        std::memset(static_cast<char *>(buffer) + delivered, 0, size_t(wanted - delivered));
        reader->m_position += delivered;
        reader->m_overran = reader->m_overran || delivered < wanted;
        return size == 0 ? 0 : unsigned(delivered / size);
    }

    static unsigned DLL_CALLCONV write(void *, unsigned, unsigned, fi_handle) { return 0; }

    static int DLL_CALLCONV seek(fi_handle handle, long offset, int origin)
    {
        if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)
            return -1;
        auto *reader = static_cast<MemoryReader *>(handle);
        const qint64 base = origin == SEEK_SET ? 0
            : origin == SEEK_CUR               ? reader->m_position
                                               : qint64(reader->m_bytes.size());
        if (base + offset < 0)
            return -1;
        reader->m_position = base + offset;
        return 0;
    }

    static long DLL_CALLCONV tell(fi_handle handle)
    {
        return long(static_cast<MemoryReader *>(handle)->m_position);
    }

    const QByteArray &m_bytes;
    qint64 m_position = 0;
    bool m_overran = false;
};

// Decodes `bytes` with the codec of `format`; `size` is set as soon as the size is known.
BitmapPtr decode(FREE_IMAGE_FORMAT format, const QByteArray &bytes, sSize &size)
{
    MemoryReader reader(bytes);
    // Other codecs notice the end of the data themselves; the OpenEXR one decodes the zeros
    // of a cut-off file as if they were pixels.
    const auto cutOff = [&reader, format] { return format == FIF_EXR && reader.overran(); };

    // The header alone comes first, so that a file declaring a huge size is refused before
    // the codec allocates for it.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        BitmapPtr header(reader.load(format, FIF_LOAD_NOPIXELS));
        if (!header)
            fail(QStringLiteral("FreeImage_LoadFromMemory failed"));
        size = sizeOf(header.get());
        checkPixelCount(size);
        if (cutOff())
            fail(QStringLiteral("FreeImage_LoadFromMemory failed"));
    }

    BitmapPtr bitmap(reader.load(format, 0));
    if (!bitmap || cutOff())
        fail(QStringLiteral("FreeImage_LoadFromMemory failed"));
    size = sizeOf(bitmap.get());
    checkPixelCount(size);
    return bitmap;
}

// Taken before any conversion, which drops the profile.
QByteArray embeddedProfile(FIBITMAP *bitmap)
{
    const FIICCPROFILE *icc = FreeImage_GetICCProfile(bitmap);
    if (!icc || !icc->data || icc->size <= 0)
        return {};
    return QByteArray(static_cast<const char *>(icc->data), int(icc->size));
}

ProfilePtr openProfile(const QByteArray &bytes)
{
    return ProfilePtr(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

// From the embedded profile when Little CMS can open and use it, else from the profile that
// `makeDefault` builds (only then, since it may read a resource). Null when neither works.
template <typename MakeDefault>
TransformPtr createTransform(const QByteArray &embedded, MakeDefault makeDefault,
    cmsUInt32Number sourceFormat, const ProfilePtr &target, cmsUInt32Number targetFormat)
{
    if (!target)
        return {};
    if (!embedded.isEmpty()) {
        if (ProfilePtr source = openProfile(embedded)) {
            TransformPtr transform(cmsCreateTransform(
                source.get(), sourceFormat, target.get(), targetFormat, INTENT_PERCEPTUAL, 0));
            if (transform)
                return transform;
        }
    }
    const ProfilePtr source = makeDefault();
    if (!source)
        return {};
    return TransformPtr(cmsCreateTransform(
        source.get(), sourceFormat, target.get(), targetFormat, INTENT_PERCEPTUAL, 0));
}

ProfilePtr linearProfile() { return ProfilePtr(ColorSpaceConverter::createLinearProfile()); }

ProfilePtr srgbProfile() { return ProfilePtr(cmsCreate_sRGBProfile()); }

ProfilePtr resourceProfile(const char *path)
{
    return openProfile(aux::readFile(QString::fromLatin1(path)));
}

void decodeExr(const QByteArray &bytes, sSize &size, std::vector<float> &pixels)
{
    if (bytes.isEmpty())
        fail(QStringLiteral("Input image data is empty, can't load empty image"));

    BitmapPtr bitmap = decode(FIF_EXR, bytes, size);
    const QByteArray embedded = embeddedProfile(bitmap.get());

    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap.get());
    if (type != FIT_RGBF && type != FIT_RGBAF) {
        bitmap.reset(FreeImage_ConvertToRGBF(bitmap.get()));
        if (!bitmap || FreeImage_GetImageType(bitmap.get()) != FIT_RGBF)
            fail(QStringLiteral("Can't convert image to float type"));
    }
    const int colorType = FreeImage_GetColorType(bitmap.get());
    if (colorType != FIC_RGB && colorType != FIC_RGBALPHA)
        fail(QStringLiteral("Only RGB and RGBA HDR images are supported"));
    const int bpp = int(FreeImage_GetBPP(bitmap.get()));
    if (bpp != 96 && bpp != 128)
        fail(QStringLiteral("Only images with 96 and 128 bit per color are supported"));

    pixels.resize(size.width * size.height * 4);

    const ProfilePtr target = linearProfile();
    const TransformPtr transform = createTransform(
        embedded, linearProfile, bpp == 96 ? TYPE_RGB_FLT : TYPE_RGBA_FLT, target, TYPE_BGRA_FLT);
    if (!transform)
        fail(formatMessage(
            "Unable to create transformation for color type %1 and BPP value %2", colorType, bpp));

    // FreeImage keeps the bottom row first.
    const unsigned width = unsigned(size.width);
    const unsigned height = unsigned(size.height);
    for (unsigned row = 0; row < height; ++row)
        cmsDoTransform(transform.get(), FreeImage_GetScanLine(bitmap.get(), int(height - 1 - row)),
            pixels.data() + quint64(row) * width * 4, width);

    // Alpha is not carried over: the environment map is opaque.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
        pixels[alpha] = 1.f;
}

FREE_IMAGE_FORMAT guessFormat(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return FIF_TIFF;
    if (bytes.startsWith("\x89PNG"))
        return FIF_PNG;
    if (bytes.startsWith("\xFF\xD8"))
        return FIF_JPEG;
    return FIF_UNKNOWN;
}

// 8-bit grey without transparency and 24- and 32-bit pixels are read as they are. Palettes
// and transparency tables live outside the rows, so those images are turned into 32-bit
// colour and alpha first; an 8-bit row is never read as 32-bit pixels.
bool readableAsDecoded(FIBITMAP *bitmap)
{
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP)
        return false;
    switch (FreeImage_GetBPP(bitmap)) {
    case 8:
        return FreeImage_GetColorType(bitmap) == FIC_MINISBLACK && !FreeImage_IsTransparent(bitmap);
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

QImage decodeBitmap(FREE_IMAGE_FORMAT format, const QByteArray &bytes, sSize &size)
{
    BitmapPtr bitmap = decode(format, bytes, size);
    const QByteArray embedded = embeddedProfile(bitmap.get());

    if (!readableAsDecoded(bitmap.get())) {
        const int colorType = FreeImage_GetColorType(bitmap.get());
        const int bpp = int(FreeImage_GetBPP(bitmap.get()));
        bitmap.reset(FreeImage_ConvertTo32Bits(bitmap.get()));
        if (!bitmap)
            fail(formatMessage(
                "Unable to load image with color type %1 and BPP %2", colorType, bpp));
    }

    const int colorType = FreeImage_GetColorType(bitmap.get());
    const int bpp = int(FreeImage_GetBPP(bitmap.get()));
    const bool rgb = colorType == FIC_RGB || colorType == FIC_RGBALPHA;
    const bool grey = bpp == 8;
    cmsUInt32Number sourceFormat = 0;
    const char *sourceResource = nullptr; // null: the built-in sRGB profile
    if (grey) {
        sourceFormat = TYPE_GRAY_8;
        sourceResource = ":/sgray.icm";
    } else if (rgb && bpp == 24) {
        sourceFormat = kBitmap24Format;
    } else if (rgb && bpp == 32) {
        sourceFormat = kBitmap32Format;
    } else if (colorType == FIC_CMYK && bpp == 24) {
        sourceFormat = TYPE_CMY_8;
        sourceResource = ":/rswop.icm";
    } else if (colorType == FIC_CMYK && bpp == 32) {
        sourceFormat = TYPE_CMYK_8;
        sourceResource = ":/rswop.icm";
    } else if (colorType == FIC_MINISBLACK && bpp == 32) {
        sourceFormat = kBitmap32Format;
    } else {
        fail(formatMessage(
            "Unsupported source format with color type %1 and BPP value %2", colorType, bpp));
    }

    const ProfilePtr target = grey ? resourceProfile(":/sgray.icm") : srgbProfile();
    const auto makeDefault = [sourceResource] {
        return sourceResource ? resourceProfile(sourceResource) : srgbProfile();
    };
    const TransformPtr transform = createTransform(
        embedded, makeDefault, sourceFormat, target, grey ? TYPE_GRAY_8 : kArgb32Format);
    if (!transform)
        fail(formatMessage(
            "Unable to create transformation for color type %1 and BPP value %2", colorType, bpp));

    const int width = int(size.width);
    const int height = int(size.height);
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        throw std::bad_alloc();
    const bool copyAlpha = bpp == 32 && FreeImage_IsTransparent(bitmap.get());
    std::vector<uchar> greyRow(grey ? size_t(width) : 0);

    // FreeImage keeps the bottom row first.
    for (int row = 0; row < height; ++row) {
        const BYTE *source = FreeImage_GetScanLine(bitmap.get(), height - 1 - row);
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        if (grey) {
            cmsDoTransform(transform.get(), source, greyRow.data(), cmsUInt32Number(width));
            for (int x = 0; x < width; ++x)
                line[x] = qRgb(greyRow[size_t(x)], greyRow[size_t(x)], greyRow[size_t(x)]);
            continue;
        }
        cmsDoTransform(transform.get(), source, line, cmsUInt32Number(width));
        for (int x = 0; x < width; ++x) {
            const uint alpha = copyAlpha ? source[x * 4 + FI_RGBA_ALPHA] : 255u;
            line[x] = (line[x] & 0x00FFFFFFu) | (alpha << 24);
        }
    }
    return image;
}

} // namespace

ImageLoader::ImageLoader() { resetToFallback(); }

void ImageLoader::Load(const QByteArray &bytes)
{
    sSize size;
    try {
        std::vector<float> pixels;
        decodeExr(bytes, size, pixels);
        m_width = int(size.width);
        m_height = int(size.height);
        m_pixels = std::move(pixels);
    } catch (const Exception &e) {
        toolbox::logger::errorLine() << "ImageLoader::Load() error: " << e.message();
        resetToFallback();
    } catch (const std::bad_alloc &) {
        toolbox::logger::errorLine() << "ImageLoader::Load(): Unable to allocate " << size.width
                                     << "x" << size.height << "x4 bytes of memory";
        resetToFallback();
    } catch (const std::exception &e) {
        // The image libraries are C++ inside; whatever escapes them must not reach the caller.
        toolbox::logger::errorLine() << "ImageLoader::Load() error: " << e.what();
        resetToFallback();
    }
}

ImageLoader::sBitmap ImageLoader::LoadBitmap(const QByteArray &bytes)
{
    if (bytes.size() <= 15) {
        toolbox::logger::warningLine() << "ImageLoader::Load() unable to load image from "
                                       << bytes.size() << "-bytes block, it is too small";
        return {};
    }
    const FREE_IMAGE_FORMAT format = guessFormat(bytes);
    if (format == FIF_UNKNOWN) {
        toolbox::logger::warningLine()
            << "ImageLoader::Load() unable to guess image format by its first bytes";
        return {};
    }

    sSize size;
    try {
        return { decodeBitmap(format, bytes, size) };
    } catch (const Exception &e) {
        toolbox::logger::errorLine() << "ImageLoader::Load() error: " << e.message();
    } catch (const std::bad_alloc &) {
        toolbox::logger::errorLine() << "ImageLoader::Load(): Unable to allocate " << size.width
                                     << "x" << size.height << "x4 bytes of memory";
    } catch (const std::exception &e) {
        toolbox::logger::errorLine() << "ImageLoader::Load() error: " << e.what();
    }
    return {};
}

void ImageLoader::resetToFallback()
{
    m_width = 1;
    m_height = 1;
    m_pixels.assign(4, 1.f);
}
