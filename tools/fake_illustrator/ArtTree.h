#pragma once

#include "plugin/sdk/AIArt.h"
#include "tools/fake_illustrator/Model.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace fake_illustrator {

// The art and layers of one document's content found by handle, as the art, art-set and layer
// suites see them. An art handle is the art's id; each layer has a top group whose handle is
// the layer's id and whose children are the layer's art, frontmost first, then the top groups
// of its sublayers. A layer handle is the layer's id.
//
// The index keeps, for every id, its parent and its place counted from the end of its list, so
// that art placed first in a list (as new art is) leaves every other entry right: the index
// follows what `place` adds without a rebuild. Every lookup checks the place it computes
// against the content, up to the top layer, and rebuilds the index when the content was changed
// any other way; so one tree may serve a document across many suite calls. The views it hands
// out hold pointers into the content, valid until the content changes.
class ArtTree
{
public:
    explicit ArtTree(sContent &content);

    sContent &content() const { return m_content; }

    struct sNode
    {
        sArt *art = nullptr; // null for a layer's top group
        sLayer *layer = nullptr; // the layer it is on (its own for a top group)
        std::uint64_t parent = 0; // 0 for a top-level layer's top group
        ArtList *list = nullptr; // the list holding `art`
        std::size_t index = 0;
    };
    struct sLayerNode
    {
        sLayer *layer = nullptr;
        std::uint64_t parent = 0; // 0 for a top-level layer
        std::vector<sLayer> *list = nullptr;
        std::size_t index = 0;
    };

    // None for a handle that names nothing in the content.
    std::optional<sNode> node(AIArtHandle art);
    std::optional<sLayerNode> layer(AILayerHandle layer);

    // The first child of a node and the next one after it (as GetArtFirstChild and
    // GetArtSibling walk them); 0 for none.
    std::uint64_t firstChild(const sNode &node) const;
    std::uint64_t nextSibling(const sNode &node);

    short type(const sNode &node) const;
    // The host's generic name when the art has none.
    std::string name(const sNode &node, bool *isDefault) const;
    // The union of the points and control points of its paths and the boxes of its other art,
    // hidden art included; the empty rectangle (left 1, top -1, right -1, bottom 1) for a group
    // without art.
    AIRealRect bounds(const sNode &node) const;
    // Every art under the layer's top group and its sublayers', in pre-order.
    std::vector<std::uint64_t> artOfLayer(std::uint64_t layerId);
    // The art directly on a layer, in every visible and editable layer, that is itself visible
    // and editable and whose bounds intersect or touch `board`, by id: what selecting all on an
    // artboard selects, and what the art-set generator gives for it.
    std::vector<std::uint64_t> artOnBoard(const sRect &board) const;

    // Puts `art` into the content by `paintOrder` relative to `prep`: above or below it, inside
    // it on top, or with no `prep` and kPlaceAboveAll first in the current layer. Its id, or 0
    // when that place does not exist.
    std::uint64_t place(sArt art, short paintOrder, AIArtHandle prep);

    static std::uint64_t id(const void *handle) { return std::uint64_t(std::uintptr_t(handle)); }
    static AIArtHandle artHandle(std::uint64_t id)
    {
        return reinterpret_cast<AIArtHandle>(std::uintptr_t(id));
    }
    static AILayerHandle layerHandle(std::uint64_t id)
    {
        return reinterpret_cast<AILayerHandle>(std::uintptr_t(id));
    }

private:
    // An id's parent and its place counted from the end of the parent's list.
    struct sEntry
    {
        std::uint64_t parent = 0; // 0: a top-level layer
        bool parentIsLayer = false; // art directly on a layer
        std::size_t fromEnd = 0;
    };

    void rebuild();
    void addLayers(std::vector<sLayer> &layers, std::uint64_t parent);
    void addArt(ArtList &art, std::uint64_t parent, bool parentIsLayer);
    // The views of the index's place for an id, checked against the content; none when the
    // index is out of step or does not know the id.
    std::optional<sLayerNode> findLayer(std::uint64_t id) const;
    std::optional<sNode> findArt(std::uint64_t id) const;
    // Looks up, rebuilding once when the index is out of step.
    template <typename Find> auto lookUp(const Find &find);

    sContent &m_content;
    std::unordered_map<std::uint64_t, sEntry> m_layers;
    std::unordered_map<std::uint64_t, sEntry> m_art;
};

// The layer new art goes to: the current one when it still exists, else the first top-level
// layer; null when there is none.
sLayer *currentLayer(sContent &content);

// The union of two rectangles; an empty one adds nothing.
AIRealRect unite(const AIRealRect &a, const AIRealRect &b);

} // namespace fake_illustrator
