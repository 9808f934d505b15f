/*
 * Checks the editing, undo, signalling, naming and loading of a SubmodelsList through a subclass
 * that refuses one item class and renames the items it sets up. Each test starts from a root list
 * of five named items and an empty undo stack. Edits are judged on four sides: the order of the
 * items, the parent links held by the items, the number of signals and the number of undo
 * commands. Undo and redo are then checked against the same expectations, so a new kind of edit
 * has to keep all four in step. The loading tests show when item objects are kept and when they
 * are replaced.
 */
#include "toolbox/qt/model/SubmodelsList.h"

#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/registerMetaTypes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>

#include <map>
#include <set>

namespace listtest {

// A named item.
class Item : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    Q_INVOKABLE explicit Item(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        registerDataProperty("name", QString(), boundNone(), boundNone(), Value);
    }
    QString name() const { return get_dataProperty(QStringLiteral("name")).toString(); }
    // Writes through setValue, so a rename is recorded for undo unless the document is silenced;
    // the command counts below rely on that.
    void setName(const QString &name) { setValue(QStringLiteral("name"), name); }

signals:
    void nameChanged();
};

// Another item class, for class checks on loading and for refusal.
class OtherItem : public Item
{
    Q_OBJECT

public:
    // Adds nothing but its class name; being an Item, it can still be read by names().
    Q_INVOKABLE explicit OtherItem(toolbox::qt::model::Document *doc)
        : Item(doc)
    { }
};

// Refuses OtherItem and names every item it sets up "set up".
class NamingList : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit NamingList(toolbox::qt::model::Document *doc)
        : SubmodelsList(doc)
    { }

    // Counts calls since the fixture's constructor reset it, including those for items that are
    // not an Item and so are not renamed.
    int setupCalls = 0;

    // The rename is an undoable change made during the edit, which lets the tests see whether
    // set-up lands in the same undo step as the edit.
    void setupItem(const toolbox::qt::model::DataStorePtr &item) override
    {
        ++setupCalls;
        if (auto named = std::dynamic_pointer_cast<Item>(item))
            named->setName(QStringLiteral("set up"));
    }
    bool validateItemType(const toolbox::qt::model::DataStorePtr &item) override
    {
        // A null pointer passes this test, since casting null gives null; the refusal of null
        // items has to come from the list itself.
        return !std::dynamic_pointer_cast<OtherItem>(item);
    }
};

} // namespace listtest

namespace {

using listtest::Item;
using listtest::NamingList;
using listtest::OtherItem;
using toolbox::qt::model::create;
using toolbox::qt::model::DataStore;
using toolbox::qt::model::DataStorePtr;
using toolbox::qt::model::Document;
using toolbox::qt::model::storeFromVariant;
using toolbox::qt::model::SubmodelsList;
using toolbox::qt::model::SubmodelsListPtr;
using toolbox::qt::model::UndoStackPtr;
using toolbox::qt::model::variantFromStore;

// Counts what a list announces about its own property; modelChanged also follows item edits.
struct ListSignals
{
    // Counting starts here, so make one only after the list is in its starting state.
    explicit ListSignals(SubmodelsList *list)
        : items(list, &SubmodelsList::itemsChanged)
        , count(list, &SubmodelsList::countChanged)
        , property(list, &DataStore::dataPropertyChanged)
        , model(list, &DataStore::modelChanged)
    { }
    QSignalSpy items;
    QSignalSpy count;
    QSignalSpy property;
    // Left out of expectAll() because its count also depends on edits inside the items.
    QSignalSpy model;

    // The counts add up over the life of the spies: after an edit, an undo and a redo the expected
    // number is 3, not 1.
    void expectAll(int n) const
    {
        EXPECT_EQ(items.count(), n);
        EXPECT_EQ(count.count(), n);
        EXPECT_EQ(property.count(), n);
    }
};

// A document whose root is a list of five items "a" .. "e" (made without undo records).
class SubmodelsListTest : public ::testing::Test
{
protected:
    // Registers the pointer types before a test creates or loads an item by class name. It runs
    // once for each suite built on this fixture, so the registrations have to bear being repeated.
    static void SetUpTestSuite()
    {
        toolbox::qt::registerMetaTypes();
        qRegisterMetaType<DataStore *>();
        qRegisterMetaType<Item *>();
        qRegisterMetaType<OtherItem *>();
        qRegisterMetaType<NamingList *>();
        qRegisterMetaType<SubmodelsList *>();
        qRegisterMetaType<DataStorePtr>("std::shared_ptr<toolbox::qt::model::DataStore>");
    }

