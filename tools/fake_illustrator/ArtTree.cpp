#include "tools/fake_illustrator/ArtTree.h"

#include <algorithm>

namespace fake_illustrator {

namespace {

const AIRealRect kEmpty { 1, -1, -1, 1 };

bool isEmpty(const AIRealRect &r) { return r.left > r.right || r.bottom > r.top; }

AIRealRect pointRect(const sPoint &p) { return { p.x, p.y, p.x, p.y }; }

} // namespace

AIRealRect unite(const AIRealRect &a, const AIRealRect &b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return { std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}

ArtTree::ArtTree(sContent &content) { addLayers(content.layers, 0); }

void ArtTree::addLayers(std::vector<sLayer> &layers, std::uint64_t parent)
{
    for (std::size_t i = 0; i < layers.size(); ++i) {
        sLayer &layer = layers[i];
        m_layers[layer.id] = { &layer, parent, &layers, i };
        sNode &group = m_nodes[layer.id];
        group.layer = &layer;
        group.parent = parent; // a sublayer's top group is a child of its parent's
        if (parent != 0)
            m_nodes[parent].children.push_back(layer.id);
        addArt(layer.art, layer, layer.id);
        addLayers(layer.sublayers, layer.id);
    }
}

void ArtTree::addArt(std::vector<sArt> &art, sLayer &layer, std::uint64_t parent)
{
    for (std::size_t i = 0; i < art.size(); ++i) {
        sNode &node = m_nodes[art[i].id];
        node.art = &art[i];
        node.layer = &layer;
        node.parent = parent;
        node.list = &art;
        node.index = i;
        m_nodes[parent].children.push_back(art[i].id);
        addArt(art[i].children, layer, art[i].id);
    }
}

ArtTree::sNode *ArtTree::node(AIArtHandle art)
{
    const auto found = m_nodes.find(id(art));
    return found == m_nodes.end() ? nullptr : &found->second;
}

ArtTree::sLayerNode *ArtTree::layer(AILayerHandle layer)
{
    const auto found = m_layers.find(id(layer));
    return found == m_layers.end() ? nullptr : &found->second;
}

short ArtTree::type(const sNode &node) const
{
    if (!node.art)
        return kGroupArt;
    switch (node.art->type) {
    case sArt::Group:
        return kGroupArt;
    case sArt::Path:
        return kPathArt;
    case sArt::CompoundPath:
        return kCompoundPathArt;
    case sArt::Raster:
        return kRasterArt;
    case sArt::Text:
        return kTextArt;
    case sArt::Placed:
        return kPlacedArt;
    case sArt::Other:
        break;
    }
    return kUnknownArt;
}

std::string ArtTree::name(const sNode &node, bool *isDefault) const
{
    *isDefault = !node.art || node.art->name.empty();
    if (!*isDefault)
        return node.art->name;
    static const std::map<short, std::string> generic { { kGroupArt, "<Group>" },
        { kPathArt, "<Path>" }, { kCompoundPathArt, "<Compound Path>" }, { kRasterArt, "<Image>" },
        { kTextArt, "<Text>" }, { kPlacedArt, "<Linked File>" }, { kUnknownArt, "<Art>" } };
    return generic.at(type(node));
}

AIRealRect ArtTree::bounds(const sNode &node) const
{
    AIRealRect result = kEmpty;
    if (node.art && node.art->type == sArt::Path) {
        for (const sSegment &segment : node.art->segments) {
            for (const sPoint &p : { segment.p, segment.in, segment.out })
                result = unite(result, pointRect(p));
        }
        return result;
    }
    if (node.art && node.art->type != sArt::Group && node.art->type != sArt::CompoundPath) {
        const sRect &b = node.art->bounds;
        return { b.left, b.top, b.right, b.bottom };
    }
    for (const std::uint64_t child : node.children)
        result = unite(result, bounds(m_nodes.at(child)));
    return result;
}

std::vector<std::uint64_t> ArtTree::artOfLayer(std::uint64_t layerId) const
{
    std::vector<std::uint64_t> result;
    const auto visit = [&](const auto &self, std::uint64_t id) -> void {
        for (const std::uint64_t child : m_nodes.at(id).children) {
            result.push_back(child);
            self(self, child);
        }
    };
    if (m_nodes.count(layerId))
        visit(visit, layerId);
    return result;
}

std::vector<std::uint64_t> ArtTree::artOnBoard(const sRect &board) const
{
    std::vector<std::uint64_t> result;
    for (const auto &[id, node] : m_nodes) {
        (void)id;
        if (!node.art || node.parent != node.layer->id || node.art->hidden || node.art->locked)
            continue;
        // The layer and every layer above it must be open.
        bool open = true;
        for (std::uint64_t layer = node.layer->id; layer != 0; layer = m_layers.at(layer).parent) {
            const sLayer &l = *m_layers.at(layer).layer;
            open = open && l.visible && !l.locked;
        }
        const AIRealRect b = bounds(node);
        if (open && b.left <= board.right && b.right >= board.left && b.top >= board.bottom
            && b.bottom <= board.top)
            result.push_back(node.art->id);
    }
    return result;
}

sLayer *currentLayer(sContent &content)
{
    const auto find = [&](const auto &self, std::vector<sLayer> &layers) -> sLayer * {
        for (sLayer &layer : layers) {
            if (layer.id == content.currentLayer)
                return &layer;
            if (sLayer *found = self(self, layer.sublayers))
                return found;
        }
        return nullptr;
    };
    if (sLayer *found = find(find, content.layers))
        return found;
    return content.layers.empty() ? nullptr : &content.layers.front();
}

std::uint64_t placeArt(sContent &content, sArt art, short paintOrder, AIArtHandle prep)
{
    const std::uint64_t id = art.id;
    if (!prep) {
        sLayer *layer = currentLayer(content);
        if (!layer || paintOrder != kPlaceAboveAll)
            return 0;
        layer->art.insert(layer->art.begin(), std::move(art));
        return id;
    }
    ArtTree tree(content);
    ArtTree::sNode *node = tree.node(prep);
    if (!node)
        return 0;
    if (paintOrder == kPlaceInsideOnTop) {
        std::vector<sArt> &children = node->art ? node->art->children : node->layer->art;
        if (node->art && node->art->type != sArt::Group && node->art->type != sArt::CompoundPath)
            return 0;
        children.insert(children.begin(), std::move(art));
        return id;
    }
    if (!node->art || (paintOrder != kPlaceAbove && paintOrder != kPlaceBelow))
        return 0;
    const std::size_t at = node->index + (paintOrder == kPlaceBelow ? 1 : 0);
    node->list->insert(node->list->begin() + std::ptrdiff_t(at), std::move(art));
    return id;
}

} // namespace fake_illustrator
