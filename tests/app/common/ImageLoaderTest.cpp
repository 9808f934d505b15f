/*
 * Checks ImageLoader from both sides: Load(), which turns an EXR into float pixels held by the
 * loader, and the static LoadBitmap(), which turns PNG, JPEG and TIFF bytes into a QImage. Inputs
 * are built in memory with FreeImage, Little CMS or Qt from small pattern functions, and the same
 * functions, or a second conversion by Little CMS, give the expected pixels. Most checks run from
 * tables of cases whose callbacks build the bytes inside the test body. A LogCapture must exist
 * before the call under test, because good input has to log nothing and refused input has to log a
 * given line. Damaged input is made by cutting valid files short or by patching the sizes in their
 * headers.
 */
#include "app/common/ImageLoader.h"

#include "tests/support/ProcessLog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <FreeImage.h>
#include <lcms2.h>

#include <QBuffer>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// --- images written with FreeImage -------------------------------------------------------

// Takes ownership of `bitmap`.
QByteArray saveToMemory(FIBITMAP *bitmap, FREE_IMAGE_FORMAT format, int flags)
{
    // Stays empty when saving fails, so callers can detect failure with isEmpty().
    QByteArray bytes;
    FIMEMORY *stream = FreeImage_OpenMemory();
    if (FreeImage_SaveToMemory(format, bitmap, stream, flags)) {
        BYTE *data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(stream, &data, &size);
        // The acquired pointer refers to the stream's own buffer, so the bytes are copied here,
        // before the stream is closed.
        bytes = QByteArray(reinterpret_cast<const char *>(data), int(size));
    }
    FreeImage_CloseMemory(stream);
    FreeImage_Unload(bitmap);
    return bytes;
}

// FreeImage keeps the bottom row first; tests count rows from the top.
BYTE *rowFromTop(FIBITMAP *bitmap, int y)
{
    return FreeImage_GetScanLine(bitmap, int(FreeImage_GetHeight(bitmap)) - 1 - y);
}

// Float test pattern by column and row from the top; every value is exact in half precision
// and green lies above 1, as in a high-dynamic-range image.
float redAt(int x, int y) { return float(x) + 0.25f * float(y); }
constexpr float kGreen = 8.f;
float blueAt(int x, int y) { return 0.125f * float(x + y + 1); }

QByteArray makeExr(FREE_IMAGE_TYPE type, int width, int height, int flags)
{
    // Only the three float types handled below are valid here, since the last branch treats a row
    // as plain floats. A grey pattern must stay within 0..1 to survive the clamp: at 5 x 4 its
    // largest value is 0.125 * (4 + 3 + 1) = 1, just inside.
    FIBITMAP *bitmap = FreeImage_AllocateT(type, width, height);
    for (int y = 0; y < height; ++y) {
        BYTE *row = rowFromTop(bitmap, y);
        for (int x = 0; x < width; ++x) {
            if (type == FIT_RGBF)
                reinterpret_cast<FIRGBF *>(row)[x] = { redAt(x, y), kGreen, blueAt(x, y) };
            else if (type == FIT_RGBAF)
                reinterpret_cast<FIRGBAF *>(row)[x] = { redAt(x, y), kGreen, blueAt(x, y), 0.5f };
            else // FreeImage clamps grey to 0..1 when it spreads it to RGB
                reinterpret_cast<float *>(row)[x] = blueAt(x, y);
        }
    }
    return saveToMemory(bitmap, FIF_EXR, flags);
}

// The width of 2 matters: it differs from the fallback's width of 1, so tests can tell a loaded
// image from the fallback.
QByteArray makeValidExr() { return makeExr(FIT_RGBF, 2, 3, EXR_FLOAT | EXR_NONE); }

// Overwrites four bytes in little-endian order, the order EXR uses. The cast to unsigned keeps the
// shifts well defined for negative values. The four bytes must already exist at `offset`.
void writeInt32(QByteArray &bytes, int offset, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((quint32(value) >> (8 * i)) & 0xFF);
}

