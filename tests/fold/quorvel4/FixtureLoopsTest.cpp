// The loop stages on the JSON layouts every engine test shares.

#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/Outline.h"
#include "fold/quorvel4/findLoops.h"
#include "tests/fold/support/Drawings.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct FixtureCase
{
    const char *what;
    const char *file;
    int faces; // faces of the main outline; -1: no main outline
    int nested; // outlines nested in those faces
    std::vector<std::int32_t> codes; // coded problems, in the order found
};

void PrintTo(const FixtureCase &c, std::ostream *out) { *out << c.what; }

// Faces, nested outlines and coded problems: what the tree looks like, whatever the indices.
struct Summary
{
    int faces = -1;
    int nested = 0;
    std::vector<std::int32_t> codes;
    bool operator==(const Summary &other) const
    {
        return faces == other.faces && nested == other.nested && codes == other.codes;
    }
};

Summary summarize(const quorvel::DieDrawing &drawing)
{
    quorvel::Problems problems;
    const auto finder = quorvel4::findLoops(drawing, 0.5, problems);
    Summary summary;
    if (const auto &outline = finder->mainOutline()) {
        summary.faces = int(outline->children.size());
        for (const auto &face : outline->children)
            summary.nested += int(face->children.size());
    }
    for (const auto &problem : problems) {
        if (problem->code != 0)
            summary.codes.push_back(problem->code);
    }
    return summary;
}

class FixtureLoopsTest : public testing::TestWithParam<FixtureCase>
{
};

} // namespace

TEST_P(FixtureLoopsTest, findsTheLoopTreeWhateverTheOrderOfCuts)
{
    const FixtureCase &c = GetParam();
    quorvel::DieDrawing drawing = foldtest::loadLayout(c.file);
    const Summary summary = summarize(drawing);
    EXPECT_EQ(summary.faces, c.faces);
    EXPECT_EQ(summary.nested, c.nested);
    EXPECT_EQ(summary.codes, c.codes);

    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(drawing.cuts.begin(), drawing.cuts.end(), random);
        std::shuffle(drawing.folds.begin(), drawing.folds.end(), random);
        Summary shuffled = summarize(drawing);
        std::sort(shuffled.codes.begin(), shuffled.codes.end());
        Summary expected = summary;
        std::sort(expected.codes.begin(), expected.codes.end());
        EXPECT_EQ(shuffled, expected) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FixtureLoopsTest,
    testing::Values(FixtureCase { "rectangle with a crease", "rectangle-crease.json", 2, 0, {} },
        FixtureCase { "window cut", "rectangle-window.json", 1, 1, { 0x40006 } },
        FixtureCase { "tuck flap", "tuck-end.json", 2, 0, {} },
        FixtureCase { "second shape", "two-shapes.json", 1, 0, { 0x40006, 0x4000D, 0x40012 } },
        FixtureCase { "open outline", "open-outline.json", -1, 0, { 0x40006, 0x4000B } },
        FixtureCase { "curved cut", "curved-cut.json", 1, 0, { 0x40006 } },
        // The right edge ends 0.064 pt beside the top edge's start: joined, one finding.
        FixtureCase { "near-miss corner", "near-miss-sheet.json", 2, 0, { 0x40009 } }),
    qv::test::NameFromWhat());
