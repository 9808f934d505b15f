/*
 * Checks that a PathListener notifies exactly for changes that touch its property path, and that
 * it follows the path when stores or lists along it are replaced. A fixed tree of Node stores and
 * lists is built for each test; a listener on its root is given a path with chained names, list
 * indexes or wildcards. The parameterised cases make one change each and compare the notification
 * count and the status. The single tests follow longer sequences: undo, paths that break and
 * resolve again, bad names, vanished trees and listeners destroyed by their own receiver.
 */
#include "toolbox/qt/model/PathListener.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>

#include <cctype>
#include <functional>

using toolbox::qt::model::create;
using toolbox::qt::model::DataStore;
using toolbox::qt::model::Document;
using toolbox::qt::model::PathListener;
using toolbox::qt::model::SubmodelsList;
using toolbox::qt::model::variantFromStore;

namespace qv::test::paths {

// A store that can hold one of its kind and a list, so trees of any depth and shape are built
// from it alone.
class Node : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(qv::test::paths::Node *child READ child NOTIFY childChanged)
    Q_PROPERTY(toolbox::qt::model::SubmodelsList *list READ list NOTIFY listChanged)

public:
    Q_INVOKABLE explicit Node(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        registerDataProperty("angle", 0.0, boundNone(), boundNone(), Value);
        registerDataProperty("name", QString(), boundNone(), boundNone(), Value);
        // Both links start null, so a fresh node ends a path: "child.angle" on it stays unresolved
        // until a child is set.
        registerDataProperty(
            "child", variantFromStore(nullptr), boundNone(), boundNone(), Submodel);
        registerDataProperty("list", variantFromStore(nullptr), boundNone(), boundNone(), Submodel);
    }

    double angle() const { return getDoubleProperty("angle"); }
    QString name() const { return get_dataProperty("name").toString(); }
    Node *child() const { return submodel<Node>("child").get(); }
    SubmodelsList *list() const { return submodel<SubmodelsList>("list").get(); }

signals:
    void angleChanged();
    void nameChanged();
    void childChanged();
    void listChanged();
};

// Has an "angle" but nothing to go further down by.
class Plain : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged)

public:
    // Registers no "child", so putting a Plain in the middle of a chain makes the next piece an
    // unknown name, not merely an empty link.
    Q_INVOKABLE explicit Plain(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        registerDataProperty("angle", 0.0, boundNone(), boundNone(), Value);
    }
    double angle() const { return getDoubleProperty("angle"); }

signals:
    void angleChanged();
};

} // namespace qv::test::paths

using qv::test::paths::Node;
using qv::test::paths::Plain;
using NodePtr = std::shared_ptr<Node>;
using ListPtr = std::shared_ptr<SubmodelsList>;

namespace {

// Goes through set_dataProperty, the same entry that undoable edits use; writing the value already
// held is no change and notifies nobody.
void set(const std::shared_ptr<DataStore> &store, const char *key, const QVariant &value)
{
    store->set_dataProperty(QString::fromLatin1(key), value);
}

void setChild(const std::shared_ptr<DataStore> &store, const char *key,
    const std::shared_ptr<DataStore> &child)
{
    set(store, key, variantFromStore(child));
}

// The tree every case starts from:
//   root { child: a { child: b }, list: [ l0 { list: [ c00, c01 ] }, l1 { list: [ c10 ] } ] }
struct Tree
{
    // Creates all stores in the initialiser list and links them in the body. The inner lists are
    // filled before they are attached, but nothing listens yet, so the order does not affect any
    // count.
    explicit Tree(Document *document)
        : doc(document)
        , root(node())
        , a(node())
        , b(node())
        , list(newList())
        , l0(node())
        , l1(node())
        , l0list(newList())
        , l1list(newList())
        , c00(node())
        , c01(node())
        , c10(node())
    {
        doc->setRoot(root);
        setChild(a, "child", b);
        setChild(root, "child", a);
        l0list->append(c00);
        l0list->append(c01);
        l1list->append(c10);
        setChild(l0, "list", l0list);
        setChild(l1, "list", l1list);
        list->append(l0);
        list->append(l1);
        setChild(root, "list", list);
    }
    NodePtr node() const { return create<Node>(doc); }
    ListPtr newList() const { return create<SubmodelsList>(doc); }