// A small EXR whose header declares `width` x `height`; the pixel data does not follow.
QByteArray exrDeclaring(qint32 width, qint32 height)
{
    QByteArray bytes = makeValidExr();
    for (const char *attribute : { "dataWindow", "displayWindow" }) {
        // An attribute is stored as name, NUL, type name, NUL, a four-byte size and then the
        // value. The NULs are added as single characters because a C string literal would end at
        // them. For dataWindow the key is 10 + 1 + 5 + 1 = 17 bytes, so its box starts 21 bytes
        // after the match.
        const QByteArray key = QByteArray(attribute) + '\0' + "box2i" + '\0';
        const int box = bytes.indexOf(key) + key.size() + 4; // after the attribute's size
        writeInt32(bytes, box, 0);
        writeInt32(bytes, box + 4, 0);
        // The box holds inclusive corners, smallest x and y and then largest, so a width of 16385
        // is written as 16384.
        writeInt32(bytes, box + 8, width - 1);
        writeInt32(bytes, box + 12, height - 1);
    }
    return bytes;
}

// A JPEG whose frame header declares `width` x `height`.
QByteArray jpegDeclaring(quint16 width, quint16 height)
{
    QByteArray bytes = saveToMemory(FreeImage_Allocate(16, 16, 24), FIF_JPEG, 0);
    // Finds the baseline frame marker. After its two bytes come a two-byte length and one byte of
    // sample precision, which puts the height at offset 5 and the width at offset 7, both high
    // byte first: 16385 becomes 0x40, 0x01. The compressed data still describes 16 x 16 pixels.
    const int frame = bytes.indexOf("\xFF\xC0");
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

// A sound PNG, so when Load() refuses it the reason is the format and not damage.
QByteArray pngOfQt()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fallback is a single opaque white pixel, four floats of 1. These are non-fatal checks, so a
// caller carries on after a mismatch.
void expectFallback(const ImageLoader &loader)
{
    EXPECT_EQ(loader.width(), 1);
    EXPECT_EQ(loader.height(), 1);
    EXPECT_EQ(loader.pixels(), (std::vector<float> { 1.f, 1.f, 1.f, 1.f }));
}

// --- Load --------------------------------------------------------------------------------

struct ExrCase
{
    const char *what;
    FREE_IMAGE_TYPE type;
    int flags;
    int width;
    int height;
};

// GoogleTest finds this overload through the namespace of ExrCase and prints the case's name;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const ExrCase &c, std::ostream *out) { *out << c.what; }

// Empty, but needed: a parameterised suite is tied to one parameter type, so each case struct has
// its own fixture class.
class ImageLoaderExrTest : public ::testing::TestWithParam<ExrCase>
{
};

// The transform is an identity: every value, above 1 too, comes back as written, in blue,
// green, red order with alpha 1, top row first.
TEST_P(ImageLoaderExrTest, decodesToLinearFloatPixels)
{
    const ExrCase &c = GetParam();
    const QByteArray exr = makeExr(c.type, c.width, c.height, c.flags);
    ASSERT_FALSE(exr.isEmpty());

    ImageLoader loader;
    // Starts after the input has been built, so the log check below covers Load() alone.
    const qv::test::LogCapture log;
    loader.Load(exr);

    EXPECT_EQ(log.added(), QString());
    ASSERT_EQ(loader.width(), c.width);
    ASSERT_EQ(loader.height(), c.height);
    // Fatal, like the size checks above, because the loops index the buffer directly and would
    // read past its end if it were smaller.
    ASSERT_EQ(loader.pixels().size(), size_t(c.width) * size_t(c.height) * 4);
    const bool grey = c.type == FIT_FLOAT;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Rows are packed without padding, four floats to a pixel: in the 37-wide case, x = 1,
            // y = 2 starts at float (2 * 37 + 1) * 4 = 300.
            const float *pixel = loader.pixels().data() + (size_t(y) * size_t(c.width) + x) * 4;
            const float blue = blueAt(x, y);
            const float red = grey ? blue : redAt(x, y);
            const float green = grey ? blue : kGreen;
            // The tolerance is absolute up to 1 and relative above it, so green at 8 may be off by
            // 8e-5 while a blue of 0.125 may be off by 1e-5.
            EXPECT_NEAR(pixel[0], blue, 1e-5f * std::max(1.f, blue)) << x << "," << y;
            EXPECT_NEAR(pixel[1], green, 1e-5f * std::max(1.f, green)) << x << "," << y;
            EXPECT_NEAR(pixel[2], red, 1e-5f * std::max(1.f, red)) << x << "," << y;
            EXPECT_EQ(pixel[3], 1.f) << x << "," << y;
        }
    }
}

