#pragma once

#include "plugin/api/ArtAny.h"
#include "plugin/logic/Bounds.h"
#include "plugin/sdk/AIArtSet.h"

#include <functional>

namespace api {

class Layer;

// An ordered set of art handles. Main thread.
class ArtSet : public HandleObj<AIArtSet, deleters::ArtSetDeleter>
{
public:
    // Empty, no host call.
    ArtSet() = default;
    // All art on the layer, owned.
    explicit ArtSet(const Layer &layer);
    // An owned copy made by the host.
    ArtSet(const ArtSet &other);
    ArtSet(ArtSet &&other) noexcept = default;
    ArtSet &operator=(ArtSet &&other) = default;
    ArtSet &operator=(const ArtSet &other) = delete;

    // A new empty set, owned.
    static ArtSet construct();

    // 0 for an empty wrapper.
    std::size_t count() const;
    ArtAny getItem(std::size_t index) const;
    void remove(const ArtAny &art);
    void append(const ArtAny &art);
    // The union; nothing when `other` is an empty wrapper.
    void append(const ArtSet &other);

    // The items whose bounds intersect or touch `bounds`, in order.
    ArtSet subsetForBounds(const plugin::logic::Bounds &bounds) const;

    using Predicate = std::function<bool(const ArtAny &)>;
    // The art under `root` (root included) that `include` accepts, in pre-order, descending
    // where `descend` says so; with `withSiblings` also from the root's later siblings.
    static ArtSet filteredArtFromRoot(
        const ArtAny &root, const Predicate &descend, const Predicate &include, bool withSiblings);
};

} // namespace api
