/*
 * Checks both paths through dielines::transformSnapshot. A static snapshot, with no bones or
 * animation, has the transform applied to its positions and the inverse transpose to its normals,
 * and loses its line sets. An animated one is skinned with bone matrices that already contain the
 * transform, so it keeps its line sets but comes out without skins, bones or animation, and can go
 * back in as a static one. The SkinnedSnapshot fixture supplies the animated input and keeps the
 * latest result alive for the references that posed() returns.
 */
#include "fold/posing/transformSnapshot.h"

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

constexpr float kNear = 1e-5f;

void expectVecNear(const glm::vec3 &actual, const glm::vec3 &expected, float tolerance = kNear)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// weights[i] belongs to bones[i], which is an index into the snapshot's list of bones.
VertexSkin skinOf(std::array<std::uint16_t, 4> bones, std::array<float, 4> weights)
{
    VertexSkin skin;
    skin.bones = bones;
    skin.weights = weights;
    return skin;
}

LineSet lineSet(std::vector<glm::vec3> points, std::vector<VertexSkin> skin)
{
    LineSet lines;
    lines.points = std::move(points);
    lines.skin = std::move(skin);
    lines.indices = { 0, 1 };
    return lines;
}

// A static (engine V1 to V3 style) snapshot: one back-side triangle with outline lines.
std::shared_ptr<Snapshot> staticSnapshot()
{
    auto geometry = std::make_shared<Geometry>();
    geometry->surface = Geometry::Back;
    geometry->vertices = {
        { { 72.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 1.0f }, { 0.25f, 0.5f } },
        { { 0.0f, 144.0f, -36.0f }, glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f)), { 1.0f, 0.0f } },
        { { -7.5f, 3.0f, 9.0f }, { 0.0f, -1.0f, 0.0f }, { 0.0f, 1.0f } },
    };
    // One skin for three vertices, naming bones that the snapshot does not have: on the static
    // path skins are carried along, not looked up.
    geometry->skin = { skinOf({ 1, 2, 3, 4 }, { 0.5f, 0.5f, 0.0f, 0.0f }) };
    geometry->indices = { 0, 1, 2 };
    geometry->outlineLines = lineSet({ { 0, 0, 0 }, { 1, 0, 0 } }, {});
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->geometries.push_back(geometry);
    snapshot->problems = { makeProblem(3), makeNamedProblem("Bounds", "") };
    return snapshot;
}