// The cases vary pixel type, sample depth, compression and size. The RGBA case is written with
// alpha 0.5 and must still come back as 1. The 37 x 19 case is stored in half precision, where its
// largest red, 36 + 18 * 0.25 = 40.5, is still exact.
INSTANTIATE_TEST_SUITE_P(Files, ImageLoaderExrTest,
    ::testing::Values(ExrCase { "rgbFloat2x3", FIT_RGBF, EXR_FLOAT | EXR_NONE, 2, 3 },
        ExrCase { "rgbaFloatHalfAlphaBecomesOpaque", FIT_RGBAF, EXR_FLOAT | EXR_NONE, 2, 3 },
        ExrCase { "rgbHalfPizOddSize", FIT_RGBF, EXR_DEFAULT, 37, 19 },
        ExrCase { "greyFloatIsSpreadToRgb", FIT_FLOAT, EXR_FLOAT | EXR_ZIP, 5, 4 }),
    qv::test::NameFromWhat());

struct BrokenCase
{
    const char *what;
    // Called in the test body, so no input is built while the table itself is being set up.
    std::function<QByteArray()> bytes;
    // Looked for as a substring, so the captured log may hold other text around it.
    const char *logLine;
};

void PrintTo(const BrokenCase &c, std::ostream *out) { *out << c.what; }

class ImageLoaderBrokenTest : public ::testing::TestWithParam<BrokenCase>
{
};

// A loader that held a good image falls back to one white pixel and logs why.
TEST_P(ImageLoaderBrokenTest, logsAndFallsBackToWhitePixel)
{
    const BrokenCase &c = GetParam();
    const QByteArray bytes = c.bytes();
    ImageLoader loader;
    // Loading a good image first proves that the failing call replaces the old pixels; a fresh
    // loader already holds the fallback and would hide a Load() that left its state alone.
    loader.Load(makeValidExr());
    ASSERT_EQ(loader.width(), 2);

    // Created after the good load, so that load cannot contribute to the text checked below.
    const qv::test::LogCapture log;
    loader.Load(bytes);

    expectFallback(loader);
    EXPECT_TRUE(log.added().contains(QString::fromLatin1(c.logLine))) << log.added().toStdString();
}

// The declared sizes probe the size arithmetic. 46341 * 46341 * 4 is 8589953124, which cut to 32
// bits would be a harmless-looking 18532, and 65536 * 65536 would wrap to 0. The strip of 2^20 x
// 512 has a modest height but still 2^29 pixels. A width of 2^30 fails in the codec instead, hence
// its different log line.
INSTANTIATE_TEST_SUITE_P(Inputs, ImageLoaderBrokenTest,
    ::testing::Values(
        BrokenCase { "empty", [] { return QByteArray(); },
            "ImageLoader::Load() error: Input image data is empty, can't load empty image" },
        BrokenCase { "png", pngOfQt, "ImageLoader::Load() error: FreeImage_LoadFromMemory failed" },
        BrokenCase { "truncatedExr", [] { return makeValidExr().left(makeValidExr().size() / 2); },
            "ImageLoader::Load() error: FreeImage_LoadFromMemory failed" },
        BrokenCase { "exrMagicThenGarbage",
            [] { return QByteArray("\x76\x2f\x31\x01", 4) + QByteArray(200, 'x'); },
            "ImageLoader::Load() error: FreeImage_LoadFromMemory failed" },
        // Huge sizes are refused from the header, before anything is allocated for them.
        BrokenCase { "justOverTheCap", [] { return exrDeclaring(16385, 16384); },
            "ImageLoader::Load(): Unable to allocate 16385x16384x4 bytes of memory" },
        BrokenCase { "floatCountPast32Bits", [] { return exrDeclaring(46341, 46341); },
            "ImageLoader::Load(): Unable to allocate 46341x46341x4 bytes of memory" },
        BrokenCase { "wideStrip", [] { return exrDeclaring(1 << 20, 512); },
            "ImageLoader::Load(): Unable to allocate 1048576x512x4 bytes of memory" },
        BrokenCase { "rowPastTheCodecsLimit", [] { return exrDeclaring(1 << 30, 1); },
            "ImageLoader::Load() error: FreeImage_LoadFromMemory failed" },
        BrokenCase { "fourGigapixels", [] { return exrDeclaring(65536, 65536); },
            "ImageLoader::Load(): Unable to allocate 65536x65536x4 bytes of memory" }),
    qv::test::NameFromWhat());

