/*
 * Builds small bone trees in memory, runs them through dielines::poseBones and compares the
 * matrices with values worked out by hand. Tables of keys check how one channel is sampled, on a
 * snapshot that animatedRoot() builds and pose() evaluates; BoneTree adds a child to the same
 * snapshot to check how transforms compose and how odd trees are handled. Results are indexed by a
 * bone's place in the snapshot's list, while the walk follows the children, so a tree has to be
 * set up in both.
 */
#include "fold/posing/poseBones.h"

#include "fold/engine/Snapshot.h"
#include "tests/fold/support/Rotations.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using foldtest::aboutZ;
using foldtest::rotationZ;
using namespace quorvel;

namespace {

// The inverse bind keeps its default, which the expected matrices of child bones take to be the
// identity.
std::shared_ptr<Bone> makeBone(const glm::mat4 &local = glm::mat4(1.0f))
{
    auto bone = std::make_shared<Bone>();
    bone->local = local;
    return bone;
}

// The quaternion (x, y, z, w) as glm stores it.
glm::quat xyzw(float x, float y, float z, float w) { return glm::quat(w, x, y, z); }

// A snapshot of one root bone animated by one channel.
std::shared_ptr<Snapshot> animatedRoot(
    std::vector<TranslationKey> translations, std::vector<RotationKey> rotations, double duration)
{
    auto snapshot = std::make_shared<Snapshot>();
    // The channel replaces this local transform instead of adding to it, even where it has no
    // translation keys. None of the expected matrices in the key tables contain the 7s, so a local
    // transform that leaked in would show at once.
    snapshot->bones.push_back(makeBone(glm::translate(glm::mat4(1.0f), { 7.0f, 7.0f, 7.0f })));
    auto channel = std::make_shared<AnimationChannel>();
    channel->bone = snapshot->bones[0];
    channel->translationKeys = std::move(translations);
    channel->rotationKeys = std::move(rotations);
    snapshot->animation = std::make_shared<Animation>();
    snapshot->animation->duration = duration;
    snapshot->animation->channels.push_back(channel);
    return snapshot;
}

dielines::BoneMatrices pose(const std::shared_ptr<Snapshot> &snapshot, float progress,
    const glm::mat4 &parent = glm::mat4(1.0f))
{
    dielines::BoneMatrices matrices;
    dielines::poseBones(snapshot, parent, matrices, progress);
    return matrices;
}

void expectMatrixNear(const glm::mat4 &actual, const glm::mat4 &expected, float tolerance = 1e-5f)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(actual[column][row], expected[column][row], tolerance)
                << "column " << column << ", row " << row;
        }
    }
}

} // namespace

TEST(PoseBones, leavesTheListEmptyWithoutSomethingToPose)
{
    // Starting from two filled entries tells a list that was cleared from one that was simply not
    // touched.
    const glm::mat4 stale(3.0f);
    auto unanimated = std::make_shared<Snapshot>();
    unanimated->bones.push_back(makeBone());
    auto boneless = std::make_shared<Snapshot>();
    boneless->animation = std::make_shared<Animation>();

    for (const auto &snapshot : { std::shared_ptr<Snapshot>(), unanimated, boneless }) {
        dielines::BoneMatrices matrices { stale, stale };
        dielines::poseBones(snapshot, glm::mat4(1.0f), matrices, 0.5f);
        EXPECT_TRUE(matrices.empty());
    }
}

struct RotationCase
{
    const char *name;
    std::vector<RotationKey> keys;
    double duration;
    float progress;
    glm::mat4 expected;
};

void PrintTo(const RotationCase &c, std::ostream *out) { *out << c.name; }

class PoseRotation : public ::testing::TestWithParam<RotationCase>
{
};

TEST_P(PoseRotation, givesTheRotationAtTheProgress)
{
    const RotationCase &c = GetParam();
    const auto matrices = pose(animatedRoot({}, c.keys, c.duration), c.progress);
    ASSERT_EQ(matrices.size(), 1u);
    expectMatrixNear(matrices[0], c.expected);
}

namespace {

// (1, 0, 0, 0.5), the unnormalised half-way blend of (1, 0, 0, 0) and (1, 0, 0, 1), put through
// the rotation formula as it is.
glm::mat4 linearBlendMatrix()
{
    // With x = 1 and w = 0.5 the formula gives 1 - 2xx = -1 on the diagonal and 2wx = 1 beside it.
    // Normalising the blend first would give -0.6 and 0.8 instead, so the matrix tells the two
    // apart.
    glm::mat4 m(1.0f);
    m[1] = glm::vec4(0.0f, -1.0f, 1.0f, 0.0f);
    m[2] = glm::vec4(0.0f, -1.0f, -1.0f, 0.0f);
    return m;
}

const std::vector<RotationKey> kQuarterTurn { { 0.0, aboutZ(0.0f) }, { 1.0, aboutZ(90.0f) } };

} // namespace

