#pragma once

#include <cstdint>

namespace quorvel {

// The flute direction drawn on the board edge.
enum PaperFluteSimulation : std::int32_t { Off = 0, Horizontal = 1, Vertical = 2 };

// What an engine folds a drawing with.
struct FoldingParameters
{
    double lod = 0.5; // level of detail of curved cuts, 0 to 1 (1 finest)
    double thickness = 0.0; // board thickness in points; 0 folds a sheet without thickness
    PaperFluteSimulation flute = Off;
};

} // namespace quorvel