// The decoder reads every byte of a file, so each shorter prefix is refused, without hanging and
// without decoding the missing part as pixels.
TEST(ImageLoaderTest, refusesFilesCutOffAnywhere)
{
    for (const QByteArray &exr :
        { makeExr(FIT_RGBAF, 5, 4, EXR_DEFAULT), makeExr(FIT_RGBF, 3, 2, EXR_FLOAT | EXR_NONE) }) {
        ASSERT_FALSE(exr.isEmpty());
        ImageLoader loader;
        // Starts at 1 because empty input has its own log line and its own case above, and stops
        // one byte short of the whole file.
        for (int length = 1; length < exr.size(); ++length) {
            SCOPED_TRACE(length);
            // Reloads the whole file before each prefix, so a fallback left over from the previous
            // length cannot pass for a refusal of this one. The widths are 5 and 3, so a width of
            // 1 would mean that this load failed.
            loader.Load(exr);
            ASSERT_NE(loader.width(), 1);
            loader.Load(exr.left(length));
            expectFallback(loader);
        }
    }
}

// Covers a loader on which Load() has not been called: its size and pixels are already valid to
// read.
TEST(ImageLoaderTest, startsWithTheFallbackImage) { expectFallback(ImageLoader()); }

// --- LoadBitmap --------------------------------------------------------------------------

struct RefusedCase
{
    const char *what;
    std::function<QByteArray()> bytes;
    const char *logLine;
};

void PrintTo(const RefusedCase &c, std::ostream *out) { *out << c.what; }

class ImageLoaderRefusedBitmapTest : public ::testing::TestWithParam<RefusedCase>
{
};

// A refused bitmap gives a null QImage, unlike Load(), which substitutes a white pixel.
TEST_P(ImageLoaderRefusedBitmapTest, logsAndGivesNullImage)
{
    const RefusedCase &c = GetParam();
    const qv::test::LogCapture log;
    EXPECT_TRUE(ImageLoader::LoadBitmap(c.bytes()).image.isNull());
    EXPECT_TRUE(log.added().contains(QString::fromLatin1(c.logLine))) << log.added().toStdString();
}

// Cases follow the order of the checks. Fifteen bytes (4 + 11) is the longest block refused for
// its length, so the 26-byte GIF gets as far as the signature check. An EXR is refused there too,
// since only Load() takes that format. The TIFF signature contains a NUL, so its length is given
// explicitly. The JPEG sides 65500 and 65535 lie on either side of the codec's own limit and
// therefore log different lines.
INSTANTIATE_TEST_SUITE_P(Inputs, ImageLoaderRefusedBitmapTest,
    ::testing::Values(RefusedCase { "tenBytes", [] { return QByteArray(10, '\x89'); },
                          "ImageLoader::Load() unable to load image from 10-bytes block, it is too "
                          "small" },
        RefusedCase { "fifteenBytesOfPng",
            [] { return QByteArray("\x89PNG") + QByteArray(11, '\0'); },
            "ImageLoader::Load() unable to load image from 15-bytes block, it is too "
            "small" },
        RefusedCase { "gif", [] { return QByteArray("GIF89a") + QByteArray(20, '\0'); },
            "ImageLoader::Load() unable to guess image format by its first bytes" },
        RefusedCase { "exr", [] { return makeValidExr(); },
            "ImageLoader::Load() unable to guess image format by its first bytes" },
        RefusedCase { "pngMagicThenGarbage",
            [] { return QByteArray("\x89PNG") + QByteArray(40, 'x'); },
            "ImageLoader::Load() error: FreeImage_LoadFromMemory failed" },
        RefusedCase { "bigEndianTiffMagicThenGarbage",
            [] { return QByteArray("MM\0*", 4) + QByteArray(40, 'x'); },
            "ImageLoader::Load() error: FreeImage_LoadFromMemory failed" },
        // No grey profile resource is linked into this program.
        RefusedCase { "greyWithoutProfileResource",
            [] {
                // Equal channels rising from 0 to 255 make this 8-bit image greyscale rather than
                // coloured, which is what leads to the grey profile being opened.
                FIBITMAP *grey = FreeImage_Allocate(4, 4, 8);
                RGBQUAD *palette = FreeImage_GetPalette(grey);
                for (int i = 0; i < 256; ++i)
                    palette[i] = { BYTE(i), BYTE(i), BYTE(i), 0 };
                return saveToMemory(grey, FIF_PNG, 0);
            },
            "ImageLoader::Load() error: Can't open the file ':/sgray.icm' for reading: No such "
            "file or directory." },
        RefusedCase { "largestJpeg", [] { return jpegDeclaring(65500, 65500); },
            "ImageLoader::Load(): Unable to allocate 65500x65500x4 bytes of memory" },
        RefusedCase { "jpegPastTheCodecsLimit", [] { return jpegDeclaring(65535, 65535); },
            "ImageLoader::Load() error: FreeImage_LoadFromMemory failed" },
        RefusedCase { "jpegJustOverTheCap", [] { return jpegDeclaring(16385, 16384); },
            "ImageLoader::Load(): Unable to allocate 16385x16384x4 bytes of memory" }),
    qv::test::NameFromWhat());

