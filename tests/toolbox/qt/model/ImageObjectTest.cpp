/*
 * Checks an image object that holds its picture as PNG bytes in a child Blob and keeps beside them
 * a decoded QImage, which compact may drop. The fixture builds a document, its undo stack and a
 * root image object; the tests store, undo, load or swap the blob, then compare pixels, cache
 * keys, signals and undo steps. Storing goes from image to PNG bytes to blob, and reading takes
 * the cached picture or decodes the bytes again. The encoder is also tried on its own in both
 * efforts, and the last test edits on one thread while others read.
 */
#include "toolbox/qt/model/ImageObject.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/error/report.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/registerMetaTypes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSignalSpy>
#include <QUndoStack>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>
#include <vector>

using qv::test::reportedEvents;
using namespace toolbox::qt::model;

namespace {

// Each image has a size of its own, so a reader can tell which one it got.
QImage makeImage(int width, int height, QRgb color)
{
    // Straight, not premultiplied, alpha, so the half-transparent pixel set below is held exactly
    // as given.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    // The last pixel differs from the fill in colour and alpha, so a lost alpha channel or a
    // missing last row shows up in samePixels.
    image.setPixel(width - 1, height - 1, qRgba(1, 2, 3, 128));
    return image;
}

// Every byte of the image's rows drawn at random: nothing repeats for a run to catch.
QImage noise(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 bytes(7);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        // Fills the row's padding too: QImage aligns rows to 4 bytes, so a grey row 61 pixels wide
        // takes 64 bytes, and an encoder that took the last 3 for pixels would give a wrong
        // picture.
        std::generate(row, row + image.bytesPerLine(), [&] { return uchar(bytes()); });
        if (format == QImage::Format_RGB32) { // an opaque image's alpha is full
            auto *pixels = reinterpret_cast<QRgb *>(row);
            std::for_each(pixels, pixels + width, [](QRgb &pixel) { pixel |= 0xff000000u; });
        }
    }
    return image;
}

// Encodes with Qt's own writer at its default settings. Tests compare these bytes with encodePng's
// result for equality, so the default effort has to give the same file and not just the same
// pixels.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Brings both sides to one format first, because a decoded PNG may come back as grey or RGB32
// where the source was ARGB32. Two null images also compare equal, so tests that expect a picture
// must rule out null in another way.
bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Builds by hand the map that serialize gives for an image object, so a test can load chosen bytes
// without storing them first. The keys must stay in step with those checked in
// savesAndLoadsThePngBytesInItsBlob.
QVariantMap savedImageObject(const QByteArray &png)
{
    return { { "encodedImage",
                 QVariantMap { { "data", png }, { "model_type", "toolbox::qt::model::Blob" } } },
        { "model_type", "toolbox::qt::model::ImageObject" } };
}

// GoogleTest makes a new fixture for each test, so undo counts start at zero: the setup, setRoot
// included, leaves no step on the stack.
class ImageObjectTest : public ::testing::Test
{
protected:
    ImageObjectTest()
    {
        // The types are registered before the first store is created, since stores and their
        // properties are looked up by type name and meta type id.
        toolbox::qt::registerMetaTypes();
        qRegisterMetaType<Blob *>();
        qRegisterMetaType<ImageObject *>();
        object = create<ImageObject>(&doc);
        doc.setRoot(object);
        // The list of events outlives a single test, so it is emptied here; tests that expect
        // exactly one report count from this point.
        reportedEvents().clear();
    }

    // Declared before doc because doc's initialiser takes it, and members are initialised in the
    // order of their declaration.
    UndoStackPtr undo { new QUndoStack };
    Document doc { std::make_shared<detached::vh>(), {}, undo };
    ImageObjectPtr object;
    // Red is 8 x 6 and blue 5 x 9, so mixing them up fails on the size as well as on the colour.
    const QImage red = makeImage(8, 6, qRgb(255, 0, 0));
    const QImage blue = makeImage(5, 9, qRgb(0, 0, 255));
};

