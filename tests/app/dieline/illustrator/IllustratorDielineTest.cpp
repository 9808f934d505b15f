/*
 * Checks how item data received as protobuf messages becomes images, colours and model elements.
 * BitmapTest and TintTest call the two converters directly, with no document. The other tests go
 * through CreateElementTest::build, which wraps a ResponseItemData in a Bottle, hands it to an
 * IllustratorDieline and returns the ElementResult, holding either a store or an error. Tables of
 * cases cover the bitmaps, failure statuses and names; single tests cover a full answer and sparse
 * ones. The skip checks count lines in the process's log, so they compare counts taken before and
 * after the call.
 */
#include "app/dieline/illustrator/IllustratorDieline.h"
#include "app/common/Result.h"
#include "app/dieline/illustrator/BitmapImage.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/messages.pb.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/ImageObject.h"

#include <gtest/gtest.h>

#include <QUndoStack>

using namespace app::dieline;
using namespace app::dieline::illustrator;
using quorvelProtocol::Bitmap;
using quorvelProtocol::ResponseItemData;

namespace {

const DielineId kId(QStringLiteral("illustrator:///&id=1"));

// The sizes and the data are set independently and not checked against each other, which lets the
// table describe messages whose data is too short, too long or absent for the size they claim.
Bitmap bitmap(unsigned width, unsigned height, unsigned channels, const QByteArray &data)
{
    Bitmap result;
    result.set_width(width);
    result.set_height(height);
    result.set_channels(channels);
    result.set_data(data.toStdString());
    return result;
}

// One received bitmap and the image it gives: its size and format and the colours of its
// pixels row by row, or nothing when it is skipped.
struct BitmapCase
{
    const char *what;
    unsigned width;
    unsigned height;
    unsigned channels;
    QByteArray data;
    QImage::Format format; // Format_Invalid: skipped
    // Compared with QImage::pixel, which gives a QRgb whatever the format, so a grey byte such as
    // 0x80 is listed as qRgb(128, 128, 128).
    std::vector<QRgb> pixels;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const BitmapCase &c, std::ostream *out) { *out << c.what; }

class BitmapTest : public ::testing::TestWithParam<BitmapCase>
{
};

TEST_P(BitmapTest, copiesRowsOrSkipsWithALogLine)
{
    const BitmapCase &row = GetParam();
    // Earlier cases in the same process may have logged skips too, so only the difference from
    // this count says anything about the present case.
    const int skippedBefore = qv::test::logLinesWith(QStringLiteral("skipped"));
    QImage image;
    {
        // The message goes before the image is used: the pixels must be a copy.
        const Bitmap received = bitmap(row.width, row.height, row.channels, row.data);
        image = imageFromBitmap(received);
    }
    // A skipped bitmap must give a null image and exactly one more log line; more than one would
    // fail as well.
    if (row.format == QImage::Format_Invalid) {
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(qv::test::logLinesWith(QStringLiteral("skipped")), skippedBefore + 1);
        // A skipped case has no pixels to compare, and its width and height may be values no image
        // could have.
        return;
    }
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qv::test::logLinesWith(QStringLiteral("skipped")), skippedBefore);
    EXPECT_EQ(image.format(), row.format);
    // The sizes are asserted rather than expected, because the loops below take their bounds from
    // the image.
    ASSERT_EQ(image.width(), int(row.width));
    ASSERT_EQ(image.height(), int(row.height));
    std::vector<QRgb> pixels;
    // Rows are the outer loop so that the pixels come in the order in which the table lists them.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(image.pixel(x, y));
    }
    EXPECT_EQ(pixels, row.pixels);
}

