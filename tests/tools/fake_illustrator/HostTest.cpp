/*
 * Checks a host that lends its suites to plug-ins and keeps a document open, together with the
 * JSON reader and writer for that document. The first tests read a fixture, dump it and read the
 * dump again, and feed the reader texts it must refuse. The HostTest cases then act as a plug-in
 * would: they get suites by name and version, push an application context, edit the document, pop,
 * and look at the undo steps recorded by then. Each HostTest case has a Host of its own, so suite
 * counts, call logs and tokens do not carry over.
 */
#include "tools/fake_illustrator/Host.h"
#include "plugin/sdk/AIContext.h"
#include "plugin/sdk/AIDocument.h"
#include "plugin/sdk/AIUndo.h"
#include "tests/support/TestHelpers.h"
#include "tools/fake_illustrator/ModelJson.h"

#include <gtest/gtest.h>

using namespace fake_illustrator;
using nlohmann::json;

namespace {

// This fixture has three top-level layers. The undo tests count from there, expecting 5 after two
// additions and 3 again after an undo, so a layer added to the file changes them too.
const std::string kBox = QV_TEST_DATA "/fake_illustrator/box.json";

TEST(ModelJsonTest, aFixtureReadsAndDumpsTheSameDocument)
{
    const sDocument document = readDocumentFile(kBox);
    ASSERT_EQ(document.content.layers.size(), 3u);
    const sLayer &quorvel = document.content.layers[0];
    ASSERT_EQ(quorvel.art.size(), 3u);
    EXPECT_EQ(quorvel.art[0].segments.size(), 4u);
    EXPECT_TRUE(quorvel.art[0].closed);
    EXPECT_EQ(quorvel.art[0].style.stroke.kind, sColor::Custom);
    EXPECT_EQ(quorvel.art[1].style.dash, (std::vector<double> { 4, 2 }));
    EXPECT_FALSE(quorvel.art[1].segments[1].corner);
    EXPECT_TRUE(quorvel.art[2].children.at(0).hidden);
    EXPECT_FALSE(document.content.layers[1].sublayers.at(0).visible);
    EXPECT_EQ(document.content.bleeds.right, 9);
    EXPECT_EQ(document.content.units, "mm");

    const json dumped = toJson(document);
    // A second pass through reader and writer must give the same JSON, so whatever toJson writes,
    // documentFromJson has to read back unchanged.
    EXPECT_EQ(toJson(documentFromJson(dumped)), dumped);
    // Corners without handles stay short; a smooth point keeps its handles.
    EXPECT_EQ(dumped["layers"][0]["art"][1]["segments"][0], json::parse("[0.0, 200.0]"));
    EXPECT_EQ(dumped["layers"][0]["art"][1]["segments"][1]["in"], json::parse("[250.0, 210.0]"));
    EXPECT_EQ(dumped["undo"], json::array());
    EXPECT_EQ(dumped["name"], "Box.ai");
}

struct BadCase
{
    const char *what;
    const char *text;
};

// gtest calls this to print a failing parameter, which shows the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadCase &c, std::ostream *out) { *out << c.what; }

class ModelJsonBadTest : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(ModelJsonBadTest, refusesWithAReason)
{
    try {
        // The text must be well-formed JSON: a parse error of nlohmann::json is not a
        // std::runtime_error, so it would pass by the handler below and fail the test as an
        // unexpected exception.
        documentFromJson(json::parse(GetParam().text));
        FAIL() << "accepted";
    } catch (const std::runtime_error &e) {
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // is a starts-with test; the rest of the message is free.
        EXPECT_EQ(std::string(e.what()).rfind("Not a document: ", 0), 0u) << e.what();
    }
}

// The last three cases carry an empty layers array, so missing layers cannot be the reason they
// are refused. That leaves the three-number cmyk, the three-number bounds and the text given as
// scale.
INSTANTIATE_TEST_SUITE_P(Documents, ModelJsonBadTest,
    ::testing::Values(BadCase { "not an object", "[1, 2]" },
        BadCase { "no layers", "{\"name\": \"x\"}" },
        BadCase { "unknown art type", "{\"layers\": [{\"art\": [{\"type\": \"blob\"}]}]}" },
        BadCase { "cmyk of three",
            "{\"layers\": [], \"swatches\": [{\"name\": \"s\", "
            "\"color\": {\"cmyk\": [1, 0, 0]}}]}" },
        BadCase {
            "rectangle of three", "{\"layers\": [], \"artboards\": [{\"bounds\": [0, 1, 2]}]}" },
        BadCase { "text for a number", "{\"layers\": [], \"scale\": \"big\"}" }),
    qv::test::NameFromWhat());

TEST(ModelJsonTest, aMissingFixtureIsNamed)
{
    // An unreadable file gives the same exception type as a malformed document, so one handler can
    // serve both.
    EXPECT_THROW(readDocumentFile("/nonexistent/doc.json"), std::runtime_error);
}

// Holds a host with the fixture document open, one plug-in and three suite tables. The raw
// pointers are filled from the host in the constructor and are of use just as long as it lives;
// the token test stops using document once it has closed it.
class HostTest : public ::testing::Test
{
protected:
    HostTest()
    {
        const SPBasicSuite *basic = host.basicSuite();
        basic->AcquireSuite(
            kAIContextSuite, kAIContextSuiteVersion, reinterpret_cast<const void **>(&context));
        basic->AcquireSuite(kAIUndoSuite, 1012, reinterpret_cast<const void **>(&undo));
        basic->AcquireSuite(kAIDocumentSuite, 1021, reinterpret_cast<const void **>(&documents));
        document = &host.openDocument(readDocumentFile(kBox));
        plugin = host.addPlugin("test");
    }