// An image of more pixels than an image may have keeps its bytes, which are saved with the
// document, and shows no picture: decoding it would take gigabytes.
TEST_F(ImageObjectTest, anImageOfTooManyPixelsStaysUndecoded)
{
    // 20000 x 20000 is 400 million pixels, or 1.6 GB at 4 bytes a pixel.
    const QByteArray png = qv::test::blackPng(20000, 20000);
    // The bytes go straight into the blob, past set_image, so the object first meets them when it
    // is asked for a picture.
    object->get_encodedImage()->set_dataProperty(QStringLiteral("data"), png);
    // A null image therefore does not prove that there are no bytes; isEmpty or pngData has to be
    // asked for that.
    EXPECT_TRUE(object->get_image().isNull());
    EXPECT_EQ(object->pngData(), png);
}

} // namespace

TEST_F(ImageObjectTest, blobCountsEveryAssignmentOverDataAsAChange)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        QByteArray after;
        bool changes;
    };
    // Writing "abc" over "abc" still signals and takes an undo step; the one write that does
    // nothing is empty over empty. Code that wants to skip equal bytes has to compare them before
    // it calls set_data.
    const Case cases[] = {
        { "empty over empty", {}, {}, false },
        { "bytes over empty", {}, "abc", true },
        { "same bytes over bytes", "abc", "abc", true },
        { "empty over bytes", "abc", {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BlobPtr blob = create<Blob>(&doc);
        doc.setRoot(blob);
        blob->set_data(c.before);
        // Drops the step made by the starting value, so that the count below belongs to the second
        // assignment alone.
        undo->clear();
        QSignalSpy dataChanged(blob.get(), &Blob::dataChanged);

        blob->set_data(c.after);

        EXPECT_EQ(blob->get_data(), c.after);
        EXPECT_EQ(dataChanged.count(), c.changes ? 1 : 0);
        EXPECT_EQ(undo->count(), c.changes ? 1 : 0);
        if (c.changes) {
            undo->undo();
            EXPECT_EQ(blob->get_data(), c.before);
        }
    }
}

// An image object has a blob from the start, even with no picture, so callers can use
// get_encodedImage without a null check.
TEST_F(ImageObjectTest, newObjectHasAnEmptyBlob)
{
    EXPECT_TRUE(object->get_image().isNull());
    EXPECT_TRUE(object->isEmpty());
    EXPECT_FALSE(object->hasPngData());
    EXPECT_TRUE(object->pngData().isEmpty());
    Blob *blob = object->get_encodedImage();
    ASSERT_NE(blob, nullptr);
    // The blob must hang below the image object, which is the document's root here, or its changes
    // would not belong to this tree.
    EXPECT_EQ(blob->root(), object.get());
    EXPECT_EQ(object->get_dataPropertyInfo("encodedImage").metaTypeId, qMetaTypeId<Blob *>());

    // Documents make image objects by class name, as loading does.
    const auto made = std::dynamic_pointer_cast<ImageObject>(
        doc.construct(QStringLiteral("toolbox::qt::model::ImageObject")));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->get_encodedImage(), nullptr);
    EXPECT_TRUE(made->isEmpty());
}

TEST_F(ImageObjectTest, setImageStoresPngBytesAsOneUndoStep)
{
    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);
    QSignalSpy dataPropertyChanged(object.get(), &DataStore::dataPropertyChanged);

    object->set_image(red);

    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(imageChanged.count(), 2); // from the blob, then from the "image" announcement
    // The blob's change is announced by this object under the name "image" and not a second time
    // as "encodedImage". Argument 1 of the signal is the property name.
    ASSERT_EQ(dataPropertyChanged.count(), 1);
    EXPECT_EQ(dataPropertyChanged.at(0).at(1).toString(), "image");
    // Copies of a QImage that share their data have the same cache key, while a decoded image gets
    // a new one. Equal keys thus prove that the stored image itself was handed back.
    EXPECT_EQ(object->get_image().cacheKey(), red.cacheKey()); // cached, not decoded again
    EXPECT_EQ(object->pngData(), object->get_encodedImage()->get_data());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(object->pngData(), "PNG"));
    EXPECT_TRUE(samePixels(decoded, red));
    EXPECT_FALSE(object->isEmpty());
}