    // Has to stay the first member: members are initialised in declaration order, and node() and
    // newList() read it while the others are being made.
    Document *doc;
    NodePtr root, a, b;
    ListPtr list;
    NodePtr l0, l1;
    ListPtr l0list, l1list;
    NodePtr c00, c01, c10;
};

class PathListenerTest : public testing::Test
{
protected:
    PathListenerTest()
        : doc(std::make_shared<toolbox::qt::model::detached::vh>(), {},
            toolbox::qt::model::UndoStackPtr(new QUndoStack))
        , tree(&doc)
    {
        // Drops whatever building the tree recorded, so a test starts with an empty undo history.
        doc.undoStack()->clear();
    }

    // A listener on the tree's root that counts its signal and its callback separately.
    std::unique_ptr<PathListener> listen(const QString &path)
    {
        // Counting starts after construction, so anything the constructor does is left out. A
        // further call replaces the spy and resets the counter.
        auto listener = std::make_unique<PathListener>(tree.root, path);
        spy = std::make_unique<QSignalSpy>(listener.get(), &PathListener::changed);
        callbacks = 0;
        listener->onChanged = [this] { ++callbacks; };
        return listener;
    }
    int notifications() const
    {
        EXPECT_EQ(spy->count(), callbacks) << "every changed() must be followed by onChanged";
        return spy->count();
    }

    // Declared before the tree, which takes its address on construction, and so destroyed after
    // it.
    Document doc;
    Tree tree;
    std::unique_ptr<QSignalSpy> spy;
    int callbacks = 0;
};

struct ChangeCase
{
    const char *what;
    const char *path;
    std::function<void(Tree &)> change;
    // Notifications expected from the single change; 0 means that the change is off the path.
    int notifications;
    // 0 when the path still resolves, 1 when the change broke it, which includes the case where
    // just one of several list branches came to an end.
    int statusAfter;
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.what; }

class PathListenerChangeTest : public PathListenerTest,
                               public testing::WithParamInterface<ChangeCase>
{
};

} // namespace

TEST_P(PathListenerChangeTest, notifiesExactlyForChangesOnThePath)
{
    const ChangeCase &c = GetParam();
    const auto listener = listen(QString::fromLatin1(c.path));
    // Stops the case at once if the path did not resolve at the start, as the counts below would
    // then mean nothing.
    ASSERT_EQ(listener->status(), 0) << "every case starts from a whole path";

    c.change(tree);

    EXPECT_EQ(notifications(), c.notifications);
    EXPECT_EQ(listener->status(), c.statusAfter);
}

