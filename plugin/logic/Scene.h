#pragma once

#include "plugin/logic/Input.h"

#include <string>
#include <vector>

namespace plugin::logic {

// The choice, for one document, of the dieline layer (the front side) and the backside layer
// and of each side's artboard; for a dieline about to be drawn also where new artboards go so
// that both sides fit on the canvas. Makes no host call of its own: everything comes through
// the Input's interfaces, whose exceptions pass through. Lives for one request.
class Scene
{
public:
    struct Side
    {
        LayerPtr layer; // empty when none was found
        // The layer's name, else the override, else the first of the side's names.
        std::string layerName;
        ArtboardPtr artboard; // empty when none
        // The artboard's name, else layerName.
        std::string artboardName;
        // The artboard's bounds grown to the layout size, or the planned new artboard.
        Bounds bounds;
    };

    // Fills every field afresh; may be called again.
    void process(const Input &input);

    std::vector<LayerPtr> layers; // the visible top-level layers
    std::vector<ArtboardPtr> artboards;
    Side front;
    Side back;
    Input input; // with the default names filled in

private:
    void resolveSide(Side &side, const std::vector<LayerPtr> &layerCandidates,
        const std::vector<ArtboardPtr> &boardCandidates, const std::vector<std::string> &names,
        const std::string &override, bool isFront);
    void fitIntoCanvas();
};

} // namespace plugin::logic
