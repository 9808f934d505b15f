/*
 * Checks the bones, skin weights, animation keys and lines that buildAnimatedModel gives for small
 * hand-made dielines. The meshtest fixtures build a dieline, modelOf turns it into a tree of
 * nodes, and buildAnimatedModel returns the snapshot while filling nodeBones, which maps a node's
 * address to its bone. The tests read the result by position: bone 0 is the root, channel 0 turns
 * the child panel, channels 1 and 2 slide the hinges, and geometry 0 is the mesh. A change in the
 * order of these parts breaks the tests even if the pose stays the same.
 */
#include "fold/quorvel4/mesh/buildAnimatedModel.h"
#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "tests/fold/quorvel4/mesh/MeshFixtures.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using meshtest::hingedPair;
using meshtest::rect;

// Finds the bone by address. One that is not in the snapshot gives bones.size(), one past the last
// index, so callers pass bones that came from the same build.
std::size_t boneIndex(const quorvel::Snapshot &snapshot, const quorvel::Bone *bone)
{
    const auto found = std::find_if(snapshot.bones.begin(), snapshot.bones.end(),
        [&](const auto &b) { return b.get() == bone; });
    return static_cast<std::size_t>(found - snapshot.bones.begin());
}

TEST(BuildAnimatedModel, hingedPairHasPanelAndHingeBonesChannelsStripAndLines)
{
    const auto dieline = hingedPair(90.0f, rect(0, 0, 200, 50));
    // The model is kept in a variable because nodeBones is keyed by node addresses, which are
    // looked up below.
    const auto model = meshtest::modelOf(dieline);
    dielines::NodeBones nodeBones;
    const auto snapshot = dielines::buildAnimatedModel(*model, nodeBones, 2.0f);
    ASSERT_TRUE(snapshot);

    // Root, one bone per panel, two hinge bones for the one crease.
    ASSERT_EQ(snapshot->bones.size(), 5u);
    // One entry for the root under the null key and one per panel; hinge bones belong to no node
    // and are found as the last child of their panel's bone.
    ASSERT_EQ(nodeBones.size(), 3u);
    EXPECT_EQ(nodeBones.at(nullptr), snapshot->bones[0]);
    EXPECT_EQ(nodeBones.at(model->root.get()), snapshot->bones[1]);
    const auto &child = model->root->children.at(0);
    EXPECT_EQ(nodeBones.at(child.get()), snapshot->bones[2]);
    EXPECT_EQ(snapshot->bones[1]->children.back(), snapshot->bones[3]) << "hinge on panel A";
    EXPECT_EQ(snapshot->bones[2]->children.back(), snapshot->bones[4]) << "hinge on panel B";
    // The root bone moves the base panel's centre to the origin.
    EXPECT_FLOAT_EQ(snapshot->bones[0]->local[3].x, -50.0f);
    EXPECT_FLOAT_EQ(snapshot->bones[0]->local[3].y, -25.0f);

    ASSERT_EQ(snapshot->animation->channels.size(), 3u);
    EXPECT_DOUBLE_EQ(snapshot->animation->duration, 1.0);
    const auto &nodeChannel = *snapshot->animation->channels[0];
    EXPECT_EQ(nodeChannel.bone, snapshot->bones[2]);
    ASSERT_EQ(nodeChannel.translationKeys.size(), 1u);
    // The child's bone sits at the middle of the crease, (100, 0) to (100, 50), so that its
    // rotation keys turn the panel about the crease. It needs one translation key since that point
    // does not move.
    EXPECT_EQ(nodeChannel.translationKeys[0].value, glm::dvec3(100.0, 25.0, 0.0));
    EXPECT_EQ(nodeChannel.rotationKeys.size(), 2u);

    ASSERT_EQ(snapshot->geometries.size(), 1u);
    const quorvel::Geometry &mesh = *snapshot->geometries[0];
    // Four corners per panel, then seven strip rows of two vertices. The strip has eight segments
    // but stores just the seven rows between them, and each segment takes two triangles: 8 * 6 =
    // 48 indices.
    ASSERT_EQ(mesh.vertices.size(), 4u + 4u + 14u);
    ASSERT_EQ(mesh.skin.size(), mesh.vertices.size());
    EXPECT_EQ(mesh.indices.size(), 6u + 6u + 48u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(mesh.skin[i].bones[0], i < 4 ? 1 : 2);
        EXPECT_EQ(mesh.skin[i].weights[0], 1.0f);
    }

    // Each panel keeps three cut sides plus the closing zero-length edge; the strip adds its
    // two long sides of eight segments each; the crease side gets no outline.
    EXPECT_EQ(mesh.outlineLines.indices.size(), 2u * (8u + 16u));
    EXPECT_EQ(mesh.outlineLines.points.size(), 5u + 5u + 18u);
    EXPECT_EQ(mesh.outlineLines.skin.size(), mesh.outlineLines.points.size());
    // Looks at the first ten segments: the eight of the panels and the start of the strip's. The y
    // test lets zero-length pieces at x = 100 pass, such as the closing edge of the right panel at
    // (100, 0).
    for (std::size_t i = 0; i + 1 < 20; i += 2) {
        const glm::vec3 a = mesh.outlineLines.points[mesh.outlineLines.indices[i]];
        const glm::vec3 b = mesh.outlineLines.points[mesh.outlineLines.indices[i + 1]];
        EXPECT_FALSE(a.x == 100.0f && b.x == 100.0f && a.y != b.y) << "segment on the crease";
    }
    ASSERT_EQ(mesh.creaseLines.points.size(), 2u);
    EXPECT_EQ(mesh.creaseLines.indices, (std::vector<std::uint32_t> { 0, 1 }));
    // The crease line is weighted like the middle row of the strip, half on either hinge, so it
    // stays on the bend as the sheet folds.
    EXPECT_EQ(mesh.creaseLines.skin[0].weights, (std::array<float, 4> { 0.0f, 0.5f, 0.5f, 0.0f }));
}

