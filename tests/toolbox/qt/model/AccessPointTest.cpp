/*
 * Checks how a textual key path such as folds.items[2].angle is resolved from a store into (store,
 * key) pairs, and how the pair it ends on is then read, written and traced back up. The
 * parameterised test compares the steps found for a table of paths; the tests after it cover error
 * texts, upward tracing, values with bounds, and undo. Every case builds its own ShelfDocument, so
 * no store or undo stack carries over. Leaves are added before tracing, because a path resolves
 * against the entries present at the call.
 */
#include "tests/support/TestHelpers.h"
#include "tests/toolbox/qt/model/TestStores.h"
#include "toolbox/error/exception.h"
#include "toolbox/qt/model/access_point.h"

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using qv::test::TestDocument;
using qv::test::TestLeaf;
using qv::test::TestRoot;
using qv::test::TestShelf;

namespace {

// The shelf is made in the constructor body because create needs the document, which the base has
// finished building by then. As a member of the derived struct the pointer is also released before
// the document.
struct ShelfDocument : TestDocument
{
    ShelfDocument() { shelf = create<TestShelf>(&document); }
    std::shared_ptr<TestShelf> shelf;
};

// "store:key" per entry, stores named by role, for readable expectations.
QStringList describe(const access_points_t &points, const ShelfDocument &t)
{
    QStringList result;
    for (const auto &[store, key] : points) {
        // The class name is a fallback that survives when the store is neither the shelf, its
        // folds nor an entry of them, so a wrong store shows up by its class in the failure text.
        QString name = QString::fromLatin1(store->metaObject()->className());
        if (store == t.shelf.get())
            name = "shelf";
        else if (store == t.shelf->folds())
            name = "folds";
        else if (const int i = t.shelf->folds()->indexOf(store); i >= 0)
            name = QStringLiteral("leaf%1").arg(i);
        result << name + ":" + key;
    }
    return result;
}

// Gives back a marker text when nothing is thrown, so the caller's comparison reports it. It also
// expects the error to be non-fatal, which makes it unfit for errors that carry the fatal flag.
std::string thrownText(const std::function<void()> &f)
{
    try {
        f();
    } catch (const toolbox::error::exception &e) {
        EXPECT_FALSE(e.fatal);
        return e.what();
    }
    return "(nothing thrown)";
}

} // namespace

// One row of the table. whole tells whether the path resolves to its end; entries lists the steps
// reached, also when it does not.
struct PathCase
{
    const char *path;
    int leaves;
    bool whole;
    QStringList entries;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase.
void PrintTo(const PathCase &c, std::ostream *out) { *out << '"' << c.path << '"'; }

class KeyPathTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(KeyPathTest, resolvesDepthFirst)
{
    const PathCase &c = GetParam();
    ShelfDocument t;
    t.shelf->addLeaves(c.leaves);
    access_points_t out;
    // A trace that fails still leaves the steps it reached in out: items[7] with five leaves
    // returns false but yields shelf:folds and folds:items.
    EXPECT_EQ(access_point::traceWholeOrPartialPath(t.shelf.get(), c.path, out), c.whole);
    EXPECT_EQ(describe(out, t), c.entries);
    EXPECT_EQ(access_point::keyPathIsValid(t.shelf.get(), c.path), c.whole);
}

// An empty path is whole and names the start store with an empty key. [*] over an empty list is
// not whole when a key follows, while a closing * is whole even without leaves. Surplus dots are
// skipped, and [-1] acts like [*]: with two leaves it gives leaf0 and leaf1. A class filter is
// case-sensitive and may list several names; with a plain index the entry is taken although the
// filter names another class.
INSTANTIATE_TEST_SUITE_P(Paths, KeyPathTest,
    testing::Values(PathCase { "", 0, true, { "shelf:" } },
        PathCase { "folds.items[*].angle", 0, false, { "shelf:folds", "folds:items" } },
        PathCase { "folds.items[*].angle", 3, true,
            { "shelf:folds", "folds:items", "leaf0:angle", "leaf1:angle", "leaf2:angle" } },
        PathCase {
            "..folds..items[1].angle.", 3, true, { "shelf:folds", "folds:items", "leaf1:angle" } },
        PathCase { "folds.*", 0, true, { "shelf:folds", "folds:*" } },
        PathCase {
            "folds.items[*].*", 2, true, { "shelf:folds", "folds:items", "leaf0:*", "leaf1:*" } },
        PathCase { "folds.items[7].angle", 5, false, { "shelf:folds", "folds:items" } },
        PathCase { "folds.items[x].angle", 2, false, { "shelf:folds", "folds:items" } },
        PathCase { "folds.items[-1].angle", 2, true,
            { "shelf:folds", "folds:items", "leaf0:angle", "leaf1:angle" } },
        PathCase { "folds.items< qv::test::TestLeaf , Other >[*].name", 2, true,
            { "shelf:folds", "folds:items", "leaf0:name", "leaf1:name" } },
        PathCase {
            "folds.items<qv::test::testleaf>[*].name", 2, false, { "shelf:folds", "folds:items" } },
        PathCase { "folds.items<Other>[1].name", 2, true,
            { "shelf:folds", "folds:items", "leaf1:name" } }),
    qv::test::NameFromIndexAnd<&PathCase::path>());

TEST(KeyPath, typeFilterPicksEntriesByExactClassName)
{
    ShelfDocument t;
    t.shelf->addLeaves(1);
    // The root lands at index 1 between two leaves, so the filter has to pass over an entry on
    // either side.
    t.shelf->folds()->append(create<TestRoot>(&t.document));
    t.shelf->addLeaves(1);
    access_points_t out;
    ASSERT_TRUE(access_point::traceWholeOrPartialPath(
        t.shelf.get(), "folds.items<qv::test::TestRoot>[*].child.angle", out));
    // Four steps: shelf:folds, folds:items, the child key of the root, and angle on its leaf. Had
    // the filter let the leaves through, the count would differ.
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[2].first, t.shelf->folds()->at(1).get());
    EXPECT_EQ(out[3].second, "angle");
}

