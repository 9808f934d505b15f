/*
 * Bridges the gap at every usable crease with a bendable strip of triangles between its two
 * panels. Each such crease gets two hinge bones, one under either panel's bone, with channels that
 * shift them apart as the fold closes. The strip's vertices blend from panel A over both hinges to
 * panel B, and its outline and crease lines use the same skins. It extends the first geometry of a
 * snapshot that already holds the panels' bones, vertices and an animation, so it has to run after
 * them.
 */
#include "fold/quorvel4/dielines/canvasUv.h"
#include "fold/quorvel4/mesh/buildAnimatedModel.h"

#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/mesh/meshMath.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace dielines {

namespace {

constexpr float kHalfTurn = 3.14159274f;
// This is pi/4, the cap on half the fold angle; it is reached when the crease stands at 90
// degrees.
constexpr float kQuarterTurn = 0.785398185f;
// Squared distance: a vertex counts as lying on a point within about 0.0001 units.
constexpr float kEndSquared = 9.999999e-9f;
constexpr int kStripRows = 7; // rows between the two panels' own crease ends

// The vertices wholly bound to each bone, by bone index, in mesh order: the panels' own
// vertices, among which every crease finds its ends without scanning the whole mesh.
std::vector<std::vector<std::uint32_t>> verticesByBone(
    const quorvel::Geometry &mesh, std::size_t boneCount)
{
    std::vector<std::vector<std::uint32_t>> byBone(boneCount);
    for (std::size_t i = 0; i < mesh.vertices.size() && i < mesh.skin.size(); ++i) {
        const quorvel::VertexSkin &skin = mesh.skin[i];
        // The exact comparison with 1 selects vertices that follow a single bone; blended ones are
        // left out.
        if (skin.weights[0] == 1.0f && skin.bones[0] < boneCount)
            byBone[skin.bones[0]].push_back(static_cast<std::uint32_t>(i));
    }
    return byBone;
}

// First vertex of the mesh wholly bound to the bone and lying on the point; -1 when none.
std::int64_t findEndVertex(const quorvel::Geometry &mesh,
    const std::vector<std::uint32_t> &boneVertices, const glm::vec2 &p)
{
    for (const std::uint32_t i : boneVertices) {
        const glm::vec2 d = glm::vec2(mesh.vertices[i].position) - p;
        if (d.x * d.x + d.y * d.y <= kEndSquared)
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

// Row k of the strip leans from panel A (row 0) over the two hinge bones to panel B (row 8).
quorvel::VertexSkin stripSkin(
    int k, std::uint16_t iA, std::uint16_t iHA, std::uint16_t iHB, std::uint16_t iB)
{
    // The hinge weights w1 and w2 add up to 1, so sum is never below 1 and the division holds. Row
    // 1 has 0.5625, 0.875, 0.125 and 0, sum 1.5625, which gives 0.36, 0.56, 0.08 and 0. Row 4, the
    // middle, gives 0, 0.5, 0.5 and 0.
    const float w0 = std::pow(static_cast<float>(std::max(4 - k, 0)) * 0.25f, 2.0f);
    const float w1 = 1.0f - static_cast<float>(k) * 0.125f;
    const float w2 = static_cast<float>(k) * 0.125f;
    const float w3 = std::pow(static_cast<float>(std::max(k - 4, 0)) * 0.25f, 2.0f);
    const float sum = w0 + w1 + w2 + w3;
    quorvel::VertexSkin skin;
    skin.bones = { iA, iHA, iHB, iB };
    skin.weights = { w0 / sum, w1 / sum, w2 / sum, w3 / sum };
    return skin;
}

// Adds one channel per hinge, both left without keys if the crease has no animation. Otherwise
// each keyframe becomes a pair of opposite shifts across the crease, in the plane of the flat
// layout.
void addHingeChannels(quorvel::Animation &animation, const Crease &crease,
    const std::shared_ptr<quorvel::Bone> &hingeA, const std::shared_ptr<quorvel::Bone> &hingeB,
    float thickness)
{
    auto channelA = std::make_shared<quorvel::AnimationChannel>();
    channelA->bone = hingeA;
    auto channelB = std::make_shared<quorvel::AnimationChannel>();
    channelB->bone = hingeB;
    animation.channels.push_back(channelA);
    animation.channels.push_back(channelB);
    if (!crease.animation)
        return;

    const glm::vec2 d = crease.p1 - crease.p0;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A crease without length has no normal; its hinges then stay put.
    const glm::vec2 normal = length > 0.0f ? glm::vec2(d.y, -d.x) / length : glm::vec2(0.0f);
    for (const Keyframe &keyframe : crease.animation->keyframes) {
        const float theta = std::fabs(mesh::clampedRadians(keyframe.angle));
        // The shift grows with the fold: at 90 degrees it is tan(45) * 0.5 * 0.5 = 0.25 of the
        // thickness, at 180 degrees the capped tangent stays 1 and it is 0.5. Both hinges together
        // then stand one full thickness apart. The sign of the angle was dropped above, so folds
        // in either direction shift alike.
        const float reach = std::tan(std::min(theta * 0.5f, kQuarterTurn)) * (theta / kHalfTurn)
            * 0.5f * thickness;
        const glm::vec2 v = reach * normal;
        quorvel::TranslationKey keyA;
        keyA.time = keyframe.time;
        keyA.value = glm::dvec3(v.x, v.y, 0.0f);
        quorvel::TranslationKey keyB;
        keyB.time = keyframe.time;
        keyB.value = glm::dvec3(-v.x, -v.y, 0.0f);
        channelA->translationKeys.push_back(keyA);
        channelB->translationKeys.push_back(keyB);
    }
}

} // namespace

void addCreaseHinges(const model3d::Model &model,
    const std::shared_ptr<quorvel::Snapshot> &snapshot, const NodeBones &nodeBones, float thickness)
{
    if (!snapshot || !model.dieline || snapshot->geometries.empty())
        return;
    quorvel::Geometry &mesh = *snapshot->geometries.front();
    const Dieline &dieline = *model.dieline;

    std::map<const Panel *, std::shared_ptr<quorvel::Bone>> panelBones;
    for (const auto &[node, bone] : nodeBones) {
        // The null key stands for the root bone, which belongs to no panel.
        if (node && node->panel)
            panelBones[node->panel.get()] = bone;
    }
    std::map<const quorvel::Bone *, std::uint16_t> boneIndices;
    for (std::size_t i = 0; i < snapshot->bones.size(); ++i)
        boneIndices[snapshot->bones[i].get()] = static_cast<std::uint16_t>(i);
    // Taken before any strip is appended. The stored numbers stay valid while the mesh grows,
    // because vertices are only added at the end.
    const auto panelVertices = verticesByBone(mesh, snapshot->bones.size());
    // Each crease adds one strip; growing the arrays once keeps this pass linear.
    const std::size_t creaseCount = dieline.creases.size();
    // An upper bound, since skipped creases add nothing: 14 vertices and 48 indices per crease,
    // the latter for 8 quads of two triangles.
    mesh.vertices.reserve(mesh.vertices.size() + creaseCount * 2 * kStripRows);
    mesh.skin.reserve(mesh.skin.size() + creaseCount * 2 * kStripRows);
    mesh.indices.reserve(mesh.indices.size() + creaseCount * 6 * (kStripRows + 1));

    for (const auto &creasePtr : dieline.creases) {
        if (!creasePtr)
            continue;
        const Crease &crease = *creasePtr;
        const std::shared_ptr<Panel> panelA = crease.panelA.lock();
        const std::shared_ptr<Panel> panelB = crease.panelB.lock();
        if (!panelA || !panelB)
            continue;
        const auto boneA = panelBones.find(panelA.get());
        const auto boneB = panelBones.find(panelB.get());
        // Both panels need a bone from the hinge tree, otherwise there is nothing to hang the
        // hinges on.
        if (boneA == panelBones.end() || boneB == panelBones.end())
            continue;
        const std::uint16_t iA = boneIndices.at(boneA->second.get());
        const std::uint16_t iB = boneIndices.at(boneB->second.get());

        auto hingeA = std::make_shared<quorvel::Bone>();
        auto hingeB = std::make_shared<quorvel::Bone>();
        // Read before the two push_backs, so it is the position hingeA is about to take, with
        // hingeB right behind it.
        const auto iHA = static_cast<std::uint16_t>(snapshot->bones.size());
        const auto iHB = static_cast<std::uint16_t>(iHA + 1);
        snapshot->bones.push_back(hingeA);
        snapshot->bones.push_back(hingeB);
        // As children of the panel bones the hinges inherit the panels' motion, and their own
        // channels only add the shift.
        boneA->second->children.push_back(hingeA);
        boneB->second->children.push_back(hingeB);
        addHingeChannels(*snapshot->animation, crease, hingeA, hingeB, thickness);

        const std::int64_t a0 = findEndVertex(mesh, panelVertices[iA], crease.p0);
        const std::int64_t a1 = findEndVertex(mesh, panelVertices[iA], crease.p1);
        const std::int64_t b0 = findEndVertex(mesh, panelVertices[iB], crease.p0);
        const std::int64_t b1 = findEndVertex(mesh, panelVertices[iB], crease.p1);
        // A strip needs all four corner vertices of the panels. When one is missing, the crease
        // keeps its two bones and channels but gets no triangles or lines.
        if (a0 < 0 || a1 < 0 || b0 < 0 || b1 < 0)
            continue;

        // Seven rows of two vertices between the panels' own crease vertices.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        // Indexed by row number; entries 0 and 8 stay unused because the outer rows are the
        // panels' own vertices with their own skins.
        std::vector<quorvel::VertexSkin> rowSkins(kStripRows + 2);
        for (int k = 1; k <= kStripRows; ++k) {
            rowSkins[static_cast<std::size_t>(k)] = stripSkin(k, iA, iHA, iHB, iB);
            for (const glm::vec2 &p : { crease.p0, crease.p1 }) {
                quorvel::Vertex vertex;
                // All rows lie on the crease itself in the flat layout, so the strip has no width
                // until the bones pull its rows apart.
                vertex.position = glm::vec3(p.x, p.y, 0.0f);
                vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
                vertex.uv = canvasUv(dieline.canvas, p);
                mesh.vertices.push_back(vertex);
                mesh.skin.push_back(rowSkins[static_cast<std::size_t>(k)]);
            }
        }
        // Vertex number for a row and an end (0 is p0, 1 is p1). Row 1 gives base and base + 1,
        // row 7 gives base + 12 and base + 13, while rows 0 and 8 lead to the panels' vertices.
        auto rowVertex = [&](int row, int end) -> std::uint32_t {
            if (row == 0)
                return static_cast<std::uint32_t>(end == 0 ? a0 : a1);
            if (row == kStripRows + 1)
                return static_cast<std::uint32_t>(end == 0 ? b0 : b1);
            return base + 2 * static_cast<std::uint32_t>(row - 1) + static_cast<std::uint32_t>(end);
        };
        for (int r = 1; r <= kStripRows + 1; ++r) {
            const std::uint32_t prev0 = rowVertex(r - 1, 0), prev1 = rowVertex(r - 1, 1);
            const std::uint32_t next0 = rowVertex(r, 0), next1 = rowVertex(r, 1);
            // The two triangles share the diagonal from prev1 to next0 and run in the same winding
            // direction.
            mesh.indices.insert(mesh.indices.end(), { prev0, prev1, next0, prev1, next1, next0 });
        }

        // The strip's two long sides, row by row from panel A to panel B.
        quorvel::LineSet &outline = mesh.outlineLines;
        const auto lbase = static_cast<std::uint32_t>(outline.points.size());
        for (int r = 0; r <= kStripRows + 1; ++r) {
            outline.points.emplace_back(crease.p0.x, crease.p0.y, 0.0f);
            outline.points.emplace_back(crease.p1.x, crease.p1.y, 0.0f);
            if (r == 0) {
                // Copying the skin of the panel's vertex keeps the line's end on the panel's
                // corner in every pose.
                outline.skin.push_back(mesh.skin[static_cast<std::size_t>(a0)]);
                outline.skin.push_back(mesh.skin[static_cast<std::size_t>(a1)]);
            } else if (r == kStripRows + 1) {
                outline.skin.push_back(mesh.skin[static_cast<std::size_t>(b0)]);
                outline.skin.push_back(mesh.skin[static_cast<std::size_t>(b1)]);
            } else {
                outline.skin.push_back(rowSkins[static_cast<std::size_t>(r)]);
                outline.skin.push_back(rowSkins[static_cast<std::size_t>(r)]);
            }
        }
        for (std::uint32_t r = 0; r <= kStripRows; ++r) {
            // Points alternate between the p0 and the p1 side, so a side advances by 2. Row 0
            // yields the segments 0-2 and 1-3, row 7 yields 14-16 and 15-17, each counted from
            // lbase.
            outline.indices.insert(outline.indices.end(),
                { lbase + 2 * r, lbase + 2 * r + 2, lbase + 2 * r + 1, lbase + 2 * r + 3 });
        }

        quorvel::LineSet &creaseLines = mesh.creaseLines;
        const auto cbase = static_cast<std::uint32_t>(creaseLines.points.size());
        creaseLines.indices.insert(creaseLines.indices.end(), { cbase, cbase + 1 });
        creaseLines.points.emplace_back(crease.p0.x, crease.p0.y, 0.0f);
        creaseLines.points.emplace_back(crease.p1.x, crease.p1.y, 0.0f);
        // The skin of the middle row is half hinge A and half hinge B, so the crease line runs
        // along the centre of the bend.
        creaseLines.skin.push_back(rowSkins[4]);
        creaseLines.skin.push_back(rowSkins[4]);
    }
}

} // namespace dielines