// An index or wildcard decides which entries count: with "list.items[1].angle" a change of l0
// gives 0, with "list.items[*].angle" it gives 1. A trailing "*" covers the store it is applied to
// and the stores below it, not those above: for "child.*", changes of a and b count and one of
// root does not.
INSTANTIATE_TEST_SUITE_P(Paths, PathListenerChangeTest,
    testing::Values(ChangeCase { "property of the root", "angle",
                        [](Tree &tree) { set(tree.root, "angle", 5.0); }, 1, 0 },
        ChangeCase { "other property of the root", "angle",
            [](Tree &tree) { set(tree.root, "name", "x"); }, 0, 0 },
        ChangeCase { "value set to what it is", "child.child.angle",
            [](Tree &tree) { set(tree.b, "angle", 0.0); }, 0, 0 },
        ChangeCase { "end of a chain", "child.child.angle",
            [](Tree &tree) { set(tree.b, "angle", 1.0); }, 1, 0 },
        ChangeCase { "off the path at the end store", "child.child.angle",
            [](Tree &tree) { set(tree.b, "name", "x"); }, 0, 0 },
        ChangeCase { "off the path in the middle", "child.child.angle",
            [](Tree &tree) { set(tree.a, "angle", 1.0); }, 0, 0 },
        ChangeCase { "same-name property of an ancestor", "child.child.angle",
            [](Tree &tree) { set(tree.root, "angle", 1.0); }, 0, 0 },
        ChangeCase { "middle store replaced", "child.child.angle",
            [](Tree &tree) {
                // The replacement gets its own child before it is attached, so the path sees one
                // change and is whole again straight away: one notification, status 0.
                const NodePtr a2 = tree.node();
                setChild(a2, "child", tree.node());
                setChild(tree.root, "child", a2);
            },
            1, 0 },
        ChangeCase { "middle store emptied", "child.child.angle",
            [](Tree &tree) { setChild(tree.a, "child", nullptr); }, 1, 1 },
        ChangeCase { "wildcard: own property", "child.*",
            [](Tree &tree) { set(tree.a, "name", "x"); }, 1, 0 },
        ChangeCase { "wildcard: store below", "child.*",
            [](Tree &tree) { set(tree.b, "angle", 2.0); }, 1, 0 },
        ChangeCase { "wildcard: store above", "child.*",
            [](Tree &tree) { set(tree.root, "angle", 2.0); }, 0, 0 },
        ChangeCase { "every entry: first", "list.items[*].angle",
            [](Tree &tree) { set(tree.l0, "angle", 3.0); }, 1, 0 },
        ChangeCase { "every entry: last", "list.items[*].angle",
            [](Tree &tree) { set(tree.l1, "angle", 3.0); }, 1, 0 },
        ChangeCase { "every entry: other property", "list.items[*].angle",
            [](Tree &tree) { set(tree.l0, "name", "x"); }, 0, 0 },
        ChangeCase { "every entry: a level too deep", "list.items[*].angle",
            [](Tree &tree) { set(tree.c00, "angle", 3.0); }, 0, 0 },
        ChangeCase { "every entry: one appended", "list.items[*].angle",
            [](Tree &tree) { tree.list->append(tree.node()); }, 1, 0 },
        ChangeCase { "every entry: all erased", "list.items[*].angle",
            [](Tree &tree) { tree.list->erase(0, 2); }, 1, 1 },
        ChangeCase { "one entry: its property", "list.items[1].angle",
            [](Tree &tree) { set(tree.l1, "angle", 3.0); }, 1, 0 },
        ChangeCase { "one entry: another entry", "list.items[1].angle",
            [](Tree &tree) { set(tree.l0, "angle", 3.0); }, 0, 0 },
        ChangeCase { "one entry: list shortened", "list.items[1].angle",
            [](Tree &tree) { tree.list->erase(1); }, 1, 1 },
        ChangeCase { "nested lists: any property of a leaf", "list.items[*].list.items[*].*",
            [](Tree &tree) { set(tree.c01, "name", "x"); }, 1, 0 },
        ChangeCase { "nested lists: leaf of the last branch", "list.items[*].list.items[*].*",
            [](Tree &tree) { set(tree.c10, "angle", 1.0); }, 1, 0 },
        ChangeCase { "nested lists: property of a branch", "list.items[*].list.items[*].*",
            [](Tree &tree) { set(tree.l1, "angle", 1.0); }, 0, 0 },
        ChangeCase { "nested lists: inner list grows", "list.items[*].list.items[*].*",
            [](Tree &tree) { tree.l0list->append(tree.node()); }, 1, 0 },
        ChangeCase { "nested lists: one inner list emptied", "list.items[*].list.items[*].*",
            [](Tree &tree) { tree.l1list->erase(0); }, 1, 1 },
        ChangeCase {
            "list property itself", "list.items", [](Tree &tree) { tree.list->erase(0); }, 1, 0 },
        ChangeCase { "list property: entry changed", "list.items",
            [](Tree &tree) { set(tree.l0, "angle", 1.0); }, 0, 0 }),
    qv::test::NameFromWhat());

TEST_F(PathListenerTest, firstEntryOfAnEmptyListCompletesThePathAndLastRemovalBreaksIt)
{
    // Emptied before the listener exists, so the path is broken from the start and this removal is
    // not counted.
    tree.list->erase(0, 2);
    const auto listener = listen(QStringLiteral("list.items[*].angle"));
    EXPECT_EQ(listener->status(), 1);

    const NodePtr first = tree.node();
    tree.list->append(first);
    // The append is reported once although it does two things: it changes the list and completes
    // the path.
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(listener->status(), 0);

    set(first, "angle", 10.0);
    EXPECT_EQ(notifications(), 2);

    // Taking out the only entry notifies once more and sets the status back to 1; the test still
    // holds the entry, so it can check that it is disconnected.
    tree.list->erase(0);
    EXPECT_EQ(notifications(), 3);
    EXPECT_EQ(listener->status(), 1);

    set(first, "angle", 20.0);
    EXPECT_EQ(notifications(), 3) << "a removed entry no longer notifies";
}

