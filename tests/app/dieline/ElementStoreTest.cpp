/*
 * Checks how makeElementStore fills an element that lives outside the document's tree before a
 * dieline works on it. The fixture clears the paper settings and the side image folder, since both
 * outlive a single test. Tests then pass either an existing element, whose settings are copied, or
 * null, which brings in the paper defaults. RecordingDieline notes what the store holds when its
 * hook runs, which makes the order of copy and hook visible. Later tests cover the choice of side
 * image, the provider's inherited save and the helpers for results and UTF-8 text.
 */
#include "app/dieline/ElementStore.h"
#include "app/common/FileUtils.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/Dieline.h"
#include "app/dieline/IDielineDataProvider.h"
#include "app/dieline/ProviderResult.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUndoStack>

using namespace app::dieline;
using app::model::QuorvelElement;
using toolbox::paper::universal_t;
using toolbox::physical::units::Centimeters;
using toolbox::physical::units::Points;

namespace {

// The fixture removes these before each of its tests, so a value stored by one test can't reach
// the next. A paper setting newly used in a test has to be added here too.
const char *const kPaperKeys[] = { "DefaultPaperThickness", "DefaultPaperSideImage",
    "DefaultPaperSideTint", "DefaultPaperFluteDirection" };

// Records what the store held when the hook ran, and sets one property to show it runs last.
class RecordingDieline : public Dieline
{
public:
    // The id only satisfies the base constructor; nothing in this class opens the file it names.
    RecordingDieline()
        : Dieline(DielineId(QStringLiteral("json:///tmp/box.json")))
    { }

    // Reads the store before writing to it. If the hook ran ahead of the copy, seenName would
    // still be the default "No name" instead of the source element's name.
    void applyParameters(const std::shared_ptr<QuorvelElement> &store) override
    {
        ++calls;
        seenName = store->get_name();
        seenThickness = store->get_thickness();
        seenFlute = store->get_flute();
        store->set_lod(0.25);
    }
    // Returns an empty result because the tests look at applyParameters alone.
    ElementResult createElement(app::model::QuorvelDocument *, QuorvelElement *) override
    {
        return {};
    }

