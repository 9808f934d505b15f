/*
 * Pins down the behaviour of a store's registered properties: conversion and bounds on assignment,
 * change signals, undo recording, saving and loading, defaults, and links between parents and
 * children. Most tests take the leaf under a TestDocument's root, write through set_dataProperty
 * and then compare the stored value, the signals and the undo stack count. That count is read
 * after the setup writes, since these may be recorded too. Reported error events are collected in
 * one shared list, which a test has to clear before it counts them.
 */
#include "tests/support/TestHelpers.h"
#include "tests/toolbox/qt/model/TestStores.h"
#include "toolbox/error/event.h"
#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QSignalSpy>
#include <QThreadPool>

#include <functional>

using qv::test::errorOf;
using qv::test::reportedEvents;
using namespace toolbox::qt::model;
using qv::test::TestDocument;
using qv::test::TestLeaf;
using qv::test::TestRoot;
using toolbox::paper::universal_t;

namespace {

// Parses texts such as 5_cm into the universal length type and wraps the result, so the tables can
// hold lengths next to plain numbers.
QVariant length(const char *text)
{
    return QVariant::fromValue(toolbox::paper::qvariantToUniversal(QString::fromLatin1(text)));
}

} // namespace

TEST(DataStore, registeringAKeyTwiceThrowsAndKeepsTheFirst)
{
    TestDocument t;
    struct Twice : DataStore
    {
        using DataStore::DataStore;
        // Registering from a method instead of the constructor lets the second attempt run on a
        // finished store, where the exception can be caught and the property read afterwards.
        void again() { registerDataProperty("angle", 5.0, boundNone(), boundNone(), Value); }
    };
    Twice store(&t.document);
    store.again();
    EXPECT_EQ(errorOf([&] { store.again(); }),
        "Data property angle is being registered for the second time.");
    EXPECT_EQ(store.get_dataProperty("angle").toDouble(), 5.0);
}

TEST(DataStore, metaTypeComesFromTheSameNameQtProperty)
{
    TestDocument t;
    // The two ids differ for a child: the Qt property is declared with the concrete leaf pointer,
    // while the default value held by the store is a general store pointer.
    EXPECT_EQ(t.root->get_dataPropertyInfo("child").metaTypeId, qMetaTypeId<TestLeaf *>());
    EXPECT_EQ(t.root->get_dataPropertyInfo("child").defaultTypeId, qMetaTypeId<DataStorePtr>());
    EXPECT_EQ(t.root->child()->get_dataPropertyInfo("angle").metaTypeId, QMetaType::Double);
}

TEST(DataStore, unknownKeysFailWithTheirMessages)
{
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    EXPECT_EQ(errorOf([&] { leaf.set_dataProperty("missing", 1); }),
        "Can not assign property missing since it has never been registered.");
    try {
        leaf.get_dataProperty("missing");
        FAIL();
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Data property not found: missing");
        EXPECT_FALSE(e.fatal);
    }
    EXPECT_EQ(errorOf([&] { leaf.setDataPropertyParticipation("missing", 1); }),
        "Data property missing has not been registered.");

    // Writing or configuring a key that was never registered is a bug, so the toolbox
    // exception carries the fatal flag; reading one is not.
    const std::function<void()> bugs[] = {
        [&] { leaf.set_dataProperty("missing", 1); },
        [&] { leaf.setDataPropertyParticipation("missing", 1); },
        [&] { leaf.setDataPropertyUndoBehaviour("missing", DataStore::Merge); },
    };
    for (const auto &bug : bugs) {
        try {
            bug();
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining calls are still
            // tried.
            ADD_FAILURE() << "no exception";
        } catch (const toolbox::error::exception &e) {
            EXPECT_TRUE(e.fatal) << e.what();
        }
    }
}

// One assignment and what should be stored after it. The same rows drive two tests: one compares
// with stored, the other compares a first value with an ordinary assignment.
struct AssignCase
{
    const char *what;
    const char *key;
    QVariant given;
    QVariant stored;
    bool wrongType; // an error event with flags 9 is expected
};

