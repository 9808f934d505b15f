#pragma once

#include "fold/engine/Problem.h"

#include <memory>

namespace quorvel {
struct DieDrawing;
} // namespace quorvel

namespace dielines::model3d {
struct Model;
} // namespace dielines::model3d

namespace quorvel4 {

class LoopFinder;
class PanelMaker;

// What one V4 generation produced. The loop finder and the panel maker keep referring to
// `problems`, so a result is never copied or moved while they live. Lives for one generation on
// its thread.
struct GenerationResult
{
    std::shared_ptr<LoopFinder> loopFinder;
    std::shared_ptr<PanelMaker> panelMaker; // empty without a main outline
    std::shared_ptr<dielines::model3d::Model> model; // empty without a main outline
    quorvel::Problems problems; // every finding, in the order found

    GenerationResult();
    ~GenerationResult();
    GenerationResult(const GenerationResult &) = delete;
    GenerationResult &operator=(const GenerationResult &) = delete;
};

// The V4 pipeline: the "Bounds" and "Realistic Bounds" overlays, the loop stages, then, with a
// main outline, panels, anchors, orientation fix, hinge tree and the crease consistency check.
// `lod` is the level of detail of curved cuts.
void generate(GenerationResult &result, const quorvel::DieDrawing &drawing, double lod);

// One "Inconsistent crease lines" problem per group of the model's inconsistent creases, each
// highlighting its creases. Nothing for an empty model.
void checkCreaseConsistency(
    quorvel::Problems &problems, const std::shared_ptr<dielines::model3d::Model> &model);

} // namespace quorvel4
