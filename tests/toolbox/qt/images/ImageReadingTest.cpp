// Images are decoded only after their header showed an affordable size: a small file that
// declares billions of pixels is refused with its name and size, before any pixel is made.
#include "toolbox/qt/images/ImageReading.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

namespace {

namespace images = toolbox::qt::images;

// Feeds the image functions PNGs made in memory and bytes that are no picture, and compares what
// comes back. headerSize reads a device, decode takes bytes and a name for its messages, and load
// and loadOrExplain take a path. The tests pin down how each reports failure: an invalid size, a
// null image, ImageTooLarge or ImageUnreadable.
QSize headerOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return images::headerSize(buffer);
}

TEST(ImageReading, theHeaderGivesTheSizeWithoutThePixels)
{
    // Decoded at four bytes a pixel, these 2116000000 pixels would take over 8 GB, so the size has
    // to come from the header alone.
    EXPECT_EQ(headerOf(qv::test::blackPng(46000, 46000)), QSize(46000, 46000));
    EXPECT_FALSE(headerOf("no picture").isValid());
}

struct SizeCase
{
    const char *what;
    quint32 width;
    quint32 height;
    bool decoded;
};

void PrintTo(const SizeCase &c, std::ostream *out) { *out << c.what; }

class ImageReadingSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ImageReadingSize, decodesUpToTheMostPixels)
{
    const SizeCase &c = GetParam();
    const QByteArray png = qv::test::blackPng(c.width, c.height);
    // Either outcome may be reached, and each branch checks that the row expected it; a refusal
    // must also carry the declared size.
    try {
        const QImage image = images::decode(png, QStringLiteral("front artwork"));
        EXPECT_TRUE(c.decoded);
        EXPECT_EQ(image.size(), QSize(int(c.width), int(c.height)));
    } catch (const images::ImageTooLarge &tooLarge) {
        EXPECT_FALSE(c.decoded);
        EXPECT_EQ(tooLarge.size(), QSize(int(c.width), int(c.height)));
        EXPECT_EQ(tooLarge.message(),
            QStringLiteral("The image 'front artwork' is %1 x %2 pixels, more than the 134217728 "
                           "pixels (such as 16384 x 8192) an image may have; it is not opened.")
                .arg(c.width)
                .arg(c.height));
    }
}

// The most is 16384 x 8192 = 134217728 pixels. One more row makes 134234112 and is refused, and
// 1000000 x 135 = 135000000 is refused too, though it is just 135 rows high: the count is what
// matters, not the shape.
INSTANTIATE_TEST_SUITE_P(Sizes, ImageReadingSize,
    ::testing::Values(SizeCase { "small", 40, 20, true },
        SizeCase { "oneRowPastTheMost", 16384, 8193, false },
        SizeCase { "sixteenThousandSquare", 16000, 16000, false },
        SizeCase { "fortySixThousandSquare", 46000, 46000, false },
        SizeCase { "aMillionWide", 1000000, 135, false }),
    [](const auto &row) { return std::string(row.param.what); });

TEST(ImageReading, aFileThatIsNoImageGivesANullImage)
{
    // Bytes that are no image are not an exception here, unlike an image that is too large.
    EXPECT_TRUE(images::decode("no picture", QStringLiteral("x")).isNull());
    EXPECT_TRUE(images::load(qv::test::privateRoot() + QStringLiteral("/missing.png")).isNull());
}

// What load gives as a null image, loadOrExplain says, with the reason of the system or of the
// image readers; what load decodes, it decodes the same.
TEST(ImageReading, aPictureThatCannotBeShownIsExplained)
{
    const QString folder = qv::test::privateRoot() + QStringLiteral("/explained");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray png = qv::test::blackPng(40, 20);
    struct
    {
        const char *what;
        QByteArray bytes; // of the file; none for a missing file
        const char *reason; // empty: the picture decodes
    } const cases[] = {
        { "aPicture", png, "" },
        { "missing", QByteArray(), "No such file or directory" },
        { "empty", QByteArray(""), "Unsupported image format" },
        { "text", QByteArray("{\"canvas\": {}}"), "Unsupported image format" },
        { "cutShort", png.left(png.size() - 20), "Unable to read image data" },
    };
    // The last row loses 20 bytes: the 12 of the PNG's end chunk and 8 of the chunk before it. The
    // header stays whole, so the failure comes while the pixels are read, with a reason of its
    // own.
    for (const auto &c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.what) + ".png";
        // A null QByteArray and an empty one differ: QByteArray() writes no file, while
        // QByteArray("") writes a file of no bytes, and the two give different reasons.
        if (!c.bytes.isNull())
            qv::test::writeAll(path, c.bytes);
        const bool decodes = *c.reason == '\0';
        // load has to return a null image for exactly the rows where loadOrExplain throws below.
        EXPECT_EQ(images::load(path).isNull(), !decodes) << c.what;
        try {
            const QImage image = images::loadOrExplain(path);
            EXPECT_TRUE(decodes) << c.what;
            EXPECT_EQ(image.size(), QSize(40, 20)) << c.what;
        } catch (const images::ImageUnreadable &unreadable) {
            EXPECT_FALSE(decodes) << c.what;
            EXPECT_EQ(unreadable.reason(), QLatin1String(c.reason)) << c.what;
            EXPECT_EQ(unreadable.message(),
                QStringLiteral("The image '%1' cannot be read: %2.").arg(path, c.reason))
                << c.what;
        }
    }
}

} // namespace
