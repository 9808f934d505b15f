/*
 * Turns the hinge tree into a skinned, animated snapshot. A queue walks the tree from the root,
 * and each node adds a bone under its parent's bone, its triangles bound to that bone, a channel
 * if it hangs on a crease, and its panel's outline. The bone order in the snapshot gives the
 * indices used in the skins, and nodeBones links nodes to bones for later steps. The hinge strips
 * come last, on top of the finished panels.
 */
#include "fold/quorvel4/mesh/buildAnimatedModel.h"

#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/mesh/meshMath.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <deque>

namespace dielines {

namespace {

using model3d::Node;

constexpr float kHalfTurn = 3.14159274f;
// Squared distance: points within about 0.001 units count as the same.
constexpr float kOnCreaseSquared = 1.0000001e-6f;

// A node waiting to be laid out, with the squared length of the crease that hangs it.
struct QueueEntry
{
    const Node *node = nullptr;
    const Node *parent = nullptr;
    float creaseLengthSquared = 0.0f;
};

float squaredLength(const glm::vec2 &v) { return v.x * v.x + v.y * v.y; }

// The root node has no crease to hang on, and a null crease counts as the origin.
glm::vec2 midpoint(const Crease *crease)
{
    return crease ? (crease->p0 + crease->p1) * 0.5f : glm::vec2(0.0f);
}

// Longest hanging crease first; among equal lengths the newest entry goes first.
void insertSorted(std::deque<QueueEntry> &queue, const QueueEntry &entry)
{
    auto at = std::find_if(queue.begin(), queue.end(), [&](const QueueEntry &queued) {
        // Stopping at an equal length puts the new entry in front of its equals. The queue stays
        // sorted downwards: 4 inserted into 9, 4, 1 lands right after the 9.
        return queued.creaseLengthSquared <= entry.creaseLengthSquared;
    });
    queue.insert(at, entry);
}

bool onCrease(const glm::vec2 &a, const glm::vec2 &b, const Crease &crease)
{
    auto near = [](const glm::vec2 &p, const glm::vec2 &q) {
        return squaredLength(p - q) <= kOnCreaseSquared;
    };
    return (near(a, crease.p0) && near(b, crease.p1)) || (near(a, crease.p1) && near(b, crease.p0));
}

// Builds a quaternion turning about the crease direction, which lies in the flat plane and so has
// no z part. The sign flips when the moving panel is the crease's panel A, as the same fold then
// turns the other way.
quorvel::RotationKey rotationKey(const Keyframe &keyframe, const glm::vec2 &axis, bool panelA)
{
    float angle = mesh::clampedRadians(keyframe.angle);
    const bool halfTurn = std::fabs(angle) >= kHalfTurn;
    if (panelA)
        angle = -angle;
    const float s = std::sin(angle * 0.5f);
    // For a half turn the float cosine is about -4.4e-8 instead of 0, and that sign alone would
    // decide the direction. At 90 percent of the turn the cosine is about +0.156, so w is made
    // positive.
    float w = std::cos(angle * 0.5f);
    // A half turn has two equal quaternions; take the one that 90 percent of the turn leans to,
    // so interpolating towards it turns the expected way.
    if (halfTurn && ((w < 0.0f) != (std::cos(0.9f * angle * 0.5f) < 0.0f)))
        w = -w;
    quorvel::RotationKey key;
    key.time = keyframe.time;
    key.rotation = glm::quat(w, s * axis.x, s * axis.y, 0.0f);
    return key;
}

// One node of the traversal: its bone, its triangles, its channel and its outline lines.
void addNode(const QueueEntry &entry, quorvel::Snapshot &snapshot, quorvel::Geometry &mesh,
    NodeBones &nodeBones)
{
    const Node &node = *entry.node;
    const Crease *crease = node.crease.get();

    glm::vec2 t(0.0f);
    // A bone sits at the midpoint of its crease, stored relative to the parent's. With midpoints
    // (30,10) and (10,10) the offset is (20,0).
    if (entry.parent)
        t = midpoint(crease) - midpoint(entry.parent->crease.get());

    auto bone = std::make_shared<quorvel::Bone>();
    bone->local = glm::translate(glm::mat4(1.0f), glm::vec3(t.x, t.y, 0.0f));
    const auto b = static_cast<std::uint16_t>(snapshot.bones.size());
    snapshot.bones.push_back(bone);
    nodeBones[entry.node] = bone;
    // The parent's entry must exist by now: the null key is set before the walk, and a node is
    // queued only after its parent was added.
    nodeBones[entry.parent]->children.push_back(bone);

    const quorvel::VertexSkin skin = mesh::singleBoneSkin(b);
    // A node's indices count from its own first vertex and are moved by this base into the shared
    // mesh.
    const auto vertexBase = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), node.vertices.begin(), node.vertices.end());
    mesh.skin.insert(mesh.skin.end(), node.vertices.size(), skin);
    for (const std::uint32_t index : node.indices)
        mesh.indices.push_back(index + vertexBase);

