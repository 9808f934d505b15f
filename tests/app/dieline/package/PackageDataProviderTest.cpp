/*
 * Saves dieline elements to a package folder, loads them back, and checks both the files on disk
 * and the elements built from them. Most tests build an element with a drawing, save it through
 * push(), then inspect the folder or edit its files before pull() loads it again. Loading has two
 * stages: the provider hands over a dieline, and that dieline then creates the element, which is
 * where a broken package reports its error. The tests share one folder path on disk, so the
 * fixture clears it before each test starts. Parameterised suites cover stale files, tint parsing,
 * blocked files and the choice of a free folder name.
 */
#include "app/dieline/package/PackageDataProvider.h"
#include "app/common/Result.h"
#include "app/dieline/package/PackageDieline.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUndoStack>

#include <vector>

using namespace app::dieline;
using app::dieline::package::PackageDataProvider;
using app::dieline::package::PackageDieline;
using app::model::QuorvelElement;
using toolbox::qt::model::ImageObject;

using qv::test::readAll;
using qv::test::writeAll;

namespace {

const QColor kWhite(255, 255, 255);

// The width and height change the canvas only; the outline stays a 100 x 80 rectangle at the
// origin. Each segment repeats its start and end points, so it runs straight. The fold at x = 25
// is off centre, so the drawing differs from its mirror image even at the default size.
std::shared_ptr<quorvel::DieDrawing> boxDrawing(double width = 100, double height = 80)
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    drawing->width = width;
    drawing->height = height;
    drawing->cuts = { { { { 0, 0 }, { 0, 0 }, { 100, 0 }, { 100, 0 } },
        { { 100, 0 }, { 100, 0 }, { 100, 80 }, { 100, 80 } },
        { { 100, 80 }, { 100, 80 }, { 0, 80 }, { 0, 80 } },
        { { 0, 80 }, { 0, 80 }, { 0, 0 }, { 0, 0 } } } };
    // One fold carries a label and the other has empty texts and a negative fractional angle, so a
    // round trip covers both kinds.
    drawing->folds = { quorvel::Fold {
                           90, "lid", "1", { { { 50, 0 }, { 50, 0 }, { 50, 80 }, { 50, 80 } } } },
        quorvel::Fold { -45.5, "", "", { { { 25, 0 }, { 25, 0 }, { 25, 80 }, { 25, 80 } } } } };
    drawing->bottom = quorvel::Anchor { { 10, 20 }, "rx 90" };
    return drawing;
}

// A picture whose every pixel differs from its mirror image.
QImage pattern(int width, int height)
{
    // This holds for even sizes, which the callers use. Red at x and at its mirror w-1-x differs
    // by 5 * (2x - w + 1), an odd number and so never a multiple of 256. With w = 100, x = 0 gives
    // 0 and x = 99 gives 495 % 256 = 239. An odd width would have a middle column that mirrors
    // onto itself.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 5 % 256, y * 7 % 256, 128));
    return image;
}