// Pattern of the 8-bit test images, 4 x 3 pixels, by column and row from the top.
constexpr int kWidth = 4;
constexpr int kHeight = 3;
// Each channel changes differently, so exchanged channels, flipped rows or mirrored columns show
// up. The pixel at column 3, row 2 is red 130, green 125, blue 110, with alpha 255 - 160 = 95 when
// alpha is asked for.
QRgb colourAt(int x, int y, bool withAlpha)
{
    return qRgba(40 * x + 10, 60 * y + 5, 200 - 30 * x, withAlpha ? 255 - 80 * y : 255);
}

// Expects 24 or 32 bits per pixel, as the step of bpp / 8 bytes and the channel writes assume. The
// caller owns the result and normally hands it to saveToMemory(), which unloads it.
FIBITMAP *trueColour(int bpp)
{
    FIBITMAP *bitmap = FreeImage_Allocate(kWidth, kHeight, bpp);
    for (int y = 0; y < kHeight; ++y) {
        BYTE *pixel = rowFromTop(bitmap, y);
        for (int x = 0; x < kWidth; ++x, pixel += bpp / 8) {
            const QRgb colour = colourAt(x, y, bpp == 32);
            // The FI_RGBA_ constants give each channel's position in FreeImage's byte order, which
            // depends on the platform.
            pixel[FI_RGBA_RED] = BYTE(qRed(colour));
            pixel[FI_RGBA_GREEN] = BYTE(qGreen(colour));
            pixel[FI_RGBA_BLUE] = BYTE(qBlue(colour));
            if (bpp == 32)
                pixel[FI_RGBA_ALPHA] = BYTE(qAlpha(colour));
        }
    }
    return bitmap;
}

// Palette images: index (x + y) % 6 of six palette colours; the transparency table covers
// the first four indices, so indices 4 and 5 are opaque.
constexpr BYTE kPaletteAlpha[4] = { 0, 64, 128, 255 };
// At 4 x 3 pixels x + y runs from 0 to 5, so all six palette entries are used, including the two
// beyond the transparency table.
int indexAt(int x, int y) { return (x + y) % 6; }
QRgb paletteColour(int index, bool transparent)
{
    const int alpha = transparent && index < 4 ? kPaletteAlpha[index] : 255;
    // Blue wraps to stay within a byte: index 3 gives 270 % 256 = 14. Index 5 gives red 230, green
    // 45, blue 194.
    return qRgba(30 + 40 * index, 220 - 35 * index, (90 * index) % 256, alpha);
}

