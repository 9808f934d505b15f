/*
 * Checks how pull and push requests are filled from a dieline identifier, the stored settings and
 * an element, with no connection involved. The fixture supplies a document with one element and
 * clears the render settings around each test, so that a test sees defaults except where it sets a
 * value. The pull's render parameters are checked by a table of cases; separate tests cover the
 * document's name and the contents of a push.
 */
#include "app/dieline/illustrator/LinkRequests.h"
#include "app/common/Settings.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/messages.pb.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QUndoStack>

using namespace app::dieline;
using namespace app::dieline::illustrator;

namespace {

// A setting used by a case below has to be listed here, or its value would leak into the tests
// that follow.
const char *const kRenderKeys[] = { "HighQualityArtworkByDefault", "HighQualityDPI",
    "LowQualityDPI", "IllustratorSafeMode", "MaxArtworkResolution", "HighQualityAntialiasing",
    "LowQualityAntialiasing", "QuorvelLayerName" };

void clearRenderSettings()
{
    for (const char *key : kRenderKeys)
        app::settings()->removeValue(QString::fromLatin1(key));
}

// Clears the settings both before and after a test, so neither leftovers from elsewhere nor its
// own values have an effect.
class RequestTest : public ::testing::Test
{
protected:
    // The comma operator registers the model types before the document is built, and the document
    // is declared first because the element is created from it.
    RequestTest()
        : document(
            (app::model::registerModelTypes(), toolbox::qt::model::UndoStackPtr(new QUndoStack)))
        , element(app::model::createQuorvelElement(&document))
    {
        clearRenderSettings();
    }
    ~RequestTest() override { clearRenderSettings(); }