QStringList filesIn(const QString &folder)
{
    // Folders are listed too, so an unexpected subfolder also makes a comparison fail. Sorting
    // afterwards gives a fixed order, which the expected lists must follow.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

class PackageProviderTest : public ::testing::Test
{
protected:
    // The comma expression registers the model types before the undo stack is created, and so
    // before the document member exists. Keep the registration in the first initialiser, because
    // members are initialised in declaration order.
    PackageProviderTest()
        : stack((app::model::registerModelTypes(), new QUndoStack))
        , document(stack)
        , folder(qv::test::privateRoot() + QStringLiteral("/packages/box"))
    {
        // Removing the parent folder leaves no package behind from an earlier test, so a test that
        // needs the folder before its first save must create it itself.
        QDir(qv::test::privateRoot() + QStringLiteral("/packages")).removeRecursively();
    }

    // The default argument is evaluated on each call, so two elements made without a drawing never
    // share one.
    std::shared_ptr<QuorvelElement> element(
        const std::shared_ptr<quorvel::DieDrawing> &drawing = boxDrawing())
    {
        const auto made = app::model::createQuorvelElement(&document);
        made->dieline()->setDieline(drawing);
        return made;
    }

    std::shared_ptr<ImageObject> imageStore(const QImage &image)
    {
        const auto store = std::make_shared<ImageObject>(&document, image);
        document.registerStore(store);
        return store;
    }

    // The callback captures locals by reference, so this helper works only while save() finishes
    // before it returns. The count check catches a callback that is late, missing or repeated. The
    // result may still be null, which callers rule out before reading it where that matters.
    std::shared_ptr<aux::Result> push(QuorvelElement *source, const QString &path)
    {
        int calls = 0;
        std::shared_ptr<aux::Result> outcome;
        provider.save(source, DielineId::fromLocalFile(path), [&](std::shared_ptr<aux::Result> r) {
            ++calls;
            outcome = std::move(r);
        });
        EXPECT_EQ(calls, 1);
        return outcome;
    }

    // Runs both stages of loading. A message from load() counts as a test failure here, even for a
    // broken package, because such errors are expected in the result of createElement(). Without a
    // dieline the returned result has neither store nor error, so the caller's own assertion on
    // one of them fails.
    ElementResult pull(const QString &path, QuorvelElement *existing = nullptr)
    {
        int calls = 0;
        std::shared_ptr<Dieline> dieline;
        provider.load(DielineId::fromLocalFile(path), existing,
            [&](std::shared_ptr<Dieline> pulled, std::string message) {
                ++calls;
                dieline = std::move(pulled);
                EXPECT_TRUE(message.empty()) << message;
            });
        EXPECT_EQ(calls, 1);
        if (!dieline)
            return {};
        // The count is taken after load() and compared after createElement(), so only the building
        // of the element is held to leaving the undo history alone.
        const int undoSteps = stack->count();
        ElementResult built = dieline->createElement(&document, existing);
        EXPECT_EQ(stack->count(), undoSteps) << "building the element records no undo step";
        // Negation turns both pointers into booleans, so the comparison is an exclusive or: it
        // fails when both are set and when both are null.
        EXPECT_NE(!built.store, !built.error) << "exactly one of store and error";
        return built;
    }

    // A missing store yields a null image, so a comparison with a real picture fails normally
    // instead of dereferencing null.
    static QImage imageOf(const std::shared_ptr<ImageObject> &store)
    {
        return store ? store->get_image() : QImage();
    }

    QString file(const QString &name) const { return folder + QLatin1Char('/') + name; }

    // Must stay declared before the document, which is constructed from it.
    toolbox::qt::model::UndoStackPtr stack;
    app::model::QuorvelDocument document;
    PackageDataProvider provider;
    QString folder;
};

TEST_F(PackageProviderTest, offersTwoLocalPackageEntriesForBothDirections)
{
    const QVariantList expected = {
        QVariantMap { { "uri", QUrl(QStringLiteral("file:///")) }, { "name", "Local package" } },
        QVariantMap { { "uri", QUrl(QStringLiteral("qrc:///")) }, { "name", "Local package" } },
    };
    EXPECT_EQ(provider.connections(eDirection::Pull), expected);
    EXPECT_EQ(provider.connections(eDirection::Push), expected);
    EXPECT_EQ(provider.name(), QStringLiteral("Package folder"));
    // The id is accepted although no package was written there, so validity does not promise that
    // a load will succeed.
    EXPECT_TRUE(provider.isValidId(DielineId(QStringLiteral("file:///nowhere"))));
    EXPECT_TRUE(provider.isEnabled());
    EXPECT_TRUE(provider.canSave());
}

// A trailing slash must not produce an empty name, and the dot in "box.v2" must not be taken for
// the start of a file suffix. File and resource URLs follow the same rule.
TEST_F(PackageProviderTest, theDielineNameIsTheFoldersOwnName)
{
    const struct
    {
        const char *id;
        const char *name;
    } cases[] = {
        { "file:///work/packs/Lid box", "Lid box" },
        { "file:///work/packs/Lid box/", "Lid box" },
        { "file:///work/packs/box.v2", "box.v2" },
        { "qrc:///samples/tray", "tray" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(provider.dielineName(
                      std::make_shared<PackageDieline>(DielineId(QString::fromUtf8(c.id)))),
            QString::fromUtf8(c.name));
    }
}

// The back foil mask and back foil tint are left unset on purpose. The saved folder must then have
// no back foil picture, while params.json still holds white for that tint.
TEST_F(PackageProviderTest, savedPackageLoadsBackToTheSameDielineTintsAndImages)
{
    const auto source = element();
    source->set_backside(true);
    const QImage front = pattern(100, 80);
    const QImage foil = pattern(100, 80).convertToFormat(QImage::Format_Grayscale8);
    const QImage back = pattern(30, 20);
    source->materialFront()->set_rgbImage(imageStore(front));
    source->materialFront()->set_foilMask(imageStore(foil));
    source->materialFront()->set_rgbTint(QColor(0x12, 0xab, 0xef));
    source->materialFront()->set_foilTint(QColor(0xd4, 0xaf, 0x37, 0x80));
    source->materialBack()->set_rgbImage(imageStore(back));
    source->materialBack()->set_rgbTint(QColor(0x40, 0x50, 0x60));

    // The folder does not exist yet.
    const auto result = push(source.get(), folder);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok()) << result->description().toStdString();
    EXPECT_EQ(filesIn(folder),
        QStringList({ "back-rgb.png", "back-template.png", "front-foil.png", "front-rgb.png",
            "front-template.png", "layout.svg", "params.json", "readme.txt" }));
    const QByteArray readme = readAll(QStringLiteral(":/file-package-readme.txt"));
    EXPECT_FALSE(readme.isEmpty());
    EXPECT_EQ(readAll(file("readme.txt")), readme);
    // The comparison is byte for byte, so key order and indentation count. Opaque colours take six
    // hex digits; a translucent one takes eight with alpha first, so (0xd4, 0xaf, 0x37) with alpha
    // 0x80 becomes "#80d4af37".
    EXPECT_EQ(readAll(file("params.json")),
        QByteArray("{\n"
                   "    \"back-foil-tint\": \"#ffffff\",\n"
                   "    \"back-rgb-color\": \"#405060\",\n"
                   "    \"front-foil-tint\": \"#80d4af37\",\n"
                   "    \"front-rgb-color\": \"#12abef\"\n"
                   "}\n"));

    // The source never received this name or side resource, so finding them on the built element
    // shows that they come from the existing element and not from the package.
    const auto existing = app::model::createQuorvelElement(&document);
    existing->set_name(QStringLiteral("Box 1"));
    existing->set_sideResourceName(QStringLiteral("Kraft.png"));
    const ElementResult built = pull(folder, existing.get());
    ASSERT_TRUE(built.store);
    EXPECT_EQ(built.store->get_name(), QStringLiteral("Box 1"));
    EXPECT_EQ(built.store->get_sideResourceName(), QStringLiteral("Kraft.png"));

    const auto original = source->dieline()->dieline();
    const auto loaded = built.store->dieline()->dieline();
    EXPECT_EQ(loaded->width, original->width);
    EXPECT_EQ(loaded->height, original->height);
    // Totals are compared rather than the individual cuts, so the loaded layout may group its
    // segments differently. The box has one cut of four segments, so both sums must be 4.
    size_t originalSegments = 0, loadedSegments = 0;
    for (const auto &cut : original->cuts)
        originalSegments += cut.size();
    for (const auto &cut : loaded->cuts)
        loadedSegments += cut.size();
    EXPECT_EQ(loadedSegments, originalSegments);
    ASSERT_EQ(loaded->folds.size(), 2u);
    EXPECT_EQ(loaded->folds[0], original->folds[0]);
    EXPECT_EQ(loaded->folds[1].angle, -45.5);
    ASSERT_TRUE(loaded->bottom);
    EXPECT_EQ(loaded->bottom->parameters, "rx 90");

    const auto loadedFront = built.store->materialFront();
    const auto loadedBack = built.store->materialBack();
    EXPECT_EQ(loadedFront->get_rgbTint(), QColor(0x12, 0xab, 0xef));
    EXPECT_EQ(loadedFront->get_foilTint(), QColor(0xd4, 0xaf, 0x37, 0x80));
    EXPECT_EQ(loadedBack->get_rgbTint(), QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(loadedBack->get_foilTint(), kWhite);
    // QImage equality also depends on the pixel format, and the format of a decoded PNG need not
    // match the original's. Converting first leaves only the pixels to compare.
    EXPECT_EQ(imageOf(loadedFront->rgbImage()).convertToFormat(QImage::Format_ARGB32), front);
    EXPECT_EQ(imageOf(loadedFront->foilMask()).convertToFormat(QImage::Format_Grayscale8), foil);
    EXPECT_EQ(imageOf(loadedBack->rgbImage()).convertToFormat(QImage::Format_ARGB32), back);
    EXPECT_FALSE(loadedBack->foilMask());
}

// The provider still delivers a dieline for this folder; the missing layout surfaces only when the
// element is created. The title is the SVG import's own, unlike the one used when params.json is
// missing.
TEST_F(PackageProviderTest, aPackageWithoutLayoutFailsWithTheImportMessage)
{
    QDir().mkpath(folder);
    writeAll(file("params.json"), "{}");
    const ElementResult built = pull(folder);
    EXPECT_FALSE(built.store);
    ASSERT_TRUE(built.error);
    EXPECT_FALSE(built.error->ok());
    EXPECT_EQ(built.error->code(), 0);
    EXPECT_EQ(built.error->title(), QStringLiteral("Failed to import SVG file"));
    EXPECT_EQ(built.error->description(),
        QStringLiteral("Can't open the file '%1' for reading: No such file or directory.")
            .arg(file("layout.svg")));
}

TEST_F(PackageProviderTest, aPackageWithoutParamsFailsThroughTheResult)
{
    // The temporary element lives until the end of this full expression, which is long enough
    // because push() has its result before it returns. The complete save leaves params.json as the
    // only missing file.
    ASSERT_TRUE(push(element().get(), folder)->ok());
    QFile::remove(file("params.json"));
    const ElementResult built = pull(folder);
    EXPECT_FALSE(built.store);
    ASSERT_TRUE(built.error);
    EXPECT_EQ(built.error->code(), 0);
    EXPECT_EQ(built.error->title(), QStringLiteral("Failed to load file package"));
    EXPECT_EQ(built.error->description(),
        QStringLiteral("Can't open the file '%1' for reading: No such file or directory.")
            .arg(file("params.json")));
}

// A damaged path does not fail the load: the element is still built, its tint is read, and the
// problem appears only on standard output.
TEST_F(PackageProviderTest, aTruncatedPathIsReportedWithTheLayoutFilesPath)
{
    const QString fixture = QStringLiteral(QV_TEST_DATA "/app/dieline/package/truncated");
    ::testing::internal::CaptureStdout();
    const ElementResult built = pull(fixture);
    // Capturing ends before the first assertion, since a failed ASSERT leaves the test at once and
    // would otherwise leave the output captured.
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(built.store);
    const std::string expected = "SVG file '" + (fixture + "/layout.svg").toStdString() + "'";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(built.store->materialFront()->get_rgbTint(), QColor(255, 0, 0));
}

TEST_F(PackageProviderTest, aDefaultElementWritesWhiteArtworkAndFourWhiteTints)
{
    // 595.2756 x 841.8898 pt (A4) rounds to 595 x 842 pixels.
    ASSERT_TRUE(push(element(boxDrawing(595.2756, 841.8898)).get(), folder)->ok());
    EXPECT_EQ(readAll(file("params.json")),
        QByteArray("{\n"
                   "    \"back-foil-tint\": \"#ffffff\",\n"
                   "    \"back-rgb-color\": \"#ffffff\",\n"
                   "    \"front-foil-tint\": \"#ffffff\",\n"
                   "    \"front-rgb-color\": \"#ffffff\"\n"
                   "}\n"));
    // An element without an image still gets a front picture of canvas size. The two corners
    // checked are the first and last pixels, so (594, 841) shows that the white reaches the far
    // edges.
    const QImage artwork(file("front-rgb.png"));
    ASSERT_EQ(artwork.size(), QSize(595, 842));
    EXPECT_EQ(artwork.pixelColor(0, 0), kWhite);
    EXPECT_EQ(artwork.pixelColor(594, 841), kWhite);
    EXPECT_FALSE(QFile::exists(file("back-rgb.png"))) << "the back side is off";

    const ElementResult built = pull(folder);
    ASSERT_TRUE(built.store);
    // The generated white picture comes back as a real image on the front, whereas the absent foil
    // mask and back picture stay null.
    const QImage loaded = imageOf(built.store->materialFront()->rgbImage());
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32),
        artwork.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(built.store->materialFront()->foilMask());
    EXPECT_FALSE(built.store->materialBack()->rgbImage());
}

TEST_F(PackageProviderTest, theBackTemplateIsTheFrontOneMirrored)
{
    const auto source = element(boxDrawing(595.2756, 841.8898));
    source->set_backside(true);
    ASSERT_TRUE(push(source.get(), folder)->ok());
    const QImage front(file("front-template.png"));
    const QImage back(file("back-template.png"));
    ASSERT_EQ(front.size(), QSize(595, 842));
    // Antialiasing and dash phases may differ by a pixel here and there; the lines match.
    const QImage mirrored = front.mirrored(true, false);
    // Both counters count pixels that differ, despite their names. The image has 595 * 842 =
    // 500990 pixels, so fewer than 500 may differ from the mirrored front. The second check
    // demands over four times as many differences from the plain front; an unmirrored copy would
    // give 0 there and fail.
    int nearMirror = 0, nearFront = 0;
    for (int y = 0; y < front.height(); ++y) {
        for (int x = 0; x < front.width(); ++x) {
            nearMirror += back.pixel(x, y) != mirrored.pixel(x, y);
            nearFront += back.pixel(x, y) != front.pixel(x, y);
        }
    }
    EXPECT_LT(nearMirror, front.width() * front.height() / 1000);
    EXPECT_GT(nearFront, 4 * nearMirror) << "the box is not symmetric";
    EXPECT_EQ(QImage(file("back-rgb.png")).size(), QSize(595, 842));
}

// Files left from an earlier save that the next save must delete.
struct sStaleCase
{
    // Supplies the test name through NameFromWhat and the text printed on failure.
    std::string what;
    bool backside;
    bool frontFoil;
    // The complete folder content after the second save, in sorted order, so a leftover file fails
    // the test just as a missing one does.
    QStringList expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's label instead
// of dumping the struct's bytes.
void PrintTo(const sStaleCase &c, std::ostream *out) { *out << c.what; }

class StaleFiles : public PackageProviderTest, public ::testing::WithParamInterface<sStaleCase>
{
};

// The first save has both sides and both foil masks, the fullest package; the second goes into the
// same folder with less. Files without a counterpart in the second element must disappear.
TEST_P(StaleFiles, areDeletedWhenTheSideNoLongerHasThem)
{
    const auto full = element();
    full->set_backside(true);
    full->materialFront()->set_foilMask(imageStore(pattern(10, 10)));
    full->materialBack()->set_foilMask(imageStore(pattern(10, 10)));
    ASSERT_TRUE(push(full.get(), folder)->ok());

    const auto next = element();
    next->set_backside(GetParam().backside);
    if (GetParam().frontFoil)
        next->materialFront()->set_foilMask(imageStore(pattern(10, 10)));
    ASSERT_TRUE(push(next.get(), folder)->ok());
    EXPECT_EQ(filesIn(folder), GetParam().expected);
    // Back tints are written even when the back side is off, although its pictures are deleted.
    const QByteArray params = readAll(file("params.json"));
    EXPECT_TRUE(params.contains("\"back-rgb-color\"") && params.contains("\"back-foil-tint\""))
        << params.toStdString();
}

// The first case drops the back side but keeps the front foil, so the deletion must not touch the
// other side. The second keeps both sides and drops just the masks.
INSTANTIATE_TEST_SUITE_P(PackageSave, StaleFiles,
    ::testing::Values(sStaleCase { "back side off", false, true,
                          { "front-foil.png", "front-rgb.png", "front-template.png", "layout.svg",
                              "params.json", "readme.txt" } },
        sStaleCase { "no foil masks", true, false,
            { "back-rgb.png", "back-template.png", "front-rgb.png", "front-template.png",
                "layout.svg", "params.json", "readme.txt" } }),
    qv::test::NameFromWhat());

// The tints read from params.json; anything that is no colour keeps the default white.
struct sTintCase
{
    const char *what;
    // Written to params.json as it stands, so it may be malformed on purpose.
    const char *params;
    QColor frontRgb;
    QColor frontFoil;
};

void PrintTo(const sTintCase &c, std::ostream *out) { *out << c.what; }

class TintsRead : public PackageProviderTest, public ::testing::WithParamInterface<sTintCase>
{
};

// A real save supplies a readable layout; then the pictures are removed and params.json is
// replaced. This isolates tint parsing and also shows that missing pictures are not an error.
TEST_P(TintsRead, fromParams)
{
    ASSERT_TRUE(push(element().get(), folder)->ok());
    for (const char *name : { "front-rgb.png", "front-template.png" })
        QFile::remove(file(QString::fromLatin1(name)));
    writeAll(file("params.json"), GetParam().params);

    const ElementResult built = pull(folder);
    ASSERT_TRUE(built.store);
    const auto front = built.store->materialFront();
    EXPECT_EQ(front->get_rgbTint(), GetParam().frontRgb);
    EXPECT_EQ(front->get_foilTint(), GetParam().frontFoil);
    EXPECT_TRUE(front->get_rgbTint().isValid());
    EXPECT_EQ(built.store->materialBack()->get_rgbTint(), kWhite);
    EXPECT_FALSE(front->rgbImage()) << "a package without images gives none";
    EXPECT_FALSE(front->foilMask());
}

// Unparsable JSON and a top-level array are treated like an empty object, not as load errors.
// "#80ff0000" reads as red with alpha 0x80. "#12345" has five digits, which is no colour form, and
// the number 255 is not a text, so both fall back to white.
INSTANTIATE_TEST_SUITE_P(PackageLoad, TintsRead,
    ::testing::Values(sTintCase { "empty object", "{}", kWhite, kWhite },
        sTintCase { "not json", "tints: red", kWhite, kWhite },
        sTintCase { "not an object", "[\"#ff0000\"]", kWhite, kWhite },
        sTintCase { "hex and keyword",
            "{\"front-rgb-color\": \"#00ff00\", \"front-foil-tint\": \"gold\"}", QColor(0, 255, 0),
            QColor(255, 215, 0) },
        sTintCase { "alpha first", "{\"front-rgb-color\": \"#80ff0000\"}", QColor(255, 0, 0, 0x80),
            kWhite },
        sTintCase { "invalid texts",
            "{\"front-rgb-color\": \"#12345\", \"front-foil-tint\": \"no colour\"}", kWhite,
            kWhite },
        sTintCase {
            "not texts", "{\"front-rgb-color\": 255, \"front-foil-tint\": null}", kWhite, kWhite }),
    qv::test::NameFromWhat());

// A file of the package that cannot be written (a folder stands in its way).
struct sBlockedCase
{
    const char *what;
    const char *blocked;
    bool backside;
    const char *title;
    const char *description; // %1: the blocked file
};

void PrintTo(const sBlockedCase &c, std::ostream *out) { *out << c.what; }

// The %1 stays in the text until the test puts in the full path of the blocked file.
const char *const kCantOpen
    = "Can't open the file '%1' for writing: Filename refers to a directory.";

class BlockedFile : public PackageProviderTest, public ::testing::WithParamInterface<sBlockedCase>
{
};

TEST_P(BlockedFile, failsThePush)
{
    // Creates a folder under the file's own name, with a subfolder inside. It can be neither
    // opened for writing nor removed as a file, and mkpath() creates the package folder along the
    // way.
    QDir().mkpath(file(QString::fromLatin1(GetParam().blocked)) + QStringLiteral("/inside"));
    const auto source = element();
    source->set_backside(GetParam().backside);
    const auto result = push(source.get(), folder);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->code(), 0);
    EXPECT_EQ(result->title(), QString::fromLatin1(GetParam().title));
    EXPECT_EQ(result->description(),
        QString::fromLatin1(GetParam().description)
            .arg(file(QString::fromLatin1(GetParam().blocked))));
}

// With the back side on, each blocked file is one the save has to write. The last case turns it
// off, so back-rgb.png is to be deleted instead, and the error is about removing rather than
// opening.
INSTANTIATE_TEST_SUITE_P(PackageSave, BlockedFile,
    ::testing::Values(
        sBlockedCase { "layout", "layout.svg", true, "Failed to export SVG file", kCantOpen },
        sBlockedCase { "params", "params.json", true, "Failed to save file package", kCantOpen },
        sBlockedCase { "readme", "readme.txt", true, "Failed to save file package", kCantOpen },
        sBlockedCase {
            "front artwork", "front-rgb.png", true, "Failed to save file package", kCantOpen },
        sBlockedCase {
            "back template", "back-template.png", true, "Failed to save file package", kCantOpen },
        sBlockedCase { "stale back image", "back-rgb.png", false, "Failed to save file package",
            "Can't remove the file '%1': Is a directory." }),
    qv::test::NameFromWhat());

// The save carries on after the layout error and still reports it at the end, so a failed push can
// leave a folder with new files in it.
TEST_F(PackageProviderTest, aFailedLayoutStillWritesTheOtherFiles)
{
    QDir().mkpath(file("layout.svg/inside"));
    const auto result = push(element().get(), folder);
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->title(), QStringLiteral("Failed to export SVG file"));
    for (const char *name : { "params.json", "readme.txt", "front-rgb.png", "front-template.png" })
        EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(name)))) << name;
}

