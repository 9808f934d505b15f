#pragma once

#include "plugin/logic/Bounds.h"
#include "plugin/logic/IDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace plugin::logic {

// What the layer logic decides from: the document, the names that find each side's layer and
// artboard (an override replaces a side's list and must match a whole name), and for a dieline
// about to be drawn its size, the gap between the two sides and the canvas to fit them in.
struct Input
{
    struct sSize
    {
        double width = 0; // pt
        double height = 0;
    };

    std::shared_ptr<IDocument> document;
    std::vector<std::string> layerNames;
    std::string frontNameOverride;
    std::vector<std::string> backsideNames;
    std::string backNameOverride;
    // 0 by 0 when only reading.
    sSize layoutSize;
    double artboardGap = 0; // pt
    Bounds canvasBounds { -8191, 8191, 8191, -8191 };
};

} // namespace plugin::logic
