#include "fold/quorvel4/mesh/prepareThickAnimatedSnapshot.h"

#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/mesh/buildAnimatedModel.h"
#include "fold/quorvel4/mesh/buildEdgeBand.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace dielines {

namespace {

// Skins name bones with 16 bits, and every bone is kept three times (own, front, back).
constexpr std::size_t kMaxBones = std::numeric_limits<std::uint16_t>::max() + std::size_t(1);

// Sets every bone's inverseBind from its rest world transform, the root bone's own placement
// left out, so the flat sheet is placed by the root bone alone.
void bindBones(quorvel::Bone &root)
{
    root.inverseBind = glm::mat4(1.0f);
    // Depth-first with an explicit stack: a long row of panels must not exhaust the call stack.
    std::vector<std::pair<quorvel::Bone *, glm::mat4>> pending;
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it)
        pending.emplace_back(it->get(), glm::mat4(1.0f));
    while (!pending.empty()) {
        auto [bone, parentWorld] = pending.back();
        pending.pop_back();
        if (!bone)
            continue;
        const glm::mat4 world = parentWorld * bone->local;
        bone->inverseBind = glm::inverse(world);
        for (auto it = bone->children.rbegin(); it != bone->children.rend(); ++it)
            pending.emplace_back(it->get(), world);
    }
}

// Moves the model so that, fully folded, it is centred on x = y = 0 and rests on z = 0.
void recentre(const std::shared_ptr<quorvel::Snapshot> &snapshot)
{
    const auto posed = transformSnapshot(snapshot, glm::mat4(1.0f), 1.0f);
    if (!posed)
        return;
    const quorvel::BoundingBox box = posed->boundingBox();
    // Without any vertex the box is inverted; the model then keeps its placement.
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(box[axis]) || !std::isfinite(box[axis + 3])
            || std::isgreater(box[axis], box[axis + 3]))
            return;
    }
    const glm::vec3 shift(-(box[0] + box[3]) / 2.0f, -(box[1] + box[4]) / 2.0f, -box[2]);
    quorvel::Bone &root = *snapshot->bones.front();
    root.local = glm::translate(glm::mat4(1.0f), shift) * root.local;
}

} // namespace

ThickAnimatedSnapshot prepareThickAnimatedSnapshot(const std::shared_ptr<model3d::Model> &model,
    const quorvel::Problems &problems, const quorvel::FoldingParameters &parameters)
{
    ThickAnimatedSnapshot result;
    result.snapshot = std::make_shared<quorvel::Snapshot>();
    result.snapshot->problems = problems;
    if (!model)
        return result;

    result.model = model;
    const double t = parameters.thickness;
    auto snapshot = buildAnimatedModel(*model, result.nodeBones, static_cast<float>(t));
    if (!snapshot)
        return result;
    const std::size_t boneCount = snapshot->bones.size();
    if (boneCount * 3 > kMaxBones) {
        // Bone indices would wrap and skin vertices to the wrong panels: keep no mesh at all,
        // and say why rather than show an empty model as folded.
        result.nodeBones.clear();
        quorvel::ProblemPtr problem = quorvel::makeProblem(quorvel::codes::kDielineTooComplex);
        problem->detail = "it folds into more than " + std::to_string(kMaxBones / 3)
            + " moving parts (a panel, or one side of a crease, each)";
        result.snapshot->problems.push_back(std::move(problem));
        return result;
    }
    snapshot->problems = problems;
    result.snapshot = snapshot;

    const auto h = static_cast<float>(t * 0.5);
    const auto l = static_cast<float>(t * static_cast<double>(0.01f) + t * 0.5);
    makeSurface(*snapshot, true, boneCount, glm::vec3(0.0f, 0.0f, h), glm::vec3(0.0f, 0.0f, l));
    makeSurface(*snapshot, false, boneCount, glm::vec3(0.0f, 0.0f, -h), glm::vec3(0.0f, 0.0f, -l));
    if (std::isgreater(h, 0.0f))
        buildEdgeBand(*snapshot, h, parameters.flute);
    snapshot->geometries.erase(snapshot->geometries.begin());

    bindBones(*snapshot->bones.front());
    recentre(snapshot);
    return result;
}

} // namespace dielines