    if (crease) {
        auto channel = std::make_shared<quorvel::AnimationChannel>();
        channel->bone = bone;
        quorvel::TranslationKey rest;
        rest.value = glm::dvec3(t.x, t.y, 0.0);
        channel->translationKeys.push_back(rest);
        if (crease->animation) {
            const glm::vec2 d = crease->p1 - crease->p0;
            const float length = std::sqrt(squaredLength(d));
            const glm::vec2 axis = length > 0.0f ? d / length : glm::vec2(0.0f);
            const bool panelA = crease->isPanelA(node.panel);
            for (const Keyframe &keyframe : crease->animation->keyframes)
                channel->rotationKeys.push_back(rotationKey(keyframe, axis, panelA));
        }
        snapshot.animation->channels.push_back(channel);
    }

    if (!node.panel)
        return;
    quorvel::LineSet &lines = mesh.outlineLines;
    for (const auto &loop : node.panel->loops) {
        if (!loop || loop->points.empty())
            continue;
        const std::vector<glm::vec2> &points = loop->points;
        const auto base = static_cast<std::uint32_t>(lines.points.size());
        for (const glm::vec2 &p : points) {
            lines.points.emplace_back(p.x, p.y, 0.0f);
            lines.skin.push_back(skin);
        }
        const auto n = static_cast<std::uint32_t>(points.size());
        for (std::uint32_t cur = 0; cur < n; ++cur) {
            // The first point pairs with the last one, which closes the loop.
            const std::uint32_t prev = cur == 0 ? n - 1 : cur - 1;
            const bool hinged = std::any_of(node.panel->creases.begin(), node.panel->creases.end(),
                [&](const std::shared_ptr<Crease> &c) {
                    return c && onCrease(points[prev], points[cur], *c);
                });
            // Edges lying on a crease are no outline; addCreaseHinges draws the crease line there.
            if (hinged)
                continue;
            lines.indices.push_back(base + cur);
            lines.indices.push_back(base + prev);
        }
    }
}

} // namespace

std::shared_ptr<quorvel::Snapshot> buildAnimatedModel(
    const model3d::Model &model, NodeBones &nodeBones, float thickness)
{
    // Cleared before the early return, so a failed build leaves no bones of an earlier one behind.
    nodeBones.clear();
    const Dieline *dieline = model.dieline.get();
    if (!dieline || dieline->panels.empty())
        return {};

    float duration = 0.0f;
    for (const auto &crease : dieline->creases) {
        if (crease && crease->animation && !crease->animation->keyframes.empty())
            duration = std::max(duration, crease->animation->duration());
    }

    auto mesh = std::make_shared<quorvel::Geometry>();
    mesh->surface = quorvel::Geometry::Front;
    auto snapshot = std::make_shared<quorvel::Snapshot>();
    snapshot->geometries.push_back(mesh);
    snapshot->animation = std::make_shared<quorvel::Animation>();
    snapshot->animation->duration = static_cast<double>(duration);

    glm::vec2 centre(0.0f);
    if (const auto rootPanel = dieline->rootPanel())
        centre = (rootPanel->bounds.min + rootPanel->bounds.max) * 0.5f;
    // The translation acts first: it brings the middle of the root panel to the origin, then
    // placement positions the model. Bounds from (10,20) to (30,60) are shifted by (-20,-40).
    auto rootBone = std::make_shared<quorvel::Bone>();
    rootBone->local = dieline->placement
        * glm::translate(glm::mat4(1.0f), glm::vec3(-centre.x, -centre.y, 0.0f));
    snapshot->bones.push_back(rootBone);
    nodeBones[nullptr] = rootBone;

    std::deque<QueueEntry> queue;
    if (model.root)
        queue.push_back(QueueEntry { model.root.get(), nullptr, 0.0f });
    while (!queue.empty()) {
        // A copy, because pop_front destroys the queued entry while its node is still needed
        // below.
        const QueueEntry entry = queue.front();
        queue.pop_front();
        addNode(entry, *snapshot, *mesh, nodeBones);
        for (const auto &child : entry.node->children) {
            if (!child)
                continue;
            // A child without a crease counts as length zero and so queues behind the longer
            // hinges.
            const float lengthSquared
                = child->crease ? squaredLength(child->crease->p1 - child->crease->p0) : 0.0f;
            insertSorted(queue, QueueEntry { child.get(), entry.node, lengthSquared });
        }
    }

    // Needs the bones and vertices of all panels, and appends its hinge bones behind them so that
    // the indices already in the skins stay right.
    addCreaseHinges(model, snapshot, nodeBones, thickness);
    return snapshot;
}

} // namespace dielines