    SubmodelsListTest()
        : m_stack(new QUndoStack)
        , m_doc(std::make_shared<toolbox::qt::model::detached::vh>(), {}, m_stack)
    {
        m_list = create<NamingList>(&m_doc);
        m_doc.setRoot(m_list);
        // Stays in force until the constructor ends, so it covers set_items() as well as the
        // creation of the items.
        const auto silence = m_doc.silencer();
        for (const char *name : { "a", "b", "c", "d", "e" })
            m_originals.append(variantFromStore(item(name)));
        m_list->set_items(m_originals);
        // Tests count set-up calls from zero.
        m_list->setupCalls = 0;
    }

    // The commands hold items, and the stack is the first member and so destroyed last. Clearing
    // it here releases them while the document and the list still exist.
    ~SubmodelsListTest() override { m_stack->clear(); }

    // Creates and names the item in silence, so that a test's command count holds only the edits
    // it makes itself.
    std::shared_ptr<Item> item(const QString &name, bool other = false)
    {
        const auto silence = m_doc.silencer();
        std::shared_ptr<Item> made = other ? create<OtherItem>(&m_doc) : create<Item>(&m_doc);
        made->setName(name);
        return made;
    }

    // Joins the item names in list order, so "ade" stands for three items. It works only for lists
    // made up of Items, because the cast result is used directly.
    static QString names(const SubmodelsList &list)
    {
        QStringList out;
        for (const QVariant &value : list.get_items())
            out << std::dynamic_pointer_cast<Item>(storeFromVariant(value))->name();
        return out.join(QString());
    }

    // Asks the child, not the list, whether the two are linked. The parents form a set, so an item
    // listed twice still counts once; the const_cast only matches the key type.
    static bool holds(const DataStorePtr &child, const SubmodelsList &list)
    {
        return child->roots().count(const_cast<SubmodelsList *>(&list)) == 1;
    }