// Time is progress times duration, held between the first and last key: -1 * 2 lies before the key
// at 1 and gives 30 degrees, and 0.25 * 4 is a quarter of the way to 90, so 22.5. The half turn is
// written out exactly so that its dot product with the first key is 0, not a rounded value whose
// sign could pick the other arc. The nearly equal keys have a dot product of 1, which leaves no
// angle to interpolate over.
INSTANTIATE_TEST_SUITE_P(Keys, PoseRotation,
    ::testing::Values(
        RotationCase { "halfWayToAHalfTurn", { { 0.0, aboutZ(0.0f) }, { 1.0, xyzw(0, 0, 1, 0) } },
            1.0, 0.5f, rotationZ(90.0f) },
        // The second key names the same quarter turn with every sign flipped; the long way
        // round would give -135 degrees.
        RotationCase { "shorterArc", { { 0.0, aboutZ(0.0f) }, { 1.0, -aboutZ(90.0f) } }, 1.0, 0.5f,
            rotationZ(45.0f) },
        RotationCase { "nearlyEqualKeysBlendLinearly",
            { { 0.0, xyzw(1, 0, 0, 0) }, { 1.0, xyzw(1, 0, 0, 1) } }, 1.0, 0.5f,
            linearBlendMatrix() },
        RotationCase { "progressZeroTakesTheFirstKey", kQuarterTurn, 1.0, 0.0f, rotationZ(0.0f) },
        RotationCase { "progressOneTakesDuration",
            { { 0.0, aboutZ(0.0f) }, { 4.0, aboutZ(90.0f) } }, 4.0, 1.0f, rotationZ(90.0f) },
        RotationCase { "progressScalesByDuration",
            { { 0.0, aboutZ(0.0f) }, { 4.0, aboutZ(90.0f) } }, 4.0, 0.25f, rotationZ(22.5f) },
        RotationCase { "beyondTheLastKeyHoldsIt", kQuarterTurn, 1.0, 2.0f, rotationZ(90.0f) },
        RotationCase { "beforeTheFirstKeyHoldsIt",
            { { 1.0, aboutZ(30.0f) }, { 2.0, aboutZ(90.0f) } }, 2.0, -1.0f, rotationZ(30.0f) },
        RotationCase { "zeroDurationStaysAtTimeZero", kQuarterTurn, 0.0, 0.7f, rotationZ(0.0f) },
        RotationCase {
            "oneKeyAtEveryTime", { { 5.0, aboutZ(60.0f) } }, 1.0, 0.5f, rotationZ(60.0f) },
        RotationCase { "noKeysIsTheIdentity", {}, 1.0, 0.5f, glm::mat4(1.0f) },
        RotationCase { "zeroQuaternionIsTheIdentity", { { 0.0, xyzw(0, 0, 0, 0) } }, 1.0, 0.5f,
            glm::mat4(1.0f) }),
    [](const auto &row) { return std::string(row.param.name); });

// Rows carry no duration because the test fixes it at 2, so progress p samples time 2p.
struct TranslationCase
{
    const char *name;
    std::vector<TranslationKey> keys;
    float progress;
    glm::vec3 expected;
};

void PrintTo(const TranslationCase &c, std::ostream *out) { *out << c.name; }

class PoseTranslation : public ::testing::TestWithParam<TranslationCase>
{
};

TEST_P(PoseTranslation, givesTheTranslationAtTheProgress)
{
    const TranslationCase &c = GetParam();
    const auto matrices = pose(animatedRoot(c.keys, {}, 2.0), c.progress);
    ASSERT_EQ(matrices.size(), 1u);
    expectMatrixNear(matrices[0], glm::translate(glm::mat4(1.0f), c.expected));
}

namespace {

const std::vector<TranslationKey> kThreeKeys { { 0.0, { 0.0, 0.0, 0.0 } },
    { 1.0, { 10.0, 20.0, -4.0 } }, { 2.0, { 10.0, 0.0, 0.0 } } };

} // namespace

