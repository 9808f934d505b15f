/*
 * Builds small drawings for engine V1, folds them and checks the resulting meshes. The builders
 * produce creases, sheets and closed paths from plain coordinates, and foldV1 hands a drawing to a
 * newly created engine and returns its snapshot. The checker goes from basic to derived rules:
 * surfaces, finite numbers and index ranges come first, because the later checks on placement,
 * thickness and the band read the meshes through them.
 */
#include "tests/fold/quorvel1/V1Drawings.h"

#include "fold/earlier/meshEdges.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/support/Drawings.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace v1test {

// The fold gets a single straight segment from a to b.
quorvel::Fold crease(Point2 a, Point2 b, double angle)
{
    quorvel::Fold fold;
    fold.angle = angle;
    fold.segments = { foldtest::line(a, b) };
    return fold;
}

// The canvas size is fixed and does not follow the rectangle, so a caller with a larger sheet has
// to widen it afterwards.
quorvel::DieDrawing sheet(double x0, double y0, double x1, double y1)
{
    quorvel::DieDrawing drawing;
    drawing.cuts = foldtest::rectangle(x0, y0, x1, y1);
    drawing.width = 300.0;
    drawing.height = 300.0;
    return drawing;
}

quorvel::Path rectanglePath(double x0, double y0, double x1, double y1)
{
    // Each line starts at the very coordinates where the one before it ended, and the last returns
    // to the first corner, so the path closes without gaps.
    return { foldtest::line({ x0, y0 }, { x1, y0 }), foldtest::line({ x1, y0 }, { x1, y1 }),
        foldtest::line({ x1, y1 }, { x0, y1 }), foldtest::line({ x0, y1 }, { x0, y0 }) };
}

// Copies the drawing into shared ownership, so the caller may change or drop its own afterwards.
// The engine is a temporary; the returned pointer keeps the snapshot alive.
std::shared_ptr<const quorvel::Snapshot> foldV1(
    const quorvel::DieDrawing &drawing, double thickness, int flute)
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = thickness;
    parameters.flute = quorvel::PaperFluteSimulation(flute);
    return quorvel::createEngine(
        quorvel::V1, std::make_shared<const quorvel::DieDrawing>(drawing), parameters)
        ->snapshot();
}

// An ASSERT that fails in here returns from this function alone, and the calling test carries on.
void expectSoundSnapshot(const quorvel::Snapshot &snapshot, double thickness)
{
    // The order is fixed: front, back, then the band along the edges, each with a surface number
    // equal to its index.
    ASSERT_EQ(snapshot.geometries.size(), 3u);
    for (int surface = 0; surface < 3; ++surface)
        EXPECT_EQ(snapshot.geometries[std::size_t(surface)]->surface, surface);
    const quorvel::Geometry &front = *snapshot.geometries[0];
    const quorvel::Geometry &back = *snapshot.geometries[1];
    const quorvel::Geometry &band = *snapshot.geometries[2];

    float lowZ = std::numeric_limits<float>::max();
    for (const auto &geometry : snapshot.geometries) {
        for (const quorvel::Vertex &v : geometry->vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                ASSERT_TRUE(std::isfinite(v.position[axis]) && std::isfinite(v.normal[axis]));
            }
            ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
            lowZ = std::min(lowZ, v.position.z);
        }
        // The band check further down uses the front indices to look up vertices, so an index out
        // of range has to stop the function here.
        for (std::uint32_t index : geometry->indices)
            ASSERT_LT(index, geometry->vertices.size());
    }
    // A drawing that could not be folded may leave no front mesh. Then there is no placement to
    // check.
    if (front.vertices.empty())
        return;
    const quorvel::BoundingBox box = snapshot.boundingBox();
    // The allowed error grows with the larger of width and depth, as float rounding does, and
    // never drops below that of a 1 point sheet.
    const float scale = std::max({ 1.0f, box[3] - box[0], box[4] - box[1] });
    // Minimum and maximum of an axis add up to 0 when its centre lies on the origin. A box 300
    // wide may miss by 0.003.
    EXPECT_NEAR(box[0] + box[3], 0.0f, 1e-5f * scale);
    EXPECT_NEAR(box[1] + box[4], 0.0f, 1e-5f * scale);
    EXPECT_EQ(lowZ, 0.0f);

    // The generated vertices come first on both surfaces, in the same order: a front vertex
    // lies one thickness off its back twin, along its normal.
    const std::size_t twins = std::min(front.vertices.size(), back.vertices.size());
    for (std::size_t i = 0; i < twins; ++i) {
        const glm::vec3 offset = front.vertices[i].position - back.vertices[i].position;
        // Twins have exactly opposite normals, so another pairing means that the two vertices do
        // not belong together.
        if (front.vertices[i].normal != -back.vertices[i].normal)
            continue; // a bend vertex of one surface only
        // The tolerance is 0.001 up to a scale of 100 and grows from there, to 0.003 at 300.
        EXPECT_NEAR(glm::length(offset), float(thickness), 1e-3f * std::max(1.0f, scale / 100.0f))
            << i;
    }

    // A sheet without thickness is not held to the band rule.
    if (!(thickness > 0.0))
        return;
    // Every outline edge of the folded sheet longer than the minimum has a band quad along it
    // (bend vertices lie on the caps instead).
    auto generated = [&](std::uint32_t i) {
        return i < twins && front.vertices[i].normal == -back.vertices[i].normal;
    };
    for (const auto &[s, e] : quorvel::findBoundaryEdges(front.indices)) {
        if (!generated(s) || !generated(e))
            continue;
        const glm::vec3 a = front.vertices[s].position;
        const glm::vec3 b = front.vertices[e].position;
        // Compares squared lengths, so 1e-8 stands for an edge of 0.0001 points.
        if (glm::dot(b - a, b - a) < 1e-8f)
            continue;
        bool banded = false;
        // Slides over three neighbouring vertices at a time and accepts the edge in either
        // direction. The positions are compared exactly, so the band has to reuse the front
        // coordinates unchanged.
        for (std::size_t q = 0; q + 2 < band.vertices.size() && !banded; ++q) {
            const glm::vec3 &p0 = band.vertices[q].position;
            const glm::vec3 &p1 = band.vertices[q + 1].position;
            const glm::vec3 &p2 = band.vertices[q + 2].position;
            banded = (p0 == a && (p1 == b || p2 == b)) || (p0 == b && (p1 == a || p2 == a));
        }
        EXPECT_TRUE(banded) << "edge " << s << " -> " << e;
    }
}

} // namespace v1test