void PrintTo(const AssignCase &c, std::ostream *out) { *out << c.what; }

class DataStoreAssignTest : public testing::TestWithParam<AssignCase>
{
};

TEST_P(DataStoreAssignTest, convertsAndBounds)
{
    const AssignCase &c = GetParam();
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    leaf.set_dataProperty("angle", 45.0); // not the default, so a reset to it shows
    // The event list outlives a single test, so anything reported earlier would be counted below.
    reportedEvents().clear();

    leaf.set_dataProperty(c.key, c.given);
    const QVariant &stored = leaf.get_dataProperty(c.key);
    // QVariant's comparison can convert between types, so the type is compared on its own;
    // otherwise the text 12 could pass for the number 12.0.
    EXPECT_EQ(stored.userType(), c.stored.userType());
    EXPECT_EQ(stored, c.stored);
    // A null and an empty QString compare equal, so the difference is checked through isNull.
    EXPECT_EQ(stored.toString().isNull(), c.stored.toString().isNull());

    ASSERT_EQ(reportedEvents().size(), c.wrongType ? 1u : 0u);
    if (c.wrongType) {
        EXPECT_EQ(reportedEvents()[0].flags, 9);
        // The message shows the value held before and the one given. What ends up stored is
        // neither: the property falls back to its default of 0.
        EXPECT_EQ(reportedEvents()[0].message,
            "Provided QVariant is of the wrong type: angle = 45 -> abc");
        // The location is the full signature of the function that reports, so changing the name or
        // parameters of assignProperty changes this text as well.
        EXPECT_EQ(reportedEvents()[0].location,
            "virtual bool toolbox::qt::model::DataStore::assignProperty(const QString &, "
            "sDataPropertyInfo &, const QVariant &)");
    }
}

// A leaf being made, given its first values the quiet way.
struct FreshLeaf : TestLeaf
{
    using DataStore::initDataProperty;
    using TestLeaf::TestLeaf;
};