    // One change of the current document between a push and its pop.
    void change(const std::function<void()> &inside)
    {
        AIAppContextHandle handle = nullptr;
        // An ASSERT leaves this helper alone, not the calling test: if the push fails, inside is
        // not run and the test goes on to its own checks.
        ASSERT_EQ(context->PushAppContext(plugin, &handle), kNoErr);
        inside();
        ASSERT_EQ(context->PopAppContext(handle), kNoErr);
    }

    // Edits the model directly, with no suite call to announce it. The host is still expected to
    // record a step when the surrounding context is popped.
    void addLayer(const std::string &name)
    {
        sLayer layer;
        layer.name = name;
        document->content.layers.push_back(layer);
    }

    Host host;
    const AIContextSuite *context = nullptr;
    const AIUndoSuite *undo = nullptr;
    const AIDocumentSuite *documents = nullptr;
    sDocument *document = nullptr;
    SPPluginRef plugin = nullptr;
};

TEST_F(HostTest, suitesComeByNameUpToTheirVersion)
{
    const void *table = nullptr;
    const SPBasicSuite *basic = host.basicSuite();
    EXPECT_EQ(basic->AcquireSuite("AI Runtime Suite", 1014, &table), kSPNoError);
    EXPECT_EQ(basic->AcquireSuite("AI Runtime Suite", 1010, &table), kSPNoError);
    EXPECT_EQ(host.acquiredCount("AI Runtime Suite"), 2);
    // The host offers version 1014, so a request for that or the older 1010 succeeds and a newer
    // one is refused.
    EXPECT_EQ(basic->AcquireSuite("AI Runtime Suite", 1015, &table), kSPSuiteNotFoundError);
    EXPECT_EQ(basic->AcquireSuite("AI Nonsense Suite", 1, &table), kSPSuiteNotFoundError);
    EXPECT_EQ(basic->ReleaseSuite("AI Runtime Suite", 1014), kSPNoError);
    // Two successful requests less one release leave 1, so the refused request for 1015 has not
    // been counted.
    EXPECT_EQ(host.acquiredCount("AI Runtime Suite"), 1);
    host.withholdSuite("AI Timer Suite");
    EXPECT_EQ(basic->AcquireSuite("AI Timer Suite", 1005, &table), kSPSuiteNotFoundError);
}

TEST_F(HostTest, aChangeBecomesOneNamedStepThatUndoesAndRedoes)
{
    // The inner push and pop must not make a step of their own: both layers, 3 + 2 = 5, belong to
    // the outer context and come and go together.
    change([&] {
        AIAppContextHandle inner = nullptr;
        context->PushAppContext(plugin, &inner);
        addLayer("first");
        context->PopAppContext(inner);
        addLayer("second");
        undo->SetUndoTextUS(ai::UnicodeString::FromUTF8("Undo Quorvel Layout"),
            ai::UnicodeString::FromUTF8("Redo Quorvel Layout"));
    });
    ASSERT_EQ(document->undoSteps.size(), 1u);
    EXPECT_TRUE(document->modified);
    EXPECT_EQ(document->content.layers.size(), 5u);

    EXPECT_EQ(host.undo(), std::optional<std::string>("Undo Quorvel Layout"));
    EXPECT_EQ(document->content.layers.size(), 3u);
    // With its single step undone there is nothing left to undo. This empty call must not disturb
    // the redo that follows.
    EXPECT_EQ(host.undo(), std::nullopt);
    EXPECT_EQ(host.redo(), std::optional<std::string>("Redo Quorvel Layout"));
    EXPECT_EQ(document->content.layers.size(), 5u);
    EXPECT_EQ(toJson(*document)["undo"], json::parse("[\"Undo Quorvel Layout\"]"));
}

TEST_F(HostTest, silentChangesLeaveNoStepAndNoChangeLeavesNothing)
{
    change([&] {});
    EXPECT_TRUE(document->undoSteps.empty());
    EXPECT_FALSE(document->modified);

    undo->SetSilent(kAITrue); // before the push, as a silent scope asks
    change([&] { addLayer("temporary"); });
    EXPECT_TRUE(document->undoSteps.empty());
    EXPECT_TRUE(document->modified);

    // Silence covers one change: nothing switched it off after the temporary layer, yet this
    // change is recorded. It sets no text of its own, so the step gets the plain name checked
    // below.
    change([&] { addLayer("recorded"); });
    ASSERT_EQ(document->undoSteps.size(), 1u);
    EXPECT_EQ(document->undoSteps[0].undoText, "Undo");
}

TEST_F(HostTest, undoChangesAndStateTokensTakeChangesBack)
{
    // Compares the content alone, because the undo list and the modified flag may differ after a
    // restore.
    const json before = toJson(document->content);
    AIStateToken token = nullptr;
    ASSERT_EQ(context->TakeStateToken(&token), kNoErr);
    change([&] {
        addLayer("gone");
        // Goes back to the content at the push while the context stays open, so the next layer can
        // still be added and is then taken back by the token.
        undo->UndoChanges();
        EXPECT_EQ(toJson(document->content), before);
        addLayer("also gone");
    });
    AIDocumentHandle handle = nullptr;
    ASSERT_EQ(documents->GetDocument(&handle), kNoErr);
    EXPECT_EQ(context->RestoreStateToken(handle, token), kNoErr);
    EXPECT_EQ(toJson(document->content), before);
    // A token is handed back once.
    EXPECT_EQ(context->RestoreStateToken(handle, token), kBadParameterErr);

    host.closeDocument();
    EXPECT_EQ(documents->GetDocument(&handle), kNoDocumentErr);
    EXPECT_EQ(context->TakeStateToken(&token), kNoDocumentErr);
}

TEST_F(HostTest, callsAreLoggedAndCanBeMadeToFail)
{
    // Drops whatever the fixture's set-up has logged, so the list compared below starts with this
    // test's calls.
    host.clearCalls();
    host.failCalls("AIDocumentSuite::GetDocument", kCantHappenErr);
    AIDocumentHandle handle = nullptr;
    EXPECT_EQ(documents->GetDocument(&handle), kCantHappenErr);
    EXPECT_EQ(undo->SetSilent(kAIFalse), kNoErr);
    host.clearFailures();
    EXPECT_EQ(documents->GetDocument(&handle), kNoErr);
    // A call made to fail is logged like one that succeeds, which is why GetDocument appears
    // twice, in call order around SetSilent.
    EXPECT_EQ(host.calls(),
        (std::vector<std::string> { "AIDocumentSuite::GetDocument", "AIUndoSuite::SetSilent",
            "AIDocumentSuite::GetDocument" }));
    // Pops must match their pushes.
    AIAppContextHandle handle1 = nullptr;
    context->PushAppContext(plugin, &handle1);
    // A refused pop must leave the open context alone, so the right handle still works once
    // afterwards and is refused the second time.
    EXPECT_EQ(context->PopAppContext(nullptr), kBadParameterErr);
    EXPECT_EQ(context->PopAppContext(handle1), kNoErr);
    EXPECT_EQ(context->PopAppContext(handle1), kBadParameterErr);
}

} // namespace