// At progress 0.125 the time is 0.25, a quarter of the way to (10, 20, -4), hence (2.5, 5, -1). At
// 0.75 it is 1.5, half-way between the last two keys. In the last row 2 + 1e-12 rounds to 2 as a
// float, and the result is the 1s that open the empty span, not the 9s that close it.
INSTANTIATE_TEST_SUITE_P(Keys, PoseTranslation,
    ::testing::Values(TranslationCase { "firstSpan", kThreeKeys, 0.125f, { 2.5f, 5.0f, -1.0f } },
        TranslationCase { "secondSpan", kThreeKeys, 0.75f, { 10.0f, 10.0f, -2.0f } },
        TranslationCase { "onAKey", kThreeKeys, 0.5f, { 10.0f, 20.0f, -4.0f } },
        TranslationCase { "pastTheEnd", kThreeKeys, 3.0f, { 10.0f, 0.0f, 0.0f } },
        TranslationCase { "beforeTheStart", kThreeKeys, -0.5f, { 0.0f, 0.0f, 0.0f } },
        TranslationCase { "noKeys", {}, 0.5f, { 0.0f, 0.0f, 0.0f } },
        // Times that differ as doubles but not as floats: an empty span takes its first key
        // instead of dividing by zero.
        TranslationCase { "spanEmptyInFloats",
            { { 0.0, { 0.0, 0.0, 0.0 } }, { 2.0, { 1.0, 1.0, 1.0 } },
                { 2.0 + 1e-12, { 9.0, 9.0, 9.0 } } },
            1.0f, { 1.0f, 1.0f, 1.0f } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PoseBones, translatesAfterRotating)
{
    const auto matrices
        = pose(animatedRoot({ { 0.0, { 5.0, 0.0, 0.0 } } }, { { 0.0, aboutZ(90.0f) } }, 1.0), 0.0f);
    // The turn takes (1, 0, 0) to (0, 1, 0) and the translation then gives (5, 1, 0). In the other
    // order the point would go to (6, 0, 0) and end at (0, 6, 0).
    const glm::vec4 moved = matrices.at(0) * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(moved.x, 5.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
}

// A root turned a quarter about z by its channel, with a child 10 along x that has no channel.
class BoneTree : public ::testing::Test
{
protected:
    BoneTree()
    {
        m_snapshot = animatedRoot({}, { { 0.0, aboutZ(0.0f) }, { 1.0, aboutZ(90.0f) } }, 1.0);
        m_root = m_snapshot->bones[0];
        m_root->inverseBind = glm::translate(glm::mat4(1.0f), { 100.0f, 0.0f, 0.0f });
        m_child = makeBone(glm::translate(glm::mat4(1.0f), { 10.0f, 0.0f, 0.0f }));
        m_root->children.push_back(m_child);
        // The link from the root lets the walk reach the child; this entry gives it index 1 in the
        // result.
        m_snapshot->bones.push_back(m_child);
    }

    // Bones own their children: a case that ties the tree into a cycle would keep it alive.
    void TearDown() override
    {
        m_root->children.clear();
        m_child->children.clear();
    }

    std::shared_ptr<Snapshot> m_snapshot;
    std::shared_ptr<Bone> m_root;
    std::shared_ptr<Bone> m_child;
};

TEST_F(BoneTree, composesParentThenChild)
{
    const auto matrices = pose(m_snapshot, 1.0f);
    ASSERT_EQ(matrices.size(), 2u);
    // The root's inverse bind belongs to the root's matrix only, not to its children.
    expectMatrixNear(matrices[0], rotationZ(90.0f) * m_root->inverseBind, 1e-4f);
    expectMatrixNear(matrices[1], rotationZ(90.0f) * m_child->local, 1e-4f);
    // The child's origin sits at (10, 0, 0) under the root and the quarter turn takes it to (0,
    // 10, 0). With the root's inverse bind mixed in it would land at (0, 110, 0).
    const glm::vec4 origin = matrices[1] * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 10.0f, 1e-5f);
}

TEST_F(BoneTree, boneWithoutChannelKeepsItsLocalTransform)
{
    // With no channel left the root falls back to its own (7, 7, 7) offset, the same at each
    // progress, and the child moves to (17, 7, 7).
    m_snapshot->animation->channels.clear();
    for (float progress : { 0.0f, 0.5f, 1.0f, 2.0f }) {
        const auto matrices = pose(m_snapshot, progress);
        expectMatrixNear(matrices.at(0), m_root->local * m_root->inverseBind);
        expectMatrixNear(matrices.at(1), m_root->local * m_child->local);
    }
}

TEST_F(BoneTree, parentTransformMultipliesFromTheLeft)
{
    // Both parents tell the sides apart: multiplied from the right, the scale would leave the
    // bones' translations at full size, and the second parent's offset would be turned by the
    // bones.
    const glm::mat4 parents[] = {
        glm::scale(glm::mat4(1.0f), glm::vec3(0.0352778f)),
        glm::translate(glm::mat4(1.0f), { 1.0f, -2.0f, 3.0f }) * rotationZ(-30.0f),
    };
    for (const glm::mat4 &parent : parents) {
        const auto plain = pose(m_snapshot, 0.3f);
        const auto moved = pose(m_snapshot, 0.3f, parent);
        ASSERT_EQ(moved.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
            expectMatrixNear(moved[i], parent * plain[i], 1e-4f);
    }
}

TEST_F(BoneTree, firstChannelOfABoneWins)
{
    auto second = std::make_shared<AnimationChannel>();
    second->bone = m_root;
    second->rotationKeys = { { 0.0, aboutZ(45.0f) } };
    m_snapshot->animation->channels.push_back(second);
    expectMatrixNear(pose(m_snapshot, 1.0f).at(0), rotationZ(90.0f) * m_root->inverseBind, 1e-4f);
}

TEST_F(BoneTree, unreachedBoneKeepsTheZeroMatrix)
{
    // This bone has a place in the list but no parent that links to it, so the walk down from the
    // root does not fill its entry.
    m_snapshot->bones.push_back(makeBone());
    const auto matrices = pose(m_snapshot, 1.0f);
    ASSERT_EQ(matrices.size(), 3u);
    expectMatrixNear(matrices[2], glm::mat4(0.0f));
}

TEST_F(BoneTree, boneListedTwiceTakesItsLaterPosition)
{
    // The child now has indices 1 and 2. There is one matrix for each listing, but only the later
    // index is filled for the child.
    m_snapshot->bones.push_back(m_child);
    const auto matrices = pose(m_snapshot, 1.0f);
    ASSERT_EQ(matrices.size(), 3u);
    expectMatrixNear(matrices[1], glm::mat4(0.0f));
    expectMatrixNear(matrices[2], rotationZ(90.0f) * m_child->local);
}

TEST_F(BoneTree, brokenTreesStopInsteadOfFailing)
{
    // A child that is not listed, a missing child and a cycle back to the root.
    m_child->children.push_back(makeBone());
    m_child->children.push_back(nullptr);
    m_child->children.push_back(m_root);
    const auto matrices = pose(m_snapshot, 1.0f);
    ASSERT_EQ(matrices.size(), 2u);
    // Returning to the root through the cycle must not count as another visit, or its matrix would
    // be overwritten with one composed under the child.
    expectMatrixNear(matrices[0], rotationZ(90.0f) * m_root->inverseBind, 1e-4f);
    expectMatrixNear(matrices[1], rotationZ(90.0f) * m_child->local, 1e-4f);
}

TEST_F(BoneTree, boneReachedTwiceKeepsItsLastVisit)
{
    // The child hangs under the root and, later in the walk, under a second child shifted up.
    auto shifted = makeBone(glm::translate(glm::mat4(1.0f), { 0.0f, 5.0f, 0.0f }));
    shifted->children.push_back(m_child);
    m_root->children.push_back(shifted);
    m_snapshot->bones.push_back(shifted);
    const auto matrices = pose(m_snapshot, 0.0f);
    ASSERT_EQ(matrices.size(), 3u);
    // At progress 0 the root is unturned. The last visit puts the child at (10, 5, 0), where the
    // first one had (10, 0, 0).
    expectMatrixNear(matrices[1], shifted->local * m_child->local);
}

TEST(PoseBones, posesAChainFarDeeperThanTheStack)
{
    // One bone per panel, each a step along x from its parent; every bone listed, so the chain
    // is also released bone by bone.
    constexpr std::size_t depth = 30000;
    auto snapshot = std::make_shared<Snapshot>();
    // An animation without channels is enough to have the bones posed; without one the list would
    // come back empty.
    snapshot->animation = std::make_shared<Animation>();
    const glm::mat4 step = glm::translate(glm::mat4(1.0f), { 1.0f, 0.0f, 0.0f });
    for (std::size_t i = 0; i < depth; ++i) {
        snapshot->bones.push_back(makeBone(step));
        if (i > 0)
            snapshot->bones[i - 1]->children.push_back(snapshot->bones[i]);
    }

    const auto matrices = pose(snapshot, 1.0f);
    ASSERT_EQ(matrices.size(), depth);
    // Whole numbers up to 2^24 are exact in a float, so the added steps leave no rounding: bone 0
    // is at exactly 1, the last at exactly 30000.
    for (const std::size_t i : { std::size_t(0), depth / 2, depth - 1 })
        EXPECT_EQ(matrices[i][3].x, float(i + 1)) << "bone " << i;
}