TEST_F(PathListenerTest, replacedStoresNoLongerNotifyAndTheirSuccessorsDo)
{
    const auto listener = listen(QStringLiteral("child.child.angle"));
    const NodePtr a2 = tree.node();
    const NodePtr b2 = tree.node();
    // Linked while a2 is still outside the tree, so the replacement below is the first change the
    // listener can see.
    setChild(a2, "child", b2);

    setChild(tree.root, "child", a2);
    ASSERT_EQ(notifications(), 1);

    set(tree.b, "angle", 1.0);
    // Changes the link of the store that was replaced; neither its properties nor its children may
    // reach the listener any more.
    setChild(tree.a, "child", tree.node());
    EXPECT_EQ(notifications(), 1) << "the old sub-model is off the path";

    set(b2, "angle", 1.0);
    EXPECT_EQ(notifications(), 2);
}

TEST_F(PathListenerTest, undoingAReplacementMovesTheConnectionsBack)
{
    const auto listener = listen(QStringLiteral("child.child.angle"));
    const NodePtr a2 = tree.node();
    const NodePtr b2 = tree.node();
    setChild(a2, "child", b2);
    // Leaves the replacement below as the only command, so that a single undo() reverts exactly
    // that.
    doc.undoStack()->clear();

    setChild(tree.root, "child", a2);
    ASSERT_EQ(notifications(), 1);
    doc.undoStack()->undo();
    // Undo counts as a change of the path like any other edit, so the total goes from 1 to 2.
    EXPECT_EQ(notifications(), 2);

    set(b2, "angle", 3.0);
    EXPECT_EQ(notifications(), 2) << "the undone sub-model is off the path";
    set(tree.b, "angle", 3.0);
    EXPECT_EQ(notifications(), 3);
}

TEST_F(PathListenerTest, replacedListMovesTheConnectionsToItsItems)
{
    const auto listener = listen(QStringLiteral("list.items[*].angle"));
    const ListPtr other = tree.newList();
    const NodePtr entry = tree.node();
    // Filled before it is attached, so the swap below is one change and its entry is already there
    // to be connected.
    other->append(entry);

    setChild(tree.root, "list", other);
    EXPECT_EQ(notifications(), 1);

    set(tree.l0, "angle", 4.0);
    // Both a change of an old entry and a removal from the old list have to stay unheard, which
    // shows that the list itself was disconnected too.
    tree.list->erase(0);
    EXPECT_EQ(notifications(), 1) << "the old list and its items are off the path";

    set(entry, "angle", 4.0);
    EXPECT_EQ(notifications(), 2);
}

TEST_F(PathListenerTest, unresolvedPathWaitsSilentlyUntilItResolves)
{
    // Cuts the chain at a, so the listener starts with a valid but incomplete path; that is no
    // error, unlike a misspelt name.
    setChild(tree.a, "child", nullptr);
    const auto listener = listen(QStringLiteral("child.child.angle"));
    EXPECT_EQ(listener->status(), 1);

    set(tree.a, "angle", 1.0);
    set(tree.a, "child", variantFromStore(nullptr));
    EXPECT_EQ(notifications(), 0) << "changes of a path that stays unresolved are not reported";
    EXPECT_EQ(listener->status(), 1);

    // The change that completes the path is itself reported, and later ones would then be heard as
    // usual.
    setChild(tree.a, "child", tree.b);
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(listener->status(), 0);
}

TEST_F(PathListenerTest, misspeltPieceFailsConstruction)
{
    struct Case
    {
        const char *path;
        // Names the piece that failed, without its index: "entries[*]" is reported as "entries". A
        // "*" in the middle of a path is taken as an ordinary name and so fails as well.
        const char *message;
    };
    const Case cases[] = {
        { "angel", "Wrong property name: angel" },
        { "child.chlid.angle", "Wrong property name: chlid" },
        { "child.*.angle", "Wrong property name: *" },
        { "lists.items[*].angle", "Wrong property name: lists" },
        { "list.entries[*].angle", "Wrong property name: entries" },
    };
    for (const Case &c : cases) {
        try {
            PathListener listener(tree.root, QString::fromLatin1(c.path));
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const toolbox::error::exception &e) {
            EXPECT_STREQ(e.what(), c.message) << c.path;
            // A wrong path is reported as a non-fatal error, so callers can tell it from the fatal
            // kind.
            EXPECT_FALSE(e.fatal);
        }
    }
}

