/*
 * Tests the document as the owner of a root store: replacing the root, saving and loading it
 * through the binary serializer, grouping and silencing undo, and cloning. Further tests cover the
 * registry that turns a raw store pointer back into its shared pointer, and the construction of
 * stores by class name. The helpers at the top move bytes through an in-memory buffer, so no test
 * touches the disk. Loading builds a new root and installs it as one undoable step, which is why a
 * failed load can leave the old root in place.
 */
#include "tests/toolbox/qt/model/TestStores.h"
#include "toolbox/error/exception.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

#include <vector>

using namespace toolbox::qt::model;
using qv::test::TestDocument;
using qv::test::TestLeaf;
using qv::test::TestRoot;

namespace {

// The serializer takes the version handler of the document it serves, so saving and loading in
// these tests use the same version.
std::shared_ptr<serializer::Binary> binary(const Document &document)
{
    return std::make_shared<serializer::Binary>(document.versionHandler());
}

// The buffer has to be open before the document writes to it; the bytes are returned by value and
// outlive it.
QByteArray save(const Document &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document.serialize(binary(document), &buffer);
    return buffer.data();
}

void load(Document &document, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    document.deserialize(binary(document), &buffer);
}

// Writes a map straight through the serializer, without a Document. That makes it possible to
// produce files a document would not write, such as one with no type or with another root class.
QByteArray documentBytes(const QVariantMap &map)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    serializer::Binary(std::make_shared<qv::test::TestVersion>()).save(map, &buffer);
    return buffer.data();
}

// A QObject that could be built from a file naming it, were construction not restricted.
class NotAStore : public QObject
{
    Q_OBJECT
public:
    // The constructor is invokable and takes a document, so the meta-object system could call it
    // just as it does for a store. The counter below records whether that ever happened. As the
    // class is declared in a source file, the moc output has to be included at the end of it.
    Q_INVOKABLE explicit NotAStore(toolbox::qt::model::Document *) { ++constructed; }
    static inline int constructed = 0;
};

} // namespace

TEST(Document, settingARootRecordsOneUndoableStep)
{
    TestDocument t;
    QSignalSpy changed(&t.document, &Document::modelObjectChanged);
    // This store is already the root, so setting it again is neither announced nor recorded.
    t.document.setRoot(t.root);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(t.stack->count(), 0);

    const auto second = create<TestRoot>(&t.document);
    t.document.setRoot(second);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(t.stack->count(), 1);

    // Undo puts back the old root object itself, not a copy, and redo does the same for the new
    // one.
    t.stack->undo();
    EXPECT_EQ(t.document.root(), t.root);
    t.stack->redo();
    EXPECT_EQ(t.document.root(), second);
    EXPECT_EQ(t.stack->count(), 1) << "undo and redo record nothing";

    QSignalSpy documentChanged(&t.document, &Document::documentChanged);
    second->child()->set_dataProperty("angle", 5.0);
    EXPECT_EQ(documentChanged.count(), 1) << "the new root's changes reach the document";
    // The old root is still alive and still changes, so a connection left behind would raise the
    // count to 2.
    t.root->child()->set_dataProperty("angle", 6.0);
    EXPECT_EQ(documentChanged.count(), 1) << "the old root is disconnected";

    // A document cannot be left without a root; null is refused with an exception.
    EXPECT_THROW(t.document.setRoot(nullptr), toolbox::error::exception);
}

TEST(Document, savedMapHoldsTypeVersionAndRoot)
{
    TestDocument t;
    t.root->child()->set_dataProperty("angle", 33.0);
    QSignalSpy serialized(&t.document, &Document::documentSerialized);
    const QByteArray bytes = save(t.document);
    EXPECT_EQ(serialized.count(), 1);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Reading the bytes without a document shows the raw layout, before anything is built from it.
    const QVariantMap map = serializer::Binary(t.document.versionHandler()).deserialize(&buffer);
    EXPECT_EQ(map.keys(), QStringList({ "root", "type", "version" }));
    EXPECT_EQ(map.value("type").toString(), "toolbox::qt::model::Document");
    // The number comes from the version handler of the test document, not from the root.
    EXPECT_EQ(map.value("version").toInt(), 7);
    EXPECT_EQ(map.value("root").toMap().value("model_type").toString(), "qv::test::TestRoot");
}

TEST(Document, loadingInstallsANewRootInOneMacro)
{
    TestDocument source;
    source.root->child()->set_dataProperty("angle", 33.0);
    const QByteArray bytes = save(source.document);

    TestDocument t;
    QSignalSpy loaded(&t.document, &Document::documentDeserialized);
    load(t.document, bytes);
    EXPECT_EQ(loaded.count(), 1);
    const auto root = std::dynamic_pointer_cast<TestRoot>(t.document.root());
    ASSERT_TRUE(root);
    // The loaded tree is a separate object and is not read into the existing root. That lets the
    // undo below bring the old root back untouched.
    EXPECT_NE(root, t.root);
    EXPECT_EQ(root->child()->angle(), 33.0);
    ASSERT_EQ(t.stack->count(), 1);
    EXPECT_EQ(t.stack->text(0), "Document loading");
    t.stack->undo();
    EXPECT_EQ(t.document.root(), t.root);
}

