/*
 * Implements the suites as tables of plain functions that read and change the host's document
 * model. A call first goes through `host().enter`; the `with...` helpers then turn a handle into a
 * node and pass it to a lambda that does the work. Handles carry ids rather than addresses and are
 * looked up afresh in each call, so a handle to deleted art is refused instead of followed. The
 * current document and the art sets live in the host and are what the calls share. The accessors
 * at the end hand out the tables as untyped pointers.
 */
#include "tools/fake_illustrator/ArtSuites.h"

#include "plugin/sdk/AIArtSet.h"
#include "plugin/sdk/AILayer.h"
#include "plugin/sdk/AIPath.h"
#include "plugin/sdk/AIPathStyle.h"
#include "plugin/sdk/AITransformArt.h"
#include "tools/fake_illustrator/ArtTree.h"
#include "tools/fake_illustrator/Host.h"

#include <algorithm>

// The C faces of the art suites. Each logs its call, returns an injected failure if there is
// one, and works on the current document: kNoDocumentErr without one, kBadParameterErr for a
// handle that names nothing in it.
namespace fake_illustrator {

namespace {

// Asked anew on each use, so nothing here holds on to a particular host.
Host &host() { return Host::current(); }

// The current document's tree, or null.
ArtTree *tree()
{
    sDocument *document = host().currentDocument();
    return document ? &host().artTree(*document) : nullptr;
}

// Calls `body` with the node of `art`; the error for no document or an unknown handle.
template <typename Body> AIErr withArt(const char *function, AIArtHandle art, Body body)
{
    // `enter` comes before the other checks, so a call with a bad handle is logged too, and an
    // injected failure wins over kNoDocumentErr and kBadParameterErr.
    if (AIErr error = host().enter(function))
        return error;
    ArtTree *found = tree();
    if (!found)
        return kNoDocumentErr;
    auto node = found->node(art);
    if (!node)
        return kBadParameterErr;
    // The body's result is the call's result. A body runs only with a document and a known node,
    // so it need not check for either.
    return body(*found, *node);
}

// The same order of checks as withArt, for a layer handle: injected failure, missing document,
// unknown layer, then the body.
template <typename Body> AIErr withLayer(const char *function, AILayerHandle layer, Body body)
{
    if (AIErr error = host().enter(function))
        return error;
    ArtTree *found = tree();
    if (!found)
        return kNoDocumentErr;
    auto node = found->layer(layer);
    if (!node)
        return kBadParameterErr;
    return body(*found, *node);
}

// AI Art Suite

AIErr getArtParent(AIArtHandle art, AIArtHandle *parent)
{
    // `node.art` is null for a layer's top group, which belongs to a layer and not to other art;
    // its parent is reported as null with kNoErr.
    return withArt("AIArtSuite::GetArtParent", art, [&](ArtTree &, ArtTree::sNode &node) {
        *parent = node.art ? ArtTree::artHandle(node.parent) : nullptr;
        return kNoErr;
    });
}

AIErr getArtFirstChild(AIArtHandle art, AIArtHandle *child)
{
    return withArt("AIArtSuite::GetArtFirstChild", art, [&](ArtTree &t, ArtTree::sNode &node) {
        // Id 0 stands for "none" here and becomes a null handle, so having no child is a normal
        // answer and not an error.
        const std::uint64_t first = t.firstChild(node);
        *child = first ? ArtTree::artHandle(first) : nullptr;
        return kNoErr;
    });
}

AIErr getArtSibling(AIArtHandle art, AIArtHandle *sibling)
{
    return withArt("AIArtSuite::GetArtSibling", art, [&](ArtTree &t, ArtTree::sNode &node) {
        // As with the first child, id 0 means that the end of the siblings is reached. A caller
        // walks a group with getArtFirstChild and then this call until it gets null.
        const std::uint64_t next = t.nextSibling(node);
        *sibling = next ? ArtTree::artHandle(next) : nullptr;
        return kNoErr;
    });
}

AIErr getArtType(AIArtHandle art, short *type)
{
    return withArt("AIArtSuite::GetArtType", art, [&](ArtTree &t, ArtTree::sNode &node) {
        *type = t.type(node);
        return kNoErr;
    });
}

AIErr getArtName(AIArtHandle art, ai::UnicodeString &name, AIBoolean *isDefault)
{
    return withArt("AIArtSuite::GetArtName", art, [&](ArtTree &t, ArtTree::sNode &node) {
        // Set by `name` when the text is a generic one and not the art's own. `isDefault` is
        // optional, so the flag is collected in a local and copied out only when asked for.
        bool generic = false;
        name = ai::UnicodeString::FromUTF8(t.name(node, &generic));
        if (isDefault)
            *isDefault = generic ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

AIErr getArtBounds(AIArtHandle art, AIRealRect *bounds)
{
    return withArt("AIArtSuite::GetArtBounds", art, [&](ArtTree &t, ArtTree::sNode &node) {
        *bounds = t.bounds(node);
        return kNoErr;
    });
}

AIErr getArtUserAttr(AIArtHandle art, std::int32_t mask, std::int32_t *attributes)
{
    return withArt("AIArtSuite::GetArtUserAttr", art, [&](ArtTree &, ArtTree::sNode &node) {
        // Both bits are gathered first and then cut down to the mask: hidden and locked art asked
        // with kArtLocked alone yields only kArtLocked. A top group has no art of its own and
        // yields 0.
        std::int32_t all = 0;
        if (node.art && node.art->hidden)
            all |= kArtHidden;
        if (node.art && node.art->locked)
            all |= kArtLocked;
        *attributes = all & mask;
        return kNoErr;
    });
}

// The top group shares its layer's id, so the layer's id turned into an art handle names the
// group. That also works for a layer without any art.
AIErr getFirstArtOfLayer(AILayerHandle layer, AIArtHandle *art)
{
    return withLayer(
        "AIArtSuite::GetFirstArtOfLayer", layer, [&](ArtTree &, ArtTree::sLayerNode &node) {
            *art = ArtTree::artHandle(node.layer->id);
            return kNoErr;
        });
}

AIErr getLayerOfArt(AIArtHandle art, AILayerHandle *layer)
{
    // `node.layer` is set for a top group as well as for the art inside it, so no test of
    // `node.art` is needed.
    return withArt("AIArtSuite::GetLayerOfArt", art, [&](ArtTree &, ArtTree::sNode &node) {
        *layer = ArtTree::layerHandle(node.layer->id);
        return kNoErr;
    });
}

AIErr disposeArt(AIArtHandle art)
{
    return withArt("AIArtSuite::DisposeArt", art, [&](ArtTree &, ArtTree::sNode &node) {
        if (!node.art)
            return kBadParameterErr; // a top group goes with its layer only
        // The id is read before the erase, because `node.art` no longer refers to this art
        // afterwards.
        host().dropPixels(node.art->id);
        node.list->erase(node.list->begin() + std::ptrdiff_t(node.index));
        return kNoErr;
    });
}

// Plain queries without an error: false for a handle that names no path.
AIBoolean pathPaints(AIArtHandle art, const char *function, bool fill)
{
    bool paints = false;
    // The error is dropped, as the suite's signature has no place for it. With no document, an
    // unknown handle or an injected failure the body never runs and `paints` stays false.
    withArt(function, art, [&](ArtTree &, ArtTree::sNode &node) {
        if (node.art && node.art->type == sArt::Path)
            paints = (fill ? node.art->style.fill : node.art->style.stroke).kind != sColor::None;
        return kNoErr;
    });
    return paints ? kAITrue : kAIFalse;
}

AIBoolean artHasFill(AIArtHandle art) { return pathPaints(art, "AIArtSuite::ArtHasFill", true); }
AIBoolean artHasStroke(AIArtHandle art)
{
    return pathPaints(art, "AIArtSuite::ArtHasStroke", false);
}

// Creates empty art of one of three types and leaves its position to `place`. `made` is written
// only on success.
AIErr newArt(short type, short paintOrder, AIArtHandle prep, AIArtHandle *made)
{
    if (AIErr error = host().enter("AIArtSuite::NewArt"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    sArt art;
    // Other types are refused before an id is drawn, so such a call leaves the document and the id
    // sequence as they were.
    switch (type) {
    case kGroupArt:
        art.type = sArt::Group;
        break;
    case kPathArt:
        art.type = sArt::Path;
        break;
    case kCompoundPathArt:
        art.type = sArt::CompoundPath;
        break;
    default:
        return kBadParameterErr;
    }
    art.id = host().newId();
    // `place` answers with the id of the placed art, or 0 when it can't place it relative to
    // `prep`. The id drawn above is then simply left unused.
    const auto placed = host().artTree(*document).place(std::move(art), paintOrder, prep);
    if (!placed)
        return kBadParameterErr;
    *made = ArtTree::artHandle(placed);
    return kNoErr;
}

AIErr setArtName(AIArtHandle art, const ai::UnicodeString &name)
{
    return withArt("AIArtSuite::SetArtName", art, [&](ArtTree &, ArtTree::sNode &node) {
        if (!node.art)
            return kBadParameterErr; // a top group is named by its layer
        node.art->name = name.as_UTF8();
        return kNoErr;
    });
}

// The art with new ids throughout.
void giveNewIds(sArt &art)
{
    // Handles are made from ids, so a copy that kept its old ids would share handles with the
    // original. The recursion covers every level of children.
    art.id = host().newId();
    for (sArt &child : art.children)
        giveNewIds(child);
}

// A layer's top group as a plain group: its art, then its sublayers' top groups.
sArt groupOfLayer(const sLayer &layer)
{
    // The group gets no id here, and its children still carry the ids of the layer's art;
    // duplicateArt renumbers the whole result before placing it.
    sArt group;
    group.type = sArt::Group;
    group.children = layer.art;
    for (const sLayer &sublayer : layer.sublayers)
        group.children.push_back(groupOfLayer(sublayer));
    return group;
}

// Works in two steps: copy the art by value inside withArt, then number and place the copy outside
// it. `made` is written only when both succeed.
AIErr duplicateArt(AIArtHandle art, short paintOrder, AIArtHandle prep, AIArtHandle *made)
{
    sArt copy;
    const AIErr found
        = withArt("AIArtSuite::DuplicateArt", art, [&](ArtTree &, ArtTree::sNode &node) {
              // A deep copy, so the later insertion can move the document's lists without touching
              // it. A top group has no sArt to copy and is built from its layer, sublayers
              // included.
              copy = node.art ? *node.art : groupOfLayer(*node.layer);
              return kNoErr;
          });
    if (found)
        return found;
    giveNewIds(copy);
    // The document needs no new check: withArt has just succeeded, which it does only with a
    // current document.
    const auto placed = host().artTree(*host().currentDocument()).place(copy, paintOrder, prep);
    if (!placed)
        return kBadParameterErr;
    *made = ArtTree::artHandle(placed);
    return kNoErr;
}

// Filled by position, so the order must be the member order of AIArtSuite. Neighbours with the
// same signature, such as artHasFill and artHasStroke, could be swapped without a compile error.
const AIArtSuite kArt { getArtParent, getArtFirstChild, getArtSibling, getArtType, getArtName,
    getArtBounds, getArtUserAttr, getFirstArtOfLayer, getLayerOfArt, disposeArt, artHasFill,
    artHasStroke, newArt, setArtName, duplicateArt };

// AI Art Set Suite

template <typename Body> AIErr withSet(const char *function, AIArtSet set, Body body)
{
    // Sets are looked up in the host and no document is asked for, so counting, indexing and
    // editing a set work without one.
    if (AIErr error = host().enter(function))
        return error;
    std::vector<AIArtHandle> *items = host().artSet(set);
    return items ? body(*items) : kBadParameterErr;
}

AIErr newArtSet(AIArtSet *set)
{
    if (AIErr error = host().enter("AIArtSetSuite::NewArtSet"))
        return error;
    *set = host().newArtSet();
    return kNoErr;
}

// Takes the address of the handle so that it can null the caller's variable. When the host doesn't
// know the set, the variable keeps its value.
AIErr disposeArtSet(AIArtSet *set)
{
    if (AIErr error = host().enter("AIArtSetSuite::DisposeArtSet"))
        return error;
    if (!host().disposeArtSet(*set))
        return kBadParameterErr;
    *set = nullptr;
    return kNoErr;
}

AIErr countArtSet(AIArtSet set, std::size_t *count)
{
    return withSet("AIArtSetSuite::CountArtSet", set, [&](std::vector<AIArtHandle> &items) {
        *count = items.size();
        return kNoErr;
    });
}

AIErr indexArtSet(AIArtSet set, std::size_t index, AIArtHandle *art)
{
    return withSet("AIArtSetSuite::IndexArtSet", set, [&](std::vector<AIArtHandle> &items) {
        // Indices start at 0. The index is unsigned, so this one test covers the whole range, and
        // an empty set refuses every index.
        if (index >= items.size())
            return kBadParameterErr;
        *art = items[index];
        return kNoErr;
    });
}

// Replaces the contents of the set with the layer's art; nothing is added to what the set held.
AIErr layerArtSet(AILayerHandle layer, AIArtSet set)
{
    if (AIErr error = host().enter("AIArtSetSuite::LayerArtSet"))
        return error;
    std::vector<AIArtHandle> *items = host().artSet(set);
    ArtTree *found = tree();
    if (!found)
        return kNoDocumentErr;
    // A missing document is reported before a bad set or layer. The set is cleared only after all
    // checks, so a failed call leaves it unchanged.
    if (!items || !found->layer(layer))
        return kBadParameterErr;
    items->clear();
    for (const std::uint64_t id : found->artOfLayer(ArtTree::id(layer)))
        items->push_back(ArtTree::artHandle(id));
    return kNoErr;
}

AIErr addArtToArtSet(AIArtSet set, AIArtHandle art)
{
    return withSet("AIArtSetSuite::AddArtToArtSet", set, [&](std::vector<AIArtHandle> &items) {
        // Keeps each handle in the set once; adding it again changes nothing and still returns
        // kNoErr. The handle is stored without a check that it names art in the document.
        if (std::find(items.begin(), items.end(), art) == items.end())
            items.push_back(art);
        return kNoErr;
    });
}

AIErr removeArtFromArtSet(AIArtSet set, AIArtHandle art)
{
    return withSet("AIArtSetSuite::RemoveArtFromArtSet", set, [&](std::vector<AIArtHandle> &items) {
        // The remaining handles keep their order. Removing a handle that isn't in the set is no
        // error.
        items.erase(std::remove(items.begin(), items.end(), art), items.end());
        return kNoErr;
    });
}

AIErr unionArtSet(AIArtSet src0, AIArtSet src1, AIArtSet dst)
{
    if (AIErr error = host().enter("AIArtSetSuite::UnionArtSet"))
        return error;
    std::vector<AIArtHandle> *a = host().artSet(src0);
    std::vector<AIArtHandle> *b = host().artSet(src1);
    std::vector<AIArtHandle> *out = host().artSet(dst);
    if (!a || !b || !out)
        return kBadParameterErr;
    // Collected in a local because `dst` may be the same set as `src0` or `src1`; writing into it
    // directly could change a source while it is read. Sets {1, 2} and {2, 3} give {1, 2, 3}: the
    // first in its order, then what only the second has.
    std::vector<AIArtHandle> result = *a;
    for (AIArtHandle art : *b) {
        if (std::find(result.begin(), result.end(), art) == result.end())
            result.push_back(art);
    }
    *out = std::move(result);
    return kNoErr;
}

const AIArtSetSuite kArtSet { newArtSet, disposeArtSet, countArtSet, indexArtSet, layerArtSet,
    addArtToArtSet, removeArtFromArtSet, unionArtSet };

// AI Layer Suite

AIErr getLayerTitle(AILayerHandle layer, ai::UnicodeString &title)
{
    return withLayer("AILayerSuite::GetLayerTitle", layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
        title = ai::UnicodeString::FromUTF8(n.layer->name);
        return kNoErr;
    });
}

AIErr setLayerTitle(AILayerHandle layer, const ai::UnicodeString &title)
{
    return withLayer("AILayerSuite::SetLayerTitle", layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
        n.layer->name = title.as_UTF8();
        return kNoErr;
    });
}

// Shared by the visible and editable getters. `inverted` serves a flag stored with the opposite
// sense: "editable" is kept as `locked`, so locked = true compared with inverted = true is equal
// and gives kAIFalse.
AIErr getLayerFlag(
    const char *function, AILayerHandle layer, AIBoolean *value, bool sLayer::*flag, bool inverted)
{
    return withLayer(function, layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
        *value = (n.layer->*flag != inverted) ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

AIErr setLayerFlag(
    const char *function, AILayerHandle layer, AIBoolean value, bool sLayer::*flag, bool inverted)
{
    return withLayer(function, layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
        // The mirror of getLayerFlag. Any value but kAIFalse counts as true; editable = kAIFalse
        // with inverted = true stores locked = true.
        n.layer->*flag = (value != kAIFalse) != inverted;
        return kNoErr;
    });
}

AIErr getLayerVisible(AILayerHandle layer, AIBoolean *visible)
{
    return getLayerFlag("AILayerSuite::GetLayerVisible", layer, visible, &sLayer::visible, false);
}
AIErr setLayerVisible(AILayerHandle layer, AIBoolean visible)
{
    return setLayerFlag("AILayerSuite::SetLayerVisible", layer, visible, &sLayer::visible, false);
}
AIErr getLayerEditable(AILayerHandle layer, AIBoolean *editable)
{
    return getLayerFlag("AILayerSuite::GetLayerEditable", layer, editable, &sLayer::locked, true);
}
AIErr setLayerEditable(AILayerHandle layer, AIBoolean editable)
{
    return setLayerFlag("AILayerSuite::SetLayerEditable", layer, editable, &sLayer::locked, true);
}

AIErr deleteLayer(AILayerHandle layer)
{
    return withLayer("AILayerSuite::DeleteLayer", layer, [&](ArtTree &t, ArtTree::sLayerNode &n) {
        // Done before the erase, since the art is found through the layer's id and the layer must
        // still be in the document for that.
        for (const std::uint64_t art : t.artOfLayer(n.layer->id))
            host().dropPixels(art);
        n.list->erase(n.list->begin() + std::ptrdiff_t(n.index));
        return kNoErr;
    });
}

AIErr getLayerParent(AILayerHandle layer, AILayerHandle *parent)
{
    // Parent id 0 marks a top-level layer, which has no parent handle to give.
    return withLayer("AILayerSuite::GetLayerParent", layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
        *parent = n.parent ? ArtTree::layerHandle(n.parent) : nullptr;
        return kNoErr;
    });
}

// The layer `step` places from it in its list, or null.
AIErr neighbourLayer(const char *function, AILayerHandle layer, AILayerHandle *neighbour, int step)
{
    return withLayer(function, layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
        // Signed arithmetic, so that index 0 with step -1 becomes -1 and fails the range test
        // instead of wrapping round. The search stays in the layer's own list: the last sublayer
        // has no next layer, even if its parent has one.
        const std::ptrdiff_t at = std::ptrdiff_t(n.index) + step;
        *neighbour = at >= 0 && at < std::ptrdiff_t(n.list->size())
            ? ArtTree::layerHandle((*n.list)[std::size_t(at)].id)
            : nullptr;
        return kNoErr;
    });
}

AIErr getPrevLayer(AILayerHandle layer, AILayerHandle *previous)
{
    return neighbourLayer("AILayerSuite::GetPrevLayer", layer, previous, -1);
}
AIErr getNextLayer(AILayerHandle layer, AILayerHandle *next)
{
    return neighbourLayer("AILayerSuite::GetNextLayer", layer, next, 1);
}

AIErr getLayerFirstChild(AILayerHandle layer, AILayerHandle *child)
{
    return withLayer(
        "AILayerSuite::GetLayerFirstChild", layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
            *child = n.layer->sublayers.empty()
                ? nullptr
                : ArtTree::layerHandle(n.layer->sublayers.front().id);
            return kNoErr;
        });
}

AIErr getFirstLayer(AILayerHandle *first)
{
    if (AIErr error = host().enter("AILayerSuite::GetFirstLayer"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    // Only the top-level list counts here; sublayers are reached with getLayerFirstChild. A
    // document without layers gives null and kNoErr.
    const auto &layers = document->content.layers;
    *first = layers.empty() ? nullptr : ArtTree::layerHandle(layers.front().id);
    return kNoErr;
}

// Adds a layer above all others or directly above a reference, and leaves the current layer as it
// is, unlike insertLayerAtArt.
AIErr insertLayer(AILayerHandle reference, short paintOrder, AILayerHandle *layer)
{
    if (AIErr error = host().enter("AILayerSuite::InsertLayer"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    sLayer added;
    added.id = host().newId();
    // The number counts top-level layers only, also when the new layer becomes a sublayer: with
    // two top-level layers it is "Layer 3". Names aren't checked for uniqueness.
    added.name = "Layer " + std::to_string(document->content.layers.size() + 1);
    // Lists run from the topmost layer down, so the front is "above all". This order goes with a
    // null reference and kPlaceAbove with a non-null one; any other pairing is refused.
    if (paintOrder == kPlaceAboveAll && !reference) {
        document->content.layers.insert(document->content.layers.begin(), added);
    } else if (paintOrder == kPlaceAbove && reference) {
        const auto node = host().artTree(*document).layer(reference);
        if (!node)
            return kBadParameterErr;
        // Inserted into the reference's own list, so a sublayer gets a sibling at its level. With
        // the reference at index 2 the new layer takes 2 and the reference moves to 3.
        node->list->insert(node->list->begin() + std::ptrdiff_t(node->index), added);
    } else {
        return kBadParameterErr;
    }
    *layer = ArtTree::layerHandle(added.id);
    return kNoErr;
}

AIErr getCurrentLayer(AILayerHandle *layer)
{
    if (AIErr error = host().enter("AILayerSuite::GetCurrentLayer"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    // No current layer is a normal answer: a null handle with kNoErr.
    const sLayer *current = currentLayer(document->content);
    *layer = current ? ArtTree::layerHandle(current->id) : nullptr;
    return kNoErr;
}

AIErr setCurrentLayer(AILayerHandle layer)
{
    return withLayer(
        "AILayerSuite::SetCurrentLayer", layer, [&](ArtTree &, ArtTree::sLayerNode &n) {
            // withLayer has already found a current document, so the pointer isn't null. An id is
            // stored instead of an address, so inserting into the layer lists can't leave it
            // dangling.
            host().currentDocument()->content.currentLayer = n.layer->id;
            return kNoErr;
        });
}

// The new layer becomes the current one.
AIErr insertLayerAtArt(AIArtHandle art, short paintOrder, AILayerHandle *layer)
{
    if (AIErr error = host().enter("AILayerSuite::InsertLayerAtArt"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    auto &layers = document->content.layers;
    sLayer added;
    added.id = host().newId();
    added.name = "Layer " + std::to_string(layers.size() + 1);
    // Stays 0, the top of the list, for null art with kPlaceAboveAll. With art, the position is
    // worked out from its top-level layer.
    std::size_t at = 0;
    if (art) {
        ArtTree &tree = host().artTree(*document);
        const auto node = tree.node(art);
        if (!node || (paintOrder != kPlaceAbove && paintOrder != kPlaceBelow))
            return kBadParameterErr;
        // The top-level layer that holds the art.
        auto top = tree.layer(ArtTree::layerHandle(node->layer->id));
        // Climbs one parent per turn until a layer has none. The new layer goes into the top-level
        // list, so an index within a sublayer list would be of no use.
        while (top->parent != 0)
            top = tree.layer(ArtTree::layerHandle(top->parent));
        // For art anywhere inside the top-level layer at index 2, above gives 2 and pushes that
        // layer down, while below gives 3.
        at = top->index + (paintOrder == kPlaceBelow ? 1 : 0);
    } else if (paintOrder != kPlaceAboveAll) {
        return kBadParameterErr;
    }
    layers.insert(layers.begin() + std::ptrdiff_t(at), added);
    document->content.currentLayer = added.id;
    *layer = ArtTree::layerHandle(added.id);
    return kNoErr;
}

// Filled by position in the member order of AILayerSuite, which isn't the order of the definitions
// above: getLayerFirstChild comes after insertLayer. getPrevLayer and getNextLayer have the same
// signature, so the compiler wouldn't notice a swap.
const AILayerSuite kLayer { getLayerTitle, setLayerTitle, getLayerVisible, setLayerVisible,
    getLayerEditable, setLayerEditable, deleteLayer, getLayerParent, getPrevLayer, getNextLayer,
    getFirstLayer, insertLayer, getLayerFirstChild, getCurrentLayer, setCurrentLayer,
    insertLayerAtArt };

// AI Path Suite

template <typename Body> AIErr withPath(const char *function, AIArtHandle art, Body body)
{
    // Narrows withArt to paths: top groups and other art types get kBadParameterErr, and the body
    // receives the sArt itself.
    return withArt(function, art, [&](ArtTree &, ArtTree::sNode &node) {
        if (!node.art || node.art->type != sArt::Path)
            return kBadParameterErr;
        return body(*node.art);
    });
}

AIErr getPathSegmentCount(AIArtHandle path, short *count)
{
    return withPath("AIPathSuite::GetPathSegmentCount", path, [&](sArt &art) {
        *count = short(art.segments.size());
        return kNoErr;
    });
}

AIRealPoint point(const sPoint &p) { return { p.x, p.y }; }

// Gives the curve that starts at segment `index`: its point and outgoing handle, then the incoming
// handle and point of the following segment.
AIErr getPathBezier(AIArtHandle path, short index, AIRealBezier *bezier)
{
    return withPath("AIPathSuite::GetPathBezier", path, [&](sArt &art) {
        if (index < 0 || std::size_t(index) >= art.segments.size())
            return kBadParameterErr;
        const sSegment &from = art.segments[std::size_t(index)];
        const bool last = std::size_t(index) + 1 == art.segments.size();
        // No curve leaves the last segment of an open path, so all four points are that segment's
        // point. This is a successful answer, not an error.
        if (last && !art.closed) {
            *bezier = { point(from.p), point(from.p), point(from.p), point(from.p) };
            return kNoErr;
        }
        // On a closed path the last segment leads back to the first: with four segments, index 3
        // runs from segment 3 to segment 0.
        const sSegment &to = art.segments[last ? 0 : std::size_t(index) + 1];
        *bezier = { point(from.p), point(from.out), point(to.in), point(to.p) };
        return kNoErr;
    });
}

AIErr getPathGuide(AIArtHandle path, AIBoolean *isGuide)
{
    return withPath("AIPathSuite::GetPathGuide", path, [&](sArt &art) {
        *isGuide = art.guide ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

sPoint modelPoint(const AIRealPoint &p) { return { p.h, p.v }; }

AIErr setPathSegments(AIArtHandle path, short segNumber, short count, const AIPathSegment *segments)
{
    return withPath("AIPathSuite::SetPathSegments", path, [&](sArt &art) {
        // `segNumber` may equal the segment count, which appends; a larger one would leave a gap
        // and is refused.
        if (segNumber < 0 || count < 0 || std::size_t(segNumber) > art.segments.size())
            return kBadParameterErr;
        const std::size_t end = std::size_t(segNumber) + std::size_t(count);
        // Grows the path but never shortens it. With 3 segments, `segNumber` 2 and `count` 4, the
        // end is 6: segment 2 is overwritten and 3 to 5 are new. A count of 0 changes nothing.
        if (art.segments.size() < end)
            art.segments.resize(end);
        for (short i = 0; i < count; ++i) {
            const AIPathSegment &s = segments[i];
            art.segments[std::size_t(segNumber + i)]
                = { modelPoint(s.p), modelPoint(s.in), modelPoint(s.out), s.corner != kAIFalse };
        }
        return kNoErr;
    });
}

AIErr setPathClosed(AIArtHandle path, AIBoolean closed)
{
    return withPath("AIPathSuite::SetPathClosed", path, [&](sArt &art) {
        art.closed = closed != kAIFalse;
        return kNoErr;
    });
}

const AIPathSuite kPath { getPathSegmentCount, getPathBezier, getPathGuide, setPathSegments,
    setPathClosed };

// AI Path Style Suite

AIErr getPathStyle(AIArtHandle path, AIPathStyle *style, AIBoolean *hasAdvancedFill)
{
    return withPath("AIPathStyleSuite::GetPathStyle", path, [&](sArt &art) {
        *style = AIPathStyle();
        // Whether something is painted is a flag of its own in the host's style, while the model
        // expresses it as a colour kind other than None.
        style->fillPaint = art.style.fill.kind != sColor::None ? kAITrue : kAIFalse;
        style->strokePaint = art.style.stroke.kind != sColor::None ? kAITrue : kAIFalse;
        style->stroke.width = art.style.strokeWidth;
        style->stroke.dash.offset = art.style.dashOffset;
        style->stroke.cap = AILineCap(art.style.cap);
        style->stroke.join = AILineJoin(art.style.join);
        style->stroke.miterLimit = art.style.miterLimit;
        // The host's dash array has a fixed size, the model's list has not; entries beyond
        // kMaxDashComponents are left out, and `length` is the number really copied.
        const std::size_t n = std::min(art.style.dash.size(), std::size_t(kMaxDashComponents));
        style->stroke.dash.length = short(n);
        std::copy_n(art.style.dash.begin(), n, style->stroke.dash.array);
        if (hasAdvancedFill)
            *hasAdvancedFill = kAIFalse;
        return kNoErr;
    });
}

// The model's paint of a host colour; false for kinds the model has no paint for.
bool modelColor(const AIColor &color, sColor &paint)
{
    // Reset first, so no values of an earlier colour remain. kNoneColor succeeds with this
    // default, which sets it apart from an unsupported kind, where the function returns false.
    paint = sColor();
    switch (color.kind) {
    case kNoneColor:
        return true;
    case kGrayColor:
        paint.kind = sColor::Gray;
        paint.values = { color.c.gray };
        return true;
    case kFourColor:
        paint.kind = sColor::Cmyk;
        paint.values = { color.c.f.cyan, color.c.f.magenta, color.c.f.yellow, color.c.f.black };
        return true;
    case kThreeColor:
        paint.kind = sColor::Rgb;
        paint.values = { color.c.rgb.red, color.c.rgb.green, color.c.rgb.blue };
        return true;
    case kCustomColor: {
        // Reached through setPathStyle, whose withPath has made sure that there is a current
        // document.
        const sDocument *document = host().currentDocument();
        for (const sCustomColor &custom : document->content.customColors) {
            // The host colour refers to a custom colour by handle, the model by name; the id in
            // the handle links them. An id that isn't in the document makes the conversion fail.
            if (custom.id == ArtTree::id(color.c.c.color)) {
                paint.kind = sColor::Custom;
                paint.customName = custom.name;
                paint.tint = color.c.c.tint;
                return true;
            }
        }
        return false;
    }
    case kPattern:
    case kGradient:
        break;
    }
    return false;
}

AIErr setPathStyle(AIArtHandle path, const AIPathStyle *style)
{
    return withPath("AIPathStyleSuite::SetPathStyle", path, [&](sArt &art) {
        // Built in a local and assigned at the end, so a refused colour leaves the path's old
        // style whole. The new style replaces the old one entirely; nothing is merged.
        sStyle result;
        // A colour is converted only if its paint flag is set, so a pattern in an unpainted fill
        // is no reason to refuse the style.
        if ((style->fillPaint && !modelColor(style->fill.color, result.fill))
            || (style->strokePaint && !modelColor(style->stroke.color, result.stroke)))
            return kBadParameterErr;
        result.strokeWidth = style->stroke.width;
        // The length comes from the caller and is held to 0 to 6 before it is used as a range: -1
        // copies nothing and 9 copies six entries.
        result.dash.assign(style->stroke.dash.array,
            style->stroke.dash.array + std::clamp<short>(style->stroke.dash.length, 0, 6));
        result.dashOffset = style->stroke.dash.offset;
        result.cap = style->stroke.cap;
        result.join = style->stroke.join;
        result.miterLimit = style->stroke.miterLimit;
        result.fillOverprint = style->fill.overprint != kAIFalse;
        result.strokeOverprint = style->stroke.overprint != kAIFalse;
        art.style = result;
        return kNoErr;
    });
}

const AIPathStyleSuite kPathStyle { getPathStyle, setPathStyle };

// AI Real Math Suite

void setTranslate(AIRealMatrix *matrix, AIReal tx, AIReal ty)
{
    // The function returns nothing, so an injected failure can't be reported; the call is logged
    // and still carried out.
    host().enter("AIRealMathSuite::AIRealMatrixSetTranslate");
    *matrix = AIRealMatrix();
    matrix->tx = tx;
    matrix->ty = ty;
}

// A step after the matrix: x' = step(matrix(x)).
void concatTranslate(AIRealMatrix *matrix, AIReal tx, AIReal ty)
{
    host().enter("AIRealMathSuite::AIRealMatrixConcatTranslate");
    matrix->tx += tx;
    matrix->ty += ty;
}

// A scale after the matrix, so it multiplies the finished x' and y', translation included: moving
// by 10 and then scaling by 2 turns x into 2x + 20. `a`, `c` and `tx` make up x'; `b`, `d` and
// `ty` make up y'.
void concatScale(AIRealMatrix *matrix, AIReal sx, AIReal sy)
{
    host().enter("AIRealMathSuite::AIRealMatrixConcatScale");
    matrix->a *= sx;
    matrix->c *= sx;
    matrix->tx *= sx;
    matrix->b *= sy;
    matrix->d *= sy;
    matrix->ty *= sy;
}

const AIRealMathSuite kRealMath { setTranslate, concatTranslate, concatScale };

// AI Transform Art Suite

sPoint transformed(const AIRealMatrix &m, const sPoint &p)
{
    // Defines how the matrix fields are read: `a` and `c` weigh x and y for x', `b` and `d` for
    // y'. The concat functions above depend on this layout.
    return { m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty };
}

// Boxes of other art keep their axes: the box around the transformed corners.
void transformArt(sArt &art, const AIRealMatrix &m)
{
    // Handles are stored as absolute points, so they take the full matrix, translation included,
    // just like the segment's point.
    for (sSegment &segment : art.segments) {
        segment.p = transformed(m, segment.p);
        segment.in = transformed(m, segment.in);
        segment.out = transformed(m, segment.out);
    }
    const sPoint a = transformed(m, { art.bounds.left, art.bounds.top });
    const sPoint b = transformed(m, { art.bounds.right, art.bounds.bottom });
    // A negative scale swaps the edges, so they are sorted again; y grows upwards, hence the
    // larger y is the top. With x scaled by -1, left 10 and right 30 become -10 and -30, and the
    // box gets left -30 and right -10.
    art.bounds = { std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y) };
    for (sArt &child : art.children)
        transformArt(child, m);
}

// The counterpart of transformArt for a top group: the layer's own art and that of its sublayers
// at every depth.
void transformLayer(sLayer &layer, const AIRealMatrix &m)
{
    for (sArt &art : layer.art)
        transformArt(art, m);
    for (sLayer &sublayer : layer.sublayers)
        transformLayer(sublayer, m);
}

AIErr transformArtCall(AIArtHandle art, AIRealMatrix *matrix, AIReal, std::int32_t flags)
{
    return withArt("AITransformArtSuite::TransformArt", art, [&](ArtTree &, ArtTree::sNode &node) {
        // Without kTransformObjects nothing is moved and the call succeeds, though withArt has
        // still checked the handle. The unnamed AIReal argument isn't used.
        if (!(flags & kTransformObjects))
            return kNoErr;
        // The model moves group contents always; the flags ask for no less.
        if (node.art)
            transformArt(*node.art, *matrix);
        else
            transformLayer(*node.layer, *matrix);
        return kNoErr;
    });
}

const AITransformArtSuite kTransformArt { transformArtCall };

} // namespace

// These return the addresses of constant tables that live as long as the program, so callers never
// free them. The type is lost in `const void *`: the caller must cast each pointer back to the
// suite type of its table, and the compiler can't check that.
const void *artSuite() { return &kArt; }
const void *artSetSuite() { return &kArtSet; }
const void *layerSuite() { return &kLayer; }
const void *pathSuite() { return &kPath; }
const void *pathStyleSuite() { return &kPathStyle; }
const void *realMathSuite() { return &kRealMath; }
const void *transformArtSuite() { return &kTransformArt; }

} // namespace fake_illustrator
