/*
 * Checks which engine createEngine returns for each version and how those engines hand out their
 * results. The versions share one interface but differ in caching: the engines of versions 1 to 3
 * build a new snapshot on each call, while version 4 generates once and returns the same object
 * again. The last test covers drawings without a usable outline, where version 4 must still return
 * a snapshot that carries the problems but no shape.
 */
#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel1/Quorvel1.h"
#include "fold/quorvel2/Quorvel.h"
#include "fold/quorvel3/Quorvel.h"
#include "fold/quorvel4/engine4/Quorvel.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/quorvel4/engine4/Layouts.h"

#include <gtest/gtest.h>

namespace {

using namespace engine4test;

using quorvel::codes::kNoMainOutline;

// Returns a shared pointer so that tests can check by identity that an engine keeps the very
// drawing it was given.
std::shared_ptr<const quorvel::DieDrawing> layout(const std::string &name)
{
    return std::make_shared<const quorvel::DieDrawing>(loadLayout(name));
}

TEST(CreateEngine, VersionFourIsTheCurrentEngine)
{
    const auto drawing = layout("rectangle-crease.json");
    quorvel::FoldingParameters parameters;
    parameters.lod = 0.8;
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters);
    ASSERT_TRUE(engine);
    // The factory returns the common interface, so the concrete type has to be checked with a
    // cast.
    EXPECT_NE(dynamic_cast<quorvel4::Quorvel *>(engine.get()), nullptr);
    EXPECT_EQ(engine->dieDrawing(), drawing);
}

TEST(CreateEngine, VersionsTwoAndThreeFoldWithTheirEngines)
{
    const auto drawing = layout("rectangle-crease.json");
    const auto v2 = quorvel::createEngine(quorvel::V2, drawing, quorvel::FoldingParameters());
    const auto v3 = quorvel::createEngine(quorvel::V3, drawing, quorvel::FoldingParameters());
    ASSERT_TRUE(dynamic_cast<quorvel2::Quorvel *>(v2.get()));
    ASSERT_TRUE(dynamic_cast<quorvel3::Quorvel *>(v3.get()));
    for (const auto &engine : { v2, v3 }) {
        EXPECT_EQ(engine->dieDrawing(), drawing);
        const auto snapshot = engine->snapshot();
        // Must stop the test on a mismatch, since the next line indexes the first geometry.
        ASSERT_EQ(snapshot->geometries.size(), 3u);
        EXPECT_FALSE(snapshot->geometries[0]->indices.empty());
        EXPECT_TRUE(snapshot->problems.empty());
        EXPECT_NE(engine->snapshot(), snapshot); // a new snapshot each call
    }
}

TEST(CreateEngine, VersionOneFoldsWithEngineV1)
{
    const auto drawing = layout("rectangle-crease.json");
    const auto engine = quorvel::createEngine(quorvel::V1, drawing, quorvel::FoldingParameters());
    ASSERT_TRUE(dynamic_cast<quorvel1::Quorvel1 *>(engine.get()));
    EXPECT_EQ(engine->dieDrawing(), drawing);
    const auto snapshot = engine->snapshot();
    EXPECT_EQ(snapshot->geometries.size(), 3u);
    EXPECT_TRUE(snapshot->problems.empty());
    EXPECT_NE(engine->snapshot(), snapshot); // a new snapshot each call
}

TEST(CreateEngine, UnknownVersionGivesNoEngine)
{
    const auto drawing = layout("rectangle-crease.json");
    // The value 4 is not V4: all four named versions give an engine, and this number must give
    // none. The cast is needed to get such values past the enum type.
    for (std::int32_t value : { 4, -1, 1000 }) {
        EXPECT_FALSE(quorvel::createEngine(
            static_cast<quorvel::QuorvelVersion>(value), drawing, quorvel::FoldingParameters()))
            << value;
    }
}

TEST(QuorvelEngine, SnapshotIsComputedOnceAndCached)
{
    quorvel4::Quorvel engine(layout("rectangle-crease.json"), quorvel::FoldingParameters());
    const auto first = engine.snapshot();
    ASSERT_TRUE(first);
    // Compares pointers, so an equal but newly computed snapshot would fail.
    EXPECT_EQ(engine.snapshot(), first);
    ASSERT_GE(first->problems.size(), 2u);
    EXPECT_EQ(first->problems[0]->title, "Bounds");
    EXPECT_EQ(first->problems[1]->title, "Realistic Bounds");
    EXPECT_TRUE(withCode(first->problems, kNoMainOutline).empty());
    // The cached problems are the very objects of the single generation run.
    const auto again = engine.snapshot();
    ASSERT_EQ(again->problems.size(), first->problems.size());
    EXPECT_EQ(again->problems[0], first->problems[0]);
}

// An outline that does not close, a drawing with nothing in it and a null drawing must all end the
// same way, with a snapshot that is never null.
TEST(QuorvelEngine, NoMainOutlineGivesProblemsOnly)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<const quorvel::DieDrawing> drawing;
    };
    const Case cases[] = {
        { "open outline", layout("open-outline.json") },
        { "empty drawing", std::make_shared<const quorvel::DieDrawing>() },
        { "no drawing", nullptr },
    };
    for (const Case &c : cases) {
        quorvel4::Quorvel engine(c.drawing, quorvel::FoldingParameters());
        const auto snapshot = engine.snapshot();
        ASSERT_TRUE(snapshot) << c.name;
        EXPECT_TRUE(snapshot->geometries.empty()) << c.name;
        EXPECT_TRUE(snapshot->bones.empty()) << c.name;
        EXPECT_FALSE(snapshot->animation) << c.name;
        ASSERT_FALSE(snapshot->problems.empty()) << c.name;
        EXPECT_EQ(snapshot->problems.front()->title, "Bounds") << c.name;
        // Bounds comes first and the missing outline last, even for the null drawing, so
        // generation still runs its first steps there.
        EXPECT_EQ(snapshot->problems.back()->code, kNoMainOutline) << c.name;
        // The missing outline is reported in the snapshot only; problemsAt speaks about the folded
        // shape, and there is none.
        EXPECT_TRUE(engine.problemsAt(0.0).empty()) << c.name;
        EXPECT_TRUE(engine.problemsAt(1.0).empty()) << c.name;
    }
}

} // namespace