// One strip row, counted from 1 at panel A to 7 at panel B, with its expected weights in the order
// panel A, hinge A, hinge B, panel B.
struct StripRowCase
{
    int row;
    std::array<float, 4> weights;
};

void PrintTo(const StripRowCase &c, std::ostream *out) { *out << "row " << c.row; }

class StripRowTest : public ::testing::TestWithParam<StripRowCase>
{
};

TEST_P(StripRowTest, rowLeansFromPanelAOverTheHingesToPanelB)
{
    const auto dieline = hingedPair(90.0f, rect(0, 0, 200, 50));
    dielines::NodeBones nodeBones;
    // The model is a temporary here, so its nodes are not looked up in nodeBones afterwards; the
    // checks read the snapshot alone.
    const auto snapshot = dielines::buildAnimatedModel(*meshtest::modelOf(dieline), nodeBones, 1);
    const quorvel::Geometry &mesh = *snapshot->geometries[0];
    // The strip's vertices follow the eight panel corners, two per row: row 1 starts at 8, row 4
    // at 14 and row 7 at 20.
    const std::size_t base = 8 + 2 * static_cast<std::size_t>(GetParam().row - 1);
    for (std::size_t i : { base, base + 1 }) {
        EXPECT_EQ(mesh.skin[i].bones, (std::array<std::uint16_t, 4> { 1, 3, 4, 2 }));
        for (int w = 0; w < 4; ++w)
            EXPECT_NEAR(mesh.skin[i].weights[w], GetParam().weights[w], 1e-6) << w;
        EXPECT_EQ(mesh.vertices[i].normal, glm::vec3(0, 0, 1));
    }
    // Lying flat, the rows all sit on the crease itself, at x = 100, so the strip has no width
    // until the hinges part.
    EXPECT_EQ(glm::vec2(mesh.vertices[base].position), glm::vec2(100, 0));
    EXPECT_EQ(glm::vec2(mesh.vertices[base + 1].position), glm::vec2(100, 50));
}

