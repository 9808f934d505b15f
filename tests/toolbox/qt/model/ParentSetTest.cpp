/*
 * Checks that ParentSet keeps its pointers sorted and free of repeats, whatever the order of
 * insertions and erasures. Each case lists slot numbers, which the fixture turns into addresses;
 * the test inserts, erases, then compares contents, size and a copy with the expected slots.
 */
#include "toolbox/qt/model/ParentSet.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using toolbox::qt::model::DataStore;
using toolbox::qt::model::ParentSet;

namespace {

// Parents stand in by address only; the set never touches them.
struct ParentCase
{
    const char *name;
    std::vector<int> inserted; // slots, in this order
    std::vector<int> erased;
    std::vector<int> expected; // sorted, without repeats
};

void PrintTo(const ParentCase &c, std::ostream *out) { *out << c.name; }

class ParentSetTest : public ::testing::TestWithParam<ParentCase>
{
protected:
    // Array elements have ascending addresses, so slot order equals pointer order and the expected
    // lists can be written as sorted slot numbers.
    DataStore *parent(int slot) { return reinterpret_cast<DataStore *>(&m_slots[slot]); }

private:
    long m_slots[4] = {};
};

TEST_P(ParentSetTest, keepsParentsSortedWithoutRepeats)
{
    const ParentCase &c = GetParam();
    ParentSet set;
    std::vector<bool> present(4, false);
    for (int slot : c.inserted) {
        // insert() reports whether the pointer was new; for 2, 2 the answers are true, then false.
        EXPECT_EQ(set.insert(parent(slot)), !present[std::size_t(slot)]) << "insert " << slot;
        present[std::size_t(slot)] = true;
    }
    for (int slot : c.erased)
        set.erase(parent(slot));

    std::vector<DataStore *> expected;
    for (int slot : c.expected)
        expected.push_back(parent(slot));
    EXPECT_EQ(std::vector<DataStore *>(set.begin(), set.end()), expected);
    EXPECT_EQ(set.size(), expected.size());
    EXPECT_EQ(set.empty(), expected.empty());

    const ParentSet copy = set; // what a change announcement walks
    EXPECT_EQ(std::vector<DataStore *>(copy.begin(), copy.end()), expected);
}

// In "backToOneThenMore", 3, 1, 0 are inserted and 1, 3, 1 erased: the second erasure of 1 finds
// nothing and 0 stays.
INSTANTIATE_TEST_SUITE_P(Parents, ParentSetTest,
    ::testing::Values(ParentCase { "none", {}, {}, {} }, ParentCase { "one", { 2 }, {}, { 2 } },
        ParentCase { "oneTwice", { 2, 2 }, {}, { 2 } },
        ParentCase { "oneErased", { 2 }, { 2 }, {} },
        ParentCase { "absentErased", { 2 }, { 1 }, { 2 } },
        ParentCase { "twoDescending", { 3, 1 }, {}, { 1, 3 } },
        ParentCase { "threeMixedWithRepeats", { 2, 0, 3, 0, 2 }, {}, { 0, 2, 3 } },
        ParentCase { "backToOne", { 3, 1 }, { 1 }, { 3 } },
        ParentCase { "backToOneThenMore", { 3, 1, 0 }, { 1, 3, 1 }, { 0 } },
        ParentCase { "allErased", { 1, 2, 3 }, { 2, 3, 1 }, {} }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
