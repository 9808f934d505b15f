// Built twice: against the art-set generator form (hosts 22 and later) in plugin_tests, and
// against the select-all form (hosts 21 and older) in plugin_host16_tests, which defines
// QV_TEST_HOST16_FORMS.
#include "plugin/api/Artboard.h"
#include "plugin/aux/MarkerSettings.h"
#include "tests/plugin/PluginHostFixture.h"

#include <functional>

using Strings = std::vector<std::string>;

namespace {

// MarkerSettings is a shared instance that outlives a single test, so each test gives it the
// current plug-in reference and releases it afterwards; otherwise a reference from an earlier host
// would remain.
class ArtboardObjectsTest : public qv::test::PluginHostFixture
{
protected:
    ArtboardObjectsTest() { aux::MarkerSettings::instance().setPluginRef(pluginRef); }
    ~ArtboardObjectsTest() override { aux::MarkerSettings::release(); }

    static Strings names(const api::ArtSet &set)
    {
        Strings result;
        for (std::size_t i = 0; i < set.count(); ++i)
            result.push_back(set.getItem(i).name().as_UTF8());
        return result;
    }
    // Returns a text even when nothing is thrown, so a missing exception fails the caller's
    // comparison. Exceptions of other types pass through to GoogleTest.
    static std::string messageOf(const std::function<void()> &operation)
    {
        try {
            operation();
        } catch (const PluginException &e) {
            return e.message();
        }
        return "no exception";
    }
};

TEST_F(ArtboardObjectsTest, findsTheArtOnEachArtboardAndLeavesTheDocumentAsItWas)
{
    // A snapshot of the whole content, compared after both queries, so a changed selection, lock
    // or layer recorded there would show.
    const auto before = fake_illustrator::toJson(document->content);
    // The locked artwork layer has no say.
    EXPECT_EQ(names(api::Artboard(0).artObjectsInBoard()),
        (Strings { "outline", "90 Lid", "front marker" }));
    // The one item here has no name of its own, so the host's default for a linked file appears.
    EXPECT_EQ(names(api::Artboard(1).artObjectsInBoard()), (Strings { "<Linked File>" }));
    EXPECT_EQ(fake_illustrator::toJson(document->content), before);
    EXPECT_EQ(document->content.activeArtboard, 0);
    EXPECT_FALSE(document->modified);
    EXPECT_TRUE(document->undoSteps.empty());
    // No host memory block may be left over from collecting the art.
    EXPECT_EQ(host.memoryCount(), 0u);
}

#ifdef QV_TEST_HOST16_FORMS

TEST_F(ArtboardObjectsTest, selectAllFormFailures)
{
    // The first step of this form, the select-all action, fails here, and the error names the
    // action that was played.
    host.failCalls("AIActionManagerSuite::PlayActionEvent", kCantHappenErr);
    EXPECT_EQ(messageOf([] { api::Artboard(0).artObjectsInBoard(); }),
        "AIActionManagerSuite::PlayActionEvent('adobe_selectAll_in_artboard') failed in "
        "Artboard::artObjectsInBoard() (error code 'CANT')");
    // Without this the action would fail again and the memory call tested next would not be
    // reached.
    host.clearFailures();
    host.failCalls("AIMdMemorySuite::MdMemoryDisposeHandle", kCantHappenErr);
    // The two spaces after the brackets belong to the message and must match exactly.
    EXPECT_EQ(messageOf([] { api::Artboard(0).artObjectsInBoard(); }),
        "AIMdMemorySuite::MdMemoryDisposeHandle()  failed in Artboard::artObjectsInBoard() "
        "(error code 'CANT')");
    // Contexts opened for the query are closed again even when it ends with an exception.
    EXPECT_EQ(host.contextDepth(), 0);
    EXPECT_TRUE(document->undoSteps.empty());
}

#else

TEST_F(ArtboardObjectsTest, generatorFormAsksTheGeneratorOnly)
{
    // Forgets the calls made while the fixture was set up, so the counts below belong to this one
    // query.
    host.clearCalls();
    api::Artboard(1).artObjectsInBoard();
    const auto &calls = host.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                  std::string("AIArtSetGeneratorSuite::GenerateForNthArtboard")),
        1);
    // The selection is left alone in this form: the generator fills the set directly and no action
    // is played.
    EXPECT_EQ(std::count(
                  calls.begin(), calls.end(), std::string("AIActionManagerSuite::PlayActionEvent")),
        0);
    // Switched on after the counts have been taken, so the failing call does not disturb them.
    host.failCalls("AIArtSetGeneratorSuite::GenerateForNthArtboard", kCantHappenErr);
    EXPECT_EQ(messageOf([] { api::Artboard(0).artObjectsInBoard(); }),
        "AIArtSetGeneratorSuite::GenerateForNthArtboard() failed in "
        "Artboard::artObjectsInBoard() (error code 'CANT')");
}

#endif

} // namespace
