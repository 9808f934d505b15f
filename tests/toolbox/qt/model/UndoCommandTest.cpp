/*
 * Tests how property edits become commands on the undo stack. The first test follows one edit
 * through push, undo and redo, and counts the change signals. The parameterised test applies a
 * list of edits, compares the number of commands with the expected one, then walks the stack to
 * both ends and checks the values. The last test removes the target of a command and expects a
 * reported error instead of an exception.
 */
#include "tests/support/TestHelpers.h"
#include "tests/toolbox/qt/model/TestStores.h"
#include "toolbox/error/event.h"
#include "toolbox/qt/model/CommandModel.h"
#include "toolbox/qt/model/access_point.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>
#include <string>

using qv::test::reportedEvents;
using namespace toolbox::qt::model;
using qv::test::TestDocument;
using qv::test::TestLeaf;

namespace { } // namespace

TEST(UndoCommand, pushLeavesTheModelThenUndoAndRedoMoveIt)
{
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    QSignalSpy changed(&leaf, &DataStore::dataPropertyChanged);
    // QUndoStack calls redo as soon as a command is pushed, when the value is already in place. A
    // single signal here shows that this first redo stays silent; undo and the later redo then
    // bring the count to 3.
    leaf.set_dataProperty("angle", 90.0);
    ASSERT_EQ(t.stack->count(), 1);
    EXPECT_EQ(leaf.angle(), 90.0);
    EXPECT_EQ(changed.count(), 1) << "the push's redo does not assign again";

    t.stack->undo();
    EXPECT_EQ(leaf.angle(), 0.0);
    t.stack->redo();
    EXPECT_EQ(leaf.angle(), 90.0);
    EXPECT_EQ(changed.count(), 3) << "listeners hear undo and redo";
    EXPECT_EQ(t.stack->count(), 1) << "undo and redo record nothing";
}

// One run of edits with the number of commands it should leave on the stack. Values are ints even
// for name, and are compared as ints after redo.
struct MergeCase
{
    const char *what;
    std::vector<std::pair<const char *, int>> edits; // (key path below the root, value)
    bool clearMergeAfterFirst;
    int steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes.
void PrintTo(const MergeCase &c, std::ostream *out) { *out << c.what; }

class UndoMergeTest : public testing::TestWithParam<MergeCase>
{
};

TEST_P(UndoMergeTest, mergesRunsOfOneMergeableProperty)
{
    const MergeCase &c = GetParam();
    TestDocument t;
    {
        // A second mergeable property on the child, and a second leaf with the child's.
        t.root->child()->setDataPropertyUndoBehaviour("name", DataStore::Merge);
        // Keeps the new spare leaf off the stack; a recorded command here would add one to the
        // count compared with steps. It ends with the block, so the edits below are recorded.
        const auto quiet = t.document.silencer();
        t.root->set_dataProperty("spare", variantFromStore(create<TestLeaf>(&t.document)));
    }
    const auto valueAt
        = [&](const char *path) { return access_point::keyPathValue(t.root.get(), path).value(); };
    std::map<std::string, QVariant> before;
    std::map<std::string, int> last;
    bool first = true;
    for (const auto &[path, value] : c.edits) {
        // emplace keeps the first value seen for a path, while last is overwritten. For
        // child.count edited to 2, 3, 4 this gives 1 before and 4 last, the two ends that undo and
        // redo must reach.
        before.emplace(path, valueAt(path));
        access_point::keyPathValue(t.root.get(), path).setValue(value);
        last[path] = value;
        // Only after the first edit is command 0 the top of the stack, so clearing its flag now
        // makes the second edit start a new command. The const_cast is needed because QUndoStack
        // hands out const commands.
        if (first && c.clearMergeAfterFirst)
            static_cast<CommandModel *>(const_cast<QUndoCommand *>(t.stack->command(0)))
                ->setCanMerge(false);
        first = false;
    }
    EXPECT_EQ(t.stack->count(), c.steps);

    while (t.stack->canUndo())
        t.stack->undo();
    for (const auto &[path, value] : before)
        EXPECT_EQ(valueAt(path.c_str()), value) << path << ": undo restores the value from before";
    while (t.stack->canRedo())
        t.stack->redo();
    for (const auto &[path, value] : last)
        EXPECT_EQ(valueAt(path.c_str()).toInt(), value) << path << ": redo writes the last value";
}

// A command joins only the one directly below it, and only for the same key of the same store.
// With count, angle, count the last edit does not reach past angle, so three steps remain.
INSTANTIATE_TEST_SUITE_P(Runs, UndoMergeTest,
    testing::Values(
        MergeCase { "same mergeable property",
            { { "child.count", 2 }, { "child.count", 3 }, { "child.count", 4 } }, false, 1 },
        MergeCase { "another property between",
            { { "child.count", 2 }, { "child.angle", 5 }, { "child.count", 3 } }, false, 3 },
        MergeCase {
            "another mergeable property", { { "child.count", 2 }, { "child.name", 3 } }, false, 2 },
        MergeCase { "the same property of another store",
            { { "child.count", 2 }, { "spare.count", 3 } }, false, 2 },
        MergeCase { "property that does not merge", { { "child.angle", 2 }, { "child.angle", 3 } },
            false, 2 },
        MergeCase {
            "merge flag cleared on top", { { "child.count", 2 }, { "child.count", 3 } }, true, 2 }),
    qv::test::NameFromWhat());

TEST(UndoCommand, aTargetThatVanishedIsReportedAndTheStackStaysUsable)
{
    TestDocument t;
    t.root->child()->set_dataProperty("angle", 10.0);
    {
        const auto quiet = t.document.silencer();
        // Done under the silencer so that the angle edit stays the only command, and the undo
        // below runs into the missing child.
        t.root->set_dataProperty("child", QVariant()); // the command's path no longer resolves
    }
    // Drops earlier events, so the size check counts only what the undo reports.
    reportedEvents().clear();

    EXPECT_NO_THROW(t.stack->undo());
    EXPECT_EQ(t.stack->index(), 0) << "the stack moved past the failed step";
    ASSERT_EQ(reportedEvents().size(), 1u);
    EXPECT_EQ(reportedEvents()[0].flags, toolbox::error::event::kError);
    EXPECT_NE(
        reportedEvents()[0].message.find("Given key path does not exists."), std::string::npos)
        << reportedEvents()[0].message;
    EXPECT_TRUE(t.document.isUndoEnabled()) << "the silencer was released";

    // Redo meets the same missing child; the index must still move back to 1.
    EXPECT_NO_THROW(t.stack->redo());
    EXPECT_EQ(t.stack->index(), 1);
}
