// The quads of screen-space lines: four vertices and two triangles per segment, with the
// distances along the line and the neighbouring points the line program needs.
#include "app/renderer/gl/GLLines3D.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using app::renderer::eLineTopology;
using app::renderer::gl::GLLines3D;

namespace {

// What all four vertices of one quad must carry; only the corner differs between them. Distances
// run on along a strip and restart at 0 for each separate pair.
struct Segment
{
    glm::vec3 a;
    float distanceA;
    glm::vec3 b;
    float distanceB;
    // At the open end of a strip the missing neighbour is the other point mirrored across that
    // end, 2 * a - b: a strip starting (0, 0, 0), (2, 0, 0) has previous (-2, 0, 0). Separate
    // segments expect zero here and in next.
    glm::vec3 previous;
    glm::vec3 next;
};

struct GeometryCase
{
    const char *what;
    std::vector<glm::vec3> points;
    eLineTopology topology;
    std::vector<Segment> segments;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const GeometryCase &c, std::ostream *out) { *out << c.what; }

class LineGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(LineGeometryTest, buildsOneQuadPerSegment)
{
    const GeometryCase &c = GetParam();
    const GLLines3D::sGeometry geometry = GLLines3D::buildGeometry(c.points, c.topology);
    // Fatal checks, because the loop below indexes both arrays by segment and would read past the
    // end of a short one.
    ASSERT_EQ(geometry.vertices.size(), 4 * c.segments.size());
    ASSERT_EQ(geometry.indices.size(), 6 * c.segments.size());
    // The order matters to the indices below: 0, 1, 2 and 3, 2, 1 share the edge between corners 1
    // and 2 and wind the same way.
    const glm::vec2 corners[] = { { -1, 0 }, { 1, 0 }, { -1, 1 }, { 1, 1 } };
    for (size_t s = 0; s < c.segments.size(); ++s) {
        const Segment &expected = c.segments[s];
        for (size_t k = 0; k < 4; ++k) {
            const GLLines3D::sVertex &vertex = geometry.vertices[4 * s + k];
            SCOPED_TRACE("segment " + std::to_string(s) + " corner " + std::to_string(k));
            EXPECT_EQ(vertex.pointA, expected.a);
            EXPECT_FLOAT_EQ(vertex.distanceA, expected.distanceA);
            EXPECT_EQ(vertex.pointB, expected.b);
            EXPECT_FLOAT_EQ(vertex.distanceB, expected.distanceB);
            EXPECT_EQ(vertex.corner, corners[k]);
            EXPECT_EQ(vertex.previous, expected.previous);
            EXPECT_EQ(vertex.next, expected.next);
        }
        // Four vertices per earlier segment come first, so segment 1 starts at 4 and its indices
        // are 4, 5, 6, 7, 6, 5.
        const auto n = std::uint32_t(4 * s);
        EXPECT_EQ(std::vector<std::uint32_t>(geometry.indices.begin() + std::ptrdiff_t(6 * s),
                      geometry.indices.begin() + std::ptrdiff_t(6 * s + 6)),
            (std::vector<std::uint32_t> { n, n + 1, n + 2, n + 3, n + 2, n + 1 }));
    }
}

const glm::vec3 kZero(0.0f);

// The fifth point of the pairs case has no partner and is dropped. In the corner case the lengths
// 3 and 4 add up to 7, and the last next is 2 * (4, 3, 0) - (0, 3, 0) = (8, 3, 0).
INSTANTIATE_TEST_SUITE_P(Lines, LineGeometryTest,
    ::testing::Values(GeometryCase { "no points", {}, eLineTopology::Segments, {} },
        GeometryCase { "one point of a strip", { { 1, 2, 3 } }, eLineTopology::Strip, {} },
        GeometryCase { "five points make two pairs",
            { { 0, 0, 0 }, { 3, 4, 0 }, { 1, 1, 1 }, { 1, 1, 3 }, { 9, 9, 9 } },
            eLineTopology::Segments,
            { Segment { { 0, 0, 0 }, 0.0f, { 3, 4, 0 }, 5.0f, kZero, kZero },
                Segment { { 1, 1, 1 }, 0.0f, { 1, 1, 3 }, 2.0f, kZero, kZero } } },
        GeometryCase { "three collinear points run on", { { 0, 0, 0 }, { 2, 0, 0 }, { 5, 0, 0 } },
            eLineTopology::Strip,
            { Segment { { 0, 0, 0 }, 0.0f, { 2, 0, 0 }, 2.0f, { -2, 0, 0 }, { 5, 0, 0 } },
                Segment { { 2, 0, 0 }, 2.0f, { 5, 0, 0 }, 5.0f, { 0, 0, 0 }, { 8, 0, 0 } } } },
        GeometryCase { "a corner keeps its neighbours", { { 0, 0, 0 }, { 0, 3, 0 }, { 4, 3, 0 } },
            eLineTopology::Strip,
            { Segment { { 0, 0, 0 }, 0.0f, { 0, 3, 0 }, 3.0f, { 0, -3, 0 }, { 4, 3, 0 } },
                Segment { { 0, 3, 0 }, 3.0f, { 4, 3, 0 }, 7.0f, { 0, 0, 0 }, { 8, 3, 0 } } } },
        GeometryCase { "any other topology is a strip", { { 0, 0, 0 }, { 0, 0, 1 } },
            eLineTopology(7),
            { Segment { { 0, 0, 0 }, 0.0f, { 0, 0, 1 }, 1.0f, { 0, 0, -1 }, { 0, 0, 2 } } } }),
    qv::test::NameFromWhat());

} // namespace