TEST_F(ImageObjectTest, settingTheCachedImageAgainDoesNothing)
{
    object->set_image(red);
    const QByteArray bytes = object->pngData();
    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);
    QSignalSpy modelChanged(object.get(), &DataStore::modelChanged);

    object->set_image(red);
    // The copy has another cache key, so a test by key alone would store it again. The blob would
    // count the equal bytes as a change, which is why the image object must notice the equality
    // itself.
    object->set_image(red.copy()); // equal pixels, other data

    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(imageChanged.count(), 0);
    EXPECT_EQ(modelChanged.count(), 0);
    EXPECT_EQ(object->pngData(), bytes);
}

TEST_F(ImageObjectTest, afterCompactTheSameImageIsStoredAgainAndReadsDecode)
{
    object->set_image(red);
    const QByteArray bytes = object->pngData();

    object->compact();
    const QImage decoded = object->get_image();
    // A different key with the same pixels shows that compact dropped the picture and that this
    // read decoded the bytes.
    EXPECT_NE(decoded.cacheKey(), red.cacheKey());
    EXPECT_TRUE(samePixels(decoded, red));

    // Compacts again because the read above may have put a decoded picture back in the cache.
    object->compact();
    object->set_image(red);
    // With no cached picture to compare with, the same image counts as a new store: a second undo
    // step, although the bytes come out equal.
    EXPECT_EQ(undo->count(), 2);
    EXPECT_EQ(object->pngData(), bytes);
}

TEST_F(ImageObjectTest, undoAndRedoBringTheBytesBackAndDropTheCache)
{
    object->set_image(red);
    object->set_image(blue);
    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);

    undo->undo();
    // Undo changes the blob alone, so imageChanged comes once here, against twice for set_image.
    EXPECT_EQ(imageChanged.count(), 1);
    EXPECT_TRUE(samePixels(object->get_image(), red));
    EXPECT_EQ(object->pngData(), object->get_encodedImage()->get_data());

    undo->redo();
    EXPECT_EQ(imageChanged.count(), 2);
    EXPECT_TRUE(samePixels(object->get_image(), blue));

    // The stack holds two steps, red and then blue. The first undo goes back to red, the second to
    // the empty object.
    undo->undo();
    undo->undo();
    EXPECT_TRUE(object->get_image().isNull());
    EXPECT_TRUE(object->isEmpty());
}

TEST_F(ImageObjectTest, constructorImageHasNoUndoStep)
{
    const auto withImage = std::make_shared<ImageObject>(&doc, red);
    // The store is registered after make_shared has returned, as the document works with a shared
    // pointer that does not exist yet inside the constructor.
    doc.registerStore(withImage);
    EXPECT_EQ(undo->count(), 0);
    // Storing the first image must not leave undo switched off for the edits that follow.
    EXPECT_TRUE(doc.isUndoEnabled());
    EXPECT_TRUE(samePixels(withImage->get_image(), red));
    EXPECT_TRUE(withImage->hasPngData());
}

TEST_F(ImageObjectTest, savesAndLoadsThePngBytesInItsBlob)
{
    object->set_image(red);
    const QVariantMap saved = object->serialize();
    // The decoded picture is not saved; the blob's bytes are the one stored form.
    EXPECT_EQ(saved.keys(), (QStringList { "encodedImage", "model_type" }));
    EXPECT_EQ(saved.value("model_type").toString(), "toolbox::qt::model::ImageObject");
    const QVariantMap inner = saved.value("encodedImage").toMap();
    EXPECT_EQ(inner.keys(), (QStringList { "data", "model_type" }));
    EXPECT_EQ(inner.value("data").toByteArray(), object->pngData());
    EXPECT_EQ(inner.value("model_type").toString(), "toolbox::qt::model::Blob");

    Blob *blob = object->get_encodedImage();
    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);
    object->deserialize(savedImageObject(pngOf(blue)), false);

    EXPECT_EQ(object->get_encodedImage(), blob); // filled in place
    EXPECT_EQ(imageChanged.count(), 1);
    // The single step is the earlier set_image. Calling deserialize on the store itself adds none.
    EXPECT_EQ(undo->count(), 1);
    EXPECT_TRUE(samePixels(object->get_image(), blue));
}