// A V4-style snapshot: a root bone turning a half turn about z over the animation, and a child
// bone that stays still relative to the root (no channel).
class SkinnedSnapshot : public ::testing::Test
{
protected:
    SkinnedSnapshot()
    {
        auto root = std::make_shared<Bone>();
        auto child = std::make_shared<Bone>();
        // The offset lies on the axis of the turn, so geometry on the child turns just as the root
        // does and sits 5 higher.
        child->local = glm::translate(glm::mat4(1.0f), { 0.0f, 0.0f, 5.0f });
        root->children.push_back(child);
        // The order fixes the indices that the skins below use: 0 for the root, 1 for the child.
        m_snapshot->bones = { root, child };

        auto channel = std::make_shared<AnimationChannel>();
        channel->bone = root;
        // Exactly (0, 0, 1, 0): a rounded half turn with a slightly negative w would take the
        // shorter arc the other way round.
        channel->rotationKeys
            = { { 0.0, aboutZ(0.0f) }, { 2.0, glm::quat(0.0f, 0.0f, 0.0f, 1.0f) } };
        m_snapshot->animation = std::make_shared<Animation>();
        m_snapshot->animation->duration = 2.0;
        m_snapshot->animation->channels.push_back(channel);

        auto geometry = std::make_shared<Geometry>();
        geometry->surface = Geometry::Edge;
        const glm::vec3 up(0.0f, 0.0f, 1.0f);
        geometry->vertices = {
            { { 1.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, { 0.1f, 0.2f } }, // on the root
            { { 1.0f, 0.0f, 0.0f }, up, { 0.3f, 0.4f } }, // on the child
            { { 2.0f, 3.0f, 4.0f }, { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.6f } }, // unweighted
            { { 1.0f, 0.0f, 0.0f }, up, { 0.7f, 0.8f } }, // half on each
        };
        // One skin per vertex, in the same order. The third names bones but has only zero weights,
        // and that is what makes its vertex unweighted.
        geometry->skin = {
            skinOf({ 0, 0, 0, 0 }, { 1.0f, 0.0f, 0.0f, 0.0f }),
            skinOf({ 0, 1, 0, 0 }, { 0.0f, 1.0f, 0.0f, 0.0f }),
            skinOf({ 0, 1, 0, 1 }, { 0.0f, 0.0f, 0.0f, 0.0f }),
            skinOf({ 0, 1, 0, 0 }, { 0.5f, 0.5f, 0.0f, 0.0f }),
        };
        geometry->indices = { 0, 1, 2, 1, 2, 3 };
        geometry->outlineLines = lineSet({ { 1.0f, 0.0f, 0.0f }, { 2.0f, 0.0f, 0.0f } },
            { skinOf({ 0, 0, 0, 0 }, { 1, 0, 0, 0 }), VertexSkin {} });
        geometry->creaseLines = lineSet({ { 0.0f, 1.0f, 0.0f }, { 0.0f, 2.0f, 0.0f } },
            { skinOf({ 1, 0, 0, 0 }, { 1, 0, 0, 0 }), skinOf({ 1, 0, 0, 0 }, { 1, 0, 0, 0 }) });
        m_snapshot->geometries.push_back(geometry);
        m_snapshot->problems = { makeProblem(12) };
    }

    // The reference points into m_result, which the next call replaces, so finish with one pose
    // before asking for another.
    const Geometry &posed(float progress, const glm::mat4 &transform = glm::mat4(1.0f))
    {
        m_result = dielines::transformSnapshot(m_snapshot, transform, progress);
        EXPECT_TRUE(m_result);
        EXPECT_EQ(m_result->geometries.size(), 1u);
        return *m_result->geometries.at(0);
    }

    std::shared_ptr<Snapshot> m_snapshot = std::make_shared<Snapshot>();
    std::shared_ptr<Snapshot> m_result;
};

} // namespace

TEST(TransformSnapshot, emptyInputGivesEmptyResult)
{
    EXPECT_EQ(dielines::transformSnapshot(nullptr, glm::mat4(1.0f), 1.0f), nullptr);
}

struct UnitCase
{
    const char *name;
    float scale;
};

void PrintTo(const UnitCase &c, std::ostream *out) { *out << c.name; }

class ScaleToUnits : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(ScaleToUnits, scalesPositionsAndKeepsNormals)
{
    const float scale = GetParam().scale;
    const auto source = staticSnapshot();
    const auto result
        = dielines::transformSnapshot(source, glm::scale(glm::mat4(1.0f), glm::vec3(scale)), 0.5f);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->geometries.size(), 1u);
    const Geometry &from = *source->geometries[0];
    const Geometry &to = *result->geometries[0];
    EXPECT_EQ(to.surface, Geometry::Back);
    ASSERT_EQ(to.vertices.size(), from.vertices.size());
    for (std::size_t i = 0; i < from.vertices.size(); ++i) {
        // Floats near 144 are about 1.5e-5 apart, more than the default tolerance, so positions
        // get a wider one.
        expectVecNear(to.vertices[i].position, from.vertices[i].position * scale, 1e-4f);
        // The inverse transpose of a scale by 0.0352778 lengthens normals about 28 times, so they
        // match only because they are normalised afterwards.
        expectVecNear(to.vertices[i].normal, from.vertices[i].normal);
        EXPECT_EQ(to.vertices[i].uv, from.vertices[i].uv);
    }
    EXPECT_EQ(to.indices, from.indices);
    // Skins come through unchanged here, unlike in a posed result, where they are gone.
    ASSERT_EQ(to.skin.size(), 1u);
    EXPECT_EQ(to.skin[0].weights, from.skin[0].weights);
    EXPECT_TRUE(to.outlineLines.points.empty());
    EXPECT_TRUE(to.outlineLines.indices.empty());
    EXPECT_TRUE(to.creaseLines.points.empty());
    EXPECT_TRUE(result->bones.empty());
    EXPECT_FALSE(result->animation);
    EXPECT_EQ(result->problems, source->problems); // the same problem objects
}

