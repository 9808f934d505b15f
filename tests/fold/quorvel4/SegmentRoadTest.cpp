// Every question of the fold engines which segments lie near a segment or a point goes through
// one road, quorvel4::SegmentIndex, so that a long line meets the segments along it and not all
// those in its box, and so that the drawing limits count what the queries do. The sources of
// fold/ are searched for hashed grids of cells: one in a file not listed below, each listed
// with the job it does, fails this test, as does a listed user of the road that no longer
// takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

// Named, not anonymous: the unity build puts this file beside the others of its folder.
namespace segmentroadtest {

// The grids of other jobs than segments near a segment.
const std::map<std::string, const char *> kOtherGrids = {
    { "fold/quorvel4/SegmentIndex.h", "the road" },
    { "fold/quorvel4/SegmentIndex.cpp", "the road" },
    { "fold/earlier/PointGrid.h", "points near a point" },
    { "fold/quorvel1/outline.h", "vertices a point snaps onto" },
    { "fold/quorvel4/NestedIndex.h", "the boxes of nested outlines that hold a point" },
    { "fold/quorvel23/LoopIndex.h", "the edges a horizontal ray crosses, by band" },
};

// The users of the road.
const std::set<std::string> kUsers = {
    "fold/quorvel4/EdgesList.h", // engine V4's edge queries
    "fold/limits/drawingLimits.cpp", // the near pairs and crossings counted
    "fold/earlier/splitCrossings.h", // engines V1 to V3
    "fold/quorvel23/LoopIndex.h",
    "fold/quorvel23/overlaps.cpp",
    "fold/quorvel23/cutEdges.cpp",
    "fold/quorvel23/grouping.cpp",
    "fold/quorvel23/creaseValidation.cpp",
    "fold/quorvel23/foldTree.cpp",
};

TEST(SegmentRoad, everyNeighbourhoodQueryOfTheEnginesGoesThroughTheSegmentIndex)
{
    namespace fs = std::filesystem;
    const fs::path root(QV_SOURCE_DIR);
    const std::regex grid(R"(unordered_map<\s*std::u?int64_t\s*,\s*std::vector<)");
    const std::string road = "#include \"fold/quorvel4/SegmentIndex.h\"";
    std::set<std::string> users;
    int scanned = 0;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root / "fold")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        ++scanned;
        if (std::regex_search(source, grid)) {
            EXPECT_TRUE(kOtherGrids.count(file))
                << file
                << ": a grid of its own; segments near a segment or a point are found "
                   "through quorvel4::SegmentIndex";
        }
        if (source.find(road) != std::string::npos && file.rfind("fold/quorvel4/SegmentIndex", 0))
            users.insert(file);
    }
    EXPECT_GT(scanned, 150) << "the search found too few sources to be trusted";
    EXPECT_EQ(users, kUsers);
}

} // namespace segmentroadtest
