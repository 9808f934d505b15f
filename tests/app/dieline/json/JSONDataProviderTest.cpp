/*
 * Drives the JSON dieline provider through real files: drawings are pushed to disk, pulled back
 * and built into elements of a document. A pull delivers a Dieline that holds the file's bytes,
 * and the layout is parsed later, when createElement runs, so file errors and layout errors show
 * up at different steps. The fixture's helpers record each callback's outcome and how often it was
 * called. The failure tests also check what stays behind: no undo steps, no new folders, no
 * temporary files and the old file intact.
 */
#include "app/dieline/json/JSONDataProvider.h"
#include "app/common/Result.h"
#include "app/dieline/json/JSONDieline.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUndoStack>

using namespace app::dieline;
using app::dieline::json::JSONDataProvider;
using app::dieline::json::JSONDieline;
using app::model::QuorvelElement;

using qv::test::FileSizeLimit;
using qv::test::readAll;
using qv::test::writeAll;

namespace {

// The outcome of one pull, with the number of callback calls.
struct Pulled
{
    // Counted so that a callback that never runs, or runs twice, is told apart from one that
    // reports a failure.
    int calls = 0;
    std::shared_ptr<Dieline> dieline;
    std::string message;
};

struct Pushed
{
    // Serves the same purpose as the count of a pull; the tests expect exactly 1.
    int calls = 0;
    std::shared_ptr<aux::Result> result;
};

std::shared_ptr<quorvel::DieDrawing> sampleDrawing()
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    // Neither 100.1 nor 80.3 fits single precision exactly, so a trip through the file changes
    // them: 100.1 comes back as 100.0999984741211. The fold angles 90 and -45.5 do fit and come
    // back unchanged.
    drawing->width = 100.1;
    drawing->height = 80.3;
    // One cut curve of three segments, one curved.
    drawing->cuts = { { { { 0, 0 }, { 0, 0 }, { 100, 0 }, { 100, 0 } },
                          { { 100, 0 }, { 110, 20 }, { 110, 60 }, { 100, 80 } },
                          { { 100, 80 }, { 100, 80 }, { 0, 80 }, { 0, 80 } } },
        { { { 0, 80 }, { 0, 80 }, { 0, 0 }, { 0, 0 } } } };
    // The second fold has an empty name and an animation with two key positions, which covers both
    // an absent text and a longer one.
    drawing->folds
        = { quorvel::Fold { 90, "lid", "1", { { { 50, 0 }, { 50, 0 }, { 50, 80 }, { 50, 80 } } } },
              quorvel::Fold { -45.5, "", "0:0 1:-45.5",
                  { { { 25, 0 }, { 25, 0 }, { 25, 80 }, { 25, 80 } } } } };
    // Bottom and front are set while top and back stay empty, so the round trip can check that
    // absent anchors stay absent.
    drawing->bottom = quorvel::Anchor { { 10.1, 20.2 }, "rx 90" };
    drawing->front = quorvel::Anchor { { 30, 40 }, "" };
    return drawing;
}

class JSONProviderTest : public ::testing::Test
{
protected:
    // The comma expression registers the model types before the undo stack, and with it the
    // document, is made. Each test starts with an empty folder, as the constructor removes
    // whatever an earlier run left there.
    JSONProviderTest()
        : stack((app::model::registerModelTypes(), new QUndoStack))
        , document(stack)
        , folder(qv::test::privateRoot() + QStringLiteral("/json-provider"))
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    Pulled pull(const DielineId &id, QuorvelElement *element = nullptr)
    {
        // The callback writes to this local by reference and the local is returned right after
        // load, so the helpers rely on the callback running before load returns.
        Pulled outcome;
        provider.load(id, element, [&](std::shared_ptr<Dieline> dieline, std::string message) {
            ++outcome.calls;
            outcome.dieline = std::move(dieline);
            outcome.message = std::move(message);
        });
        return outcome;
    }

    Pushed push(QuorvelElement *element, const DielineId &id)
    {
        Pushed outcome;
        provider.save(element, id, [&](std::shared_ptr<aux::Result> result) {
            ++outcome.calls;
            outcome.result = std::move(result);
        });
        return outcome;
    }