// With two channels, pixels are expected from the first bytes of each row, not from every second
// byte: row 10 20 30 40 gives 16 and 32, and the next row starts at byte 4 with 0x50, giving 80
// and 96. "short data" is one byte under the 2 * 2 * 3 = 12 needed. In "huge size tiny data" the
// product of sizes and channels would wrap to 3 in 32-bit arithmetic, which 16 bytes would seem to
// cover, so the size check must not overflow.
INSTANTIATE_TEST_SUITE_P(Bitmaps, BitmapTest,
    ::testing::Values(BitmapCase { "red then green", 2, 1, 3, QByteArray::fromHex("FF000000FF00"),
                          QImage::Format_RGB888, { qRgb(255, 0, 0), qRgb(0, 255, 0) } },
        // Three-byte rows: the image pads its own rows, the message does not.
        BitmapCase { "odd rows", 1, 2, 3, QByteArray::fromHex("0102030A0B0C"),
            QImage::Format_RGB888, { qRgb(1, 2, 3), qRgb(10, 11, 12) } },
        BitmapCase { "grey foil", 3, 1, 1, QByteArray::fromHex("00807F"), QImage::Format_Grayscale8,
            { qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(127, 127, 127) } },
        BitmapCase { "two channels from row start", 2, 2, 2,
            QByteArray::fromHex("10203040"
                                "50607080"),
            QImage::Format_Grayscale8,
            { qRgb(16, 16, 16), qRgb(32, 32, 32), qRgb(80, 80, 80), qRgb(96, 96, 96) } },
        BitmapCase { "longer data is fine", 1, 1, 1, QByteArray::fromHex("FF00"),
            QImage::Format_Grayscale8, { qRgb(255, 255, 255) } },
        BitmapCase { "short data", 2, 2, 3, QByteArray(11, '\x01'), QImage::Format_Invalid, {} },
        BitmapCase { "huge size tiny data", 0xffffffffu, 0xffffffffu, 3, QByteArray(16, '\0'),
            QImage::Format_Invalid, {} },
        BitmapCase { "zero width", 0, 4, 3, QByteArray(), QImage::Format_Invalid, {} },
        BitmapCase { "zero channels", 2, 2, 0, QByteArray(4, '\0'), QImage::Format_Invalid, {} }),
    qv::test::NameFromWhat());

TEST(TintTest, isOpaqueAndClampsComponents)
{
    quorvelProtocol::Vec3i tint;
    tint.set_x(255);
    tint.set_y(215);
    tint.set_z(0);
    EXPECT_EQ(colourFromTint(tint), QColor(255, 215, 0, 255));
    tint.set_x(300);
    // The largest unsigned value must clamp to 255. Turned into a signed int before clamping, it
    // would be -1 and end up as 0.
    tint.set_z(0xffffffffu);
    EXPECT_EQ(colourFromTint(tint), QColor(255, 215, 255, 255));
}

class CreateElementTest : public ::testing::Test
{
protected:
    // The comma expression registers the model types while the document's argument is evaluated,
    // hence before the document is constructed.
    CreateElementTest()
        : document(
            (app::model::registerModelTypes(), toolbox::qt::model::UndoStackPtr(new QUndoStack)))
    { }

    // Passing no element stands for a pull without an existing element to take values from. The
    // IllustratorDieline is local, so callers inspect the result after it is gone.
    ElementResult build(const ResponseItemData &item, app::model::QuorvelElement *element = nullptr)
    {
        auto bottle = std::make_shared<quorvelProtocol::Bottle>();
        *bottle->mutable_response()->mutable_itemdata() = item;
        IllustratorDieline dieline(kId, bottle);
        // Tests may add to the document before calling, so the undo stack is compared with its
        // count at this point rather than with zero.
        const int steps = document.undoStack()->count();
        ElementResult result = dieline.createElement(&document, element);
        EXPECT_EQ(document.undoStack()->count(), steps) << "nothing is recorded for undo";
        return result;
    }

    // Only the names and the status are set. Dieline, bitmaps and tint stay unset, so a test adds
    // just the parts it is about.
    static ResponseItemData okItem(const std::string &name = "Box.ai")
    {
        ResponseItemData item;
        item.set_name(name);
        item.set_fullname("/Users/me/" + name);
        item.set_status(quorvelProtocol::OK);
        return item;
    }

    // A missing image object and one holding no image both come back as a null QImage, so the
    // tests need not tell them apart.
    static QImage imageOf(const toolbox::qt::model::ImageObjectPtr &store)
    {
        return store ? store->get_image() : QImage();
    }

    app::model::QuorvelDocument document;
};

struct StatusCase
{
    const char *what;
    quorvelProtocol::eIlustratorStatus status;
    int code;
    const char *description;
};

