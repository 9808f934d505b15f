/*
 * Picks a layer and an artboard for the front and the back of one document, and works out the
 * rectangle each side takes. A call to process() resets both sides, collects the candidates by
 * name, resolves the front, then the back, and finally adjusts the rectangles to the canvas. The
 * order matters because a back without an artboard is placed from the front's finished bounds.
 * Only the stored bounds are adjusted here; no artboard is moved or created.
 */
#include "plugin/logic/Scene.h"

#include "plugin/logic/Names.h"

#include <algorithm>

namespace plugin::logic {

namespace {

template <typename T>
std::vector<std::shared_ptr<T>> without(
    std::vector<std::shared_ptr<T>> objects, const std::vector<std::shared_ptr<T>> &taken)
{
    // remove_if keeps the order of what stays, so front() of the result is still the earliest
    // remaining match. Objects are compared by pointer, which is why both name searches are given
    // the same list.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                      [&](const std::shared_ptr<T> &object) {
                          return std::find(taken.begin(), taken.end(), object) != taken.end();
                      }),
        objects.end());
    return objects;
}

// Touching edges count as inside. The y axis points up, so the inner top must not be above the
// outer top.
bool inside(const Bounds &inner, const Bounds &outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top <= outer.top
        && inner.bottom >= outer.bottom;
}

} // namespace

void Scene::process(const Input &newInput)
{
    // resolveSide() sets the layer and artboard only when it finds one, so without this reset a
    // second call could keep those of the previous document.
    front = Side { {}, {}, {}, {}, Bounds(0, 0, 0, 0) };
    back = front;
    input = newInput;
    if (input.layerNames.empty())
        input.layerNames = { "Quorvel" };
    if (input.backsideNames.empty())
        input.backsideNames = { "Quorvel Back" };

    layers = input.document->enumLayers(true);
    artboards = input.document->artboards();

    // A layer or artboard that matches both kinds of name belongs to the back: with the
    // default names "Quorvel Back" contains "Quorvel".
    const auto backLayers = findByNames(layers, input.backsideNames, input.backNameOverride);
    const auto frontLayers
        = without(findByNames(layers, input.layerNames, input.frontNameOverride), backLayers);
    const auto backBoards = findByNames(artboards, input.backsideNames, input.backNameOverride);
    const auto frontBoards
        = without(findByNames(artboards, input.layerNames, input.frontNameOverride), backBoards);

    resolveSide(front, frontLayers, frontBoards, input.layerNames, input.frontNameOverride, true);
    resolveSide(back, backLayers, backBoards, input.backsideNames, input.backNameOverride, false);
    fitIntoCanvas();
}

void Scene::resolveSide(Side &side, const std::vector<LayerPtr> &layerCandidates,
    const std::vector<ArtboardPtr> &boardCandidates, const std::vector<std::string> &names,
    const std::string &override, bool isFront)
{
    if (!layerCandidates.empty()) {
        side.layer = layerCandidates.front();
        side.layerName = side.layer->name();
    } else {
        side.layerName = !override.empty() ? override : names.empty() ? std::string() : names[0];
    }

    // The artboard the layer's art lies on comes first, then one named for the side, then
    // (front only) the first one.
    if (side.layer) {
        // The first artboard in document order that meets the artwork wins, even if a later one
        // overlaps it more.
        const Bounds art = side.layer->findArtworkBounds();
        for (const ArtboardPtr &artboard : artboards) {
            if (artboard->bounds().intersects(art)) {
                side.artboard = artboard;
                break;
            }
        }
    }
    if (!side.artboard && !boardCandidates.empty())
        side.artboard = boardCandidates.front();
    // A back without a match stays without an artboard, so that it gets a planned place beside the
    // front instead of sharing the front's artboard.
    if (!side.artboard && isFront && !artboards.empty())
        side.artboard = artboards.front();

    const Input::sSize &size = input.layoutSize;
    if (side.artboard) {
        side.artboardName = side.artboard->name();
        side.bounds = side.artboard->bounds();
        side.bounds.growTo(size.width, size.height);
    } else if (isFront) {
        side.artboardName = side.layerName;
        side.bounds = Bounds(0, size.height, size.width, 0);
    } else {
        // To the right of the front side, as wide and as high.
        side.artboardName = side.layerName;
        const Bounds &f = front.bounds;
        // With a front from 0 to 300 and a gap of 20, the back runs from 320 to 620.
        const double left = f.right + input.artboardGap;
        side.bounds = Bounds(left, f.top, left + f.width(), f.bottom);
    }
}

void Scene::fitIntoCanvas()
{
    const Bounds &canvas = input.canvasBounds;
    Bounds &f = front.bounds;
    Bounds &b = back.bounds;
    const double gap = input.artboardGap;
    if (inside(f, canvas) && inside(b, canvas))
        return;

    // One common size, the largest of the layout and both sides, decides which arrangements are
    // possible.
    double needWidth = input.layoutSize.width;
    double needHeight = input.layoutSize.height;
    for (const Bounds *side : { &f, &b }) {
        if (!side->isEmpty()) {
            needWidth = std::max(needWidth, side->width());
            needHeight = std::max(needHeight, side->height());
        }
    }
    if (canvas.width() < needWidth || canvas.height() < needHeight) {
        // Not even one side fits, so neither keeps a planned position.
        f = Bounds();
        b = Bounds();
        return;
    }

    // Half of what remains after the gap must hold one side: a canvas 1000 wide with a gap of 20
    // leaves 490 for each.
    const bool sideBySide = (canvas.width() - gap) / 2 >= needWidth;
    const bool stacked = (canvas.height() - gap) / 2 >= needHeight;
    const double cx = canvas.centreX();
    const double cy = canvas.centreY();
    if (sideBySide && stacked) {
        // Both already fit as they are placed: move them together, just far enough.
        const auto shift = [](double low, double high, double canvasLow, double canvasHigh) {
            if (low < canvasLow)
                return canvasLow - low;
            if (high > canvasHigh)
                return canvasHigh - high;
            return 0.0;
        };
        // If the pair reaches 620 and the canvas ends at 600, dx is -20. One offset for both sides
        // keeps their distance from each other.
        const double dx = shift(
            std::min(f.left, b.left), std::max(f.right, b.right), canvas.left, canvas.right);
        const double dy = shift(
            std::min(f.bottom, b.bottom), std::max(f.top, b.top), canvas.bottom, canvas.top);
        f.translate(dx, dy);
        b.translate(dx, dy);
    } else if (sideBySide) {
        // The front right of the centre line, the back left of it.
        f.centreAt(cx + gap / 2 + f.width() / 2, cy);
        b.centreAt(cx - gap / 2 - f.width() / 2, cy);
    } else if (stacked) {
        // The front above the centre line, the back below it.
        f.centreAt(cx, cy + gap / 2 + f.height() / 2);
        b.centreAt(cx, cy - gap / 2 - f.height() / 2);
    } else {
        // There is room for one side only, so the front is kept and centred while the back loses
        // its position.
        b = Bounds();
        f.centreAt(cx, cy);
    }
}

} // namespace plugin::logic