// The 20000 wide canvas exceeds the 8192 pixel limit, so its longer side must come out at exactly
// 8192. Height is held only to the upper bound; its proportion to the width is not checked.
TEST_F(PackageProviderTest, aHugeCanvasGivesBoundedPictures)
{
    const auto source = element(boxDrawing(20000, 1000));
    source->set_backside(true);
    ASSERT_TRUE(push(source.get(), folder)->ok());
    for (const char *name :
        { "front-rgb.png", "front-template.png", "back-rgb.png", "back-template.png" }) {
        SCOPED_TRACE(name);
        const QImage image(file(QString::fromLatin1(name)));
        // A file that is missing or cannot be decoded gives a null image, so this catches both
        // before the sizes are read.
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(std::max(image.width(), image.height()), 8192);
        EXPECT_EQ(image.width(), 8192);
    }
}

struct sNewFolderCase
{
    const char *what;
    const char *name; // the dieline's, UTF-8
    // A trailing slash marks an entry to be created as a folder; without it a file is made.
    std::vector<const char *> taken; // files and folders already in the chosen folder
    const char *expected;
};

void PrintTo(const sNewFolderCase &c, std::ostream *out) { *out << c.what; }

class NewPackageFolder : public PackageProviderTest,
                         public ::testing::WithParamInterface<sNewFolderCase>
{
};