// Expects 8 or 4 bits per pixel; any value other than 8 is packed as 4. The caller owns the
// result.
FIBITMAP *paletted(int bpp, bool transparent)
{
    FIBITMAP *bitmap = FreeImage_Allocate(kWidth, kHeight, bpp);
    RGBQUAD *palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 6; ++i) {
        // Asks for the opaque colour because the palette entries carry colour alone; alpha goes
        // into the separate table set at the end.
        const QRgb colour = paletteColour(i, false);
        palette[i].rgbRed = BYTE(qRed(colour));
        palette[i].rgbGreen = BYTE(qGreen(colour));
        palette[i].rgbBlue = BYTE(qBlue(colour));
    }
    for (int y = 0; y < kHeight; ++y) {
        BYTE *row = rowFromTop(bitmap, y);
        for (int x = 0; x < kWidth; ++x) {
            // At 4 bits two pixels share a byte, the left one in the high half, so the top row 0,
            // 1, 2, 3 is stored as 0x01, 0x23. Combining with |= relies on the freshly allocated
            // pixels being zero.
            if (bpp == 8)
                row[x] = BYTE(indexAt(x, y));
            else
                row[x / 2] |= BYTE(indexAt(x, y) << (x % 2 ? 0 : 4));
        }
    }
    if (transparent)
        FreeImage_SetTransparencyTable(bitmap, const_cast<BYTE *>(kPaletteAlpha), 4);
    return bitmap;
}

// Grey levels with level 0 fully transparent.
FIBITMAP *transparentGrey()
{
    FIBITMAP *bitmap = FreeImage_Allocate(kWidth, kHeight, 8);
    RGBQUAD *palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 256; ++i)
        palette[i] = { BYTE(i), BYTE(i), BYTE(i), 0 };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            rowFromTop(bitmap, y)[x] = BYTE((60 * x + 20 * y) % 256);
    // One entry is enough: levels past the end of the table are opaque. FreeImage copies the
    // table, so a local array will do.
    BYTE table[1] = { 0 };
    FreeImage_SetTransparencyTable(bitmap, table, 1);
    return bitmap;
}

// Must use the same formula as transparentGrey(). The levels run from 0 to 180 + 40 = 220 without
// wrapping, and level 0 occurs once, in the top left pixel.
QRgb greyAt(int x, int y)
{
    const int level = (60 * x + 20 * y) % 256;
    return qRgba(level, level, level, level == 0 ? 0 : 255);
}

struct BitmapCase
{
    const char *what;
    std::function<QByteArray()> bytes;
    // Takes column and row from the top and returns colour with straight, not premultiplied,
    // alpha.
    std::function<QRgb(int, int)> expected;
    // Largest difference allowed in each colour channel; alpha has to match exactly.
    int tolerance;
};

void PrintTo(const BitmapCase &c, std::ostream *out) { *out << c.what; }

class ImageLoaderBitmapTest : public ::testing::TestWithParam<BitmapCase>
{
};

TEST_P(ImageLoaderBitmapTest, decodesToArgb32TopRowFirst)
{
    const BitmapCase &c = GetParam();
    const QByteArray bytes = c.bytes();
    // LoadBitmap() refuses 15 bytes or fewer, so this also catches an input that could not be
    // written.
    ASSERT_GT(bytes.size(), 15);

    const qv::test::LogCapture log;
    const QImage image = ImageLoader::LoadBitmap(bytes).image;

    EXPECT_EQ(log.added(), QString());
    // The format matters as well as the values: premultiplied pixels would lose the colour under
    // zero alpha. It is compared below, so in palette8Transparent the fully transparent entry 0
    // must still read red 30, green 220, blue 0.
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb actual = image.pixel(x, y);
            const QRgb expected = c.expected(x, y);
            EXPECT_NEAR(qRed(actual), qRed(expected), c.tolerance) << x << "," << y;
            EXPECT_NEAR(qGreen(actual), qGreen(expected), c.tolerance) << x << "," << y;
            EXPECT_NEAR(qBlue(actual), qBlue(expected), c.tolerance) << x << "," << y;
            EXPECT_EQ(qAlpha(actual), qAlpha(expected)) << x << "," << y;
        }
    }
}