TEST_F(ImageObjectTest, loadingWithoutABlobKeepsAnEmptyOne)
{
    object->set_image(red);
    // The saved map has the key but no blob in it. The object must end up empty instead of keeping
    // red, and must still have a blob that set_image can fill.
    object->deserialize({ { "encodedImage", QVariant() } }, false);

    ASSERT_NE(object->get_encodedImage(), nullptr);
    EXPECT_TRUE(object->get_image().isNull());
    EXPECT_FALSE(object->hasPngData());
    object->set_image(blue);
    EXPECT_TRUE(samePixels(object->get_image(), blue));
}

TEST_F(ImageObjectTest, replacingTheBlobFollowsTheNewBytes)
{
    object->set_image(red);
    // Holds a share of the old blob, so that it outlives its replacement and can still be changed
    // below.
    const auto oldBlob = std::static_pointer_cast<Blob>(object->get_encodedImage()->asSmartPtr());
    const BlobPtr newBlob = create<Blob>(&doc);
    newBlob->set_data(pngOf(blue));
    // Stands for a foreign listener: when the image object lets go of the old blob, it may cut its
    // own connection but not this one.
    QSignalSpy oldBlobChanged(oldBlob.get(), &Blob::dataChanged);
    QSignalSpy encodedImageChanged(object.get(), &ImageObject::encodedImageChanged);

    object->set_dataProperty("encodedImage", variantFromStore(newBlob));
    EXPECT_EQ(encodedImageChanged.count(), 1);
    EXPECT_TRUE(samePixels(object->get_image(), blue));

    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);
    // The old blob no longer belongs to the object, so its changes must not be announced as
    // changes of the image.
    oldBlob->set_data(pngOf(red));
    EXPECT_EQ(imageChanged.count(), 0);
    EXPECT_EQ(oldBlobChanged.count(), 1); // other listeners of the old blob stay connected
    newBlob->set_data(pngOf(red));
    EXPECT_EQ(imageChanged.count(), 1);
    EXPECT_TRUE(samePixels(object->get_image(), red));
}

TEST_F(ImageObjectTest, listenersMayReadTheImageWhileItIsAnnounced)
{
    std::vector<QImage> seen;
    // Runs inside set_image, on the same thread. The new image must therefore be in place before
    // the first signal goes out, and get_image must not wait for anything that set_image still
    // holds.
    const auto read = [&] { seen.push_back(object->get_image()); };
    QObject::connect(object.get(), &ImageObject::imageChanged, read);
    QObject::connect(object.get(), &DataStore::dataPropertyChanged, read);
    QObject::connect(object.get(), &DataStore::modelChanged, read);

    object->set_image(red);
    ASSERT_EQ(seen.size(), 5u); // imageChanged and modelChanged twice, dataPropertyChanged
    for (const QImage &image : seen)
        EXPECT_TRUE(samePixels(image, red));

    seen.clear();
    object->set_image(blue);
    undo->undo();
    ASSERT_FALSE(seen.empty());
    // The reads made while blue was stored are in the list too, so the check is on the last one,
    // made during the undo.
    EXPECT_TRUE(samePixels(seen.back(), red));
}

