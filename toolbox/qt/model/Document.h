#pragma once

#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/StoreRegistry.h"
#include "toolbox/qt/model/VersionHandler.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>

#include <mutex>

class QIODevice;
// Qt 5 keeps the undo stack in Qt Widgets; only the toolbox's own sources see it whole, so the
// libraries built on documents need no Widgets headers.
class QUndoStack;

namespace toolbox::qt::model {

namespace serializer {
class ISerializer;
}

// Checks stores of a document on `Document::validate`.
class IDataStoreSupervisor
{
public:
    virtual ~IDataStoreSupervisor() = default;
    virtual void supervise(const DataStorePtr &store) = 0;
};

using UndoStackPtr = QSharedPointer<QUndoStack>;

// Ends the undo macro it was made for when the last reference to it goes.
class grouper
{
public:
    explicit grouper(QUndoStack *stack);
    ~grouper();

private:
    QPointer<QUndoStack> m_stack;
};

// Switches undo recording of a document off until the last reference to it goes; then the
// recording is restored as it was. Silencers nest when released in reverse order.
class silencer
{
public:
    explicit silencer(Document *document);
    ~silencer();

private:
    Document *m_document;
    bool m_saved;
};

// Owns one tree of data stores: the root, the format-version policy used to save and load it,
// the registry of live stores (raw pointer to shared pointer) and an optional undo stack with
// the switches that decide whether edits are recorded. Used on the thread that made it; the
// store registry alone is guarded, since stores may be released on other threads.
class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::DataStore *model READ modelRaw NOTIFY modelObjectChanged)

public:
    using validators_list_t = QList<std::shared_ptr<IDataStoreSupervisor>>;

    Q_INVOKABLE Document(toolbox::qt::model::VersionHandlerPtr versionHandler,
        const toolbox::qt::model::Document::validators_list_t &validators,
        toolbox::qt::model::UndoStackPtr undoStack);
    Q_INVOKABLE Document(toolbox::qt::model::VersionHandlerPtr versionHandler,
        const toolbox::qt::model::Document::validators_list_t &validators);
    ~Document() override;

    DataStorePtr root() const { return m_root; }
    virtual void setRoot(DataStorePtr root);
    // QML reads the root through `model`: a property read leaves it owned by the tree.
    DataStore *modelRaw();

    const VersionHandlerPtr &versionHandler() const { return m_versionHandler; }
    QUndoStack *undoStack() const { return m_undoStack.data(); }
    bool isUndoEnabled() const { return m_undoStack && m_undoEnabled; }
    void setUndoEnabled(bool enabled) { m_undoEnabled = enabled; }
    // Throws std::runtime_error while undo is off.
    void beginUndoGrouping(const QString &name);
    void endUndoGrouping();
    std::shared_ptr<grouper> guardedUndoGrouping(const QString &name);
    // The command on top of the undo history (the one the next recorded change could merge
    // into) takes no further change into it, so the next change starts a step of its own.
    // Nothing without undo stack or history.
    void sealLastUndoCommand();
    std::shared_ptr<toolbox::qt::model::silencer> silencer();

    virtual void serialize(
        std::shared_ptr<serializer::ISerializer> serializer, QIODevice *device) const;
    // Reads a whole tree and installs it as the new root; on failure the old root stays.
    virtual void deserialize(
        std::shared_ptr<serializer::ISerializer> serializer, QIODevice *device);

    // A new registered store of a data-store class, by class name or pointer meta type id.
    DataStorePtr construct(const QString &className);
    DataStorePtr construct(int metaTypeId);
    void reset(bool recreate);
    virtual void validate();

    void registerStore(const DataStorePtr &store);
    DataStorePtr smartPtrFor(const DataStore *store) const;

    // A new document of the same class holding a copy of the tree; the caller owns it.
    virtual Document *cloneAsRawPtr(UndoStackPtr undoStack) const;

signals:
    void documentChanged();
    void modelObjectChanged();
    void documentSerialized() const;
    void documentDeserialized();

private:
    DataStorePtr m_root;
    VersionHandlerPtr m_versionHandler;
    validators_list_t m_validators;
    UndoStackPtr m_undoStack;
    bool m_undoEnabled = true;
    std::shared_ptr<StoreRegistry> m_registry = std::make_shared<StoreRegistry>();
};

// Makes a store of a known class (its constructor given `document`, then `args`) and
// registers it in `document`.
template <typename T, typename... Args>
std::shared_ptr<T> create(Document *document, Args &&...args)
{
    auto store = std::make_shared<T>(document, std::forward<Args>(args)...);
    document->registerStore(store);
    return store;
}

// The process-wide document for stores that live outside the user's document. Callers hold
// `mutex` while they create or register stores in it.
namespace detached {

class vh : public VersionHandler
{
public:
    vh()
        : VersionHandler({})
    { }
    int versionOf(const QVariantMap &) const override { return 1; }
    int currentVersion() const override { return 1; }
};

struct record
{
    std::mutex mutex;
    Document document;
    record();
};

record &instance();

} // namespace detached

} // namespace toolbox::qt::model

Q_DECLARE_METATYPE(toolbox::qt::model::VersionHandlerPtr)
Q_DECLARE_METATYPE(toolbox::qt::model::Document::validators_list_t)