INSTANTIATE_TEST_SUITE_P(Units, ScaleToUnits,
    ::testing::Values(UnitCase { "centimetres", 0.0352778f }, UnitCase { "millimetres", 0.352778f },
        UnitCase { "inches", 1.0f / 72.0f }, UnitCase { "points", 1.0f }),
    [](const auto &row) { return std::string(row.param.name); });

struct StaticCase
{
    const char *name;
    glm::mat4 transform;
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 expectedPosition;
    glm::vec3 expectedNormal;
};

void PrintTo(const StaticCase &c, std::ostream *out) { *out << c.name; }

class StaticTransform : public ::testing::TestWithParam<StaticCase>
{
};

TEST_P(StaticTransform, movesPositionsAndTurnsNormals)
{
    const StaticCase &c = GetParam();
    auto geometry = std::make_shared<Geometry>();
    geometry->vertices = { { c.position, c.normal, {} } };
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->geometries.push_back(geometry);
    const auto result = dielines::transformSnapshot(snapshot, c.transform, 0.0f);
    const Vertex &vertex = result->geometries.at(0)->vertices.at(0);
    expectVecNear(vertex.position, c.expectedPosition);
    expectVecNear(vertex.normal, c.expectedNormal);
}

// In the first row (1, 0, 0) turns to (0, 1, 0) and then moves to (1, 3, 3), while the normal only
// turns. For the stretch, diag(0.5, 1, 1) takes (1, 1, 0) to (0.5, 1, 0); the matrix itself would
// give (2, 1, 0). Flattening has determinant 0, but its cofactors, diag(0, 0, 4), still map z onto
// z. For the zero matrix these vanish too, and the normal has to stay zero instead of being
// divided by its length.
INSTANTIATE_TEST_SUITE_P(Transforms, StaticTransform,
    ::testing::Values(StaticCase { "normalsIgnoreTranslation",
                          glm::translate(glm::mat4(1.0f), { 1.0f, 2.0f, 3.0f }) * rotationZ(90.0f),
                          { 1, 0, 0 }, { 1, 0, 0 }, { 1, 3, 3 }, { 0, 1, 0 } },
        // A stretch along x tilts a diagonal normal towards y: inverse transpose, not M.
        StaticCase { "stretchUsesInverseTranspose",
            glm::scale(glm::mat4(1.0f), { 2.0f, 1.0f, 1.0f }), { 1, 1, 0 },
            glm::normalize(glm::vec3(1, 1, 0)), { 2, 1, 0 },
            glm::normalize(glm::vec3(0.5f, 1.0f, 0.0f)) },
        StaticCase { "mirrorFlipsNormals", glm::scale(glm::mat4(1.0f), { -1.0f, 1.0f, 1.0f }),
            { 3, 0, 0 }, { 1, 0, 0 }, { -3, 0, 0 }, { -1, 0, 0 } },
        // Flattening onto the xy plane has no inverse; the sheet still faces z.
        StaticCase { "flatteningKeepsFacing", glm::scale(glm::mat4(1.0f), { 2.0f, 2.0f, 0.0f }),
            { 1, 1, 1 }, { 0, 0, 1 }, { 2, 2, 0 }, { 0, 0, 1 } },
        StaticCase { "collapsedNormalStaysZero", glm::mat4(0.0f), { 1, 1, 1 }, { 0, 0, 1 },
            { 0, 0, 0 }, { 0, 0, 0 } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SkinnedSnapshot, skinsVerticesWithTheBoneMatrices)
{
    const glm::mat4 toCentimetres = glm::scale(glm::mat4(1.0f), glm::vec3(0.0352778f));
    // Progress 0.5 is time 1 of 2: a quarter turn about z.
    const Geometry &geometry = posed(0.5f, toCentimetres);
    ASSERT_EQ(geometry.vertices.size(), 4u);
    const auto &v = geometry.vertices;
    expectVecNear(v[0].position, glm::vec3(0.0f, 0.0352778f, 0.0f));
    expectVecNear(v[0].normal, { 0.0f, 1.0f, 0.0f });
    // The child first lifts the vertex to (1, 0, 5), then the root turns it to (0, 1, 5).
    expectVecNear(v[1].position, glm::vec3(0.0f, 1.0f, 5.0f) * 0.0352778f);
    expectVecNear(v[1].normal, { 0.0f, 0.0f, 1.0f });
    // Unweighted: untouched, not even scaled.
    EXPECT_EQ(v[2].position, glm::vec3(2.0f, 3.0f, 4.0f));
    // The transform reaches vertices through the bone matrices, so one with no weights misses it
    // and compares exactly.
    EXPECT_EQ(v[2].normal, glm::vec3(0.0f, 1.0f, 0.0f));
    // The mean of (0, 1, 0) from the root and (0, 1, 5) from the child, then scaled.
    expectVecNear(v[3].position, glm::vec3(0.0f, 1.0f, 2.5f) * 0.0352778f);
    expectVecNear(v[3].normal, { 0.0f, 0.0f, 1.0f });
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i].uv, m_snapshot->geometries[0]->vertices[i].uv);
}