TEST_F(ImageObjectTest, compactWhileStoringReturnsAtOnceAndKeepsTheNewImage)
{
    // Starts as deferred, a value that cannot pass the check below, so the test also fails if the
    // handler never runs.
    std::future_status compacted = std::future_status::deferred;
    QObject::connect(object->get_encodedImage(), &DataStore::dataPropertyChanged, [&] {
        // The blob signals in the middle of set_image, and compact has to come from another thread
        // at that moment. A ready future means that it did not wait for set_image to end.
        auto other = std::async(std::launch::async, [&] { object->compact(); });
        compacted = other.wait_for(std::chrono::seconds(10));
    });

    object->set_image(red);

    EXPECT_EQ(compacted, std::future_status::ready);
    // The same key shows that the compact in between did not throw away the image being stored.
    EXPECT_EQ(object->get_image().cacheKey(), red.cacheKey());
}

// The state an object is in before it is cleared: never filled, filled with the picture cached, or
// filled with the bytes alone.
struct ClearCase
{
    const char *name;
    bool storeFirst;
    bool compactFirst;
};

// GoogleTest finds this by argument lookup and prints the row's name in failures; without it the
// struct would be shown as raw bytes.
void PrintTo(const ClearCase &c, std::ostream *out) { *out << c.name; }

class ImageClearTest : public ImageObjectTest, public ::testing::WithParamInterface<ClearCase>
{
};

TEST_P(ImageClearTest, aNullImageClearsTheBytes)
{
    if (GetParam().storeFirst)
        object->set_image(red);
    if (GetParam().compactFirst)
        object->compact();
    const int steps = undo->count();
    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);

    // In the compacted case no picture is cached but the bytes are still there, so a null image
    // must not be taken for "same as the cache" and skipped.
    object->set_image(QImage());

    EXPECT_TRUE(object->isEmpty());
    EXPECT_TRUE(object->get_image().isNull());
    EXPECT_TRUE(object->get_encodedImage()->get_data().isEmpty());
    // Clearing an object that is already empty must leave no undo step and no signal.
    if (!GetParam().storeFirst) {
        EXPECT_EQ(undo->count(), steps);
        EXPECT_EQ(imageChanged.count(), 0);
        return;
    }
    EXPECT_EQ(undo->count(), steps + 1);
    EXPECT_EQ(imageChanged.count(), 2);
    undo->undo();
    EXPECT_TRUE(samePixels(object->get_image(), red));
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Clear, ImageClearTest,
    ::testing::Values(ClearCase { "empty", false, false }, ClearCase { "cached", true, false },
        ClearCase { "compacted", true, true }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ImageObjectTest, failedEncodingKeepsTheOldImageAndReportsAnError)
{
    object->set_image(red);
    const QByteArray bytes = object->pngData();
    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);

    // PNG writers refuse widths over a million pixels.
    QImage tooWide(1000001, 1, QImage::Format_Mono);
    // At one bit a pixel the row takes 125,004 bytes, so an image too wide for PNG still costs
    // little memory.
    tooWide.fill(1);
    object->set_image(tooWide);

    // Encoding must be done before anything is changed: a failure leaves cache, bytes, blob and
    // undo stack as they were.
    EXPECT_EQ(object->get_image().cacheKey(), red.cacheKey());
    EXPECT_EQ(object->pngData(), bytes);
    EXPECT_EQ(object->get_encodedImage()->get_data(), bytes);
    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(imageChanged.count(), 0);
    ASSERT_EQ(reportedEvents().size(), 1u);
    EXPECT_EQ(reportedEvents()[0].flags, toolbox::error::event::kError);
    EXPECT_EQ(reportedEvents()[0].message, "The image could not be stored.");
    EXPECT_NE(reportedEvents()[0].details.find("1000001 x 1"), std::string::npos);
}