    app::model::QuorvelDocument document;
    std::shared_ptr<app::model::QuorvelElement> element;
};

// The pull's request under some settings, for a new element or the fixture's element.
struct PullCase
{
    const char *what;
    QVariantMap settings;
    // When false, a null element is passed, and the next two fields have no influence on the
    // request.
    bool forElement;
    bool elementHighQuality;
    bool elementBackside;
    // True for a new element; otherwise it follows the element's own backside flag.
    bool needBackside;
    // Kept within 72 to 600: 1200 becomes 600 and 10 becomes 72, while 150 passes, even stored as
    // text. Text that is no number gives the default, 300 for high quality.
    unsigned dpi;
    // 8192, or 1024 in safe mode.
    unsigned sliceSize;
    // Kept within 512 to 16384: 100 becomes 512 and 20000 becomes 16384. Without a setting it is
    // 8192.
    unsigned maxSize;
    // Comes from the antialiasing setting of the quality in use, and is on when that is not set.
    bool antialiasing;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PullCase; failures then show the case's name.
void PrintTo(const PullCase &c, std::ostream *out) { *out << c.what; }

// RequestTest is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class PullRequestTest : public RequestTest, public ::testing::WithParamInterface<PullCase>
{
};

TEST_P(PullRequestTest, takesRenderParametersFromSettingsAndElement)
{
    const PullCase &row = GetParam();
    // The settings are read while the request is filled, so they have to be stored before that
    // call.
    for (auto it = row.settings.begin(); it != row.settings.end(); ++it)
        app::settings()->set(it.key(), it.value());
    element->set_highQualityArtwork(row.elementHighQuality);
    element->set_backside(row.elementBackside);

    quorvelProtocol::RequestItemData request;
    fillItemDataRequest(request, makeDielineId(eProviderType::Illustrator, { { "id", "4" } }),
        row.forElement ? element.get() : nullptr);
    // Holds only if every required field of the message, nested ones included, has been set.
    EXPECT_TRUE(request.IsInitialized());
    // An identifier without a "document" part gives an empty document name here, whereas a push
    // leaves the whole id out.
    EXPECT_EQ(request.itemid().documentid(), "");
    EXPECT_EQ(request.needbackside(), row.needBackside);
    EXPECT_EQ(request.render().dpi(), row.dpi);
    EXPECT_EQ(request.render().slicesize(), row.sliceSize);
    EXPECT_EQ(request.render().maxsize(), row.maxSize);
    EXPECT_EQ(request.render().antialiasing(), row.antialiasing);
    ASSERT_TRUE(request.has_markers());
    // With the layer setting cleared, the default name is used, and the back layer's name is the
    // same with " Back" added.
    EXPECT_EQ(request.markers().quorvellayer(), "Quorvel");
    EXPECT_EQ(request.markers().backsidelayer(), "Quorvel Back");
}

// An existing element's quality flag wins over HighQualityArtworkByDefault in both directions: a
// low quality element gets 72 dpi although the default is high, and a high quality one gets its
// 450 with the default unset. The first value also names the test, so it must be unique.
INSTANTIATE_TEST_SUITE_P(Settings, PullRequestTest,
    ::testing::Values(
        PullCase { "new element defaults", {}, false, false, false, true, 72, 8192, 8192, true },
        PullCase { "high quality by default", { { "HighQualityArtworkByDefault", true } }, false,
            false, false, true, 300, 8192, 8192, true },
        PullCase { "high dpi 1200",
            { { "HighQualityArtworkByDefault", true }, { "HighQualityDPI", 1200 } }, false, false,
            false, true, 600, 8192, 8192, true },
        PullCase { "low dpi 10", { { "LowQualityDPI", 10 } }, false, false, false, true, 72, 8192,
            8192, true },
        PullCase { "low dpi 150", { { "LowQualityDPI", "150" } }, false, false, false, true, 150,
            8192, 8192, true },
        PullCase { "dpi not a number",
            { { "HighQualityArtworkByDefault", true }, { "HighQualityDPI", "fine" } }, false, false,
            false, true, 300, 8192, 8192, true },
        PullCase { "max 100", { { "MaxArtworkResolution", 100 } }, false, false, false, true, 72,
            8192, 512, true },
        PullCase { "max 20000", { { "MaxArtworkResolution", 20000 } }, false, false, false, true,
            72, 8192, 16384, true },
        PullCase { "safe mode", { { "IllustratorSafeMode", true } }, false, false, false, true, 72,
            1024, 8192, true },
        PullCase { "low antialiasing off", { { "LowQualityAntialiasing", false } }, false, false,
            false, true, 72, 8192, 8192, false },
        PullCase { "element high quality",
            { { "HighQualityAntialiasing", false }, { "HighQualityDPI", 450 } }, true, true, true,
            true, 450, 8192, 8192, false },
        PullCase { "element low quality overrides default",
            { { "HighQualityArtworkByDefault", true } }, true, false, true, true, 72, 8192, 8192,
            true },
        PullCase {
            "element without backside", {}, true, false, false, false, 72, 8192, 8192, true }),
    qv::test::NameFromWhat());

// The name holds a blank, which must survive the trip through the identifier unescaped.
TEST_F(RequestTest, aDocumentItemNamesTheDocument)
{
    quorvelProtocol::RequestItemData pull;
    fillItemDataRequest(pull,
        makeDielineId(eProviderType::Illustrator, { { "id", "4" }, { "document", "Box 1.ai" } }),
        nullptr);
    EXPECT_EQ(pull.itemid().documentid(), "Box 1.ai");

    quorvelProtocol::RequestMakeLayout push;
    fillMakeLayoutRequest(push,
        makeDielineId(eProviderType::Illustrator, { { "id", "4" }, { "document", "Box 1.ai" } }),
        *element);
    ASSERT_TRUE(push.has_id());
    EXPECT_EQ(push.id().documentid(), "Box 1.ai");
}

TEST_F(RequestTest, aPushCarriesTheElementsDielineNameAndBackside)
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    drawing->width = 595;
    drawing->height = 842;
    // One cut with one segment of four points; the middle two repeat the ends.
    drawing->cuts = { { { { 0, 0 }, { 0, 0 }, { 595, 0 }, { 595, 0 } } } };
    // The number and the name are separate here and are sent joined, as "90 Lid".
    drawing->folds
        = { quorvel::Fold { 90, "Lid", "", { { { 0, 10 }, { 0, 10 }, { 5, 10 }, { 5, 10 } } } } };
    element->dieline()->setDieline(drawing);
    // The blanks around the name are there to be trimmed: "Art" is sent.
    element->set_overrideFrontLayer(QStringLiteral(" Art "));
    // Confirms the name a fresh element has, which the request is expected to carry.
    ASSERT_EQ(element->get_name(), QStringLiteral("No name"));

    for (const bool backside : { true, false }) {
        element->set_backside(backside);
        quorvelProtocol::RequestMakeLayout request;
        fillMakeLayoutRequest(
            request, makeDielineId(eProviderType::Illustrator, { { "id", "4" } }), *element);
        EXPECT_TRUE(request.IsInitialized());
        // The identifier has no "document" part, so the id is left unset, not sent empty.
        EXPECT_FALSE(request.has_id());
        EXPECT_EQ(request.name(), "No name");
        EXPECT_EQ(request.units(), "cm");
        EXPECT_EQ(request.makebackside(), backside);
        EXPECT_EQ(request.dieline().frame().left(), 0.0);
        // The frame has its origin at the bottom left, so the drawing's height of 842 becomes the
        // top and its width of 595 the right edge.
        EXPECT_EQ(request.dieline().frame().top(), 842.0);
        EXPECT_EQ(request.dieline().frame().right(), 595.0);
        EXPECT_EQ(request.dieline().frame().bottom(), 0.0);
        EXPECT_EQ(request.dieline().cuts_size(), 1);
        ASSERT_EQ(request.dieline().folds_size(), 1);
        EXPECT_EQ(request.dieline().folds(0).name(), "90 Lid");
        EXPECT_EQ(request.markers().frontnameoverride(), "Art");
        // No override was set for the back, so the field is absent, not an empty string.
        EXPECT_FALSE(request.markers().has_backnameoverride());
    }
}

} // namespace
