/*
 * Resolves art and layer ids to positions in the content's nested vectors and answers tree
 * questions from those positions. The constructor fills two id maps, and node and layer then go
 * through lookUp, which tries the maps, checks the result against the content, and rebuilds and
 * retries once if that fails. Walking, typing, naming and bounds work on the view such a lookup
 * returns, while artOnBoard walks the content without the maps. Inserting with place can move the
 * elements of a list, so a view taken before it must be looked up again.
 */
#include "tools/fake_illustrator/ArtTree.h"

#include <algorithm>
#include <map>

namespace fake_illustrator {

namespace {

// The order is left, top, right, bottom, so both axes are inverted here; that is what lets isEmpty
// tell it from a real rectangle.
const AIRealRect kEmpty { 1, -1, -1, 1 };

// The comparisons are strict because y grows upwards and a rectangle of no width or height still
// counts: the point (5, 5) gives 5, 5, 5, 5 and must take part in a union.
bool isEmpty(const AIRealRect &r) { return r.left > r.right || r.bottom > r.top; }

AIRealRect pointRect(const sPoint &p) { return { p.x, p.y, p.x, p.y }; }

// Recurses through groups and compound paths, starting from the empty rectangle so that the first
// child sets the result alone. A path without segments stays empty.
AIRealRect boundsOf(const sArt &art)
{
    AIRealRect result = kEmpty;
    if (art.type == sArt::Path) {
        for (const sSegment &segment : art.segments) {
            // Control points count as well as anchors, so the box can be larger than the drawn
            // curve: an anchor at x 0 with its out point at x 10 reaches to 10.
            for (const sPoint &p : { segment.p, segment.in, segment.out })
                result = unite(result, pointRect(p));
        }
        return result;
    }
    if (art.type != sArt::Group && art.type != sArt::CompoundPath)
        return { art.bounds.left, art.bounds.top, art.bounds.right, art.bounds.bottom };
    for (const sArt &child : art.children)
        result = unite(result, boundsOf(child));
    return result;
}

// A layer's top group: its art, then its sublayers' top groups.
AIRealRect boundsOf(const sLayer &layer)
{
    AIRealRect result = kEmpty;
    for (const sArt &art : layer.art)
        result = unite(result, boundsOf(art));
    for (const sLayer &sublayer : layer.sublayers)
        result = unite(result, boundsOf(sublayer));
    return result;
}

void collect(const sArt &art, std::vector<std::uint64_t> &ids)
{
    ids.push_back(art.id);
    for (const sArt &child : art.children)
        collect(child, ids);
}

// The layer's own id is left to the caller; a sublayer's id is added just before its contents
// because it names that sublayer's top group.
void collect(const sLayer &layer, std::vector<std::uint64_t> &ids)
{
    for (const sArt &art : layer.art)
        collect(art, ids);
    for (const sLayer &sublayer : layer.sublayers) {
        ids.push_back(sublayer.id);
        collect(sublayer, ids);
    }
}

} // namespace

// For example, 0, 10, 5, 0 and 3, 20, 8, 4 give 0, 20, 8, 0: top takes the larger value and bottom
// the smaller.
AIRealRect unite(const AIRealRect &a, const AIRealRect &b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return { std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}

ArtTree::ArtTree(sContent &content)
    : m_content(content)
{
    rebuild();
}

// Both maps are cleared first, so ids that have left the content do not survive as entries.
void ArtTree::rebuild()
{
    m_layers.clear();
    m_art.clear();
    addLayers(m_content.layers, 0);
}

void ArtTree::addLayers(std::vector<sLayer> &layers, std::uint64_t parent)
{
    for (std::size_t i = 0; i < layers.size(); ++i) {
        sLayer &layer = layers[i];
        // Counts from the back: three layers get 2, 1, 0, and inserting a fourth in front leaves
        // those numbers right.
        m_layers[layer.id] = { parent, false, layers.size() - 1 - i };
        addArt(layer.art, layer.id, true);
        addLayers(layer.sublayers, layer.id);
    }
}

void ArtTree::addArt(ArtList &art, std::uint64_t parent, bool parentIsLayer)
{
    for (std::size_t i = 0; i < art.size(); ++i) {
        m_art[art[i].id] = { parent, parentIsLayer, art.size() - 1 - i };
        addArt(art[i].children, art[i].id, false);
    }
}

// Resolves the parent first, so each level up to a top-level layer is checked too. A failure
// anywhere gives none, which lets lookUp rebuild.
std::optional<ArtTree::sLayerNode> ArtTree::findLayer(std::uint64_t id) const
{
    const auto found = m_layers.find(id);
    if (found == m_layers.end())
        return std::nullopt;
    const sEntry &entry = found->second;
    std::vector<sLayer> *list = &m_content.layers;
    if (entry.parent != 0) {
        const auto parent = findLayer(entry.parent);
        if (!parent)
            return std::nullopt;
        list = &parent->layer->sublayers;
    }
    // Must come before the subtraction below, which is unsigned: with two layers left and a stored
    // 2, 2 - 1 - 2 would wrap around.
    if (entry.fromEnd >= list->size())
        return std::nullopt;
    const std::size_t index = list->size() - 1 - entry.fromEnd;
    // A place can exist and yet hold another layer after a change, so the id found there decides.
    if ((*list)[index].id != id)
        return std::nullopt;
    return sLayerNode { &(*list)[index], entry.parent, list, index };
}

// Art ids are tried before layer ids, since one handle type covers both. The view for a top group
// has a null art and a null list, and callers test art to tell the two apart.
std::optional<ArtTree::sNode> ArtTree::findArt(std::uint64_t id) const
{
    const auto found = m_art.find(id);
    if (found == m_art.end()) {
        // A layer's top group.
        const auto layer = findLayer(id);
        if (!layer)
            return std::nullopt;
        return sNode { nullptr, layer->layer, layer->parent, nullptr, 0 };
    }
    const sEntry &entry = found->second;
    sNode node;
    node.parent = entry.parent;
    if (entry.parentIsLayer) {
        const auto layer = findLayer(entry.parent);
        if (!layer)
            return std::nullopt;
        node.layer = layer->layer;
        node.list = &layer->layer->art;
    } else {
        const auto parent = findArt(entry.parent);
        // The parent of nested art must itself be art; a top group found here would have no
        // children list to use.
        if (!parent || !parent->art)
            return std::nullopt;
        node.layer = parent->layer;
        node.list = &parent->art->children;
    }
    if (entry.fromEnd >= node.list->size())
        return std::nullopt;
    node.index = node.list->size() - 1 - entry.fromEnd;
    node.art = &(*node.list)[node.index];
    if (node.art->id != id)
        return std::nullopt;
    return node;
}

// Defined ahead of node and layer because its deduced return type must be known where they call
// it. A handle that names nothing costs one full rebuild before none is returned.
template <typename Find> auto ArtTree::lookUp(const Find &find)
{
    auto found = find();
    if (!found) {
        rebuild();
        found = find();
    }
    return found;
}

std::optional<ArtTree::sNode> ArtTree::node(AIArtHandle art)
{
    return lookUp([&] { return findArt(id(art)); });
}

std::optional<ArtTree::sLayerNode> ArtTree::layer(AILayerHandle layer)
{
    return lookUp([&] { return findLayer(id(layer)); });
}

// Sublayers are reached only when the layer has no art of its own; otherwise nextSibling leads on
// to them from the last piece of art.
std::uint64_t ArtTree::firstChild(const sNode &node) const
{
    if (node.art)
        return node.art->children.empty() ? 0 : node.art->children.front().id;
    if (!node.layer->art.empty())
        return node.layer->art.front().id;
    return node.layer->sublayers.empty() ? 0 : node.layer->sublayers.front().id;
}

std::uint64_t ArtTree::nextSibling(const sNode &node)
{
    if (node.art) {
        if (node.index + 1 < node.list->size())
            return (*node.list)[node.index + 1].id;
        // After a layer's art come its sublayers' top groups.
        const bool onLayer = node.list == &node.layer->art;
        return onLayer && !node.layer->sublayers.empty() ? node.layer->sublayers.front().id : 0;
    }
    if (node.parent == 0)
        return 0; // a top-level layer's top group
    // A top group's view carries no list or index, so its layer is looked up again for its place
    // among the sublayers. That lookup may rebuild, which is why this method is not const.
    const auto layer = this->layer(layerHandle(node.layer->id));
    if (!layer || layer->index + 1 >= layer->list->size())
        return 0;
    return (*layer->list)[layer->index + 1].id;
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
    // The map has an entry for each value type can return, so at does not throw; a new kind of art
    // needs a name here too.
    return generic.at(type(node));
}

AIRealRect ArtTree::bounds(const sNode &node) const
{
    return node.art ? boundsOf(*node.art) : boundsOf(*node.layer);
}

std::vector<std::uint64_t> ArtTree::artOfLayer(std::uint64_t layerId)
{
    std::vector<std::uint64_t> result;
    if (const auto found = layer(layerHandle(layerId)))
        collect(*found->layer, result);
    return result;
}

std::vector<std::uint64_t> ArtTree::artOnBoard(const sRect &board) const
{
    std::vector<std::uint64_t> result;
    // Only art of layers that are open, with every layer above them.
    const auto visit = [&](const auto &self, const std::vector<sLayer> &layers, bool open) -> void {
        for (const sLayer &layer : layers) {
            // Openness is handed down, so a visible sublayer of a locked or hidden layer stays
            // closed.
            const bool layerOpen = open && layer.visible && !layer.locked;
            for (const sArt &art : layer.art) {
                if (!layerOpen || art.hidden || art.locked)
                    continue;
                // The comparisons include equality: art whose left edge is 100 still meets a board
                // whose right edge is 100.
                const AIRealRect b = boundsOf(art);
                if (b.left <= board.right && b.right >= board.left && b.top >= board.bottom
                    && b.bottom <= board.top)
                    result.push_back(art.id);
            }
            self(self, layer.sublayers, layerOpen);
        }
    };
    visit(visit, m_content.layers, true);
    // In the order the art was made.
    std::sort(result.begin(), result.end());
    return result;
}

// The caller sets the ids of the art and its children beforehand, as they are indexed as they
// stand. Each refusal returns 0 before the content is touched.
std::uint64_t ArtTree::place(sArt art, short paintOrder, AIArtHandle prep)
{
    // Read now because the art is moved into the list below.
    const std::uint64_t placed = art.id;
    // Where it goes: its list, the list's owner, and its place in the list.
    ArtList *list = nullptr;
    std::uint64_t parent = 0;
    bool parentIsLayer = false;
    std::size_t at = 0;
    if (!prep) {
        sLayer *current = currentLayer(m_content);
        if (!current || paintOrder != kPlaceAboveAll)
            return 0;
        list = &current->art;
        parent = current->id;
        parentIsLayer = true;
    } else {
        const auto node = this->node(prep);
        if (!node)
            return 0;
        if (paintOrder == kPlaceInsideOnTop) {
            if (node->art && node->art->type != sArt::Group
                && node->art->type != sArt::CompoundPath)
                return 0;
            list = node->art ? &node->art->children : &node->layer->art;
            parent = node->art ? node->art->id : node->layer->id;
            parentIsLayer = !node->art;
        } else {
            // A top group has no place in an art list, so nothing can be put above or below it.
            if (!node->art || (paintOrder != kPlaceAbove && paintOrder != kPlaceBelow))
                return 0;
            list = node->list;
            parent = node->parent;
            parentIsLayer = node->list == &node->layer->art;
            // Above takes the index of prep and pushes it back, below takes the next one; below
            // the last item this equals the list's size, which insert accepts as the end.
            at = node->index + (paintOrder == kPlaceBelow ? 1 : 0);
        }
    }
    list->insert(list->begin() + std::ptrdiff_t(at), std::move(art));
    // Art placed first moves no other entry; art placed further down moves the ones before it,
    // which the next lookup that meets them finds out.
    m_art[placed] = { parent, parentIsLayer, list->size() - 1 - at };
    // The children moved along with the art, so they are indexed from its new place in the list.
    addArt((*list)[at].children, placed, false);
    return placed;
}

// Searches depth first, each layer before its sublayers, so a nested layer can be the current one.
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

} // namespace fake_illustrator
