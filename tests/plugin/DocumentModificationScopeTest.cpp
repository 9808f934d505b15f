#include "plugin/DocumentModificationScope.h"
#include "tests/plugin/PluginHostFixture.h"

#include <stdexcept>

using fake_illustrator::sLayer;
using fake_illustrator::toJson;

namespace {

class DocumentModificationScopeTest : public qv::test::PluginHostFixture
{
protected:
    // Changes the model without going through a host suite, so a layer added here leaves no entry
    // in host.calls().
    void addLayer(const std::string &name)
    {
        sLayer layer;
        layer.name = name;
        document->content.layers.push_back(layer);
    }
    std::size_t layerCount() const { return document->content.layers.size(); }
};

TEST_F(DocumentModificationScopeTest, anUndoableScopeNotCommittedTakesItsChangesBack)
{
    const auto before = toJson(document->content);
    {
        DocumentModificationScope scope(pluginRef, true);
        scope.setUndoText("Undo Quorvel Layout", "Redo Quorvel Layout");
        addLayer("drawn");
    }
    EXPECT_EQ(toJson(document->content), before);
    EXPECT_TRUE(document->undoSteps.empty());
    EXPECT_FALSE(document->modified);

    // Also when an exception unwinds it.
    try {
        // The scope is destroyed while the exception unwinds, before the handler runs, so its
        // changes must already be gone afterwards. A context depth of 0 shows that it left no host
        // context open.
        DocumentModificationScope scope(pluginRef, true);
        addLayer("drawn");
        throw std::runtime_error("a drawing step failed");
    } catch (const std::runtime_error &) { }
    EXPECT_EQ(toJson(document->content), before);
    EXPECT_EQ(host.contextDepth(), 0);
}

TEST_F(DocumentModificationScopeTest, aCommittedScopeIsOneNamedUndoStep)
{
    {
        DocumentModificationScope scope(pluginRef, true);
        scope.setUndoText("Undo Quorvel Layout", "Redo Quorvel Layout");
        addLayer("front");
        addLayer("back");
        scope.commit();
    }
    // The fixture's document starts with three layers; two more make five, and a single undo must
    // remove both.
    EXPECT_EQ(layerCount(), 5u);
    ASSERT_EQ(document->undoSteps.size(), 1u);
    EXPECT_EQ(host.undo(), std::optional<std::string>("Undo Quorvel Layout"));
    EXPECT_EQ(layerCount(), 3u);
    EXPECT_EQ(host.redo(), std::optional<std::string>("Redo Quorvel Layout"));
    EXPECT_EQ(layerCount(), 5u);
}

TEST_F(DocumentModificationScopeTest, aSilentScopeLeavesNoStep)
{
    {
        DocumentModificationScope scope(pluginRef, false);
        scope.setUndoText("Undo Quorvel Layout", "Redo Quorvel Layout");
        addLayer("temporary");
    }
    // No commit() is called, yet the layer stays (3 + 1 = 4): only an undoable scope takes back
    // uncommitted changes.
    EXPECT_EQ(layerCount(), 4u);
    EXPECT_TRUE(document->undoSteps.empty());
    EXPECT_EQ(host.undo(), std::nullopt);
    // The text given to a silent scope must not even reach the host, as there is no step to name.
    EXPECT_EQ(
        std::count(host.calls().begin(), host.calls().end(), "AIUndoSuite::SetUndoTextUS"), 0);
}

TEST_F(DocumentModificationScopeTest, anInnerUncommittedScopeTakesBackOnlyItsOwnChanges)
{
    {
        DocumentModificationScope outer(pluginRef, true);
        outer.setUndoText("Undo Quorvel Layout", "Redo Quorvel Layout");
        addLayer("kept");
        {
            // The probe ends uncommitted inside the outer scope, so its rollback must stop at its
            // own start and spare "kept".
            DocumentModificationScope probe(pluginRef, true);
            addLayer("probe");
        }
        outer.commit();
    }
    ASSERT_EQ(layerCount(), 4u);
    EXPECT_EQ(document->content.layers.back().name, "kept");
    EXPECT_EQ(document->undoSteps.size(), 1u);
}

TEST_F(DocumentModificationScopeTest, failingHostCallsOnlyLoseTheirEffect)
{
    // Without a state token the undo text is not set; the step keeps the host's own text.
    host.failCalls("AIContextSuite::TakeStateToken", kCantHappenErr);
    {
        DocumentModificationScope scope(pluginRef, true);
        scope.setUndoText("Undo Quorvel Layout", "Redo Quorvel Layout");
        addLayer("drawn");
        scope.commit();
    }
    ASSERT_EQ(document->undoSteps.size(), 1u);
    EXPECT_EQ(document->undoSteps[0].undoText, "Undo");

    host.clearFailures();
    host.failCalls("AIUndoSuite::UndoChanges", kCantHappenErr);
    host.failCalls("AIDocumentSuite::GetDocument", kNoDocumentErr);
    {
        DocumentModificationScope scope(pluginRef, true);
        addLayer("stays");
    }
    // With the rollback call failing, the uncommitted layer remains, but the scope must still
    // close its host context.
    EXPECT_EQ(document->content.layers.back().name, "stays");
    EXPECT_EQ(host.contextDepth(), 0);
}

TEST_F(DocumentModificationScopeTest, withoutAContextSuiteTheScopeDoesNothing)
{
    // The suite has to be withheld between release and the new acquisition, which is when the
    // suite pointers are filled. Acquisition still succeeds and leaves sAIContext null.
    plugin::host::releaseSuites();
    host.withholdSuite("AI Context Suite");
    ASSERT_EQ(plugin::host::acquireSuites(host.basicSuite()), kSPNoError);
    ASSERT_EQ(sAIContext, nullptr);
    // Drops the calls recorded so far, so that the empty list expected below speaks for the scope
    // alone.
    host.clearCalls();
    {
        DocumentModificationScope scope(pluginRef, true);
        scope.setUndoText("Undo Quorvel Layout", "Redo Quorvel Layout");
        addLayer("unguarded");
    }
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(layerCount(), 4u);
    EXPECT_TRUE(document->undoSteps.empty());
}

} // namespace