// The weights of a row add up to 1, and row 7 is row 1 read backwards: 0.36 + 0.56 + 0.08. The
// middle row leans on neither panel.
INSTANTIATE_TEST_SUITE_P(Rows, StripRowTest,
    ::testing::Values(StripRowCase { 1, { 0.36f, 0.56f, 0.08f, 0.0f } },
        StripRowCase { 4, { 0.0f, 0.5f, 0.5f, 0.0f } },
        StripRowCase { 7, { 0.0f, 0.08f, 0.56f, 0.36f } }),
    qv::test::NameFromIndexAnd<&StripRowCase::row>());

// A crease angle in degrees with the pose expected at time 1. A turn by a about +y is the
// quaternion (0, sin(a / 2), 0, cos(a / 2)), so 90 degrees gives 0.7071 for both y and w.
struct KeyCase
{
    float angle;
    glm::vec4 rotation; // x, y, z, w of the child's key; the crease runs along +y
    float hinge; // offset of panel A's hinge along +x, thickness 4
};

void PrintTo(const KeyCase &c, std::ostream *out) { *out << "angle " << c.angle; }

class KeyframeTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyframeTest, keyframeTurnsThePanelAndSlidesTheHinges)
{
    const KeyCase c = GetParam();
    const auto dieline = hingedPair(c.angle, rect(0, 0, 200, 50));
    dielines::NodeBones nodeBones;
    const auto snapshot = dielines::buildAnimatedModel(*meshtest::modelOf(dieline), nodeBones, 4);
    const auto &channels = snapshot->animation->channels;
    ASSERT_EQ(channels.size(), 3u);

    const glm::quat first = channels[0]->rotationKeys.at(0).rotation;
    EXPECT_EQ(glm::vec4(first.x, first.y, first.z, first.w), glm::vec4(0, 0, 0, 1));
    const glm::quat q = channels[0]->rotationKeys.at(1).rotation;
    EXPECT_NEAR(q.x, c.rotation.x, 1e-6);
    EXPECT_NEAR(q.y, c.rotation.y, 1e-6);
    EXPECT_NEAR(q.z, c.rotation.z, 1e-6);
    EXPECT_NEAR(q.w, c.rotation.w, 1e-6);
    // A quaternion and its negative are the same turn, so the sign is pinned down: w must not fall
    // even slightly below zero at 180 degrees, which the tolerance above would let through.
    EXPECT_GE(q.w, 0.0f);
    EXPECT_EQ(channels[0]->rotationKeys.at(1).time, 1.0);

    const auto &hingeA = channels[1]->translationKeys;
    const auto &hingeB = channels[2]->translationKeys;
    ASSERT_EQ(hingeA.size(), 2u);
    ASSERT_EQ(hingeB.size(), 2u);
    EXPECT_EQ(hingeA[0].value, glm::dvec3(0.0));
    EXPECT_NEAR(hingeA[1].value.x, c.hinge, 1e-5);
    // The two hinges slide by the same amount in opposite directions, and along x only.
    EXPECT_NEAR(hingeB[1].value.x, -c.hinge, 1e-5);
    EXPECT_EQ(hingeA[1].value.y, 0.0);
    EXPECT_TRUE(channels[1]->rotationKeys.empty());
}

// Sine and cosine of 45 degrees, half of the 90 degree fold.
const float kHalf = std::sqrt(0.5f);
// Angles past a half turn are held at it: 270 gives the key of 180, and -200 that of -180 with y =
// -1. The hinge offset likewise stops at 2, half the thickness of 4.
INSTANTIATE_TEST_SUITE_P(Angles, KeyframeTest,
    ::testing::Values(KeyCase { 0.0f, { 0, 0, 0, 1 }, 0.0f },
        KeyCase { 90.0f, { 0, kHalf, 0, kHalf }, 1.0f }, KeyCase { 180.0f, { 0, 1, 0, 0 }, 2.0f },
        KeyCase { 270.0f, { 0, 1, 0, 0 }, 2.0f }, KeyCase { -200.0f, { 0, -1, 0, 0 }, 2.0f }),
    qv::test::NameFromIndexAnd<&KeyCase::angle>());