    UndoStackPtr m_stack;
    Document m_doc;
    std::shared_ptr<NamingList> m_list;
    // Keeps the first five stores alive after they leave the list, so their identity and links can
    // still be checked.
    QVariantList m_originals;
};

struct EraseCase
{
    int index;
    int count;
    // Expected names in order; "abcde" doubles as the mark for a call that should do nothing.
    const char *after;
};

void PrintTo(const EraseCase &c, std::ostream *out)
{
    *out << "erase(" << c.index << ", " << c.count << ") -> \"" << c.after << '"';
}

class EraseTest : public SubmodelsListTest, public ::testing::WithParamInterface<EraseCase>
{
};

TEST_P(EraseTest, removesTheRangeInOneUndoStep)
{
    const EraseCase &c = GetParam();
    // Derived from the expected result, so that a call without effect is also required to send no
    // signal and leave no command.
    const bool changes = QString::fromLatin1(c.after) != QLatin1String("abcde");
    ListSignals spy(m_list.get());

    m_list->erase(c.index, c.count);

    EXPECT_EQ(names(*m_list), QLatin1String(c.after));
    EXPECT_EQ(m_list->count(), int(qstrlen(c.after)));
    // The raw pointer list is kept beside the item list and has to shrink with it.
    EXPECT_EQ(m_list->get_itemsRaw().size(), m_list->count());
    spy.expectAll(changes ? 1 : 0);
    EXPECT_EQ(m_stack->count(), changes ? 1 : 0);
    // An original is linked to the list exactly when it can still be found there, so the erased
    // ones must have lost their parent link.
    for (const QVariant &value : m_originals) {
        const DataStorePtr original = storeFromVariant(value);
        EXPECT_EQ(holds(original, *m_list), m_list->indexOf(original.get()) >= 0);
    }

    if (changes) {
        m_stack->undo();
        EXPECT_EQ(m_list->get_items(), m_originals);
        // An undone command stays on the stack for redo, so the count does not fall.
        EXPECT_EQ(m_stack->count(), 1);
        for (const QVariant &value : m_originals)
            EXPECT_TRUE(holds(storeFromVariant(value), *m_list));
        m_stack->redo();
        EXPECT_EQ(names(*m_list), QLatin1String(c.after));
    }
}

// A count that runs past the end is cut short: erase(2, 10) leaves "ab". A start outside the list
// is ignored and not clamped, so erase(-1, 2) does not remove "a".
INSTANTIATE_TEST_SUITE_P(Ranges, EraseTest,
    ::testing::Values(EraseCase { 0, 0, "abcde" }, EraseCase { 1, -3, "abcde" },
        EraseCase { 5, 1, "abcde" }, EraseCase { -1, 2, "abcde" }, EraseCase { 0, 1, "bcde" },
        EraseCase { 1, 2, "ade" }, EraseCase { 2, 10, "ab" }, EraseCase { 4, 1, "abcd" },
        EraseCase { 0, 5, "" }),
    (qv::test::NameFromIndexAnd<&EraseCase::index, &EraseCase::count>()));

struct InsertCase
{
    int index;
    const char *after;
};

void PrintTo(const InsertCase &c, std::ostream *out)
{
    *out << "insertAfter(" << c.index << ") -> \"" << c.after << '"';
}

class InsertAfterTest : public SubmodelsListTest, public ::testing::WithParamInterface<InsertCase>
{
};

// One insertion, with the set-up's rename of the new item, is one undo step.
TEST_P(InsertAfterTest, insertsAtTheNextPositionAndUndoesInOneStep)
{
    // Shortens the list to "abc", then forgets that step, so the insertion is the first command on
    // the stack.
    m_list->erase(3, 2);
    m_stack->clear();
    const auto x = item(QStringLiteral("x"));
    ListSignals spy(m_list.get());

    ASSERT_TRUE(m_list->insertAfter(GetParam().index, x));

    // The insertion renamed x to "set up". Renaming it back makes the order readable, but adds a
    // second command that has to be undone first.
    x->setName(QStringLiteral("x")); // read the position by the item's original name
    EXPECT_EQ(names(*m_list), QLatin1String(GetParam().after));
    EXPECT_TRUE(holds(x, *m_list));
    EXPECT_EQ(m_list->setupCalls, 1);
    spy.expectAll(1);
    m_stack->undo(); // the rename above
    // Still two, because undo only steps back: the insertion at index 0 and the undone rename at
    // index 1.
    ASSERT_EQ(m_stack->count(), 2);
    EXPECT_EQ(x->name(), QLatin1String("set up"));
    // The list change and the set-up rename, grouped in one command.
    EXPECT_EQ(m_stack->command(0)->childCount(), 2);

    m_stack->undo();
    EXPECT_EQ(names(*m_list), QLatin1String("abc"));
    // Undoing the insertion also takes back the rename made by the set-up, which restores the name
    // x had before.
    EXPECT_EQ(x->name(), QLatin1String("x"));
    EXPECT_FALSE(holds(x, *m_list));

    m_stack->redo();
    // The position of the letter in the expected text is the index: for "axbc" it is 1.
    EXPECT_EQ(m_list->indexOf(x.get()), QString::fromLatin1(GetParam().after).indexOf('x'));
    EXPECT_EQ(x->name(), QLatin1String("set up"));
    EXPECT_TRUE(holds(x, *m_list));
}

// Negative indexes put the item in front and those past the end put it last, so unlike erase()
// this call clamps: -7 gives "xabc" and 99 gives "abcx".
INSTANTIATE_TEST_SUITE_P(Positions, InsertAfterTest,
    ::testing::Values(InsertCase { -1, "xabc" }, InsertCase { -7, "xabc" },
        InsertCase { 0, "axbc" }, InsertCase { 1, "abxc" }, InsertCase { 2, "abcx" },
        InsertCase { 99, "abcx" }),
    qv::test::NameFromIndexAnd<&InsertCase::index>());

struct BulkCase
{
    const char *what;
    const char *before; // a .. e: the fixture's items, x .. z: new ones; a letter may repeat
    const char *after;
    bool append; // the letters past `before` go in through appendItems, else set_items
};

void PrintTo(const BulkCase &c, std::ostream *out)
{
    *out << '"' << c.before << "\" -> \"" << c.after << '"' << (c.append ? " by append" : "");
}

class BulkEditTest : public SubmodelsListTest, public ::testing::WithParamInterface<BulkCase>
{
protected:
    // Gives each letter one store, so that a case written as text can name the same object before
    // and after the edit.
    BulkEditTest()
    {
        for (int i = 0; i < 5; ++i)
            m_stores[QLatin1Char(char('a' + i))] = storeFromVariant(m_originals.at(i));
        for (const char *name : { "x", "y", "z" })
            m_stores[QLatin1Char(name[0])] = item(QString::fromLatin1(name));
    }

    // A repeated letter yields the same store twice, not a copy. A letter without a store makes
    // at() throw.
    QVariantList listOf(const char *letters) const
    {
        QVariantList list;
        for (const char *letter = letters; *letter; ++letter)
            list.append(variantFromStore(m_stores.at(QLatin1Char(*letter))));
        return list;
    }