TEST_F(SkinnedSnapshot, copiesIndicesProblemsAndSurfaceOnly)
{
    const Geometry &geometry = posed(1.0f);
    EXPECT_EQ(geometry.surface, Geometry::Edge);
    EXPECT_EQ(geometry.indices, m_snapshot->geometries[0]->indices);
    // The vertices are posed already; keeping their skins would leave weights that refer to bones
    // the result no longer has.
    EXPECT_TRUE(geometry.skin.empty());
    EXPECT_TRUE(m_result->bones.empty());
    EXPECT_FALSE(m_result->animation);
    ASSERT_EQ(m_result->problems.size(), 1u);
    EXPECT_EQ(m_result->problems[0], m_snapshot->problems[0]);
}

TEST_F(SkinnedSnapshot, skinsLineSets)
{
    const Geometry &geometry = posed(1.0f); // a half turn
    const LineSet &outline = geometry.outlineLines;
    ASSERT_EQ(outline.points.size(), 2u);
    expectVecNear(outline.points[0], { -1.0f, 0.0f, 0.0f });
    EXPECT_EQ(outline.points[1], glm::vec3(2.0f, 0.0f, 0.0f)); // unweighted
    EXPECT_EQ(outline.indices, m_snapshot->geometries[0]->outlineLines.indices);
    EXPECT_TRUE(outline.skin.empty());
    const LineSet &creases = geometry.creaseLines;
    ASSERT_EQ(creases.points.size(), 2u);
    // On the child: raised by 5 along z, then turned with the root from y to -y.
    expectVecNear(creases.points[0], { 0.0f, -1.0f, 5.0f });
    expectVecNear(creases.points[1], { 0.0f, -2.0f, 5.0f });
    EXPECT_TRUE(creases.skin.empty());
}

TEST_F(SkinnedSnapshot, progressBeyondTheAnimationHoldsTheEnds)
{
    struct Case
    {
        float progress;
        glm::vec3 expected;
    };
    // Progress -3 and 2 mean times -6 and 4, outside the keys at 0 and 2, and give the same as 0
    // and 1.
    for (const Case &c : { Case { 0.0f, { 1, 0, 0 } }, Case { -3.0f, { 1, 0, 0 } },
             Case { 1.0f, { -1, 0, 0 } }, Case { 2.0f, { -1, 0, 0 } } }) {
        SCOPED_TRACE(c.progress);
        expectVecNear(posed(c.progress).vertices.at(0).position, c.expected);
    }
}