// The crease still folds to 90 degrees, but the moving panel is now on its other side, so the turn
// about +y has to change sign for the sheet to bend the same way.
TEST(BuildAnimatedModel, childOnPanelASideTurnsByTheNegatedAngle)
{
    auto dieline = hingedPair(90.0f, rect(0, 0, 200, 50));
    dieline->basePanel = dieline->panels[1]; // "right": "left" now hangs from it and is panel A
    const auto model = meshtest::modelOf(dieline);
    ASSERT_EQ(model->root->panel->name, "right");
    dielines::NodeBones nodeBones;
    const auto snapshot = dielines::buildAnimatedModel(*model, nodeBones, 0);
    const glm::quat q = snapshot->animation->channels[0]->rotationKeys.at(1).rotation;
    EXPECT_NEAR(q.y, -kHalf, 1e-6);
    EXPECT_NEAR(q.w, kHalf, 1e-6);
}

TEST(BuildAnimatedModel, singlePanelAndNoPanel)
{
    auto dieline = std::make_shared<dielines::Dieline>(rect(0, 0, 100, 50));
    dielines::NodeBones nodeBones;
    // Without a base panel there is no snapshot at all, and nodeBones stays empty.
    EXPECT_FALSE(dielines::buildAnimatedModel(*meshtest::modelOf(dieline), nodeBones, 1));
    EXPECT_TRUE(nodeBones.empty());

    meshtest::addPanel(*dieline, "only", { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } });
    dieline->fixOrientation();
    const auto snapshot = dielines::buildAnimatedModel(*meshtest::modelOf(dieline), nodeBones, 1);
    ASSERT_TRUE(snapshot);
    // The root and the panel. With no crease nothing moves, hence no channels and a duration of 0.
    EXPECT_EQ(snapshot->bones.size(), 2u);
    EXPECT_TRUE(snapshot->animation->channels.empty());
    EXPECT_EQ(snapshot->animation->duration, 0.0);
    EXPECT_EQ(snapshot->geometries[0]->indices.size(), 6u);
    // Four cut sides plus the zero-length closing edge.
    EXPECT_EQ(snapshot->geometries[0]->outlineLines.indices.size(), 2u * 5u);
    EXPECT_TRUE(snapshot->geometries[0]->creaseLines.points.empty());
}

// Two creases of equal length, 100, hang a panel above and one below the centre. The bone order
// then has to be settled by the children's order: children[1] gets the lower index.
TEST(BuildAnimatedModel, equalCreasesTakeTheLaterChildFirst)
{
    auto d = std::make_shared<dielines::Dieline>(rect(0, -50, 100, 100));
    auto top = dielines::makeCrease(d.get(), { 0, 50 }, { 100, 50 }, "top");
    auto bottom = dielines::makeCrease(d.get(), { 0, 0 }, { 100, 0 }, "bottom");
    // Sides past the end of the list are cuts, so the centre's left side needs no entry.
    d->basePanel = meshtest::addPanel(
        *d, "centre", { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } }, { bottom, nullptr, top });
    meshtest::addPanel(*d, "up", { { 0, 50 }, { 100, 50 }, { 100, 100 }, { 0, 100 } }, { top });
    meshtest::addPanel(*d, "down", { { 0, -50 }, { 100, -50 }, { 100, 0 }, { 0, 0 } },
        { nullptr, nullptr, bottom });
    d->fixOrientation();
    const auto model = meshtest::modelOf(d);
    ASSERT_EQ(model->root->children.size(), 2u);

    dielines::NodeBones nodeBones;
    const auto snapshot = dielines::buildAnimatedModel(*model, nodeBones, 1);
    const auto &children = model->root->children;
    EXPECT_LT(boneIndex(*snapshot, nodeBones.at(children[1].get()).get()),
        boneIndex(*snapshot, nodeBones.at(children[0].get()).get()));
}

} // namespace