    // The list holds `expected`, QML sees the same, and exactly its stores are linked to it.
    void expectItems(const QVariantList &expected) const
    {
        EXPECT_EQ(m_list->get_items(), expected);
        // Stops the helper before the loop below could index past the end of the raw list.
        ASSERT_EQ(m_list->get_itemsRaw().size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(m_list->get_itemsRaw().at(i), storeFromVariant(expected.at(i)).get());
        // Checks the unlisted stores too, so a link left behind by a removed item is found.
        for (const auto &[letter, store] : m_stores)
            EXPECT_EQ(holds(store, *m_list), expected.contains(variantFromStore(store)))
                << "item " << letter.toLatin1();
    }

    std::map<QChar, DataStorePtr> m_stores;
};

// A whole list assigned or appended at once is one announcement and one undo step, whatever
// its length, and leaves exactly the listed stores linked to the list, also after undo and
// redo.
TEST_P(BulkEditTest, isOneAnnouncementAndOneUndoStep)
{
    const BulkCase &c = GetParam();
    const QVariantList before = listOf(c.before);
    const QVariantList after = listOf(c.after);
    {
        // Sets the starting list without undo records and before the spies exist, so that only the
        // edit itself is measured.
        const auto silence = m_doc.silencer();
        m_list->set_items(before);
    }
    const bool changes = after != before;
    ListSignals spy(m_list.get());

    if (c.append) {
        QList<DataStorePtr> added;
        // Takes what follows the starting items, so an append case has to begin with the same
        // letters: "abc" to "abcxa" adds x and a.
        for (const QVariant &value : after.mid(before.size()))
            added.append(storeFromVariant(value));
        // Appending nothing also counts as success, although it neither signals nor records
        // anything.
        ASSERT_TRUE(m_list->appendItems(added));
        // One call for each added entry, even for a store that is already in the list. The number
        // holds only because set_items() above runs no set-up.
        EXPECT_EQ(m_list->setupCalls, added.size());
        if (changes) {
            // The list's change and the set-up of every new item.
            ASSERT_EQ(m_stack->count(), 1);
            // For "xyz" that makes four children: one list change and three renames.
            EXPECT_EQ(m_stack->command(0)->childCount(), 1 + added.size());
        }
    } else {
        m_list->set_items(after);
    }

    expectItems(after);
    spy.expectAll(changes ? 1 : 0);
    ASSERT_EQ(m_stack->count(), changes ? 1 : 0);
    if (!changes)
        return;
    m_stack->undo();
    expectItems(before);
    // The undo adds one announcement to the first, however many items it moves.
    spy.expectAll(2);
    m_stack->redo();
    expectItems(after);
    spy.expectAll(3);
    EXPECT_EQ(m_stack->count(), 1);
}

// The cases with repeated letters guard the links. From "abcab" to "abc" a copy of a and b leaves,
// yet both stay linked; from "aab" to "b" the last copy of a goes and its link with it.
INSTANTIATE_TEST_SUITE_P(Edits, BulkEditTest,
    ::testing::Values(BulkCase { "appendThree", "abcde", "abcdexyz", true },
        BulkCase { "appendNothing", "abcde", "abcde", true },
        BulkCase { "appendToAnEmptyList", "", "xyz", true },
        BulkCase { "appendAStoreAlreadyThere", "abc", "abcxa", true },
        BulkCase { "assignLonger", "abcde", "abcdexyz", false },
        BulkCase { "prepend", "abcde", "xabcde", false },
        BulkCase { "insertInTheMiddle", "abcde", "abxcde", false },
        BulkCase { "removeTheMiddle", "abcde", "ae", false },
        BulkCase { "replaceEveryItem", "abcde", "xyz", false },
        BulkCase { "reverse", "abcde", "edcba", false },
        BulkCase { "moveTheFirstToTheEnd", "abcde", "bcdea", false },
        BulkCase { "empty", "abcde", "", false }, BulkCase { "sameItems", "abcde", "abcde", false },
        BulkCase { "oneCopyOfTwoLeaves", "abcab", "abc", false },
        BulkCase { "everyCopyLeaves", "aab", "b", false },
        BulkCase { "addASecondCopy", "abc", "abca", false }),
    [](const auto &row) { return std::string(row.param.what); });

TEST_F(SubmodelsListTest, appendAddsAtTheEndByStoreAndByClassName)
{
    const auto x = item(QStringLiteral("x"));
    ASSERT_TRUE(m_list->append(x));
    EXPECT_EQ(m_list->at(5), x);

    // Creates the item from its class name; it goes through the same set-up as an item passed in,
    // so it ends up with the same name.
    ASSERT_TRUE(m_list->append(QStringLiteral("listtest::Item")));
    ASSERT_EQ(m_list->count(), 7);
    EXPECT_STREQ(m_list->at(6)->metaObject()->className(), "listtest::Item");
    // The five original names followed by "set up" twice, without a separator.
    EXPECT_EQ(names(*m_list), QLatin1String("abcdeset upset up"));
    EXPECT_TRUE(holds(m_list->at(6), *m_list));
    EXPECT_EQ(m_stack->count(), 2);
}

TEST_F(SubmodelsListTest, appendOfAnUnknownClassThrowsAndChangesNothing)
{
    // The class has to be looked up before the list is touched, so that the exception leaves
    // neither an item nor an open undo step behind.
    EXPECT_THROW(m_list->append(QStringLiteral("listtest::Missing")), toolbox::error::exception);
    EXPECT_EQ(m_list->get_items(), m_originals);
    EXPECT_EQ(m_stack->count(), 0);
}

// Every refused edit answers false and leaves the list, its signals and the stack alone.
TEST_F(SubmodelsListTest, refusedEditsChangeNothing)
{
    const auto other = item(QStringLiteral("o"), true);
    const auto x = item(QStringLiteral("x"));
    // The calls run one after the other on the same list, so each has to leave it exactly as it
    // was for the next.
    const std::pair<const char *, std::function<bool()>> edits[] = {
        { "insertAfter null", [&] { return m_list->insertAfter(0, DataStorePtr()); } },
        { "append null", [&] { return m_list->append(DataStorePtr()); } },
        { "replace null", [&] { return m_list->replace(0, DataStorePtr()); } },
        { "insertAfter refused", [&] { return m_list->insertAfter(0, other); } },
        { "append refused", [&] { return m_list->append(other); } },
        { "replace refused", [&] { return m_list->replace(0, other); } },
        { "replace before start", [&] { return m_list->replace(-1, x); } },
        { "replace past end", [&] { return m_list->replace(5, x); } },
        { "appendItems with a null",
            [&] {
                // The first item is valid and the second is not: the whole batch has to be refused
                // before x is added, set up or linked.
                return m_list->appendItems({ x, DataStorePtr() });
            } },
        { "appendItems with a refused",
            [&] {
                return m_list->appendItems({ x, other });
            } },
    };
    ListSignals spy(m_list.get());
    for (const auto &[what, edit] : edits) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(edit());
        EXPECT_EQ(m_list->get_items(), m_originals);
    }
    spy.expectAll(0);
    EXPECT_EQ(m_stack->count(), 0);
    // Set-up may run only once an item has been accepted, otherwise a refused item would come back
    // renamed.
    EXPECT_EQ(m_list->setupCalls, 0);
    EXPECT_FALSE(holds(x, *m_list));
    EXPECT_FALSE(holds(other, *m_list));
    // Reading outside the list gives null instead of failing, on both sides.
    EXPECT_EQ(m_list->at(-1), nullptr);
    EXPECT_EQ(m_list->at(5), nullptr);
    EXPECT_EQ(m_list->at(4), storeFromVariant(m_originals.at(4)));
}

TEST_F(SubmodelsListTest, settingTheSameItemsIsNoChangeButAnotherOrderIs)
{
    QVariantList equal;
    for (const QVariant &value : m_originals)
        equal.append(value);
    // Makes sure that the two lists do not share their data; otherwise equality could be found by
    // that shortcut without comparing the elements.
    ASSERT_FALSE(equal.isSharedWith(m_originals));
    ListSignals spy(m_list.get());
    m_list->set_items(equal);
    // The same assignment with data that may well be shared; it has to be no change either.
    m_list->set_items(m_originals);
    spy.expectAll(0);
    EXPECT_EQ(m_stack->count(), 0);

    QVariantList reversed;
    for (const QVariant &value : m_originals)
        reversed.prepend(value);
    m_list->set_items(reversed);
    EXPECT_EQ(names(*m_list), QLatin1String("edcba"));
    spy.expectAll(1);
    ASSERT_EQ(m_stack->count(), 1);
    // Commands made by an assignment carry no text.
    EXPECT_TRUE(m_stack->command(0)->text().isEmpty());

    m_stack->undo();
    EXPECT_EQ(m_list->get_items(), m_originals);
    // The raw pointers have to follow the undo as well, not only the stored variants.
    EXPECT_EQ(m_list->get_itemsRaw().first(), storeFromVariant(m_originals.first()).get());
    EXPECT_EQ(m_stack->count(), 1);
    spy.expectAll(2);
}

TEST_F(SubmodelsListTest, replaceWithAnotherItemAnnouncesTheCountAndUndoesToTheOldObject)
{
    // Held here so that the object removed can be compared with the one undo brings back.
    const DataStorePtr old = m_list->at(1);
    const auto x = item(QStringLiteral("x"));
    ListSignals spy(m_list.get());

    ASSERT_TRUE(m_list->replace(1, x));

    EXPECT_EQ(m_list->at(1), x);
    EXPECT_EQ(m_list->count(), 5);
    spy.expectAll(1); // countChanged although the count stayed
    EXPECT_FALSE(holds(old, *m_list));
    EXPECT_TRUE(holds(x, *m_list));
    EXPECT_EQ(x->name(), QLatin1String("set up"));
    // The exchange and the rename of the new item form one step, which is why a single undo()
    // below restores both.
    EXPECT_EQ(m_stack->count(), 1);

    m_stack->undo();
    EXPECT_EQ(m_list->at(1), old);
    EXPECT_EQ(x->name(), QLatin1String("x"));
    EXPECT_TRUE(holds(old, *m_list));
    EXPECT_FALSE(holds(x, *m_list));
}

TEST_F(SubmodelsListTest, replaceWithTheSameItemStillSetsItUpInsideTheUndoGroup)
{
    const auto c = std::dynamic_pointer_cast<Item>(m_list->at(2));
    ListSignals spy(m_list.get());

    // The list stays equal, so it sends no signals of its own, yet the call succeeds and runs the
    // set-up.
    ASSERT_TRUE(m_list->replace(2, c));

    EXPECT_EQ(m_list->get_items(), m_originals);
    EXPECT_EQ(spy.items.count(), 0);
    EXPECT_EQ(spy.count.count(), 0);
    EXPECT_EQ(m_list->setupCalls, 1);
    EXPECT_EQ(c->name(), QLatin1String("set up"));
    // Only the set-up's rename was recorded, inside the replace's group.
    ASSERT_EQ(m_stack->count(), 1);
    EXPECT_EQ(m_stack->command(0)->childCount(), 1);
    m_stack->undo();
    EXPECT_EQ(c->name(), QLatin1String("c"));
    EXPECT_EQ(m_list->get_items(), m_originals);
}

TEST_F(SubmodelsListTest, editsWithUndoOffRecordNothingAndOpenNoGroup)
{
    // With undo off, an edit must not even open a group, as an empty group would still be a
    // command on the stack.
    m_doc.setUndoEnabled(false);
    ASSERT_TRUE(m_list->insertAfter(0, item(QStringLiteral("x"))));
    ASSERT_TRUE(m_list->replace(0, item(QStringLiteral("y"))));
    m_list->erase(0);
    // The list goes from "abcde" to a, x, b, c, d, e, then y takes the place of a and is erased,
    // which leaves x, now named "set up", in front.
    EXPECT_EQ(names(*m_list), QLatin1String("set upbcde"));
    EXPECT_EQ(m_stack->count(), 0);
    EXPECT_EQ(m_list->setupCalls, 2);
}

TEST_F(SubmodelsListTest, itemsAreNamedByTheirFirstIndex)
{
    EXPECT_EQ(m_list->submodelName(m_list->at(2).get()), QLatin1String("items[2]"));
    EXPECT_EQ(m_list->submodelName(m_list->at(0).get()), QLatin1String("items[0]"));
    // A store that is not in the list gets a null string, not merely an empty one.
    EXPECT_TRUE(m_list->submodelName(item(QStringLiteral("x")).get()).isNull());

    // Puts "d" in the list a second time, at index 5; the name and the index both have to come
    // from its first place, 3.
    QVariantList twice = m_originals;
    twice.append(m_originals.at(3));
    m_list->set_items(twice);
    EXPECT_EQ(m_list->submodelName(m_list->at(5).get()), QLatin1String("items[3]"));
    EXPECT_EQ(m_list->indexOf(m_list->at(5).get()), 3);
    EXPECT_EQ(m_list->indexOf(item(QStringLiteral("x")).get()), -1);
}

TEST_F(SubmodelsListTest, enumerationVisitsItemsAndOptionallyTheirChildren)
{
    const auto inner = create<SubmodelsList>(&m_doc);
    const auto deep = item(QStringLiteral("deep"));
    inner->append(deep);
    // A plain list is accepted as an item because the subclass refuses only OtherItem.
    m_list->append(inner);

    std::set<DataStorePtr> flat;
    m_list->enumerateSubmodels(flat, false);
    // The five originals and the inner list; the item inside it is not reached.
    EXPECT_EQ(flat.size(), 6u);
    EXPECT_EQ(flat.count(deep), 0u);

    std::set<DataStorePtr> all;
    m_list->enumerateSubmodels(all, true);
    // Going down adds just the one nested item to the six above.
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all.count(deep), 1u);
}

