/*
 * Declares small stores whose values live under string keys, plus a ready-made document to hold
 * them. Typed getters read a value through a field or a submodel lookup, and tests may also write
 * by key with set_dataProperty. The same key string therefore has to appear in the constructor's
 * registration and in the field or getter that uses it. TestDocument ties a stack, a document and
 * a root together so that a test needs a single local variable.
 */
#pragma once

#include "toolbox/paper/paper.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QUndoStack>

namespace qv::test {

// Stores of a small test model:
//   TestRoot  --child-->  TestLeaf
//             --quiet-->  TestLeaf   (saved, not undoable)
//             --spare-->  TestLeaf   (no default child; created on load)
class TestLeaf : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(toolbox::paper::universal_t thickness READ thickness NOTIFY thicknessChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(toolbox::paper::multi_t extent READ extent NOTIFY extentChanged)

public:
    // Q_INVOKABLE puts the constructor into the meta-object, so QMetaObject::newInstance can build
    // a leaf from a Document pointer.
    Q_INVOKABLE explicit TestLeaf(toolbox::qt::model::Document *doc);

    double angle() const { return m_angle; }
    void setAngle(double angle) { m_angle = angle; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The property has no setter and no WRITE, so tests change it by key; count and extent work
    // the same way.
    toolbox::paper::universal_t thickness() const { return m_thickness; }
    int count() const { return m_count; }
    toolbox::paper::multi_t extent() const { return m_extent; }

signals:
    void angleChanged();
    void nameChanged();
    void thicknessChanged();
    void countChanged();
    void extentChanged();

private:
    // These fields are built before the constructor body runs, so each one is bound to its key
    // before that key is registered. Reading or assigning a field goes through data_property,
    // which lets the getters and setters stay plain.
    toolbox::qt::model::data_property<double> m_angle { this, "angle" };
    toolbox::qt::model::data_property<QString> m_name { this, "name" };
    toolbox::qt::model::data_property<toolbox::paper::universal_t> m_thickness { this,
        "thickness" };
    toolbox::qt::model::data_property<int> m_count { this, "count" };
    toolbox::qt::model::data_property<toolbox::paper::multi_t> m_extent { this, "extent" };
};

class TestRoot : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(qv::test::TestLeaf *child READ child NOTIFY childChanged)
    Q_PROPERTY(qv::test::TestLeaf *quiet READ quiet NOTIFY quietChanged)
    Q_PROPERTY(qv::test::TestLeaf *spare READ spare NOTIFY spareChanged)

public:
    Q_INVOKABLE explicit TestRoot(toolbox::qt::model::Document *doc);

    // Returns a borrowed pointer. Fetch it again after the store under the key has been replaced,
    // rather than keeping the old one.
    TestLeaf *child() const { return submodel<TestLeaf>("child").get(); }
    TestLeaf *quiet() const { return submodel<TestLeaf>("quiet").get(); }
    TestLeaf *spare() const { return submodel<TestLeaf>("spare").get(); }

signals:
    void childChanged();
    void quietChanged();
    void spareChanged();
};

// A store with a list: "folds" holds a SubmodelsList of leaves.
class TestShelf : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::SubmodelsList *folds READ folds NOTIFY foldsChanged)

public:
    Q_INVOKABLE explicit TestShelf(toolbox::qt::model::Document *doc);

    toolbox::qt::model::SubmodelsList *folds() const
    {
        return submodel<toolbox::qt::model::SubmodelsList>("folds").get();
    }
    // Appends `count` leaves with angles 10, 20, 30, ...
    void addLeaves(int count);
    TestLeaf *leaf(int index) const;

signals:
    void foldsChanged();
};

// Registers the test store types (once) and makes documents with or without undo stack.
void registerTestTypes();

class TestVersion : public toolbox::qt::model::VersionHandler
{
public:
    TestVersion()
        : VersionHandler({})
    { }
    int versionOf(const QVariantMap &map) const override
    {
        // A map without a version gives -1, which differs from every real version such as the
        // current 7.
        return map.value("version", -1).toInt();
    }
    int currentVersion() const override { return 7; }
};

struct TestDocument
{
    explicit TestDocument(bool withUndo = true);

    // Members are initialised in this order: the document's constructor takes the stack, so the
    // stack has to be declared first. It is null when withUndo is false.
    toolbox::qt::model::UndoStackPtr stack;
    toolbox::qt::model::Document document;
    std::shared_ptr<TestRoot> root;
};

} // namespace qv::test
