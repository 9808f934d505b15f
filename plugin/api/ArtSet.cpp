/*
 * Keeps sets of art handles in host-side set objects and builds new sets by copying, uniting and
 * filtering. newSet() supplies the host sets, which the wrappers then own. An empty wrapper has no
 * host set at all, unlike the zero-item set from construct(); count(), remove() and append()
 * accept both. The filters start from construct(), so their result has a host set even when
 * nothing matched.
 */
#include "plugin/api/ArtSet.h"

#include "plugin/api/Layer.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

namespace {

// The caller passes the error text, so a failed allocation names the operation that needed the
// set.
AIArtSet newSet(const char *text)
{
    AIArtSet set = nullptr;
    raiseOnError(sAIArtSet->NewArtSet(&set), text);
    return set;
}

} // namespace

ArtSet::ArtSet(const Layer &layer)
    : HandleObj(newSet("AIArtSetSuite::NewArtSet() failed in ArtSet()"), true)
{
    // The base already owns the new set here, so an exception from this call still runs the base
    // destructor.
    raiseOnError(sAIArtSet->LayerArtSet(layer.handle(), handle()),
        "AIArtSetSuite::LayerArtSet() failed in ArtSet()");
}

ArtSet::ArtSet(const ArtSet &other)
    : HandleObj(newSet("AIArtSetSuite::NewArtSet() failed in ArtSet()"), true)
{
    append(other);
}

ArtSet ArtSet::construct()
{
    ArtSet set;
    set.reset(newSet("AIArtSetSuite::NewArtSet() failed in ArtSet::construct()"), true);
    return set;
}

std::size_t ArtSet::count() const
{
    if (isEmpty())
        return 0;
    std::size_t count = 0;
    raiseOnError(sAIArtSet->CountArtSet(handle(), &count),
        "AIArtSetSuite::CountArtSet() failed in ArtSet::count()");
    return count;
}

// Indexes start at 0 and the returned art is borrowed: dropping it does not delete the art from
// the document.
ArtAny ArtSet::getItem(std::size_t index) const
{
    AIArtHandle art = nullptr;
    raiseOnError(sAIArtSet->IndexArtSet(handle(), index, &art),
        "AIArtSetSuite::IndexArtSet() failed in ArtSet::getItem()");
    return ArtAny(art);
}

void ArtSet::remove(const ArtAny &art)
{
    if (isEmpty())
        return;
    raiseOnError(sAIArtSet->RemoveArtFromArtSet(handle(), art.handle()),
        "AIArtSetSuite::RemoveArtFromArtSet() failed in ArtSet::remove()");
}

void ArtSet::append(const ArtAny &art)
{
    if (isEmpty())
        reset(newSet("AIArtSetSuite::NewArtSet() failed in ArtSet::append()"), true);
    raiseOnError(sAIArtSet->AddArtToArtSet(handle(), art.handle()),
        "AIArtSetSuite::AddArtToArtSet() failed in ArtSet::append()");
}

// The union goes into a third set, which then replaces this one. With {A} here and {B} in `other`,
// the result holds A and B, and `other` is unchanged. An empty wrapper first gets a set of its
// own, because the union needs two real operands.
void ArtSet::append(const ArtSet &other)
{
    if (other.isEmpty())
        return;
    if (isEmpty())
        reset(newSet("AIArtSetSuite::NewArtSet() failed in ArtSet::append()"), true);
    AIArtSet result = newSet("AIArtSetSuite::NewArtSet() failed (2) in ArtSet::append()");
    if (AIErr error = sAIArtSet->UnionArtSet(handle(), other.handle(), result)) {
        // No wrapper holds `result` yet, so it must be disposed by hand before raiseOnError
        // throws.
        sAIArtSet->DisposeArtSet(&result); // the failure reported is the union's
        raiseOnError(error, "AIArtSetSuite::UnionArtSet() failed in ArtSet::append()");
    }
    // The old set is disposed here, where its failure has a text of its own.
    const bool ownedOld = owned();
    // Ownership is read before detach() lets go of the handle. The union is installed before the
    // old set is disposed, so the wrapper holds the full result even if disposal throws. A
    // borrowed old set is left to its owner.
    AIArtSet old = detach();
    reset(result, true);
    if (ownedOld) {
        raiseOnError(sAIArtSet->DisposeArtSet(&old),
            "AIArtSetSuite::DisposeArtSet() failed in ArtSet::append()");
    }
}

ArtSet ArtSet::subsetForBounds(const plugin::logic::Bounds &bounds) const
{
    ArtSet subset = construct();
    for (std::size_t i = 0; i < count(); ++i) {
        const ArtAny art = getItem(i);
        AIRealRect rect;
        raiseOnError(sAIArt->GetArtBounds(art.handle(), &rect),
            "AIArtSuite::GetArtBounds() failed in ArtSet::subsetForBounds()");
        if (plugin::logic::Bounds(rect.left, rect.top, rect.right, rect.bottom).intersects(bounds))
            subset.append(art);
    }
    return subset;
}

ArtSet ArtSet::filteredArtFromRoot(
    const ArtAny &root, const Predicate &descend, const Predicate &include, bool withSiblings)
{
    ArtSet result = construct();
    // The lambda receives itself as `self` because it cannot name itself in its own body. The two
    // predicates are independent: a group that `include` rejects is still searched if `descend`
    // accepts it, so a rejected group with accepted children A and B yields A, B.
    const auto visit = [&](const auto &self, const ArtAny &art) -> void {
        if (include(art))
            result.append(art);
        if (descend(art)) {
            for (const ArtAny &child : art.children())
                self(self, child);
        }
    };
    visit(visit, root);
    // Later siblings are visited even when `descend` refused the root.
    if (withSiblings) {
        for (const ArtAny &sibling : root.followingSiblings())
            visit(visit, sibling);
    }
    return result;
}

} // namespace api