// Each case stops the load at a different point: at the type entry, at the class of the root, and
// while the bytes are being read. Whatever the point, the old root must stay, no completion signal
// may be sent and the undo macro must be closed.
TEST(Document, failedLoadsKeepTheOldRoot)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    const QVariantMap root { { "model_type", "qv::test::TestRoot" } };
    // The damaged bytes are passed with their length, since a plain string would end at the first
    // zero byte. The messages are compared as parts, so wording around them may vary.
    const Case cases[] = {
        { "type missing", documentBytes({ { "version", 7 }, { "root", root } }),
            "Document loading failed due to type mismatch, loading 'toolbox::qt::model::Document' "
            "with data from ''" },
        { "another root class",
            documentBytes({ { "version", 7 }, { "type", "toolbox::qt::model::Document" },
                { "root", QVariantMap { { "model_type", "qv::test::TestLeaf" } } } }),
            "Can not convert models while reading" },
        { "damaged data", QByteArray("\0\0\0\3\0\0", 6), "damaged or incomplete" },
    };
    for (const Case &c : cases) {
        TestDocument t;
        QSignalSpy loaded(&t.document, &Document::documentDeserialized);
        try {
            load(t.document, c.bytes);
            // The loop has to reach the checks below and the remaining cases, so this records a
            // failure without leaving the test.
            ADD_FAILURE() << c.what << ": expected a failure";
        } catch (const toolbox::error::exception &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_EQ(t.document.root(), t.root) << c.what;
        EXPECT_EQ(loaded.count(), 0) << c.what;
        // The macro was closed: a following edit is a step of its own at the top level.
        t.root->child()->set_dataProperty("angle", 1.0);
        // QUndoStack refuses to undo while a macro is open, so with an unclosed macro the angle
        // would stay at 1.
        t.stack->undo();
        EXPECT_EQ(t.root->child()->angle(), 0.0) << c.what;
    }
}

TEST(Document, withoutUndoStackNothingIsGrouped)
{
    TestDocument source;
    // The argument leaves out the undo stack. Loading normally opens a macro and has to skip that
    // here, while an explicit request to group is an error.
    TestDocument t(false);
    EXPECT_FALSE(t.document.isUndoEnabled());
    load(t.document, save(source.document));
    try {
        t.document.beginUndoGrouping("x");
        FAIL();
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Can not group undo stack while undo stacking is disabled.");
    }
}

TEST(Document, silencersNestAndResetMacroIsRecordedEvenWhenSilenced)
{
    TestDocument t;
    {
        const auto outer = t.document.silencer();
        {
            // When this inner guard ends, the outer one still holds. A plain on/off flag would
            // switch undo back on at that point.
            const auto inner = t.document.silencer();
            EXPECT_FALSE(t.document.isUndoEnabled());
        }
        EXPECT_FALSE(t.document.isUndoEnabled());
        EXPECT_THROW(t.document.guardedUndoGrouping("x"), toolbox::error::exception);
        t.root->child()->set_dataProperty("angle", 9.0);
        // The write of 9 leaves no trace on the stack, but the reset does, so exactly one entry is
        // found after the block and the angle is back at its default 0.
        t.document.reset(false);
    }
    EXPECT_TRUE(t.document.isUndoEnabled());
    ASSERT_EQ(t.stack->count(), 1);
    EXPECT_EQ(t.stack->text(0), "Reset");
    EXPECT_EQ(t.root->child()->angle(), 0.0);
}

TEST(Document, guardedGroupingEndsWithItsLastReference)
{
    TestDocument t;
    {
        // The group lives as long as this object. The block has to end before the stack is
        // checked, because that is what closes the macro.
        const auto group = t.document.guardedUndoGrouping("Camera");
        t.root->child()->set_dataProperty("angle", 1.0);
        t.root->child()->set_dataProperty("name", QStringLiteral("a"));
    }
    ASSERT_EQ(t.stack->count(), 1);
    EXPECT_EQ(t.stack->text(0), "Camera");
}

TEST(Document, registryMapsLiveStoresOnly)
{
    TestDocument t;
    struct Counting : TestLeaf
    {
        using TestLeaf::TestLeaf;
        int registrations = 0;
        void registered() override { ++registrations; }
    };
    // The store is made with make_shared, so the two calls below are the registrations being
    // counted.
    auto store = std::make_shared<Counting>(&t.document);
    t.document.registerStore(store);
    // A repeated registration is ignored and does not call the hook a second time.
    t.document.registerStore(store);
    EXPECT_EQ(store->registrations, 1);
    EXPECT_EQ(t.document.smartPtrFor(store.get()), store);

    // The address is kept purely as a lookup key and is not dereferenced after the store is gone.
    const DataStore *freed = store.get();
    store.reset();
    EXPECT_EQ(t.document.smartPtrFor(freed), nullptr);

    // A new store, quite likely at the freed address, is registered like any other.
    for (int i = 0; i < 8; ++i) {
        // Each store dies at the end of its pass, so the next one may get the same address. An
        // entry left behind would make the registry take it for already registered, and the hook
        // would not run.
        auto next = std::make_shared<Counting>(&t.document);
        t.document.registerStore(next);
        EXPECT_EQ(next->registrations, 1);
        EXPECT_EQ(t.document.smartPtrFor(next.get()), next);
    }
}