TEST_F(SubmodelsListTest, qtPropertiesShowTheItemsAndTheCount)
{
    // Qt sees the items as plain QObject pointers, in the order of the list.
    const QList<QObject *> raw = m_list->property("items").value<QList<QObject *>>();
    ASSERT_EQ(raw.size(), 5);
    EXPECT_EQ(raw.at(4), m_list->at(4).get());
    EXPECT_EQ(m_list->property("count").toInt(), 5);
    // Calls erase by name with a single argument, so its count has to default to 1.
    EXPECT_TRUE(QMetaObject::invokeMethod(m_list.get(), "erase", Q_ARG(int, 0)));
    EXPECT_EQ(m_list->property("count").toInt(), 4);
}

TEST_F(SubmodelsListTest, serialisesItemsAsMapsWithTheirClass)
{
    // set_items() takes an OtherItem although the list would refuse to append one: the class check
    // applies to single edits and appendItems().
    m_list->set_items({ m_originals.at(0), m_originals.at(1),
        variantFromStore(item(QStringLiteral("o"), true)) });
    const QVariantMap map = m_list->serialize();

    // The list stores its own class under the same key as its items do.
    EXPECT_EQ(map.value("model_type").toString(), QLatin1String("listtest::NamingList"));
    const QVariantList items = map.value("items").toList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).toMap().value("name").toString(), QLatin1String("a"));
    EXPECT_EQ(items.at(0).toMap().value("model_type").toString(), QLatin1String("listtest::Item"));
    EXPECT_EQ(
        items.at(2).toMap().value("model_type").toString(), QLatin1String("listtest::OtherItem"));
}