    // Pulls `id` into a new element and builds it.
    ElementResult pullElement(const DielineId &id)
    {
        const Pulled pulled = pull(id);
        EXPECT_EQ(pulled.calls, 1);
        // A failed expectation does not stop the helper, so the null check below returns an empty
        // result, and the caller's own ASSERT on the store then ends the test.
        EXPECT_TRUE(pulled.dieline) << pulled.message;
        if (!pulled.dieline)
            return {};
        return pulled.dieline->createElement(&document, nullptr);
    }

    std::shared_ptr<QuorvelElement> elementWith(const std::shared_ptr<quorvel::DieDrawing> &drawing)
    {
        const auto element = app::model::createQuorvelElement(&document);
        // The drawing is shared with the element rather than copied here, so a test that changes
        // it afterwards would change what gets pushed.
        element->dieline()->setDieline(drawing);
        return element;
    }

    static DielineId fileId(const QString &path)
    {
        return DielineId(QStringLiteral("json://") + path);
    }

    // Declared before the document, which is constructed from it. Members are built in this order
    // and destroyed in reverse, so the document goes first.
    toolbox::qt::model::UndoStackPtr stack;
    app::model::QuorvelDocument document;
    JSONDataProvider provider;
    QString folder;
};

TEST_F(JSONProviderTest, offersOneJsonEntryForBothDirections)
{
    const QVariantList expected
        = { QVariantMap { { "uri", QUrl(QStringLiteral("json:///")) }, { "name", "JSON" } } };
    EXPECT_EQ(provider.connections(eDirection::Pull), expected);
    EXPECT_EQ(provider.connections(eDirection::Push), expected);
    EXPECT_EQ(provider.connections(eDirection::Pull)[0].toMap()["uri"].toUrl().toString(),
        QStringLiteral("json:///"));
    EXPECT_EQ(provider.name(), QStringLiteral("JSON"));
    EXPECT_TRUE(provider.isValidId(DielineId(QStringLiteral("json:///nowhere"))));
    EXPECT_TRUE(provider.isEnabled());
    EXPECT_TRUE(provider.canSave());
}