// A large image may be encoded on another thread and stored afterwards: the same bytes and
// the same single undo step as set_image; bytes that failed to encode keep the old image.
TEST_F(ImageObjectTest, imagesEncodedBeforehandStoreLikeSetImage)
{
    // encodePng is static and works on the image alone, so it can run away from the thread that
    // owns the document.
    const QByteArray blueBytes
        = std::async(std::launch::async, [this] { return ImageObject::encodePng(blue); }).get();
    EXPECT_EQ(blueBytes, pngOf(blue));
    // Empty bytes are the answer for a null image and also the sign of a failed encoding;
    // storeEncoded tells the two apart by the image it is given.
    EXPECT_TRUE(ImageObject::encodePng(QImage()).isEmpty());

    QSignalSpy imageChanged(object.get(), &ImageObject::imageChanged);
    object->storeEncoded(blue, blueBytes);
    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(imageChanged.count(), 2);
    EXPECT_EQ(object->get_image().cacheKey(), blue.cacheKey());
    EXPECT_EQ(object->get_encodedImage()->get_data(), blueBytes);

    object->storeEncoded(blue, blueBytes); // unchanged
    object->storeEncoded(red, QByteArray()); // "failed to encode"
    // Neither call added a step: the first found the same image, the second had nothing to store.
    // Only the second reports an error.
    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(object->pngData(), blueBytes);
    ASSERT_EQ(reportedEvents().size(), 1u);
    EXPECT_EQ(reportedEvents()[0].message, "The image could not be stored.");

    // This constructor takes bytes that are already encoded and keeps the image as the cached
    // picture, again without an undo step.
    const auto made = std::make_shared<ImageObject>(&doc, red, pngOf(red));
    doc.registerStore(made);
    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(made->pngData(), pngOf(red));
    EXPECT_EQ(made->get_image().cacheKey(), red.cacheKey());
}