TEST_F(PathListenerTest, retraceFailureLeavesTheStoreChangeAfterTheNotification)
{
    const auto listener = listen(QStringLiteral("child.child.angle"));
    try {
        // The new store has no "child" property at all, so retracing the path throws, and the
        // exception comes out of the property change that set it off.
        setChild(tree.root, "child", create<Plain>(&doc));
        ADD_FAILURE() << "a path through a store without \"child\" was accepted";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Wrong property name: child");
    }
    // The order matters to receivers: they hear about the change before the listener tries to
    // follow the path again and fails.
    EXPECT_EQ(notifications(), 1) << "the change that broke the path is reported first";
}

TEST_F(PathListenerTest, listenerOfAVanishedTreeNeverFiresAgain)
{
    // A tree of its own, outside the document's root, that the test can drop; no undo
    // command may keep it alive.
    doc.setUndoEnabled(false);
    // Not const, because it is reset below; the listener must not keep the store alive itself.
    NodePtr top = tree.node();
    // Held separately so that the lower store outlives the top one and can still be changed
    // afterwards.
    const NodePtr kept = tree.node();
    setChild(top, "child", kept);
    PathListener listener(top, QStringLiteral("child.angle"));
    QSignalSpy changes(&listener, &PathListener::changed);

    top.reset();
    set(kept, "angle", 9.0);
    // Tracing again without a root must neither throw nor emit, and the status keeps its last
    // value.
    listener.construct();

    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(listener.status(), 0);
}

TEST_F(PathListenerTest, notifyAlwaysFiresAndCleanupSilences)
{
    // Breaks the path first, so that the notify() below is tested on an unresolved path.
    setChild(tree.a, "child", nullptr);
    const auto listener = listen(QStringLiteral("child.child.angle"));
    listener->notify();
    EXPECT_EQ(notifications(), 1) << "notify() fires whatever the status";

    setChild(tree.a, "child", tree.b);
    ASSERT_EQ(notifications(), 2);
    // Cuts the connections without destroying the listener.
    listener->cleanup();
    set(tree.b, "angle", 1.0);
    // The new node has no child, so a listener that still followed the path would notify and
    // change its status to 1.
    setChild(tree.root, "child", tree.node());
    EXPECT_EQ(notifications(), 2);
    EXPECT_EQ(listener->status(), 0) << "cleanup keeps the status";
}

// Destroys the listener from inside its own callback for a change at the end of a chain, under a
// wildcard and in the middle of a chain. The last is the hardest: after notifying, the listener
// would normally retrace the path, which it must not do once it is gone.
TEST_F(PathListenerTest, receiverMayDestroyTheListenerWhileItNotifies)
{
    struct Case
    {
        const char *path;
        std::function<void(Tree &)> change;
    };
    // The replacing case has to come last, since the node it puts in has no child and the first
    // path would no longer resolve. The others add 1.0, so that each call is a real change.
    const Case cases[] = {
        { "child.child.angle", [](Tree &t) { set(t.b, "angle", t.b->angle() + 1.0); } },
        { "child.*", [](Tree &t) { set(t.b, "angle", t.b->angle() + 1.0); } },
        { "child.child.angle", [](Tree &t) { setChild(t.root, "child", t.node()); } },
    };
    for (const Case &c : cases) {
        auto listener = std::make_unique<PathListener>(tree.root, QString::fromLatin1(c.path));
        int calls = 0;
        // Captures by reference, as the callback has to reset the very pointer that owns the
        // listener.
        listener->onChanged = [&] {
            ++calls;
            listener.reset();
        };
        c.change(tree);
        EXPECT_EQ(calls, 1) << c.path;
        EXPECT_EQ(listener, nullptr);
        // Makes the change again with the listener gone; a leftover connection would raise the
        // count or reach a destroyed object.
        c.change(tree);
        EXPECT_EQ(calls, 1) << c.path;
    }
}

#include "PathListenerTest.moc"