// Many stores released in a scrambled order: every survivor is still found, and a freed store
// is not, however the entries around it moved.
TEST(Document, registryFindsSurvivorsOfScatteredReleases)
{
    TestDocument t;
    constexpr int kStores = 3000;
    std::vector<std::shared_ptr<TestLeaf>> stores;
    for (int i = 0; i < kStores; ++i)
        stores.push_back(create<TestLeaf>(&t.document));

    std::vector<const DataStore *> freed;
    for (int step = 0; step < kStores / 2; ++step) {
        // Multiplying by 7919 scatters the positions but keeps them the same on every run: step 0
        // removes index 0 of 3000, step 1 removes 7919 % 2999 = 1921, step 2 removes 15838 % 2998
        // = 848. After the loop 1500 stores remain.
        const std::size_t index = std::size_t(step * 7919) % stores.size();
        freed.push_back(stores[index].get());
        stores.erase(stores.begin() + std::ptrdiff_t(index));
    }
    for (const auto &store : stores)
        ASSERT_EQ(t.document.smartPtrFor(store.get()), store);
    // This must come before new stores are created, as one of them could occupy a freed address
    // and would rightly be found.
    for (const DataStore *store : freed)
        ASSERT_EQ(t.document.smartPtrFor(store), nullptr);

    // Refilling to 4500 stores checks that insertion still works in a registry from which many
    // entries were removed.
    for (int i = 0; i < kStores; ++i)
        stores.push_back(create<TestLeaf>(&t.document));
    for (const auto &store : stores)
        ASSERT_EQ(t.document.smartPtrFor(store.get()), store);
}

// The pointer is declared outside the block, so the store is destroyed after its document. There
// is nothing to compare at the end; the test passes if the release neither crashes nor throws.
TEST(Document, storesMayOutliveTheirDocument)
{
    std::shared_ptr<TestLeaf> survivor;
    {
        TestDocument t;
        survivor = create<TestLeaf>(&t.document);
        EXPECT_EQ(t.document.smartPtrFor(survivor.get()), survivor);
    }
    // Released after the document: it leaves the registry that outlived the document.
    survivor.reset();
}

TEST(Document, constructsOnlyDataStoresByName)
{
    TestDocument t;
    const DataStorePtr leaf = t.document.construct("qv::test::TestLeaf");
    ASSERT_TRUE(std::dynamic_pointer_cast<TestLeaf>(leaf));
    // A store built by name is also registered, so callers need not do it themselves.
    EXPECT_EQ(t.document.smartPtrFor(leaf.get()), leaf);

    try {
        t.document.construct("qv::test::Nothing");
        FAIL();
    } catch (const toolbox::error::exception &e) {
        EXPECT_TRUE(e.fatal);
        // The name is looked up as a pointer type, which is where the asterisk in the message
        // comes from.
        EXPECT_STREQ(e.what(), "qv::test::Nothing* is unknown to the meta system.");
    }

    // Registering the type makes its name known, so the call gets past the lookup and has to be
    // refused by the check on the class itself.
    qRegisterMetaType<NotAStore *>();
    try {
        t.document.construct(QString::fromLatin1(NotAStore::staticMetaObject.className()));
        FAIL();
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Object construction failed.");
    }
    EXPECT_EQ(NotAStore::constructed, 0) << "a class that is no data store is never built";
}

TEST(Document, cloneHoldsACopyOfTheTree)
{
    TestDocument t;
    t.root->child()->set_dataProperty("angle", 21.0);
    // The clone comes back as a raw pointer that the caller owns, hence the unique_ptr. It is
    // given a stack of its own, which stays empty because copying the tree is not an edit.
    std::unique_ptr<Document> copy(t.document.cloneAsRawPtr(UndoStackPtr(new QUndoStack)));
    const auto root = std::dynamic_pointer_cast<TestRoot>(copy->root());
    ASSERT_TRUE(root);
    EXPECT_NE(root, t.root);
    EXPECT_EQ(root->child()->angle(), 21.0);
    EXPECT_EQ(copy->undoStack()->count(), 0);
}

TEST(Document, detachedDocumentNeverRecords)
{
    auto &detached = detached::instance();
    // The detached document is one shared instance, so its mutex is held for as long as the
    // document is used.
    std::lock_guard<std::mutex> lock(detached.mutex);
    EXPECT_FALSE(detached.document.isUndoEnabled());
    EXPECT_EQ(detached.document.versionHandler()->currentVersion(), 1);
}

#include "DocumentTest.moc"