// Both efforts give PNG files of the same pixels: an image with transparency keeps it, an
// opaque one is written without an alpha channel, and the fast form writes an image of greys
// only (antialiased line art, a blank canvas) as a grey PNG; line art in the fast form stays
// small. The pictures run from long runs of one value (a canvas larger than zlib's window) to
// noise with none, in every form the fast PNG is written in.
TEST_F(ImageObjectTest, fastEncodingKeepsEveryPixel)
{
    QImage opaque(40, 30, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    for (int x = 0; x < 40; ++x)
        opaque.setPixel(x, 7, qRgb(x * 6, 255 - x * 6, 3));
    QImage greys(40, 30, QImage::Format_RGB32);
    greys.fill(Qt::white);
    {
        // The block ends the painter before the image is copied and encoded. Pen and paper are
        // both grey, so the antialiased edge pixels have equal channels too.
        QPainter painter(&greys);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(30, 30, 30), 1.5));
        painter.drawLine(QLineF(2.3, 3.1, 37.6, 26.8));
    }
    QImage almostGreys = greys; // one coloured pixel in the last place looked at
    // Blue is off by one in pixel (39, 29), the last of 40 x 30, so a grey check that stops early
    // or allows a tolerance would lose the colour.
    almostGreys.setPixel(39, 29, qRgb(200, 200, 201));
    QImage premultiplied(red.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // 600 x 400 gives 240,000 bytes even at one byte a pixel, well beyond zlib's window of 32,768,
    // so matches have to carry on past it.
    QImage canvas(600, 400, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QImage column(1, 50, QImage::Format_RGB32);
    // With one pixel in a row there is no left neighbour to predict from, and blue jumps between
    // 255 and 0 from row to row.
    for (int y = 0; y < 50; ++y)
        column.setPixel(0, y, qRgb(y * 5, 250 - y * 5, y % 2 ? 255 : 0));
    struct Case
    {
        const char *what;
        QImage image;
        bool fastIsGrey;
    };
    const Case cases[] = { { "blue", blue, false }, { "colours on white", opaque, false },
        { "grey line art", greys, true }, { "one coloured pixel", almostGreys, false },
        { "transparency", premultiplied, false }, { "blank canvas", canvas, true },
        { "one pixel wide", column, false },
        { "grey noise", noise(61, 47, QImage::Format_Grayscale8), true },
        { "colour noise", noise(61, 47, QImage::Format_RGB32), false },
        { "noise with alpha", noise(61, 47, QImage::Format_ARGB32), false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto effort :
            { ImageObject::ePngEffort::Compact, ImageObject::ePngEffort::Fast }) {
            const QByteArray bytes = ImageObject::encodePng(c.image, effort);
            const QImage decoded = QImage::fromData(bytes, "PNG");
            EXPECT_TRUE(samePixels(decoded, c.image));
            // Judged by the format and not by the pixels: a source without an alpha channel must
            // not gain one.
            EXPECT_EQ(decoded.hasAlphaChannel(), c.image.hasAlphaChannel());
            if (effort == ImageObject::ePngEffort::Fast) {
                EXPECT_EQ(decoded.format() == QImage::Format_Grayscale8, c.fastIsGrey);
            }
        }
    }
    EXPECT_TRUE(ImageObject::encodePng(QImage(), ImageObject::ePngEffort::Fast).isEmpty());

    QImage drawing(800, 600, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    // Six black lines across the full width, at y = 50, 150 and so on to 550.
    for (int y = 50; y < 600; y += 100)
        for (int x = 0; x < 800; ++x)
            drawing.setPixel(x, y, qRgb(0, 0, 0));
    // As grey the drawing has 480,000 bytes, so the limit asks for a ratio of at least 120 to 1.
    EXPECT_LT(ImageObject::encodePng(drawing, ImageObject::ePngEffort::Fast).size(), 4000);
}

// Export jobs and the texture loader read images on pool threads while the GUI thread stores,
// undoes, redoes and loads. Every read must give one of the stored images, whole.
TEST_F(ImageObjectTest, poolReadersOnlySeeImagesThatWereStored)
{
    // Sizes run from 40 x 30 to 55 x 40 with no two alike, which lets a reader find the image it
    // should compare with.
    std::vector<QImage> images;
    for (int i = 0; i < 6; ++i)
        images.push_back(makeImage(40 + 3 * i, 30 + 2 * i, qRgb(40 * i, 255 - 40 * i, 7 * i)));
    const QVariantMap loads[]
        = { savedImageObject(pngOf(images[4])), savedImageObject(pngOf(images[5])) };
    {
        // The first image is not undoable, so undo never goes back to no image.
        const auto quiet = doc.silencer();
        // Done in a block of its own so that undo is on again for the stores below, and before the
        // readers start, so that they never meet an empty object.
        object->set_image(images[0]);
    }

    constexpr int kReaders = 4;
    std::atomic<int> started { 0 };
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            ++started;
            // Runs until told to stop, but for at least 50 reads, so the total checked at the end
            // is reached even if the edits finish first.
            for (int n = 0; !stop || n < 50; ++n) {
                const QImage seen = object->get_image();
                const auto match = std::find_if(images.begin(), images.end(),
                    [&](const QImage &i) { return i.size() == seen.size(); });
                // The size picks the candidate and the pixels confirm it, so a picture mixed from
                // two stores counts as wrong. Mismatches are counted here and checked after the
                // join.
                if (seen.isNull() || match == images.end() || !samePixels(seen, *match))
                    ++wrong;
                // Readers drop the cache on every fifth turn, shifted by their number, so that
                // decoding and cached reads both run against the edits.
                if ((n + r) % 5 == 0)
                    object->compact();
                ++reads;
            }
        });
    }
    // Waits until all readers run, so that the edits overlap with reads.
    while (started < kReaders)
        std::this_thread::yield();

    for (int round = 0; round < 300; ++round) {
        // Six rounds make a cycle: store images[1], store images[2], undo to the first, redo to
        // the second, load saved bytes, compact.
        switch (round % 6) {
        case 0:
        case 1:
            object->set_image(images[1 + round % 3]);
            break;
        case 2:
            undo->undo();
            break;
        case 3:
            undo->redo();
            break;
        case 4:
            object->deserialize(loads[round % 2], false);
            break;
        case 5:
            object->compact();
            break;
        }
    }
    stop = true;
    // Joined before the counters are read and before the images that the threads refer to go away.
    for (std::thread &reader : readers)
        reader.join();

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(reads.load(), kReaders * 50);
}
