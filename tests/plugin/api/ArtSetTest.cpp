/*
 * Checks how art sets are filled, copied, filtered and released in the host. An ArtSet starts
 * without a host set, gains one it owns when art is appended, and gives it back on destruction or
 * reassignment. The host's count of live sets shows leaks and double releases, and name lists show
 * contents and order.
 */
#include "plugin/api/ArtSet.h"
#include "tests/plugin/api/ApiFixture.h"

using Strings = std::vector<std::string>;

namespace {

class ArtSetTest : public qv::test::ApiFixture
{
protected:
    static std::vector<api::ArtAny> items(const api::ArtSet &set)
    {
        std::vector<api::ArtAny> result;
        for (std::size_t i = 0; i < set.count(); ++i)
            result.push_back(set.getItem(i));
        return result;
    }
    static bool always(const api::ArtAny &) { return true; }
    static bool never(const api::ArtAny &) { return false; }
};

TEST_F(ArtSetTest, appendingEmptySetsAsksTheHostNothing)
{
    // Neither an append of an empty set nor a removal from one may create a host set; the lookup
    // of "inner" reads the model and adds no call.
    host.clearCalls();
    api::ArtSet set;
    set.append(api::ArtSet());
    EXPECT_EQ(set.count(), 0u);
    EXPECT_TRUE(set.isEmpty());
    set.remove(art("inner"));
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(ArtSetTest, appendsArtAndSetsAsAUnion)
{
    api::ArtSet set;
    set.append(art("inner"));
    EXPECT_TRUE(set.owned());
    api::ArtSet other = api::ArtSet::construct();
    other.append(art("far"));
    other.append(art("inner"));
    set.append(other);
    // "inner" is in both sets but is kept once, at its first place: {inner} joined with {far,
    // inner} gives inner, far.
    EXPECT_EQ(names(items(set)), (Strings { "inner", "far" }));
    set.remove(art("inner"));
    EXPECT_EQ(names(items(set)), (Strings { "far" }));

    const api::ArtSet copy(set);
    // A copy has a host set of its own, so later changes to one do not reach the other.
    EXPECT_NE(copy.handle(), set.handle());
    EXPECT_EQ(names(items(copy)), (Strings { "far" }));
}

TEST_F(ArtSetTest, ownedSetsAreDisposedOnceAfterMoves)
{
    const std::size_t before = host.artSetCount();
    {
        api::ArtSet a = api::ArtSet::construct();
        api::ArtSet b = std::move(a);
        api::ArtSet c = api::ArtSet::construct();
        // Two sets are alive before this line, those of b and c. The assignment disposes c's and
        // takes over b's, which leaves before + 1.
        c = std::move(b); // c's own set goes here
        EXPECT_EQ(host.artSetCount(), before + 1);
        EXPECT_FALSE(b.owned());
    }
    EXPECT_EQ(host.artSetCount(), before);
}

TEST_F(ArtSetTest, aFailedReleaseThrowsOnAssignmentAndIsOnlyLoggedOnDestruction)
{
    const std::size_t before = host.artSetCount();
    // The failure stays switched on to the end of the test, so the destructors at the closing
    // brace meet it as well.
    host.failCalls("AIArtSetSuite::DisposeArtSet", kBadParameterErr);
    {
        api::ArtSet a = api::ArtSet::construct();
        try {
            // Assignment must release the old set first and can report the failure by throwing. A
            // destructor cannot, since an exception leaving it would end the program, so there it
            // is logged.
            a = api::ArtSet();
            ADD_FAILURE() << "no exception";
        } catch (const PluginException &e) {
            EXPECT_EQ(e.message(),
                "AIArtSetSuite::DisposeArtSet() failed in HandleDeleter<AIArtSet>::destroy() "
                "(error code 'PARM')");
        }
        api::ArtSet b = api::ArtSet::construct();
    }
    // Neither the first set of a nor that of b could be disposed, so both are still counted.
    EXPECT_EQ(host.artSetCount(), before + 2);
}

TEST_F(ArtSetTest, theSetOfALayerHoldsAllItsArt)
{
    const api::ArtSet set(*layer("Dieline"));
    // Items at all depths are listed in pre-order, hidden ones included; the layer's top group is
    // left out.
    EXPECT_EQ(names(items(set)),
        (Strings { "outer", "90 Lid", "dashed", "<Path>", "inner", "hidden group", "ghost",
            "touching", "far" }));
}

TEST_F(ArtSetTest, subsetForBoundsKeepsTouchingItems)
{
    const api::ArtSet set(*layer("Dieline"));
    // The rectangle is left, top, right, bottom with v growing upwards, so 100 is the top and 0
    // the bottom. Only "far" drops out.
    const api::ArtSet subset = set.subsetForBounds({ 0, 100, 100, 0 });
    EXPECT_EQ(names(items(subset)),
        (Strings {
            "outer", "90 Lid", "dashed", "<Path>", "inner", "hidden group", "ghost", "touching" }));
    EXPECT_EQ(api::ArtSet::construct().subsetForBounds({ 0, 100, 100, 0 }).count(), 0u);
}

TEST_F(ArtSetTest, filteredArtFromRootIsPreOrderWithLaterSiblingsOnly)
{
    const auto isPathOrCompound
        = [](const api::ArtAny &a) { return a.type() == kPathArt || a.type() == kCompoundPathArt; };
    // True for anything but a plain path, so the walk also enters the compound path "90 Lid" and
    // reaches its two paths.
    const auto isGroup = [](const api::ArtAny &a) { return a.type() != kPathArt; };
    // The first predicate decides whether to go into an item's children, the second whether to
    // keep the item, and the flag adds the siblings after the root. "outer" fails the second but
    // is still entered.
    EXPECT_EQ(names(items(
                  api::ArtSet::filteredArtFromRoot(art("outer"), isGroup, isPathOrCompound, true))),
        (Strings { "90 Lid", "dashed", "<Path>", "inner", "ghost", "touching", "far" }));
    EXPECT_EQ(
        names(items(api::ArtSet::filteredArtFromRoot(art("hidden group"), isGroup, always, true))),
        (Strings { "hidden group", "ghost", "touching", "far" }));
    EXPECT_EQ(names(items(api::ArtSet::filteredArtFromRoot(art("outer"), never, always, false))),
        (Strings { "outer" }));
    EXPECT_EQ(api::ArtSet::filteredArtFromRoot(art("outer"), always, never, false).count(), 0u);
    // An empty function is not taken as a default; calling it throws.
    EXPECT_THROW(
        api::ArtSet::filteredArtFromRoot(art("outer"), {}, always, false), std::bad_function_call);
}

} // namespace