void PrintTo(const StatusCase &c, std::ostream *out) { *out << c.what; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from CreateElementTest.
class StatusTest : public CreateElementTest, public ::testing::WithParamInterface<StatusCase>
{
};

// The item is complete apart from its status, so the missing store can only be due to the status.
TEST_P(StatusTest, aFailureStatusGivesNoStoreButItsResult)
{
    ResponseItemData item = okItem();
    item.set_status(GetParam().status);
    const ElementResult result = build(item);
    EXPECT_FALSE(result.store);
    ASSERT_TRUE(result.error);
    EXPECT_FALSE(result.error->ok());
    EXPECT_EQ(result.error->code(), GetParam().code);
    EXPECT_EQ(result.error->title(), QStringLiteral("No die-drawing found"));
    EXPECT_EQ(result.error->description(), QString::fromUtf8(GetParam().description));
    EXPECT_EQ(result.error->url(),
        QStringLiteral("https://www.quillbarrow.com/quorvel/tutorials/mistakes/empty-layout/"));
    // The cast relies on eStatusError and the protocol's enum numbering the failures alike;
    // renumbering one of them makes this comparison fail.
    EXPECT_TRUE(*result.error == *statusErrorResult(static_cast<eStatusError>(GetParam().status)));
}

// The first failure has code 0, so a zero code does not mean success; ok() has to be asked.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTest,
    ::testing::Values(StatusCase { "no document", quorvelProtocol::NoDocument, 0,
                          "There is no document in Illustrator" },
        StatusCase { "no layer", quorvelProtocol::NoLayer, 1,
            "There is no Quorvel layer in the Illustrator document" },
        StatusCase { "no layout", quorvelProtocol::NoLayout, 2,
            "There is no path in the Illustrator layer for Quorvel" }),
    qv::test::NameFromWhat());

struct NameCase
{
    const char *what;
    const char *documentName;
    const char *elementName;
};

void PrintTo(const NameCase &c, std::ostream *out) { *out << c.what; }

class NameTest : public CreateElementTest, public ::testing::WithParamInterface<NameCase>
{
};

// The build gets no element, so an untitled document leaves the store with "No name". With an
// element given, its own name stays instead, as a later test shows with "Mailer".
TEST_P(NameTest, namesTheStoreAfterTheDocumentUnlessUntitled)
{
    const ElementResult result = build(okItem(GetParam().documentName));
    ASSERT_TRUE(result.store);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.store->get_name(), QString::fromUtf8(GetParam().elementName));
}

// The name is taken after the last folder and up to the first point: "Box.v2.ai" gives "Box", not
// "Box.v2". "Untitled" is recognised at the start in either case, whatever number or extension
// follows.
INSTANTIATE_TEST_SUITE_P(Names, NameTest,
    ::testing::Values(NameCase { "named", "Box.ai", "Box" },
        NameCase { "untitled", "Untitled-1", "No name" },
        NameCase { "untitled in capitals", "UNTITLED 3.ai", "No name" },
        NameCase { "first point ends the name", "Box.v2.ai", "Box" },
        NameCase { "folders dropped", "/Volumes/Work/Faltschachtel.ai", "Faltschachtel" },
        NameCase { "no name", "", "No name" }),
    qv::test::NameFromWhat());