TEST_F(SubmodelsListTest, loadingTheSameShapeKeepsTheItemObjectsAndTheirListeners)
{
    QVariantMap map = m_list->serialize();
    QVariantList stored = map.value("items").toList();
    // toMap() and toList() return copies, so the changed map has to be written back at each level.
    QVariantMap second = stored.at(1).toMap();
    second["name"] = QStringLiteral("B");
    stored[1] = second;
    map["items"] = stored;
    const auto b = std::dynamic_pointer_cast<Item>(m_list->at(1));
    QSignalSpy nameSpy(b.get(), &Item::nameChanged);
    ListSignals spy(m_list.get());

    m_list->deserialize(map, false);

    // The number and classes of the stored items match, so the values are loaded into the existing
    // objects and the list itself does not change.
    EXPECT_EQ(m_list->get_items(), m_originals);
    EXPECT_EQ(b->name(), QLatin1String("B"));
    // The spy was attached before loading, so a hit proves that outside connections to the item
    // survive.
    EXPECT_EQ(nameSpy.count(), 1);
    EXPECT_EQ(spy.items.count(), 0);
    EXPECT_EQ(spy.count.count(), 0);
    // The edit inside an item still reaches the list's modelChanged; the exact number is left
    // open.
    EXPECT_GE(spy.model.count(), 1);
    EXPECT_EQ(m_stack->count(), 0);
}