// Runs each row on two fresh leaves, one written by assignment and one by initDataProperty, and
// demands the same value, type, saved form and events. The first leaf is the yardstick, so the
// expected columns of the row are not read here.
TEST_P(DataStoreAssignTest, aFirstValueIsConvertedAndBoundedAsAnAssignmentButNotAnnounced)
{
    const AssignCase &c = GetParam();
    TestDocument t;
    const auto assigned = std::make_shared<FreshLeaf>(&t.document);
    reportedEvents().clear();
    assigned->set_dataProperty(c.key, c.given);
    // This has to be a copy, because the shared list is cleared again before the second leaf gets
    // its value.
    const auto assignedEvents = reportedEvents();

    const auto initial = std::make_shared<FreshLeaf>(&t.document);
    // The spies are attached before the first value is given, so a signal sent during that call
    // would be caught.
    QSignalSpy changed(initial.get(), &DataStore::dataPropertyChanged);
    QSignalSpy modelChanged(initial.get(), &DataStore::modelChanged);
    const int commands = t.stack->count();
    reportedEvents().clear();
    initial->initDataProperty(c.key, c.given);

    const QVariant &stored = initial->get_dataProperty(c.key);
    EXPECT_EQ(stored.userType(), assigned->get_dataProperty(c.key).userType());
    EXPECT_EQ(stored, assigned->get_dataProperty(c.key));
    EXPECT_EQ(stored.toString().isNull(), assigned->get_dataProperty(c.key).toString().isNull());
    EXPECT_EQ(initial->serialize(), assigned->serialize());
    ASSERT_EQ(reportedEvents().size(), assignedEvents.size());
    for (std::size_t i = 0; i < assignedEvents.size(); ++i) {
        EXPECT_EQ(reportedEvents()[i].message, assignedEvents[i].message);
        EXPECT_EQ(reportedEvents()[i].flags, assignedEvents[i].flags);
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(modelChanged.count(), 0);
    EXPECT_EQ(t.stack->count(), commands);
}

INSTANTIATE_TEST_SUITE_P(Values, DataStoreAssignTest,
    testing::Values(AssignCase { "convertible text", "angle", QStringLiteral("12"), 12.0, false },
        AssignCase { "unconvertible text", "angle", QStringLiteral("abc"), 0.0, true },
        AssignCase { "null to number", "angle", QVariant(QVariant::Double), 0.0, false },
        AssignCase { "above both bounds", "angle", 500.0, 180.0, false },
        AssignCase { "below both bounds", "angle", -500.0, -180.0, false },
        AssignCase { "lower bound alone", "count", 500, 500, false },
        AssignCase {
            "null string stays null", "name", QVariant(QString()), QVariant(QString()), false },
        AssignCase {
            "length above its bound", "thickness", length("5_cm"), length("10_mm"), false },
        AssignCase {
            "length below its bound", "thickness", length("0.01_mm"), length("0.1_mm"), false },
        AssignCase { "length in another unit within bounds", "thickness", length("0.05_in"),
            length("0.05_in"), false },
        AssignCase { "unset length is not bounded", "thickness", QVariant::fromValue(universal_t()),
            QVariant::fromValue(universal_t()), false },
        AssignCase { "exclusive length into a multi one stays unconverted", "extent",
            length("2_mm"), length("2_mm"), false }),
    qv::test::NameFromWhat());

TEST(DataStore, anEqualValueAnnouncesNothingAndRecordsNothing)
{
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    leaf.set_dataProperty("angle", 30.0);
    const int commands = t.stack->count();
    QSignalSpy changed(&leaf, &DataStore::dataPropertyChanged);
    QSignalSpy rootChanged(t.root.get(), &DataStore::modelChanged);

    // The text is converted to 30.0 before it is compared with the stored value. Compared as
    // given, it would differ in type and might pass for a change.
    leaf.set_dataProperty("angle", QStringLiteral("30"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(rootChanged.count(), 0);
    EXPECT_EQ(t.stack->count(), commands);
}

TEST(DataStore, changeSignalsRunFromTheChangedStoreThenRootFirst)
{
    TestDocument t;
    // Three levels: the document's root holds a middle store that holds the leaf.
    const auto middle = create<TestRoot>(&t.document);
    // This links the middle store under the root, so that a change in the leaf has two levels to
    // climb. It happens before the connections, which keeps its own signals out of the list.
    t.root->set_dataProperty("spare", variantFromStore(middle));
    const auto top = t.root;
    TestLeaf &leaf = *middle->child();

    QStringList order;
    // The handlers run directly inside set_dataProperty, so the list shows the order in which the
    // signals are sent.
    QObject::connect(&leaf, &DataStore::dataPropertyChanged,
        [&](DataStore *, const QString &key) { order << "dataPropertyChanged " + key; });
    QObject::connect(&leaf, &TestLeaf::angleChanged, [&] { order << "angleChanged"; });
    QObject::connect(top.get(), &DataStore::modelChanged, [&] { order << "top"; });
    QObject::connect(middle.get(), &DataStore::modelChanged, [&] { order << "middle"; });
    QObject::connect(&leaf, &DataStore::modelChanged, [&] { order << "leaf"; });

    // The leaf first announces the key and then the Qt property's own signal. After that
    // modelChanged goes from the root down, so a listener on the root hears it before one on the
    // leaf.
    leaf.set_dataProperty("angle", 10.0);
    EXPECT_EQ(order,
        QStringList({ "dataPropertyChanged angle", "angleChanged", "top", "middle", "leaf" }));
}

TEST(DataStore, assigningTheSameChildStillAnnouncesAndRecords)
{
    TestDocument t;
    const int commands = t.stack->count();
    QSignalSpy changed(t.root.get(), &TestRoot::childChanged);
    // An equal number is dropped silently, but a child store is announced and recorded even when
    // it is the one already held.
    t.root->set_dataProperty("child", variantFromStore(t.root->child()->asSmartPtr()));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(t.stack->count(), commands + 1);
}

// A parent unlinks the children that outlive it, wherever it held them: a child announcing a
// change afterwards must not reach the freed parent.
TEST(DataStore, aDestroyedParentLeavesTheChildrenThatOutliveIt)
{
    TestDocument t;
    auto root = create<TestRoot>(&t.document);
    const DataStorePtr held = root->submodel<DataStore>("child");
    // The default child of quiet is fetched before it is replaced. The root has then been linked
    // to both the default and the replacement, and must unlink each.
    const DataStorePtr replacedDefault = root->submodel<DataStore>("quiet");
    root->set_dataProperty("quiet", variantFromStore(create<TestLeaf>(&t.document)));
    const DataStorePtr replacement = root->submodel<DataStore>("quiet");

    auto shelf = create<qv::test::TestShelf>(&t.document);
    const auto other = create<qv::test::TestShelf>(&t.document);
    shelf->addLeaves(2);
    const DataStorePtr item = shelf->folds()->at(0);
    const DataStorePtr shared = shelf->folds()->at(1);
    // One leaf now sits in two lists, so it has two parents, and just one of them goes away below.
    other->folds()->append(shared);

    ASSERT_EQ(shared->roots().size(), 2u);

    // The shelf's list goes with the shelf.
    const std::weak_ptr<DataStore> list = shelf->submodel<DataStore>("folds");
    // These drop the references that keep the two parents alive, so their destructors run here
    // while the children are still held above.
    root.reset();
    shelf.reset();
    // If something else kept the list alive, the checks below would say nothing about a destroyed
    // parent.
    ASSERT_TRUE(list.expired());

    // Each of these had a single parent. It must be left with none and still announce its own
    // change once, as any store without a parent does.
    for (const DataStorePtr &orphan : { held, replacedDefault, replacement, item }) {
        EXPECT_TRUE(orphan->roots().empty());
        QSignalSpy changed(orphan.get(), &DataStore::modelChanged);
        orphan->set_dataProperty("angle", 77.0);
        EXPECT_EQ(changed.count(), 1);
    }
    // The parent of a list entry is the list, not the shelf that owns it. The entry of the
    // destroyed list is gone and the other stays.
    EXPECT_EQ(shared->roots(), std::set<DataStore *> { other->folds() });
    // The write climbs through the remaining parent; a leftover link to the destroyed list would
    // be followed here.
    shared->set_dataProperty("angle", 78.0);
}

TEST(DataStore, silenceBelowUnrecordedSubmodels)
{
    TestDocument t;
    EXPECT_FALSE(t.root->isSilent());
    EXPECT_FALSE(t.root->child()->isSilent());
    // Silence comes from the property under which the parent holds the child, not from the leaf
    // itself: child and quiet hold the same class, yet only the one under quiet is silent.
    EXPECT_TRUE(t.root->quiet()->isSilent());

    const int commands = t.stack->count();
    t.root->quiet()->set_dataProperty("angle", 20.0);
    EXPECT_EQ(t.stack->count(), commands);
    t.root->child()->set_dataProperty("angle", 20.0);
    EXPECT_EQ(t.stack->count(), commands + 1);

    // Without a parent there is no property that could silence the leaf.
    TestLeaf orphan(&t.document);
    EXPECT_FALSE(orphan.isSilent());
}

TEST(DataStore, nothingIsRecordedWhileUndoIsOffSilencedOrLoading)
{
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    // Three separate reasons for not recording are tried in turn. Undo is switched on again before
    // the next one, so that each has to work by itself.
    t.document.setUndoEnabled(false);
    leaf.set_dataProperty("angle", 1.0);
    t.document.setUndoEnabled(true);
    {
        const auto quiet = t.document.silencer();
        leaf.set_dataProperty("angle", 2.0);
    }
    // Loading must hold back recording on its own, as undo is enabled again by now. The second
    // argument asks for no reset.
    leaf.deserialize({ { "angle", 3.0 } }, false);
    EXPECT_EQ(t.stack->count(), 0);
    EXPECT_EQ(leaf.angle(), 3.0);
    EXPECT_FALSE(leaf.isDeserializing());
}

TEST(DataStore, serializesRegisteredPropertiesAndModelType)
{
    TestDocument t;
    t.root->child()->set_dataProperty("name", QStringLiteral("lid"));
    // Setting Undoable alone drops the Serialized flag, so count must vanish from the saved child.
    t.root->child()->setDataPropertyParticipation("count", DataStore::Undoable);
    const QVariantMap map = t.root->serialize();

    // The keys come out sorted because the map is ordered. spare is present although no child is
    // set, with an invalid value that stands for the missing store.
    EXPECT_EQ(map.keys(), QStringList({ "child", "model_type", "quiet", "spare" }));
    EXPECT_EQ(map.value("model_type").toString(), "qv::test::TestRoot");
    EXPECT_FALSE(map.value("spare").isValid());
    const QVariantMap child = map.value("child").toMap();
    EXPECT_EQ(child.keys(), QStringList({ "angle", "extent", "model_type", "name", "thickness" }))
        << "a property without the Serialized flag is not written";
    EXPECT_EQ(child.value("name").toString(), "lid");
}

TEST(DataStore, loadingKeepsChildrenCreatesMissingOnesAndIgnoresExtraKeys)
{
    TestDocument t;
    // The raw pointer is kept to compare identity later: loading must fill this object and not put
    // another in its place.
    TestLeaf *child = t.root->child();
    child->set_dataProperty("count", 5);
    child->set_dataProperty("name", QStringLiteral("kept"));
    const int commands = t.stack->count();

    // The map for child names no model_type and is still accepted; the type is compared when it is
    // given. The key unknown belongs to no property and must be passed over.
    const QVariantMap map { { "model_type", "qv::test::TestRoot" }, { "unknown", 1 },
        { "child", QVariantMap { { "angle", 33.0 }, { "count", 9 } } },
        { "spare", QVariantMap { { "model_type", "qv::test::TestLeaf" }, { "name", "new" } } } };
    t.root->deserialize(map, false);
    EXPECT_EQ(t.root->child(), child) << "an existing child is filled in place";
    EXPECT_EQ(child->angle(), 33.0);
    EXPECT_EQ(child->count(), 9) << "a property without the Serialized flag still loads";
    EXPECT_EQ(child->name(), "kept") << "missing keys keep their values";
    ASSERT_NE(t.root->spare(), nullptr) << "a missing child is made from the Qt property's class";
    EXPECT_EQ(t.root->spare()->name(), "new");
    // A child made during loading has to be linked to its parent, or its changes would not reach
    // the root.
    EXPECT_EQ(t.root->spare()->root(), t.root.get());
    EXPECT_EQ(t.stack->count(), commands) << "loading records nothing";

    // The same kind of partial map, now with reset: name is missing from it, so kept gives way to
    // the default null string.
    t.root->deserialize({ { "child", QVariantMap { { "angle", 1.0 } } } }, true);
    EXPECT_EQ(child->name(), QString()) << "with reset, missing keys get their defaults";
}

TEST(DataStore, loadingAnotherModelTypeFailsBeforeReading)
{
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    try {
        leaf.deserialize({ { "model_type", "qv::test::TestRoot" }, { "angle", 12.0 } }, false);
        FAIL();
    } catch (const toolbox::error::exception &e) {
        EXPECT_TRUE(e.fatal);
        EXPECT_STREQ(e.what(),
            "Can not convert models while reading, this should be handled by "
            "version upgrader. Expected model 'qv::test::TestLeaf', got "
            "'qv::test::TestRoot'");
    }
    // The type is compared before any property is read, so the 12 in the map never arrives.
    EXPECT_EQ(leaf.angle(), 0.0);
    // The loading state has to end when an exception leaves the call. A store stuck in it would
    // record no further edits, since loading suppresses recording.
    EXPECT_FALSE(leaf.isDeserializing());
}

TEST(DataStore, invalidLoadedValueGetsTheDefault)
{
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    leaf.set_dataProperty("angle", 40.0);
    // A key that is present with an invalid value is not the same as a missing key: even without
    // reset, 40 is replaced by the default 0.
    leaf.deserialize({ { "angle", QVariant() } }, false);
    EXPECT_EQ(leaf.angle(), 0.0);
}

TEST(DataStore, blobActionIsOneNamedStepAndRefusedWhileLoading)
{
    TestDocument t;
    TestLeaf &leaf = *t.root->child();
    // Both writes inside the callback become one entry under the given name, so a single undo
    // takes back angle and name together.
    leaf.blobAction("Dieline", [&] {
        leaf.set_dataProperty("angle", 10.0);
        leaf.set_dataProperty("name", QStringLiteral("x"));
    });
    ASSERT_EQ(t.stack->count(), 1);
    EXPECT_EQ(t.stack->text(0), "Dieline");
    t.stack->undo();
    EXPECT_EQ(leaf.angle(), 0.0);
    EXPECT_EQ(leaf.name(), QString());

    // Overriding the per-property hook is a way to run code in the middle of loading, when the
    // store is known to be in that state.
    struct Loading : TestLeaf
    {
        using TestLeaf::TestLeaf;
        std::string failure;
        void deserializeProperty(
            const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset) override
        {
            // The error is caught and kept as text, so loading goes on through the base method and
            // the result can be checked once it has finished.
            failure = errorOf([&] { blobAction("x", [] {}); });
            TestLeaf::deserializeProperty(key, info, value, reset);
        }
    };
    Loading loading(&t.document);
    loading.deserialize({ { "angle", 3.0 } }, false);
    EXPECT_EQ(loading.failure, "DataStore::blobAction can not be used while de-serializing.");
}

TEST(DataStore, resetRestoresDefaultsInPlace)
{
    TestDocument t;
    TestLeaf *child = t.root->child();
    child->set_dataProperty("angle", 70.0);
    // spare has no default store, so the reset must empty it, while child is kept and has its own
    // properties reset.
    t.root->set_dataProperty("spare", variantFromStore(create<TestLeaf>(&t.document)));
    t.root->resetToDefault();
    EXPECT_EQ(t.root->child(), child) << "a child that has a default is reset in place";
    EXPECT_EQ(child->angle(), 0.0);
    EXPECT_EQ(t.root->spare(), nullptr);
}

// Stores of a class share what they registered alike; what one store changes or registers
// differently stays its own.
TEST(DataStore, aFlagChangedOnOneStoreLeavesTheOthersOfItsClassAlone)
{
    TestDocument t;
    const auto changed = create<TestLeaf>(&t.document);
    const auto other = create<TestLeaf>(&t.document);
    changed->setDataPropertyParticipation("count", DataStore::Undoable);
    changed->setDataPropertyUndoBehaviour("angle", DataStore::Merge);
    // Created after the changes, this leaf shows that they did not reach what new stores of the
    // class start from; other shows the same for a store that already existed.
    const auto later = create<TestLeaf>(&t.document);

    EXPECT_FALSE(changed->serialize().contains("count"));
    EXPECT_EQ(changed->get_dataPropertyInfo("angle").undoBehaviour, DataStore::Merge);
    for (const auto &leaf : { other, later }) {
        EXPECT_TRUE(leaf->serialize().contains("count"));
        EXPECT_EQ(leaf->get_dataPropertyInfo("count").participation, 3);
        EXPECT_EQ(leaf->get_dataPropertyInfo("count").undoBehaviour, DataStore::Merge);
        EXPECT_EQ(leaf->get_dataPropertyInfo("angle").undoBehaviour, DataStore::Separate);
    }
}

TEST(DataStore, eachStoreKeepsTheDefaultsAndDefaultChildrenItRegistered)
{
    struct Defaulted : DataStore
    {
        Defaulted(Document *doc, const QVariant &def)
            : DataStore(doc)
        {
            registerDataProperty("value", def, boundNone(), boundNone(), Value);
        }
    };
    // The saved bytes tell apart values that compare equal.
    const auto bytes = [](const QVariant &value) {
        // Streaming keeps what comparison hides: 0.0 and -0.0 differ in the sign bit, and a null
        // string is written differently from an empty one.
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream << value;
        return out;
    };
    // The first and third pair hold values that compare equal, so a store that shared a default on
    // equality alone would return the wrong one. The others differ in value, type, length or list
    // content.
    const std::vector<std::pair<QVariant, QVariant>> pairs { { 0.0, -0.0 }, { 1.0, 2.0 },
        { QString(), QString(QLatin1String("")) }, { 0.0, QString() },
        { length("1_mm"), length("2_mm") }, { QVariantList(), QVariantList { 1 } } };
    TestDocument t;
    for (const auto &[first, second] : pairs) {
        Defaulted a(&t.document, first);
        Defaulted b(&t.document, second);
        // Each store is given the other's default and then reset, so a default mixed up between
        // the two would show in what comes back.
        a.set_dataProperty("value", second);
        b.set_dataProperty("value", first);
        a.resetToDefault();
        b.resetToDefault();
        EXPECT_EQ(bytes(a.get_dataProperty("value")), bytes(first)) << first.toString().data();
        EXPECT_EQ(bytes(b.get_dataProperty("value")), bytes(second)) << second.toString().data();
        EXPECT_EQ(bytes(b.get_dataPropertyInfo("value").defaultValue), bytes(second));
        // Registered again after the other default: the class's last registration is no guide.
        Defaulted again(&t.document, first);
        EXPECT_EQ(bytes(again.get_dataPropertyInfo("value").defaultValue), bytes(first));
    }

    TestDocument other;
    // Two roots of one class must not share a default child, or an edit in one document would
    // appear in the other.
    const DataStorePtr child = t.root->submodel<DataStore>("child");
    EXPECT_NE(other.root->child(), child.get());
    // The child is emptied first, so that the reset has to bring back the very object registered
    // at construction and does not simply leave it in place.
    t.root->set_dataProperty("child", variantFromStore(nullptr));
    t.root->resetProperty("child");
    EXPECT_EQ(t.root->child(), child.get()) << "the store's own default child comes back";
}

TEST(DataStore, cloneCopiesTheSavedForm)
{
    TestDocument source;
    TestDocument target;
    source.root->child()->set_dataProperty("angle", 12.0);
    source.root->child()->set_dataProperty("count", 4);
    // Without the Serialized flag the 4 is absent from the saved form, so the copy keeps the
    // default 1 of a new leaf.
    source.root->child()->setDataPropertyParticipation("count", DataStore::Undoable);

    const auto copy
        = std::dynamic_pointer_cast<TestRoot>(cloneStore(&target.document, *source.root));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->child()->angle(), 12.0);
    EXPECT_EQ(copy->child()->count(), 1) << "unsaved properties are not copied";
    // Filling the copy works like loading and records nothing in the target document.
    EXPECT_EQ(target.stack->count(), 0);
    EXPECT_EQ(copy->document(), &target.document);
}

// Every store write passes set_dataProperty, which asserts in debug builds that it runs on the
// store's own thread: a write from a pool thread stops the program with a message naming the fix.
TEST(DataStoreThreadDeathTest, writeFromAPoolThreadStopsWithTheFix)
{
#ifdef QT_NO_DEBUG
    // The thread check is an assertion that QT_NO_DEBUG compiles out. In such a build the write
    // would go through and the death test would fail.
    GTEST_SKIP() << "the store's thread is checked in debug builds only";
#else
    // Qt's threads already run: the child process starts this test afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process. Waiting for the pool keeps that process alive until
    // the write has been tried, so it cannot leave the statement before the assertion fires. The
    // pattern joins three parts of the message with wildcards, which leaves room for other words
    // between them.
    EXPECT_DEATH(
        {
            TestDocument t;
            QThreadPool::globalInstance()->start(
                [&] { t.root->child()->set_dataProperty("angle", 12.0); });
            QThreadPool::globalInstance()->waitForDone(qv::test::kPatienceMs);
        },
        "DataStore::set_dataProperty.*another thread.*queue the write to the store's thread");
    // On its own thread the same write is fine.
    TestDocument t;
    t.root->child()->set_dataProperty("angle", 12.0);
    EXPECT_EQ(t.root->child()->angle(), 12.0);
#endif
}
