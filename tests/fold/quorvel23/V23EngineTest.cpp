#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel2/Quorvel.h"
#include "fold/quorvel3/Quorvel.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/fold/support/Drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

namespace {

using namespace v23test;

constexpr std::int32_t kUseNewerEngine = 0x10001;

std::shared_ptr<const quorvel::Snapshot> foldWith(quorvel::QuorvelVersion version,
    const quorvel::DieDrawing &drawing, double thickness = 0.0, double lod = 0.5)
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = thickness;
    parameters.lod = lod;
    return quorvel::createEngine(
        version, std::make_shared<const quorvel::DieDrawing>(drawing), parameters)
        ->snapshot();
}

// Extents on x, y and z, folded (the earlier engines' snapshots are folded already).
std::array<double, 3> sizeOf(const std::shared_ptr<const quorvel::Snapshot> &snapshot)
{
    const quorvel::BoundingBox box
        = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), 1.0)->boundingBox();
    return { double(box[3] - box[0]), double(box[4] - box[1]), double(box[5] - box[2]) };
}

void expectSoundGeometry(const quorvel::Snapshot &snapshot)
{
    ASSERT_EQ(snapshot.geometries.size(), 3u);
    for (std::int32_t g = 0; g < 3; ++g) {
        const quorvel::Geometry &geometry = *snapshot.geometries[std::size_t(g)];
        EXPECT_EQ(geometry.surface, g);
        EXPECT_EQ(geometry.indices.size() % 3, 0u);
        for (std::uint32_t index : geometry.indices)
            ASSERT_LT(index, geometry.vertices.size());
        for (const auto &vertex : geometry.vertices) {
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_TRUE(
                    std::isfinite(vertex.position[axis]) && std::isfinite(vertex.normal[axis]));
        }
    }
    EXPECT_TRUE(snapshot.bones.empty());
    EXPECT_FALSE(snapshot.animation);
}

struct LayoutCase
{
    const char *layout;
    bool creases = true; // else V2 and V3 say "No crease lines found", and only that
};

void PrintTo(const LayoutCase &c, std::ostream *out) { *out << c.layout; }

class V23LayoutFoldTest : public ::testing::TestWithParam<LayoutCase>
{
};

// Every good layout folds with V2 and V3 without a problem, to the size the other engines fold it
// to (within one thickness; x and y in either order, as V2 and V1 turn the model over).
TEST_P(V23LayoutFoldTest, foldsCleanlyToTheSizeEveryEngineAgreesOn)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    constexpr double kThickness = 1.0;
    std::vector<std::array<double, 3>> sizes;
    for (quorvel::QuorvelVersion version : { quorvel::V1, quorvel::V2, quorvel::V3, quorvel::V4 }) {
        SCOPED_TRACE(::testing::Message() << "engine V" << version + 1);
        const auto snapshot = foldWith(version, drawing, kThickness);
        for (const auto &problem : snapshot->problems)
            EXPECT_NE(problem->code, kUseNewerEngine);
        if (version == quorvel::V2 || version == quorvel::V3) {
            expectSoundGeometry(*snapshot);
            const std::vector<std::int32_t> expected = GetParam().creases
                ? std::vector<std::int32_t> {}
                : std::vector<std::int32_t> { 0x40006 };
            EXPECT_EQ(codes(snapshot->problems), expected) << describe(snapshot->problems);
            EXPECT_FALSE(snapshot->geometries[2]->indices.empty());
        }
        sizes.push_back(sizeOf(snapshot));
    }
    for (std::size_t e = 1; e < sizes.size(); ++e) {
        const auto &a = sizes[0];
        const auto &b = sizes[e];
        const bool same = std::abs(a[0] - b[0]) <= kThickness + 1e-3
            && std::abs(a[1] - b[1]) <= kThickness + 1e-3;
        const bool swapped = std::abs(a[0] - b[1]) <= kThickness + 1e-3
            && std::abs(a[1] - b[0]) <= kThickness + 1e-3;
        EXPECT_TRUE(same || swapped) << "engine " << e + 1 << ": " << b[0] << " x " << b[1]
                                     << " against V1's " << a[0] << " x " << a[1];
        EXPECT_NEAR(a[2], b[2], kThickness + 1e-3) << "engine " << e + 1;
    }
}

TEST_P(V23LayoutFoldTest, shuffledCutsAndFoldsFoldToTheSameShape)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    for (quorvel::QuorvelVersion version : { quorvel::V2, quorvel::V3 }) {
        const auto reference = foldWith(version, drawing);
        const auto size = sizeOf(reference);
        for (unsigned seed = 1; seed <= 4; ++seed) {
            std::mt19937 random(seed);
            quorvel::DieDrawing shuffled = drawing;
            std::shuffle(shuffled.cuts.begin(), shuffled.cuts.end(), random);
            std::shuffle(shuffled.folds.begin(), shuffled.folds.end(), random);
            const auto snapshot = foldWith(version, shuffled);
            EXPECT_EQ(codes(snapshot->problems), codes(reference->problems)) << seed;
            const auto other = sizeOf(snapshot);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(other[std::size_t(axis)], size[std::size_t(axis)], 1e-2)
                    << "V" << version + 1 << " seed " << seed << " axis " << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, V23LayoutFoldTest,
    ::testing::Values(LayoutCase { "rectangle-crease.json" }, LayoutCase { "tuck-end.json" },
        LayoutCase { "tuck-end-box.json" }, LayoutCase { ":/samples/30x30 Pizza Box.json" },
        LayoutCase { ":/samples/20x20 Flat Sheet.json", false }),
    [](const ::testing::TestParamInfo<LayoutCase> &row) {
        std::string name = row.param.layout;
        name.erase(std::remove_if(name.begin(), name.end(),
                       [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
            name.end());
        return name;
    });

} // namespace