TEST_F(JSONProviderTest, pullingThePizzaBoxSampleGivesItsNamedElement)
{
    const DielineId id(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
    const ElementResult built = pullElement(id);
    ASSERT_TRUE(built.store);
    EXPECT_FALSE(built.error);
    // The dieline here is made of empty bytes, which shows that the name comes from the id: the
    // file name without its folder and extension.
    EXPECT_EQ(provider.dielineName(std::make_shared<JSONDieline>(QByteArray(), id)),
        QStringLiteral("30x30 Pizza Box"));
    const auto drawing = built.store->dieline()->dieline();
    EXPECT_EQ(drawing->cuts.size(), 82u);
    EXPECT_EQ(drawing->folds.size(), 20u);
    EXPECT_TRUE(drawing->bottom.has_value());
}

TEST_F(JSONProviderTest, theFlatSheetSampleIsTheWritersOwnIndentedForm)
{
    const DielineId id(QStringLiteral("qrcjson:///samples/20x20 Flat Sheet.json"));
    // The sample is read through the same id-to-path conversion that the program offers, so a
    // wrong mapping of the scheme shows up as empty bytes.
    const QByteArray bytes = readAll(dielineIdToPath(id));
    ASSERT_FALSE(bytes.isEmpty());
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    ASSERT_NO_THROW(json::layoutFromJson(bytes, drawing.get()));
    // Holds only while the sample is stored exactly as the writer prints it, indentation and
    // number format included. A sample edited by hand must be written out again in that form.
    EXPECT_EQ(json::layoutToJson(drawing), bytes);

    const ElementResult built = pullElement(id);
    ASSERT_TRUE(built.store);
    const auto pulled = built.store->dieline()->dieline();
    EXPECT_EQ(pulled->cuts.size(), 4u);
    EXPECT_TRUE(pulled->folds.empty());
    EXPECT_FALSE(pulled->bottom.has_value());
    // This value is one that single precision holds, so it can be compared exactly after the
    // reader has rounded it.
    EXPECT_EQ(pulled->width, 566.9290161132812);
    EXPECT_EQ(pulled->height, 566.9290161132812);
}

TEST_F(JSONProviderTest, pushedDielinePulledBackIsTheSameDieline)
{
    const auto original = sampleDrawing();
    const auto element = elementWith(original);
    const QString path = folder + QStringLiteral("/box.json");
    // A longer old file must not leave a tail behind.
    writeAll(path, QByteArray(100000, 'x'));

    const Pushed pushed = push(element.get(), fileId(path));
    ASSERT_EQ(pushed.calls, 1);
    ASSERT_TRUE(pushed.result);
    EXPECT_TRUE(pushed.result->ok()) << pushed.result->description().toStdString();
    // Compares the whole file with the writer's output, so leftovers of the 100000 old bytes would
    // show.
    EXPECT_EQ(readAll(path), json::layoutToJson(element->dieline()->dieline()));

    const ElementResult built = pullElement(fileId(path));
    ASSERT_TRUE(built.store);
    // The element is new and gets the default name; the file name "box" is not applied when the
    // element is built.
    EXPECT_EQ(built.store->get_name(), QStringLiteral("No name"));
    const auto back = built.store->dieline()->dieline();

    // Each segment comes back as its own cut curve, values through single precision.
    const auto single = [](double v) { return double(float(v)); };
    // Flattens the curves in order: the first has three segments and the second has one, so four
    // cut curves are expected back.
    std::vector<quorvel::CubicSegment> segments;
    for (const quorvel::Path &cut : original->cuts)
        segments.insert(segments.end(), cut.begin(), cut.end());
    ASSERT_EQ(back->cuts.size(), segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        ASSERT_EQ(back->cuts[i].size(), 1u);
        EXPECT_EQ(back->cuts[i][0], segments[i]) << "segment " << i;
    }
    ASSERT_EQ(back->folds.size(), 2u);
    // Every number of this fold fits single precision and its texts have no outer spaces, so the
    // fold can be compared as a whole.
    EXPECT_EQ(back->folds[0], original->folds[0]);
    EXPECT_EQ(back->folds[1].angle, -45.5);
    EXPECT_EQ(back->folds[1].animation, "0:0 1:-45.5");
    ASSERT_TRUE(back->bottom);
    // 10.1 and 20.2 are rounded on reading, so the expected point is rounded the same way. The
    // front anchor at 30, 40 needs no rounding.
    EXPECT_EQ(back->bottom->point, quorvel::Point2(single(10.1), single(20.2)));
    EXPECT_EQ(back->bottom->parameters, "rx 90");
    EXPECT_EQ(back->front, original->front);
    EXPECT_FALSE(back->top);
    EXPECT_FALSE(back->back);
    EXPECT_EQ(back->width, 100.0999984741211);
    EXPECT_EQ(back->height, single(80.3));
}

TEST_F(JSONProviderTest, pullIntoAnExistingElementKeepsItsName)
{
    // The name has two dots on purpose: the dieline name ends at the first one, giving "lid" and
    // not "lid.final".
    const QString path = folder + QStringLiteral("/lid.final.json");
    writeAll(path, json::layoutToJson(sampleDrawing()));
    const auto existing = app::model::createQuorvelElement(&document);
    existing->set_name(QStringLiteral("Box 1"));

    const Pulled pulled = pull(fileId(path), existing.get());
    ASSERT_TRUE(pulled.dieline);
    EXPECT_EQ(provider.dielineName(pulled.dieline), QStringLiteral("lid"));
    // Taken after the element is made and renamed, so that whatever those steps put on the stack
    // does not count.
    const int undoSteps = stack->count();
    const ElementResult built = pulled.dieline->createElement(&document, existing.get());
    ASSERT_TRUE(built.store);
    EXPECT_EQ(built.store->get_name(), QStringLiteral("Box 1"));
    EXPECT_EQ(built.store->dieline()->dieline()->folds.size(), 2u);
    EXPECT_EQ(stack->count(), undoSteps) << "building the element records no undo step";
}

TEST_F(JSONProviderTest, missingFileFailsThePullWithItsPath)
{
    const QString path = folder + QStringLiteral("/absent.json");
    const Pulled pulled = pull(fileId(path));
    EXPECT_EQ(pulled.calls, 1);
    EXPECT_FALSE(pulled.dieline);
    EXPECT_EQ(QString::fromStdString(pulled.message), QStringLiteral("Can not open file: ") + path);
}

TEST_F(JSONProviderTest, textsThatAreNoLayoutGiveTheParseErrorWithTheReasonWhenBuilt)
{
    // Pairs a text with the start of the reason expected for it. The last reason stops after
    // "offset ", since the position and the parser's words follow it; the check below therefore
    // compares only the beginning of the description.
    const std::pair<const char *, const char *> cases[] = { { "", "the text is empty" },
        { "[]", "the top level is not a JSON object" }, { "{}", "the layout object is empty" },
        { "{\"cuts\": []}", "missing member \"canvas\"" },
        { "not json", "JSON syntax error at offset " } };
    for (const auto &[text, reason] : cases) {
        SCOPED_TRACE(text);
        const QString path = folder + QStringLiteral("/bad.json");
        // The same file is overwritten for each case, so each pull must read the disk anew.
        writeAll(path, QByteArray(text));
        const Pulled pulled = pull(fileId(path));
        ASSERT_TRUE(pulled.dieline) << "the pull itself reads the bytes only";
        EXPECT_TRUE(pulled.message.empty());
        const int undoSteps = stack->count();
        const ElementResult built = pulled.dieline->createElement(&document, nullptr);
        EXPECT_FALSE(built.store);
        ASSERT_TRUE(built.error);
        EXPECT_FALSE(built.error->ok());
        // Parse failures carry code 0, so a caller must ask ok() and not the code to learn whether
        // the build failed.
        EXPECT_EQ(built.error->code(), 0);
        EXPECT_EQ(built.error->title(), QStringLiteral("Failed to parse JSON"));
        const QString description = built.error->description();
        EXPECT_TRUE(description.startsWith(
            QStringLiteral("Failed to parse layout from JSON data. Please contact file "
                           "maker or Quorvel support.\n")
            + QString::fromUtf8(reason)))
            << description.toStdString();
        EXPECT_TRUE(built.error->url().isEmpty());
        EXPECT_EQ(stack->count(), undoSteps);
    }
}

TEST_F(JSONProviderTest, pushIntoAMissingFolderFailsAndCreatesNothing)
{
    const QString path = folder + QStringLiteral("/no such folder/box.json");
    const auto element = elementWith(sampleDrawing());
    const Pushed pushed = push(element.get(), fileId(path));
    ASSERT_EQ(pushed.calls, 1);
    ASSERT_TRUE(pushed.result);
    EXPECT_FALSE(pushed.result->ok());
    EXPECT_EQ(pushed.result->code(), 0);
    EXPECT_EQ(pushed.result->title(), QStringLiteral("Failed to save JSON"));
    EXPECT_EQ(pushed.result->description(),
        QStringLiteral("Can't open the file '%1' for writing: No such file or directory.")
            .arg(path));
    // The provider must not create the parent folder to make the save succeed.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

TEST_F(JSONProviderTest, aShortWriteFailsThePushAndKeepsTheOldFile)
{
    // The 2000 added cuts hold eight numbers each, at least 16000 characters together, which is
    // well beyond the 4096 bytes allowed below.
    auto big = sampleDrawing();
    for (int i = 0; i < 2000; ++i)
        big->cuts.push_back(
            { { { double(i), 0 }, { double(i), 0 }, { double(i), 1 }, { double(i), 1 } } });
    const auto element = elementWith(big);
    const QString path = folder + QStringLiteral("/kept.json");
    writeAll(path, "old content");

    Pushed pushed;
    {
        // The block keeps the limit to the push, so the checks and later tests write without it.
        const FileSizeLimit limit(4096);
        pushed = push(element.get(), fileId(path));
    }
    ASSERT_EQ(pushed.calls, 1);
    ASSERT_TRUE(pushed.result);
    EXPECT_FALSE(pushed.result->ok());
    EXPECT_EQ(pushed.result->title(), QStringLiteral("Failed to save JSON"));
    EXPECT_EQ(pushed.result->description(),
        QStringLiteral("Can't write the file '%1': File too large.").arg(path));
    // The old content can survive a write that fails halfway only if the new text does not go
    // straight into the target file.
    EXPECT_EQ(readAll(path), QByteArray("old content"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "kept.json" })
        << "no temporary file is left behind";
}

} // namespace
