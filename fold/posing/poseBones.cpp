#include "fold/posing/poseBones.h"

#include "fold/engine/Snapshot.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace dielines {

namespace {

using quorvel::AnimationChannel;
using quorvel::Bone;

// Position of the key that ends the span holding `t`, or 0 when `t` takes the first key's value
// and keys.size() when it takes the last one's. NaN-safe comparisons: a NaN time must not trap.
template <typename Key> std::size_t spanEnd(const std::vector<Key> &keys, float t)
{
    const double time = t;
    if (keys.size() == 1 || std::isless(time, keys.front().time))
        return 0;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        if (std::isgreater(keys[k].time, time))
            return k;
    }
    return keys.size();
}

template <typename Key> float spanWeight(const Key &before, const Key &after, float t)
{
    const float t0 = static_cast<float>(before.time);
    const float t1 = static_cast<float>(after.time);
    return std::isgreater(t1, t0) ? (t - t0) / (t1 - t0) : 0.0f;
}

glm::vec3 translationAt(const std::vector<quorvel::TranslationKey> &keys, float t)
{
    if (keys.empty())
        return glm::vec3(0.0f);
    const std::size_t end = spanEnd(keys, t);
    if (end == 0)
        return glm::vec3(keys.front().value);
    if (end == keys.size())
        return glm::vec3(keys.back().value);
    const float w = spanWeight(keys[end - 1], keys[end], t);
    const glm::vec3 a(keys[end - 1].value);
    const glm::vec3 b(keys[end].value);
    return (1.0f - w) * a + w * b;
}

glm::vec4 asVector(const glm::quat &q) { return glm::vec4(q.x, q.y, q.z, q.w); }

// Keys are not normalised, so neither is the blend: a nearly equal pair is mixed linearly.
glm::vec4 slerp(glm::vec4 q0, glm::vec4 q1, float w)
{
    float d = glm::dot(q0, q1);
    if (std::isless(d, 0.0f)) {
        q1 = -q1;
        d = -d;
    }
    if (std::isgreater(d, 1.0f - std::numeric_limits<float>::epsilon()))
        return (1.0f - w) * q0 + w * q1;
    const float a = std::acos(d);
    return (std::sin((1.0f - w) * a) * q0 + std::sin(w * a) * q1) / std::sin(a);
}

// The quaternion as x, y, z, w; no keys give the all-zero quaternion (the identity rotation).
glm::vec4 rotationAt(const std::vector<quorvel::RotationKey> &keys, float t)
{
    if (keys.empty())
        return glm::vec4(0.0f);
    const std::size_t end = spanEnd(keys, t);
    if (end == 0)
        return asVector(keys.front().rotation);
    if (end == keys.size())
        return asVector(keys.back().rotation);
    const float w = spanWeight(keys[end - 1], keys[end], t);
    return slerp(asVector(keys[end - 1].rotation), asVector(keys[end].rotation), w);
}

// Built without normalising, so the all-zero quaternion gives the identity.
glm::mat4 rotationMatrix(const glm::vec4 &q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    glm::mat4 r(1.0f);
    r[0] = glm::vec4(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0);
    r[1] = glm::vec4(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0);
    r[2] = glm::vec4(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0);
    return r;
}

// What one evaluation of the tree shares: the first channel of every bone, looked up once, and
// the bones on the path being evaluated.
struct TreePass
{
    const std::vector<std::shared_ptr<Bone>> &bones;
    const BoneIndexMap &indexMap;
    std::unordered_map<const Bone *, const AnimationChannel *> channels;
    // A child already on the path would make the "tree" a cycle and recurse forever.
    std::vector<char> onPath;
    BoneMatrices &result;
    float time;

    TreePass(const std::vector<std::shared_ptr<Bone>> &allBones,
        const quorvel::Animation &animation, const BoneIndexMap &indices, BoneMatrices &matrices,
        float at)
        : bones(allBones)
        , indexMap(indices)
        , onPath(allBones.size(), 0)
        , result(matrices)
        , time(at)
    {
        for (const auto &channel : animation.channels) {
            if (channel)
                channels.emplace(channel->bone.get(), channel.get()); // the first one wins
        }
    }

    // Depth first, children in their order, with its own stack: a chain of panels can be far
    // deeper than the thread's stack would allow recursion to go.
    void evaluate(std::size_t rootIndex, const glm::mat4 &parent)
    {
        struct Frame
        {
            const Bone *bone;
            std::size_t index;
            glm::mat4 world;
            std::size_t nextChild;
        };
        std::vector<Frame> path;
        const auto enter = [&](std::size_t boneIndex, const glm::mat4 &parentWorld) {
            const Bone *bone = boneIndex < bones.size() ? bones[boneIndex].get() : nullptr;
            if (!bone || boneIndex >= result.size())
                return;
            const glm::mat4 world = worldOf(*bone, parentWorld);
            result[boneIndex] = world * bone->inverseBind;
            onPath[boneIndex] = 1;
            path.push_back(Frame { bone, boneIndex, world, 0 });
        };

        enter(rootIndex, parent);
        while (!path.empty()) {
            Frame &top = path.back();
            if (top.nextChild == top.bone->children.size()) {
                onPath[top.index] = 0;
                path.pop_back();
                continue;
            }
            const auto found = indexMap.find(top.bone->children[top.nextChild++].get());
            if (found == indexMap.end() || found->second >= onPath.size() || onPath[found->second])
                continue;
            const glm::mat4 world = top.world; // `top` moves when the path grows
            enter(found->second, world);
        }
    }

    glm::mat4 worldOf(const Bone &bone, const glm::mat4 &parent) const
    {
        const auto channel = channels.find(&bone);
        if (channel == channels.end())
            return parent * bone.local;
        const glm::mat4 translation = glm::translate(
            glm::mat4(1.0f), translationAt(channel->second->translationKeys, time));
        return parent * translation
            * rotationMatrix(rotationAt(channel->second->rotationKeys, time));
    }
};

} // namespace

void poseBones(const std::shared_ptr<const quorvel::Snapshot> &snapshot, const glm::mat4 &parent,
    BoneMatrices &result, float progress)
{
    result.clear();
    if (!snapshot || !snapshot->animation || snapshot->bones.empty())
        return;

    const auto &bones = snapshot->bones;
    result.assign(bones.size(), glm::mat4(0.0f));

    BoneIndexMap indexMap;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i])
            indexMap[bones[i].get()] = i;
    }

    const auto time = static_cast<float>(double(progress) * snapshot->animation->duration);
    evaluateBone(bones, *snapshot->animation, 0, indexMap, parent, result, time);
}

void evaluateBone(const std::vector<std::shared_ptr<quorvel::Bone>> &bones,
    const quorvel::Animation &animation, std::size_t boneIndex, const BoneIndexMap &indexMap,
    const glm::mat4 &parent, BoneMatrices &result, float time)
{
    TreePass(bones, animation, indexMap, result, time).evaluate(boneIndex, parent);
}

} // namespace dielines
