#pragma once

#include "plugin/sdk/AIArt.h"
#include "tools/fake_illustrator/Model.h"

#include <cstdint>
#include <map>
#include <vector>

namespace fake_illustrator {

// The art and layers of one document's content found by handle, as the art, art-set and layer
// suites see them. An art handle is the art's id; each layer has a top group whose handle is
// the layer's id and whose children are the layer's art, frontmost first, then the top groups
// of its sublayers. A layer handle is the layer's id. Made for one suite call: changing the
// content invalidates it.
class ArtTree
{
public:
    explicit ArtTree(sContent &content);

    struct sNode
    {
        sArt *art = nullptr; // null for a layer's top group
        sLayer *layer = nullptr; // the layer it is on (its own for a top group)
        std::uint64_t parent = 0; // 0 for a top group
        std::vector<std::uint64_t> children;
        std::vector<sArt> *list = nullptr; // the list holding `art`
        std::size_t index = 0;
    };
    struct sLayerNode
    {
        sLayer *layer = nullptr;
        std::uint64_t parent = 0; // 0 for a top-level layer
        std::vector<sLayer> *list = nullptr;
        std::size_t index = 0;
    };

    // Null for a handle that names nothing in the content.
    sNode *node(AIArtHandle art);
    sLayerNode *layer(AILayerHandle layer);

    short type(const sNode &node) const;
    // The host's generic name when the art has none.
    std::string name(const sNode &node, bool *isDefault) const;
    // The union of the points and control points of its paths and the boxes of its other art,
    // hidden art included; the empty rectangle (left 1, top -1, right -1, bottom 1) for a group
    // without art.
    AIRealRect bounds(const sNode &node) const;
    // Every art under the layer's top group and its sublayers', in pre-order.
    std::vector<std::uint64_t> artOfLayer(std::uint64_t layerId) const;
    // The art directly on a layer, in every visible and editable layer, that is itself visible
    // and editable and whose bounds intersect or touch `board`: what selecting all on an
    // artboard selects, and what the art-set generator gives for it.
    std::vector<std::uint64_t> artOnBoard(const sRect &board) const;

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
    void addLayers(std::vector<sLayer> &layers, std::uint64_t parent);
    void addArt(std::vector<sArt> &art, sLayer &layer, std::uint64_t parent);

    std::map<std::uint64_t, sNode> m_nodes;
    std::map<std::uint64_t, sLayerNode> m_layers;
};

// The layer new art goes to: the current one when it still exists, else the first top-level
// layer; null when there is none.
sLayer *currentLayer(sContent &content);

// Puts `art` into the content by `paintOrder` relative to `prep`: above or below it, inside it
// on top, or with no `prep` and kPlaceAboveAll first in the current layer. Its id, or 0 when
// that place does not exist.
std::uint64_t placeArt(sContent &content, sArt art, short paintOrder, AIArtHandle prep);

// The union of two rectangles; an empty one adds nothing.
AIRealRect unite(const AIRealRect &a, const AIRealRect &b);

} // namespace fake_illustrator