TEST_P(NewPackageFolder, isAFreeFolderNamedAfterTheDieline)
{
    const sNewFolderCase &c = GetParam();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *taken : c.taken) {
        const QString path = file(QString::fromUtf8(taken));
        if (path.endsWith(QLatin1Char('/')))
            ASSERT_TRUE(QDir().mkpath(path));
        else
            qv::test::writeAll(path, "a user's file");
    }
    // This snapshot, compared after the call, shows that the function only proposes a path and
    // leaves creating the folder to its caller.
    const QStringList before = filesIn(folder);
    EXPECT_EQ(PackageDataProvider::newPackageFolder(folder, QString::fromUtf8(c.name)),
        QDir::toNativeSeparators(file(QString::fromUtf8(c.expected))));
    EXPECT_EQ(filesIn(folder), before) << "makes nothing";
}

// Files and folders both block a name, and numbering starts at 2: with Box, Box 2 and Box 3 taken,
// the answer is Box 4. Each refused character becomes one underscore. Dots and blanks are trimmed
// from both ends, so ".." shrinks to nothing and, like an empty name, becomes "Package", which is
// numbered in the same way when taken.
INSTANTIATE_TEST_SUITE_P(Names, NewPackageFolder,
    ::testing::Values(sNewFolderCase { "free name", "30x30 Pizza Box",
                          { "readme.txt", "layout.svg" }, "30x30 Pizza Box" },
        sNewFolderCase { "taken by a folder", "Box", { "Box/" }, "Box 2" },
        sNewFolderCase { "taken by a file", "Box", { "Box" }, "Box 2" },
        sNewFolderCase { "several taken", "Box", { "Box/", "Box 2/", "Box 3" }, "Box 4" },
        sNewFolderCase { "separators and refused characters", "a/b\\c:d*e?f\"g<h>i|j", {},
            "a_b_c_d_e_f_g_h_i_j" },
        sNewFolderCase { "other characters kept", "Box #1 50% \u00e9", {}, "Box #1 50% \u00e9" },
        sNewFolderCase { "dots and blanks at the ends", " ..Box. ", {}, "Box" },
        sNewFolderCase { "parent names only", "..", {}, "Package" },
        sNewFolderCase { "empty", "", { "Package/" }, "Package 2" }),
    qv::test::NameFromWhat());

} // namespace