// The lossless formats must match exactly; JPEG is allowed 6 levels per channel. The transparent
// grey image loads without a log line, although the opaque one above fails for want of a grey
// profile, because it is turned into 32-bit colour first.
INSTANTIATE_TEST_SUITE_P(Files, ImageLoaderBitmapTest,
    ::testing::Values(BitmapCase { "png24", [] { return saveToMemory(trueColour(24), FIF_PNG, 0); },
                          [](int x, int y) { return colourAt(x, y, false); }, 0 },
        BitmapCase { "png32KeepsAlpha", [] { return saveToMemory(trueColour(32), FIF_PNG, 0); },
            [](int x, int y) { return colourAt(x, y, true); }, 0 },
        BitmapCase { "tiff24", [] { return saveToMemory(trueColour(24), FIF_TIFF, TIFF_NONE); },
            [](int x, int y) { return colourAt(x, y, false); }, 0 },
        BitmapCase { "jpeg",
            [] {
                // Full chroma resolution is needed because neighbouring pixels differ in colour;
                // subsampling would average them and exceed the tolerance.
                return saveToMemory(
                    trueColour(24), FIF_JPEG, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444);
            },
            [](int x, int y) { return colourAt(x, y, false); }, 6 },
        BitmapCase { "palette8", [] { return saveToMemory(paletted(8, false), FIF_PNG, 0); },
            [](int x, int y) { return paletteColour(indexAt(x, y), false); }, 0 },
        BitmapCase { "palette4", [] { return saveToMemory(paletted(4, false), FIF_PNG, 0); },
            [](int x, int y) { return paletteColour(indexAt(x, y), false); }, 0 },
        // Transparent 8-bit images become 32-bit colour and alpha before their rows are read.
        BitmapCase { "palette8Transparent",
            [] { return saveToMemory(paletted(8, true), FIF_PNG, 0); },
            [](int x, int y) { return paletteColour(indexAt(x, y), true); }, 0 },
        BitmapCase { "greyTransparent", [] { return saveToMemory(transparentGrey(), FIF_PNG, 0); },
            greyAt, 0 }),
    qv::test::NameFromWhat());

// Unlike the EXR test, this accepts either outcome, since a decoder may return the part it could
// read. What must hold is that an image, if there is one, has the full 4 x 3 size.
TEST(ImageLoaderTest, survivesBitmapsCutOffAnywhere)
{
    for (const QByteArray &file :
        { saveToMemory(trueColour(32), FIF_PNG, 0), saveToMemory(trueColour(24), FIF_JPEG, 0),
            saveToMemory(trueColour(24), FIF_TIFF, TIFF_NONE),
            saveToMemory(paletted(8, true), FIF_PNG, 0) }) {
        ASSERT_GT(file.size(), 16);
        // Starts at 16, the shortest length that gets past the size check.
        for (int length = 16; length < file.size(); ++length) {
            const QImage image = ImageLoader::LoadBitmap(file.left(length)).image;
            if (!image.isNull()) {
                EXPECT_EQ(image.size(), QSize(kWidth, kHeight)) << length;
            }
        }
    }
}

// --- embedded profiles -------------------------------------------------------------------

QByteArray profileBytes(cmsHPROFILE profile)
{
    // Takes over `profile` and closes it. Saving happens twice: with a null buffer it reports the
    // size needed, then it fills a buffer of that size.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Wide-gamut primaries with a straight tone curve: converting to sRGB mixes the channels.
QByteArray wideGamutProfile()
{
    const cmsCIExyY whitePoint = { 0.3127, 0.329, 1.0 };
    const cmsCIExyYTRIPLE primaries
        = { { 0.708, 0.292, 1.0 }, { 0.170, 0.797, 1.0 }, { 0.131, 0.046, 1.0 } };
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 1.0);
    // The three channels share one curve, so it is freed once, after the profile has been written
    // out.
    cmsToneCurve *curves[3] = { gamma, gamma, gamma };
    const QByteArray bytes = profileBytes(cmsCreateRGBProfile(&whitePoint, &primaries, curves));
    cmsFreeToneCurve(gamma);
    return bytes;
}