TEST(KeyPath, failuresThrowTheirTexts)
{
    ShelfDocument t;
    t.shelf->addLeaves(2);
    // A name that is no property throws even from the validity check, whereas an absent list entry
    // makes that check return false.
    EXPECT_EQ(thrownText([&] { access_point::keyPathIsValid(t.shelf.get(), "folds.*.angle"); }),
        "Wrong property name: *");
    EXPECT_EQ(thrownText([&] { access_point::keyPathIsValid(t.shelf.get(), "shelves[*].angle"); }),
        "Wrong property name: shelves");
    // The same kind of absent entry becomes an exception here, since this call has to deliver a
    // complete path.
    EXPECT_EQ(
        thrownText([&] { access_point::traceWholePath(t.shelf.get(), "folds.items[5].angle"); }),
        "Given key path does not exists.");
    EXPECT_EQ(thrownText([&] { access_point(t.shelf.get(), QString()).setValue(1); }),
        "access_point can not set value without key.");

    TestLeaf stray(&t.document);
    stray.addRoot(t.shelf.get()); // a parent link the master knows no key for
    EXPECT_EQ(thrownText([&] { access_point::traceKeyPath(&stray, "angle"); }),
        "Submodel is registered, but the master model has no valid key for it.");
}

TEST(KeyPath, tracingUpwardNamesListEntries)
{
    ShelfDocument t;
    t.shelf->addLeaves(5);
    // The shelf has no parent, so the trace ends where it began and the key comes back unchanged.
    const access_point top = access_point::traceKeyPath(t.shelf.get(), "folds");
    EXPECT_EQ(top.first, t.shelf.get());
    EXPECT_EQ(top.second, "folds");

    // From the leaf the path grows towards the top: angle, then items[3].angle in the list, then
    // folds.items[3].angle on the shelf.
    const access_point entry = access_point::traceKeyPath(t.shelf->leaf(3), "angle");
    EXPECT_EQ(entry.first, t.shelf.get());
    EXPECT_EQ(entry.second, "folds.items[3].angle");
}

TEST(KeyPath, valuesAndBoundsOfAccessPoints)
{
    ShelfDocument t;
    t.shelf->addLeaves(3);
    const access_point angle = access_point::keyPathValue(t.shelf.get(), "folds.items[2].angle");
    EXPECT_EQ(angle.value().toDouble(), 30.0);
    EXPECT_EQ(angle.minBound().toDouble(), -180.0);
    EXPECT_EQ(angle.maxBound().toDouble(), 180.0);
    EXPECT_EQ(angle.metaTypeId(), QMetaType::Double);
    // Writing through the access point meets the same bounds as a direct write: 400 is cut to 180.
    angle.setValue(400.0);
    EXPECT_EQ(t.shelf->leaf(2)->angle(), 180.0);

    const access_point self = access_point::keyPathValue(t.shelf.get(), "");
    EXPECT_EQ(self.second, QString());
    EXPECT_EQ(self.value().value<DataStore *>(), t.shelf.get());

    // The key may carry an index itself. The value is then the list entry, which has no bounds and
    // has the type of a store pointer.
    const access_point entry(t.shelf->folds(), "items[1]");
    EXPECT_EQ(storeFromVariant(entry.value()).get(), t.shelf->leaf(1));
    EXPECT_FALSE(entry.minBound().isValid());
    EXPECT_EQ(entry.metaTypeId(), qMetaTypeId<DataStorePtr>());
    EXPECT_FALSE(access_point(t.shelf->folds(), "items[x]").value().isValid());
}

TEST(KeyPath, undoActsOnWhateverStoreIsAtThePathThen)
{
    ShelfDocument t;
    t.shelf->addLeaves(4);
    // Making the shelf the root gives the leaf a path from the document's top. The stack is
    // cleared afterwards so that the angle write below is its one command.
    t.document.setRoot(t.shelf);
    t.stack->clear();
    t.shelf->leaf(3)->set_dataProperty("angle", 99.0);

    // Swap entry 3 for a fresh leaf without recording it.
    const auto replacement = create<TestLeaf>(&t.document);
    const auto old = std::dynamic_pointer_cast<TestLeaf>(t.shelf->folds()->at(3));
    {
        // Undo is off until this guard leaves the block, so neither the 50 nor the replacement is
        // recorded and the count stays at 1.
        const auto quiet = t.document.silencer();
        replacement->set_dataProperty("angle", 50.0);
        t.shelf->folds()->replace(3, replacement);
    }
    ASSERT_EQ(t.stack->count(), 1);
    t.stack->undo();
    // The command restores 40, the value the removed leaf had before 99 was written, and not the
    // 50 of the replacement. That leaf keeps its 99, which shows that the command does not hold on
    // to the store it was recorded for.
    EXPECT_EQ(replacement->angle(), 40.0) << "the undo hit the store now at items[3]";
    EXPECT_EQ(old->angle(), 99.0);
}