TEST_F(CreateElementTest, storesTheDielineArtworkMasksAndTintOnTheirSides)
{
    ResponseItemData item = okItem();
    quorvelProtocol::Dieline *dieline = item.mutable_dieline();
    // Left and bottom are left at protobuf's default of 0, so the expected width is 200 - 0 and
    // the height 100 - 0.
    dieline->mutable_frame()->set_right(200);
    dieline->mutable_frame()->set_top(100);
    quorvelProtocol::Segment *segment = dieline->add_cuts()->add_segments();
    segment->mutable_v3()->set_x(200);
    quorvelProtocol::Fold *fold = dieline->add_folds();
    // One string carries both angle and name: "-90 Lid" must come out as angle -90 and name "Lid".
    fold->set_name("-90 Lid");
    fold->add_segments()->mutable_v3()->set_y(100);
    *item.mutable_frontrgb() = bitmap(2, 1, 3, QByteArray::fromHex("FF000000FF00"));
    *item.mutable_frontfoil() = bitmap(2, 1, 1, QByteArray::fromHex("00FF"));
    *item.mutable_backrgb() = bitmap(1, 1, 3, QByteArray::fromHex("0000FF"));
    // The message has a single tint for both sides, so front and back are checked for the same
    // colour below.
    item.mutable_foiltint()->set_x(255);
    item.mutable_foiltint()->set_y(215);
    item.mutable_foiltint()->set_z(0);

    const ElementResult result = build(item);
    ASSERT_TRUE(result.store);
    const auto drawing = result.store->dieline()->dieline();
    EXPECT_EQ(drawing->width, 200.0);
    EXPECT_EQ(drawing->height, 100.0);
    ASSERT_EQ(drawing->cuts.size(), 1u);
    ASSERT_EQ(drawing->folds.size(), 1u);
    EXPECT_EQ(drawing->folds[0].angle, -90.0);
    EXPECT_EQ(drawing->folds[0].name, "Lid");

    const auto front = result.store->materialFront();
    const auto back = result.store->materialBack();
    const QImage rgb = imageOf(front->rgbImage());
    ASSERT_EQ(rgb.size(), QSize(2, 1));
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(rgb.pixel(1, 0), qRgb(0, 255, 0));
    const QImage foil = imageOf(front->foilMask());
    ASSERT_EQ(foil.size(), QSize(2, 1));
    EXPECT_TRUE(foil.isGrayscale());
    EXPECT_EQ(foil.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(imageOf(back->rgbImage()).pixel(0, 0), qRgb(0, 0, 255));
    // No back foil was put into the item, so the front's mask must not show up on the back.
    EXPECT_TRUE(imageOf(back->foilMask()).isNull());
    EXPECT_EQ(front->get_foilTint(), QColor(255, 215, 0, 255));
    EXPECT_EQ(back->get_foilTint(), QColor(255, 215, 0, 255));
}

TEST_F(CreateElementTest, whatTheAnswerLacksStaysAsTheStoreWasMade)
{
    // The element's tints are taken over; a bitmap too short to use is left out.
    const auto element = app::model::createQuorvelElement(&document);
    // Only the front tint is changed; the back keeps the white it was created with, which shows
    // that each side is taken over separately.
    element->materialFront()->set_foilTint(QColor(10, 20, 30));
    element->set_name(QStringLiteral("Mailer"));
    // An untitled name keeps the element's own. The bitmap added next claims 4 * 4 * 3 = 48 bytes
    // but carries 5, and it must not make the whole build fail.
    ResponseItemData item = okItem("Untitled-2");
    *item.mutable_frontrgb() = bitmap(4, 4, 3, QByteArray(5, '\0'));

    const ElementResult result = build(item, element.get());
    ASSERT_TRUE(result.store);
    EXPECT_EQ(result.store->get_name(), QStringLiteral("Mailer"));
    EXPECT_TRUE(imageOf(result.store->materialFront()->rgbImage()).isNull());
    EXPECT_EQ(result.store->materialFront()->get_foilTint(), QColor(10, 20, 30));
    EXPECT_EQ(result.store->materialBack()->get_foilTint(), QColor(Qt::white));
    // An answer without a dieline leaves an empty drawing, equal to a default-constructed one.
    EXPECT_EQ(*result.store->dieline()->dieline(), quorvel::DieDrawing());
}

TEST_F(CreateElementTest, aTintWithoutBitmapsStillColoursBothSides)
{
    ResponseItemData item = okItem();
    // Out of range on purpose: 1000 must be clamped to 255 on this path too, while 0 and 128 pass
    // unchanged.
    item.mutable_foiltint()->set_x(1000);
    item.mutable_foiltint()->set_y(0);
    item.mutable_foiltint()->set_z(128);
    const ElementResult result = build(item);
    ASSERT_TRUE(result.store);
    EXPECT_EQ(result.store->materialFront()->get_foilTint(), QColor(255, 0, 128));
    EXPECT_EQ(result.store->materialBack()->get_foilTint(), QColor(255, 0, 128));
    EXPECT_TRUE(imageOf(result.store->materialFront()->rgbImage()).isNull());
}

} // namespace