// A valid profile with a single channel, so it can be opened but cannot describe RGB pixels.
QByteArray greyProfile()
{
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    const QByteArray bytes = profileBytes(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    return bytes;
}

// `colour` converted from `profile` to sRGB by Little CMS, channels in red, green, blue order.
QRgb throughProfile(const QByteArray &profile, QRgb colour)
{
    // Needs a readable RGB profile; the cases with a grey or unreadable one therefore state their
    // expected colour directly. It gives a reference value that does not depend on ImageLoader.
    cmsHPROFILE source
        = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform
        = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const BYTE in[3] = { BYTE(qRed(colour)), BYTE(qGreen(colour)), BYTE(qBlue(colour)) };
    BYTE out[3] = { 0, 0, 0 };
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    return qRgb(out[0], out[1], out[2]);
}

// One colour over a whole 16 x 16 JPEG, which then decodes almost exactly.
QByteArray jpegWithProfile(QRgb colour, const QByteArray &profile)
{
    FIBITMAP *bitmap = FreeImage_Allocate(16, 16, 24);
    for (int y = 0; y < 16; ++y) {
        // Scan lines are taken in FreeImage's own order, which makes no difference when every row
        // is the same.
        BYTE *pixel = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < 16; ++x, pixel += 3) {
            pixel[FI_RGBA_RED] = BYTE(qRed(colour));
            pixel[FI_RGBA_GREEN] = BYTE(qGreen(colour));
            pixel[FI_RGBA_BLUE] = BYTE(qBlue(colour));
        }
    }
    // Must come before saving, as the profile is written into the JPEG along with the pixels. Its
    // bytes are not checked here, which lets a case embed 300 bytes that are no profile.
    FreeImage_CreateICCProfile(bitmap, const_cast<char *>(profile.constData()), profile.size());
    return saveToMemory(bitmap, FIF_JPEG, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444);
}

constexpr QRgb kSampleColour = 0xFF64A032; // red 100, green 160, blue 50

struct ProfileCase
{
    const char *what;
    std::function<QByteArray()> profile;
    // Receives the same bytes that are embedded, so the expected colour comes from the very
    // profile the loader sees.
    std::function<QRgb(const QByteArray &profile)> expected;
};

void PrintTo(const ProfileCase &c, std::ostream *out) { *out << c.what; }

class ImageLoaderProfileTest : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(ImageLoaderProfileTest, convertsFromTheEmbeddedProfileToSrgb)
{
    const ProfileCase &c = GetParam();
    const QByteArray profile = c.profile();
    const QRgb expected = c.expected(profile);

    const qv::test::LogCapture log;
    const QImage image = ImageLoader::LoadBitmap(jpegWithProfile(kSampleColour, profile)).image;

    // Also holds for unusable profiles: they are passed over without a log line, not treated as a
    // failed load.
    EXPECT_EQ(log.added(), QString());
    ASSERT_EQ(image.size(), QSize(16, 16));
    const QRgb actual = image.pixel(8, 8);
    // The margin of 3 leaves room for JPEG loss and rounding in the conversion.
    EXPECT_NEAR(qRed(actual), qRed(expected), 3);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 3);
    EXPECT_NEAR(qBlue(actual), qBlue(expected), 3);
    EXPECT_EQ(qAlpha(actual), 255);
}

// Where the profile cannot be used, the sample is expected back unchanged, that is, taken as sRGB
// already.
INSTANTIATE_TEST_SUITE_P(Profiles, ImageLoaderProfileTest,
    ::testing::Values(
        ProfileCase { "wideGamut", wideGamutProfile,
            [](const QByteArray &profile) { return throughProfile(profile, kSampleColour); } },
        // Opens but does not fit RGB pixels: the transform is made again from sRGB.
        ProfileCase { "greyProfileOnRgbPixels", greyProfile,
            [](const QByteArray &) { return kSampleColour; } },
        ProfileCase { "unreadableProfile", [] { return QByteArray(300, 'q'); },
            [](const QByteArray &) { return kSampleColour; } }),
    qv::test::NameFromWhat());

// The wide-gamut case tells channel orders apart: read with red and blue exchanged, the
// same pixel converts to a clearly different colour.
TEST(ImageLoaderTest, wideGamutSampleDependsOnChannelOrder)
{
    const QByteArray profile = wideGamutProfile();
    const QRgb right = throughProfile(profile, kSampleColour);
    // Acts out a loader that mistakes the channel order: red 100 and blue 50 go in exchanged and
    // are exchanged back after the conversion.
    const QRgb swappedIn = qRgb(qBlue(kSampleColour), qGreen(kSampleColour), qRed(kSampleColour));
    const QRgb swappedOut = throughProfile(profile, swappedIn);
    const QRgb swapped = qRgb(qBlue(swappedOut), qGreen(swappedOut), qRed(swappedOut));
    // A sum above 20 means that red or blue alone differs by more than 10, well past the tolerance
    // of 3 in the profile test. Without such a gap that test could pass with the channels mixed
    // up, so check this again if the sample colour or the primaries change.
    EXPECT_GT(std::abs(qRed(right) - qRed(swapped)) + std::abs(qBlue(right) - qBlue(swapped)), 20);
}

} // namespace
