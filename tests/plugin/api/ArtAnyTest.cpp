/*
 * Checks the basic art wrappers against a known tree: navigation, names, visibility, path segments
 * and ownership. Tests fetch art by name through the fixture and compare whole lists of names, so
 * both membership and order count. The tree has one group, "outer", holding the compound path "90
 * Lid" and the path "inner", next to a hidden group and two more items.
 */
#include "plugin/api/PathArt.h"
#include "tests/plugin/api/ApiFixture.h"

using Strings = std::vector<std::string>;

namespace {

class ArtAnyTest : public qv::test::ApiFixture
{
};

TEST_F(ArtAnyTest, walksTheTreeInTheHostsOrder)
{
    // The first art of a layer is its top group, which has no parent and holds the layer's visible
    // tree as children.
    const api::ArtAny topGroup = layer("Dieline")->firstArt();
    EXPECT_TRUE(topGroup.parent().isEmpty());
    EXPECT_EQ(names(topGroup.children()), (Strings { "outer", "hidden group", "touching", "far" }));
    EXPECT_EQ(art("outer").parent().handle(), topGroup.handle());
    EXPECT_EQ(names(art("outer").children()), (Strings { "90 Lid", "inner" }));
    EXPECT_EQ(names(art("hidden group").followingSiblings()), (Strings { "touching", "far" }));
    EXPECT_TRUE(art("far").followingSiblings().empty());
    EXPECT_TRUE(art("inner").children().empty());
    EXPECT_EQ(art("outer").type(), kGroupArt);
    EXPECT_EQ(art("90 Lid").type(), kCompoundPathArt);
    EXPECT_EQ(art("photo").type(), kRasterArt);
}

TEST_F(ArtAnyTest, readsNamesAndLabels)
{
    // The second path of "90 Lid", after "dashed". It has no name of its own, so name() gives the
    // host's default "<Path>" and readNonDefaultName() gives nothing.
    const api::ArtAny unnamed = art("90 Lid").children().at(1);
    EXPECT_EQ(unnamed.name().as_UTF8(), "<Path>");
    EXPECT_TRUE(unnamed.readNonDefaultName().empty());
    // Paths inside a compound path carry its name, named or not.
    EXPECT_EQ(unnamed.labelName().as_UTF8(), "90 Lid");
    EXPECT_EQ(art("dashed").labelName().as_UTF8(), "90 Lid");
    EXPECT_EQ(art("inner").labelName().as_UTF8(), "inner");
    EXPECT_TRUE(art("outer").parent().labelName().empty());
}

TEST_F(ArtAnyTest, hiddenCountsEnclosingGroups)
{
    EXPECT_TRUE(art("hidden group").isHidden());
    EXPECT_TRUE(art("ghost").isHidden());
    // "ghost" lacks the hidden bit itself; isHidden() is true because it lies in "hidden group".
    // The two calls therefore may differ for the same art.
    EXPECT_FALSE(art("ghost").hasAttributes(kArtHidden));
    EXPECT_FALSE(art("inner").isHidden());
    // No bit asked for: any art has them all.
    EXPECT_TRUE(art("inner").hasAttributes(0));
    EXPECT_TRUE(art("inner").hasFillOrStroke());
    EXPECT_FALSE(art("ghost").hasFillOrStroke());
}

TEST_F(ArtAnyTest, emptyWrappersAskTheHostNothing)
{
    // Drops the calls recorded so far, so that the final check covers the empty wrapper alone.
    host.clearCalls();
    const api::ArtAny empty;
    EXPECT_TRUE(empty.parent().isEmpty());
    EXPECT_TRUE(empty.firstChild().isEmpty());
    EXPECT_TRUE(empty.nextSibling().isEmpty());
    EXPECT_TRUE(empty.children().empty());
    EXPECT_TRUE(empty.followingSiblings().empty());
    // False even for a mask of 0, which any real art satisfies, since there is no art to ask.
    EXPECT_FALSE(empty.hasAttributes(0));
    EXPECT_FALSE(empty.isHidden());
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(ArtAnyTest, pathArtHoldsPathsOnly)
{
    // A handle of another type leaves the wrapper empty instead of throwing, so callers have to
    // test isEmpty().
    EXPECT_TRUE(api::PathArt(artHandle("outer")).isEmpty());
    EXPECT_TRUE(api::PathArt(artHandle("photo"), true).isEmpty());
    const api::PathArt dashed(artHandle("dashed"));
    ASSERT_FALSE(dashed.isEmpty());
    EXPECT_TRUE(dashed.isDashed());
    EXPECT_FALSE(dashed.isGuide());
    EXPECT_FALSE(api::PathArt(artHandle("inner")).isDashed());
}

// Exact comparison is fine here because the expected coordinates are small whole numbers.
bool samePoint(const AIRealPoint &p, double h, double v) { return p.h == h && p.v == v; }

TEST_F(ArtAnyTest, segmentsOfOpenAndClosedPaths)
{
    const api::PathArt open(artHandle("dashed"));
    // The count is that of the anchors, not of the curves: two anchors give 2 although they span
    // one curve.
    ASSERT_EQ(open.segmentCount(), 2);
    const AIRealBezier first = open.segmentAt(0);
    EXPECT_TRUE(samePoint(first.p0, 0, 50) && samePoint(first.p3, 40, 50));
    // The last anchor of an open path starts no curve: a single point.
    const AIRealBezier last = open.segmentAt(1);
    EXPECT_TRUE(samePoint(last.p0, 40, 50) && samePoint(last.p1, 40, 50)
        && samePoint(last.p2, 40, 50) && samePoint(last.p3, 40, 50));

    const api::PathArt closed(artHandle("inner"));
    ASSERT_EQ(closed.segmentCount(), 3);
    const AIRealBezier curve = closed.segmentAt(0);
    EXPECT_TRUE(samePoint(curve.p2, 25, 5) && samePoint(curve.p3, 30, 10));
    // The last segment of a closed path wraps round to the first anchor, here from (30, 30) back
    // to (10, 10). Index 3 is past the three anchors and throws.
    const AIRealBezier back = closed.segmentAt(2);
    EXPECT_TRUE(samePoint(back.p0, 30, 30) && samePoint(back.p3, 10, 10));
    EXPECT_THROW(closed.segmentAt(3), PluginException);
}

TEST_F(ArtAnyTest, anOwnedArtIsRemovedWithItsWrapperAndMovesOn)
{
    {
        // The second argument makes the wrapper own its art. A move hands this duty on and a copy
        // is a mere view, so "far" is removed once, when taken is destroyed at the end of the
        // block.
        api::ArtAny owner(artHandle("far"), true);
        api::ArtAny taken = std::move(owner);
        EXPECT_FALSE(owner.owned());
        EXPECT_TRUE(taken.owned());
        const api::ArtAny view = taken;
        EXPECT_FALSE(view.owned());
    }
    EXPECT_EQ(names(layer("Dieline")->firstArt().children()),
        (Strings { "outer", "hidden group", "touching" }));
}

} // namespace
