#pragma once

#include "fold/engine/Problem.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

// Mesh and skin data are single precision; matrices are column-major (GLM), quaternions
// x, y, z, w. A snapshot and everything in it is never changed once an engine returns it, so
// any thread may read it.

struct Vertex
{
    glm::vec3 position { 0.0f };
    glm::vec3 normal { 0.0f };
    glm::vec2 uv { 0.0f };
};

// Up to four bones per vertex; a weight of exactly 0 marks an empty slot. Weights are applied
// without normalising their sum.
struct VertexSkin
{
    std::array<std::uint16_t, 4> bones { 0, 0, 0, 0 };
    std::array<float, 4> weights { 0.0f, 0.0f, 0.0f, 0.0f };
};

// Lines drawn over a mesh: point pairs by index.
struct LineSet
{
    std::vector<glm::vec3> points;
    std::vector<VertexSkin> skin;
    std::vector<std::uint32_t> indices;
};

struct Geometry
{
    enum eSurface : std::int32_t { Front = 0, Back = 1, Edge = 2 };

    std::int32_t surface = Front;
    std::vector<Vertex> vertices;
    std::vector<VertexSkin> skin; // one per vertex when skinned, else empty
    std::vector<std::uint32_t> indices; // three per triangle
    LineSet outlineLines;
    LineSet creaseLines;
};

// One node of the hinge tree.
struct Bone
{
    glm::mat4 local { 1.0f }; // rest transform relative to the parent
    glm::mat4 inverseBind { 1.0f }; // applied after the bone's world transform when skinning
    std::vector<std::shared_ptr<Bone>> children;
};

struct TranslationKey
{
    double time = 0.0;
    glm::dvec3 value { 0.0 };
};

struct RotationKey
{
    double time = 0.0;
    glm::quat rotation { 1.0f, 0.0f, 0.0f, 0.0f };
};

// The keyframe track of one bone, keys in time order.
struct AnimationChannel
{
    std::shared_ptr<Bone> bone;
    std::vector<TranslationKey> translationKeys;
    std::vector<RotationKey> rotationKeys;
};

struct Animation
{
    double duration = 0.0; // the animation time that fold progress 1 maps to
    std::vector<std::shared_ptr<AnimationChannel>> channels;
};

// Minimum x, y, z, then maximum x, y, z.
using BoundingBox = std::array<float, 6>;

// One engine result, in points.
struct Snapshot
{
    std::vector<std::shared_ptr<Geometry>> geometries;
    // Every bone once, the root first; a bone's position is the index skins use. Empty when
    // the snapshot is not skinned.
    std::vector<std::shared_ptr<Bone>> bones;
    std::shared_ptr<Animation> animation;
    Problems problems;

    // Over every vertex position of every geometry (line points excluded); NaN coordinates
    // change nothing. Without vertices the box is inverted: +max float, then -max float.
    BoundingBox boundingBox() const;
};

using SnapshotPtr = std::shared_ptr<const Snapshot>;

} // namespace quorvel