TEST_F(SkinnedSnapshot, leavesTheInputUnchanged)
{
    // A copy by value, so that writes to the input geometry's vertices would show against it.
    const Geometry before = *m_snapshot->geometries[0];
    const auto bones = m_snapshot->bones;
    // The copied list shares its bones with the snapshot, so a change inside a bone would show
    // only against a value taken beforehand.
    const glm::mat4 childLocal = bones[1]->local;
    const auto animation = m_snapshot->animation;
    const auto problems = m_snapshot->problems;

    // A turn and a scale together would visibly alter vertices written in place.
    posed(0.5f, glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)));

    const Geometry &after = *m_snapshot->geometries[0];
    ASSERT_EQ(after.vertices.size(), before.vertices.size());
    for (std::size_t i = 0; i < before.vertices.size(); ++i) {
        EXPECT_EQ(after.vertices[i].position, before.vertices[i].position);
        EXPECT_EQ(after.vertices[i].normal, before.vertices[i].normal);
    }
    EXPECT_EQ(after.skin.size(), before.skin.size());
    EXPECT_EQ(after.outlineLines.points, before.outlineLines.points);
    EXPECT_EQ(after.creaseLines.points, before.creaseLines.points);
    EXPECT_EQ(m_snapshot->bones, bones);
    EXPECT_EQ(bones[1]->local, childLocal);
    EXPECT_EQ(m_snapshot->animation, animation);
    EXPECT_EQ(m_snapshot->animation->channels.size(), 1u);
    EXPECT_EQ(m_snapshot->problems, problems);
    EXPECT_NE(m_result->geometries[0], m_snapshot->geometries[0]);
}

TEST_F(SkinnedSnapshot, posedResultTransformsAgainAsStatic)
{
    posed(0.5f);
    const auto again
        = dielines::transformSnapshot(m_result, glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), 0.0f);
    const Geometry &geometry = *again->geometries.at(0);
    // The first pass left this vertex at (0, 1, 0); only the scale is applied now, with no second
    // turn.
    expectVecNear(geometry.vertices.at(0).position, { 0.0f, 2.0f, 0.0f });
    expectVecNear(geometry.vertices.at(2).position, { 4.0f, 6.0f, 8.0f }); // now scaled too
    // The outlines kept by the first pass are lost in this one, as for other static input.
    EXPECT_TRUE(geometry.outlineLines.points.empty());
}

TEST_F(SkinnedSnapshot, oddSkinsNeitherCrashNorSpreadNaNs)
{
    Geometry &geometry = *m_snapshot->geometries[0];
    // A slot whose index is outside the list is skipped, which leaves the vertex with no weight
    // and so untouched.
    geometry.skin[0] = skinOf({ 7, 0, 0, 0 }, { 1.0f, 0.0f, 0.0f, 0.0f }); // no such bone
    geometry.skin.resize(2); // vertices 2 and 3 lose their skins
    m_snapshot->bones.push_back(std::make_shared<Bone>()); // never reached: the zero matrix
    // Index 2 is the bone just added, so unlike 7 it is found, and its zero matrix collapses the
    // vertex.
    geometry.skin[1] = skinOf({ 2, 0, 0, 0 }, { 1.0f, 0.0f, 0.0f, 0.0f });

    const Geometry &result = posed(0.5f);
    ASSERT_EQ(result.vertices.size(), 4u);
    EXPECT_EQ(result.vertices[0].position, geometry.vertices[0].position);
    expectVecNear(result.vertices[1].position, { 0.0f, 0.0f, 0.0f });
    // A zero normal has no length to divide by; it has to stay zero and not become NaN.
    expectVecNear(result.vertices[1].normal, { 0.0f, 0.0f, 0.0f });
    // Beyond the end of the skins a vertex counts as unweighted.
    EXPECT_EQ(result.vertices[3].position, geometry.vertices[3].position);
}

TEST_F(SkinnedSnapshot, nanWeightCountsAsWeighted)
{
    m_snapshot->geometries[0]->skin[0]
        = skinOf({ 0, 0, 0, 0 }, { std::nanf(""), 0.0f, 0.0f, 0.0f });
    // A check such as weight > 0 is false for NaN and would pass the vertex off as unweighted; the
    // bad value is meant to show in the position.
    EXPECT_TRUE(std::isnan(posed(0.5f).vertices.at(0).position.x));
}