    // Counted rather than flagged, so that a hook run twice fails a test just as a skipped one
    // does.
    int calls = 0;
    QString seenName;
    universal_t seenThickness;
    // Starts at Off, so a recorded Vertical can only have come from the store.
    quorvel::PaperFluteSimulation seenFlute = quorvel::Off;
};

// Removes the folder itself as well, so "no images" is tested as a missing folder. addSideImage
// creates it again when needed.
void clearSideImages() { QDir(aux::sideImagesFolder()).removeRecursively(); }

// Creates an empty file, as the tests compare names and not pictures. The folder must be made
// first because QFile::open doesn't create missing folders. A failed ASSERT leaves only this
// helper, so the calling test runs on.
void addSideImage(const QString &name)
{
    QDir().mkpath(aux::sideImagesFolder());
    QFile file(aux::sideImagePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class ElementStoreTest : public ::testing::Test
{
protected:
    // The comma expression registers the model types before the stack is created, and so before
    // the document too. This relies on stack being declared above document: members are
    // initialised in the order of declaration, and document takes the finished stack.
    ElementStoreTest()
        : stack((app::model::registerModelTypes(), new QUndoStack))
        , document(stack)
    {
        for (const char *key : kPaperKeys)
            app::settings()->removeValue(QString::fromLatin1(key));
        clearSideImages();
    }

    std::shared_ptr<QuorvelElement> newStore(RecordingDieline &dieline)
    {
        // The silencer needs a name. It then lives until the function returns and covers the whole
        // makeElementStore call, while an unnamed temporary would be gone before the call starts.
        const auto quiet = document.silencer();
        return makeElementStore(dieline, &document, nullptr);
    }

    toolbox::qt::model::UndoStackPtr stack;
    app::model::QuorvelDocument document;
};

// Being registered and being in the tree are separate things: smartPtrFor finds the element
// although elementsList stays empty. Its dieline and both materials exist from the start, and
// creating it adds no undo step.
TEST_F(ElementStoreTest, createQuorvelElementGivesADefaultElementOutsideTheTree)
{
    const auto element = app::model::createQuorvelElement(&document);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->document(), &document);
    EXPECT_EQ(document.smartPtrFor(element.get()), element) << "registered in the document";
    EXPECT_EQ(element->get_name(), QStringLiteral("No name"));
    EXPECT_TRUE(element->get_visible());
    EXPECT_EQ(element->get_transform(), app::model::sMatrix4x4::identity());
    EXPECT_TRUE(element->dieline());
    EXPECT_TRUE(element->materialFront());
    EXPECT_TRUE(element->materialBack());
    EXPECT_EQ(document.model()->elementsList()->count(), 0);
    EXPECT_EQ(stack->count(), 0);
}

// The source gets values that are easy to tell apart. Front tint (1, 2, 3) and back tint (7, 8,
// 9), for example, would expose a copy that mixes up the two materials.
TEST_F(ElementStoreTest, updateCarriesTheElementsSettingsOverBeforeTheHook)
{
    const auto box = app::model::createQuorvelElement(&document);
    box->set_name(QStringLiteral("Box 1"));
    box->set_visible(false);
    box->set_thickness(universal_t(0.3, Centimeters));
    box->set_flute(quorvel::Vertical);
    box->set_sideResourceName(QStringLiteral("B-Flute.png"));
    box->set_sideTintColor(QColor(10, 20, 30));
    box->set_backside(true);
    box->set_highQualityArtwork(true);
    box->set_engine(quorvel::V2);
    box->set_overrideFrontLayer(QStringLiteral("Art")); // not carried over
    box->materialFront()->set_rgbTint(QColor(1, 2, 3));
    box->materialFront()->set_foilTint(QColor(4, 5, 6));
    box->materialBack()->set_rgbTint(QColor(7, 8, 9));
    box->meta()->setLastUri(QStringLiteral("json:///tmp/old.json"));
    box->meta()->setWidth(universal_t(12, Centimeters));
    // The setters above may have added steps of their own, so the later check compares with this
    // count and not with zero.
    const int undoSteps = stack->count();

    RecordingDieline dieline;
    // No silencer is held here, unlike in newStore, so makeElementStore itself has to keep the
    // undo stack unchanged.
    const auto store = makeElementStore(dieline, &document, box.get());

    ASSERT_TRUE(store);
    // If the box itself came back, the hook would alter the element that the caller passed in.
    EXPECT_NE(store, box);
    EXPECT_EQ(dieline.calls, 1);
    EXPECT_EQ(dieline.seenName, QStringLiteral("Box 1"));
    EXPECT_EQ(dieline.seenThickness, universal_t(0.3, Centimeters));
    EXPECT_EQ(dieline.seenFlute, quorvel::Vertical);

    EXPECT_EQ(store->get_name(), QStringLiteral("Box 1"));
    EXPECT_FALSE(store->get_visible());
    EXPECT_EQ(store->get_sideResourceName(), QStringLiteral("B-Flute.png"));
    EXPECT_EQ(store->get_sideTintColor(), QColor(10, 20, 30));
    EXPECT_TRUE(store->get_backside());
    EXPECT_TRUE(store->get_highQualityArtwork());
    EXPECT_EQ(store->get_engine(), quorvel::V2);
    EXPECT_TRUE(store->get_overrideFrontLayer().isEmpty());
    EXPECT_DOUBLE_EQ(store->get_lod(), 0.25) << "the hook runs after the copy";
    EXPECT_EQ(store->materialFront()->get_rgbTint(), QColor(1, 2, 3));
    EXPECT_EQ(store->materialFront()->get_foilTint(), QColor(4, 5, 6));
    EXPECT_EQ(store->materialBack()->get_rgbTint(), QColor(7, 8, 9));
    EXPECT_EQ(store->meta()->lastUri(), QStringLiteral("json:///tmp/old.json"));
    EXPECT_EQ(store->meta()->width(), universal_t(12, Centimeters));
    EXPECT_EQ(stack->count(), undoSteps) << "building the store records no undo step";
    EXPECT_EQ(document.model()->elementsList()->count(), 0);
}

TEST_F(ElementStoreTest, anElementWithoutBackMaterialLeavesTheBackTintsAtDefaults)
{
    const auto box = app::model::createQuorvelElement(&document);
    // The null goes in through the generic property call. The ASSERT below makes sure it took
    // effect, as otherwise the test would pass without trying the case.
    box->set_dataProperty(
        QStringLiteral("materialBack"), toolbox::qt::model::variantFromStore(nullptr));
    ASSERT_FALSE(box->materialBack());

    RecordingDieline dieline;
    const auto store = makeElementStore(dieline, &document, box.get());
    // The store keeps a back material of its own even when the source has none, so a hook may use
    // it without a null check.
    ASSERT_TRUE(store->materialBack());
    EXPECT_EQ(store->materialBack()->get_rgbTint(), QColor(Qt::white));
    EXPECT_EQ(store->materialBack()->get_foilTint(), QColor(Qt::white));
}

// Both images are on disk and A-Flute.png sorts first, so getting E-Flute.png shows that it is
// preferred by name.
TEST_F(ElementStoreTest, newElementWithoutSettingsGetsThePaperDefaults)
{
    addSideImage(QStringLiteral("A-Flute.png"));
    addSideImage(QStringLiteral("E-Flute.png"));
    RecordingDieline dieline;
    const auto store = newStore(dieline);

    const universal_t thickness = store->get_thickness();
    EXPECT_TRUE(thickness.hasValueIn(Points));
    // The default is a float widened to double: 4.535f becomes 4.534999847412109. EXPECT_EQ
    // compares exactly, so a default written as the double 4.535 would fail here.
    EXPECT_EQ(double(thickness.valueIn(Points)), double(4.535f));
    EXPECT_EQ(double(thickness.valueIn(Points)), 4.534999847412109);
    EXPECT_EQ(store->get_sideResourceName(), QStringLiteral("E-Flute.png"));
    EXPECT_EQ(store->get_sideTintColor(), QColor(QStringLiteral("#fde5bd")));
    EXPECT_EQ(store->get_flute(), quorvel::Horizontal);
    EXPECT_EQ(store->get_name(), QStringLiteral("No name"));
    EXPECT_EQ(dieline.calls, 1);
}

// The stored thickness is text and is read as points, so "7.25" gives 7.25 Points. The side image
// folder is empty in this test, yet C-Flute.png is taken: a stored name isn't checked against the
// files.
TEST_F(ElementStoreTest, newElementTakesStoredPaperSettings)
{
    app::settings()->set(QStringLiteral("DefaultPaperThickness"), QStringLiteral("7.25"));
    app::settings()->set(QStringLiteral("DefaultPaperSideImage"), QStringLiteral("C-Flute.png"));
    app::settings()->set(QStringLiteral("DefaultPaperSideTint"), QStringLiteral("#112233"));
    RecordingDieline dieline;
    const auto store = newStore(dieline);
    EXPECT_EQ(store->get_thickness(), universal_t(7.25, Points));
    EXPECT_EQ(store->get_sideResourceName(), QStringLiteral("C-Flute.png"));
    EXPECT_EQ(store->get_sideTintColor(), QColor(0x11, 0x22, 0x33));
}

TEST_F(ElementStoreTest, unusableStoredThicknessOrTintFallsBackToTheDefault)
{
    // "nan" and "inf" are accepted by Qt's number parsing and "-2" is an ordinary number, so
    // testing only whether the text parses would let three of these four through.
    for (const char *bad : { "thick", "nan", "inf", "-2" }) {
        SCOPED_TRACE(bad);
        app::settings()->set(QStringLiteral("DefaultPaperThickness"), QString::fromLatin1(bad));
        app::settings()->set(QStringLiteral("DefaultPaperSideTint"), QStringLiteral("no colour"));
        RecordingDieline dieline;
        const auto store = newStore(dieline);
        EXPECT_EQ(store->get_thickness(), universal_t(double(4.535f), Points));
        EXPECT_EQ(store->get_sideTintColor(), QColor(QStringLiteral("#fde5bd")));
    }
}

struct FluteCase
{
    const char *what;
    const char *setting;
    quorvel::PaperFluteSimulation flute;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside FluteCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const FluteCase &c, std::ostream *out) { *out << c.what; }

// ElementStoreTest already derives from Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class FluteSettingTest : public ElementStoreTest, public ::testing::WithParamInterface<FluteCase>
{
};

// A stored text that matches no direction gives Off, while a missing setting gives Horizontal, as
// the paper defaults test shows. Hence "vertical" and even an empty text end as Off.
TEST_P(FluteSettingTest, namesTheFluteCaseSensitively)
{
    app::settings()->set(
        QStringLiteral("DefaultPaperFluteDirection"), QString::fromLatin1(GetParam().setting));
    RecordingDieline dieline;
    EXPECT_EQ(newStore(dieline)->get_flute(), GetParam().flute);
}

INSTANTIATE_TEST_SUITE_P(PaperDefaults, FluteSettingTest,
    ::testing::Values(FluteCase { "Off", "Off", quorvel::Off },
        FluteCase { "Horizontal", "Horizontal", quorvel::Horizontal },
        FluteCase { "Vertical", "Vertical", quorvel::Vertical },
        FluteCase { "lower case vertical", "vertical", quorvel::Off },
        FluteCase { "unknown", "Diagonal", quorvel::Off }, FluteCase { "empty", "", quorvel::Off }),
    qv::test::NameFromWhat());

struct SideImageCase
{
    const char *what;
    QStringList files;
    const char *expected;
};

void PrintTo(const SideImageCase &c, std::ostream *out) { *out << c.what; }

// Needs no document, so it skips ElementStoreTest and has to clear the image folder itself.
class DefaultSideImageTest : public ::testing::TestWithParam<SideImageCase>
{
};

// Clears the folder before the run because no fixture does so, and again afterwards to leave no
// images behind. With C.png created before B.jpg the answer is still B.jpg, so the order of
// creation doesn't count.
TEST_P(DefaultSideImageTest, prefersEFluteThenTheFirstImage)
{
    clearSideImages();
    for (const QString &file : GetParam().files)
        addSideImage(file);
    EXPECT_EQ(aux::defaultSideImage(), QString::fromLatin1(GetParam().expected));
    clearSideImages();
}

INSTANTIATE_TEST_SUITE_P(SideImages, DefaultSideImageTest,
    ::testing::Values(SideImageCase { "none", {}, "" },
        SideImageCase { "e flute present", { "A.png", "E-Flute.png" }, "E-Flute.png" },
        SideImageCase { "first otherwise", { "C.png", "B.jpg", "notes.txt" }, "B.jpg" }),
    qv::test::NameFromWhat());

// A provider that keeps the interface's save.
class ReadOnlyProvider : public IDielineDataProvider
{
public:
    // The base class keeps this name, and its save puts it into the failure text checked below.
    ReadOnlyProvider()
        : IDielineDataProvider(QStringLiteral("Dieline generator"))
    { }
    QVariantList connections(eDirection) override { return {}; }
    bool isValidId(const DielineId &) override { return true; }
    QString dielineName(const std::shared_ptr<Dieline> &) override { return {}; }
    void load(const DielineId &, QuorvelElement *, dieline_pulled_func) override { }
    bool isEnabled() override { return true; }
    bool canSave() override { return false; }
};

TEST_F(ElementStoreTest, aPushToAProviderThatCannotSaveFailsInsteadOfClaimingSuccess)
{
    ReadOnlyProvider provider;
    EXPECT_EQ(provider.name(), QStringLiteral("Dieline generator"));
    EXPECT_FALSE(provider.notifier);
    const auto element = app::model::createQuorvelElement(&document);

    int calls = 0;
    std::shared_ptr<aux::Result> outcome;
    // The callback writes to locals and is checked straight after the call, so save must answer
    // before it returns.
    provider.save(element.get(), makeDielineId(eProviderType::Server),
        [&](std::shared_ptr<aux::Result> result) {
            ++calls;
            outcome = result;
        });
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ok());
    // Code 0 doesn't mean success here; ok() is what tells the two apart.
    EXPECT_EQ(outcome->code(), 0);
    EXPECT_EQ(outcome->description(), QStringLiteral("Dieline generator can't save dielines."));

    // No callback: nothing to answer.
    provider.save(element.get(), makeDielineId(eProviderType::Server), nullptr);
}

// With two arguments makeResult gives a failure with code 0 and no url. The longer form takes the
// code and the url as well.
TEST(ProviderResult, makesFailureResultsAndReadsUtf8)
{
    const auto result = aux::makeResult(QStringLiteral("Title"), QStringLiteral("Text"));
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->code(), 0);
    EXPECT_EQ(result->title(), QStringLiteral("Title"));
    EXPECT_EQ(result->description(), QStringLiteral("Text"));
    EXPECT_TRUE(result->url().isEmpty());
    EXPECT_EQ(aux::makeResult("a", "b", 7, "https://x")->url(), QStringLiteral("https://x"));
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows: "\x9Fe" would be read as one oversized character.
    EXPECT_EQ(qstringFromStdString("Gr\xC3\xB6\xC3\x9F"
                                   "e"),
        QString::fromUtf8("Größe"));
}

} // namespace
