/*
 * Poses the cached snapshot and tests, crease by crease, whether the two panels still fit
 * together. Nodes lead to bones through nodeBones, and a bone's position in snapshot->bones picks
 * its matrix, so both lists must run in parallel. Each crease end is then carried through both
 * panels' matrices and the two results compared; only if the ends meet is the angle between the
 * panel normals set against the one the crease's animation gives for that moment.
 */
#include "fold/quorvel4/engine4/collectBrokenCreases.h"

#include "fold/engine/Snapshot.h"
#include "fold/posing/poseBones.h"
#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace dielines {

namespace {

constexpr double kOneDegree = 0.017453292519943295;

// Compares addresses, so a crease counts only when a set holds that very object, not another one
// with equal ends.
bool isInconsistent(const model3d::Model &model, const Crease *crease)
{
    for (const model3d::CreaseSet &set : model.inconsistentCreases) {
        for (const auto &member : set) {
            if (member.get() == crease)
                return true;
        }
    }
    return false;
}

} // namespace

std::set<std::shared_ptr<Crease>> collectBrokenCreases(const std::shared_ptr<model3d::Model> &model,
    const std::shared_ptr<const quorvel::Snapshot> &snapshot, const NodeBones &nodeBones,
    double progress, float tolerance)
{
    std::set<std::shared_ptr<Crease>> broken;
    if (!model || !model->root || !snapshot)
        return broken;

    std::map<const Panel *, std::size_t> boneOfPanel;
    std::vector<std::shared_ptr<Panel>> panels; // index order of boneOfPanel, kept alive
    for (const auto &node : model->nodes) {
        const auto found = nodeBones.find(node.get());
        if (found == nodeBones.end())
            continue;
        const auto &bones = snapshot->bones;
        const auto position = std::find(bones.begin(), bones.end(), found->second);
        if (position == bones.end())
            continue;
        // The first node to claim a panel fixes its bone; emplace refuses a later one, so the
        // panel is not listed twice either.
        if (boneOfPanel.emplace(node->panel.get(), std::size_t(position - bones.begin())).second)
            panels.push_back(node->panel);
    }

    const double duration = snapshot->animation ? snapshot->animation->duration : 0.0;
    // Progress becomes animation time here: with a duration of 2, progress 0.25 asks the creases
    // for their angle at 0.5.
    const float tc = static_cast<float>(std::clamp(progress, 0.0, 1.0) * duration);
    std::map<const Crease *, float> angleOf;
    if (model->dieline) {
        for (const auto &crease : model->dieline->creases)
            angleOf[crease.get()]
                = crease->animation ? crease->animation->angleAt(tc) : crease->angle;
    }

    BoneMatrices matrices;
    poseBones(snapshot, glm::mat4(1.0f), matrices, static_cast<float>(progress));
    // The bone indices gathered above are used on matrices without a further check, so the sizes
    // have to agree first.
    if (matrices.size() != snapshot->bones.size())
        return broken; // nothing to pose

    // Panels in a stable order (their order in the model's nodes), not by address.
    std::set<const Crease *> visited;
    const float squaredTolerance = tolerance * tolerance;
    for (const auto &panel : panels) {
        for (const auto &crease : panel->creases) {
            // A crease is normally listed by both of its panels; the visited set lets only the
            // first encounter through.
            if (!crease || !visited.insert(crease.get()).second)
                continue;
            const auto a = crease->panelA.lock();
            const auto b = crease->panelB.lock();
            if (!a || !b)
                continue;
            const auto boneA = boneOfPanel.find(a.get());
            const auto boneB = boneOfPanel.find(b.get());
            if (boneA == boneOfPanel.end() || boneB == boneOfPanel.end())
                continue; // a panel outside the hinge tree has no pose to compare
            const glm::mat4 &ma = matrices[boneA->second];
            const glm::mat4 &mb = matrices[boneB->second];

            // The same flat point goes through both matrices, so any gap between the results comes
            // from the pose alone.
            const glm::vec3 a0(ma * glm::vec4(crease->p0, 0.0f, 1.0f));
            const glm::vec3 b0(mb * glm::vec4(crease->p0, 0.0f, 1.0f));
            const glm::vec3 a1(ma * glm::vec4(crease->p1, 0.0f, 1.0f));
            const glm::vec3 b1(mb * glm::vec4(crease->p1, 0.0f, 1.0f));
            bool isBroken = std::isgreater(glm::dot(a0 - b0, a0 - b0), squaredTolerance)
                || std::isgreater(glm::dot(a1 - b1, a1 - b1), squaredTolerance);
            // A crease without length has no direction to measure its angle about.
            const bool hasLength = std::isgreater(glm::dot(a1 - a0, a1 - a0), 0.0f);
            if (!isBroken && hasLength && !isInconsistent(*model, crease.get())) {
                // With w = 0 the translation drops out and only the panel's rotation acts on its
                // flat normal.
                const glm::vec3 nA = glm::normalize(glm::vec3(ma * glm::vec4(0, 0, 1, 0)));
                const glm::vec3 nB = glm::normalize(glm::vec3(mb * glm::vec4(0, 0, 1, 0)));
                const glm::vec3 d = glm::normalize(a1 - a0);
                // Signed angle from A's normal to B's about the direction p0 to p1. With d =
                // (1,0,0), nA = (0,0,1) and nB = (0,-1,0), the cross product is (1,0,0), and
                // atan2(1, 0) gives +90 degrees.
                const float measured
                    = std::atan2(glm::dot(glm::cross(nA, nB), d), glm::dot(nA, nB));
                // A crease that a panel lists but the dieline does not has no entry in angleOf and
                // falls back to its fixed angle.
                const float expected
                    = angleOf.count(crease.get()) ? angleOf[crease.get()] : crease->angle;
                const float difference = measured + expected * -0.017453292f;
                // Sine and cosine bring the difference back into one turn. Measured -179.5 against
                // expected 180 differs by -359.5 degrees, which wraps to 0.5 and passes.
                const float wrapped = std::atan2(std::sin(difference), std::cos(difference));
                isBroken = std::isgreater(std::fabs(static_cast<double>(wrapped)), kOneDegree);
            }
            if (isBroken)
                broken.insert(crease);
        }
    }
    return broken;
}

} // namespace dielines