struct ReplacingLoadCase
{
    const char *what;
    // At least 2, because the test rewrites the second element.
    int keep; // stored elements kept
    // The class it already has in the "shorter" case, so that there only the length differs.
    const char *secondClass; // class written for the second element
};

void PrintTo(const ReplacingLoadCase &c, std::ostream *out) { *out << c.what; }

class ReplacingLoadTest : public SubmodelsListTest,
                          public ::testing::WithParamInterface<ReplacingLoadCase>
{
};

// A different length or a different class at one place is enough to replace all items, including
// those whose stored class still matches.
TEST_P(ReplacingLoadTest, replacesEveryItemWithNewObjects)
{
    QVariantMap map = m_list->serialize();
    QVariantList stored = map.value("items").toList().mid(0, GetParam().keep);
    QVariantMap second = stored.at(1).toMap();
    second["model_type"] = QString::fromLatin1(GetParam().secondClass);
    stored[1] = second;
    map["items"] = stored;
    ListSignals spy(m_list.get());

    m_list->deserialize(map, false);

    ASSERT_EQ(m_list->count(), GetParam().keep);
    // The new objects take their names from the stored maps, and loading runs no set-up that would
    // rename them.
    EXPECT_EQ(names(*m_list), QString::fromLatin1("abcde").left(GetParam().keep));
    EXPECT_STREQ(m_list->at(1)->metaObject()->className(), GetParam().secondClass);
    for (int i = 0; i < m_list->count(); ++i) {
        EXPECT_FALSE(m_originals.contains(variantFromStore(m_list->at(i))));
        EXPECT_TRUE(holds(m_list->at(i), *m_list));
    }
    for (const QVariant &value : m_originals)
        EXPECT_FALSE(holds(storeFromVariant(value), *m_list));
    EXPECT_EQ(spy.items.count(), 1);
    // Loading is not an undoable edit, even when it exchanges all items.
    EXPECT_EQ(m_stack->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReplacingLoadTest,
    ::testing::Values(ReplacingLoadCase { "shorter", 4, "listtest::Item" },
        ReplacingLoadCase { "otherClass", 5, "listtest::OtherItem" }),
    [](const auto &row) { return std::string(row.param.what); });

TEST_F(SubmodelsListTest, aStoredItemWithoutClassFailsTheWholeLoad)
{
    QVariantMap map = m_list->serialize();
    QVariantList stored = map.value("items").toList();
    stored.removeLast(); // a different shape: the load would replace the items
    QVariantMap last = stored.last().toMap();
    // The faulty element comes after three good ones, so the test would notice a load that had
    // already put those in the list.
    last.remove("model_type");
    stored.last() = last;
    map["items"] = stored;
    ListSignals spy(m_list.get());

    try {
        m_list->deserialize(map, false);
        ADD_FAILURE() << "no exception";
    } catch (const toolbox::error::exception &e) {
        EXPECT_TRUE(e.fatal);
        EXPECT_STREQ(e.what(), "Every item of sub-models list must have proper model type entry.");
    }
    EXPECT_EQ(m_list->get_items(), m_originals);
    EXPECT_EQ(spy.items.count(), 0);
    // The loading state has to be left on the way out of the exception too, or the list would go
    // on behaving as if it were loading.
    EXPECT_FALSE(m_list->isDeserializing());

    // A class entry that is present but unknown has to fail in the same way and keep the old
    // items.
    stored.last() = QVariantMap { { "model_type", QStringLiteral("listtest::Missing") } };
    map["items"] = stored;
    EXPECT_THROW(m_list->deserialize(map, false), toolbox::error::exception);
    EXPECT_EQ(m_list->get_items(), m_originals);
}

TEST_F(SubmodelsListTest, anItemHeldByTwoListsOutlivesItsRemovalFromOne)
{
    const auto other = create<SubmodelsList>(&m_doc);
    // Watches the item without owning it, so only the lists and the undo commands can keep it
    // alive once the block ends.
    std::weak_ptr<DataStore> watched;
    {
        const auto x = item(QStringLiteral("x"));
        watched = x;
        m_list->append(x);
        other->append(x);
    }
    m_list->erase(5);
    // Without this the commands could be what keeps the item alive, and the check would not prove
    // that the second list does.
    m_stack->clear(); // the commands hold the item too

    const DataStorePtr x = watched.lock();
    ASSERT_TRUE(x);
    // Only the link to the first list is gone; root() then has to name the list that is left.
    EXPECT_EQ(x->roots(), std::set<DataStore *> { other.get() });
    EXPECT_EQ(x->root(), other.get());
    EXPECT_EQ(other->submodelName(x.get()), QLatin1String("items[0]"));
}

TEST_F(SubmodelsListTest, resetEmptiesTheListInOneUndoStep)
{
    m_list->resetToDefault();
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_TRUE(m_list->get_itemsRaw().isEmpty());
    for (const QVariant &value : m_originals)
        EXPECT_FALSE(holds(storeFromVariant(value), *m_list));
    ASSERT_EQ(m_stack->count(), 1);

    // Brings back the same objects in the same order, so the reset keeps them in its command.
    m_stack->undo();
    EXPECT_EQ(m_list->get_items(), m_originals);

    ListSignals spy(m_list.get());
    m_list->resetProperty(QStringLiteral("items"));
    // The list is already empty, so this second reset is no change and the spies stay at one.
    m_list->resetProperty(QStringLiteral("items"));
    EXPECT_EQ(m_list->count(), 0);
    spy.expectAll(1);
}

} // namespace

#include "SubmodelsListTest.moc"
