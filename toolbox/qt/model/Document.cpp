/*
 * Holds the root of a store tree and replaces, saves, loads, resets, validates and copies that
 * tree. Loading, recreating and undoing a replacement all go through setRoot, which moves the
 * change connection to the new root, records the swap while undo is on and then signals. Stores
 * asked for by class name or meta type id are built by construct through Qt's meta-object system
 * and registered before they are handed out. A root has to be installed before saving, loading,
 * resetting or cloning, since these read the current one.
 */
#include "toolbox/qt/model/Document.h"

#include "toolbox/error/exception.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/model/CommandModel.h"
#include "toolbox/qt/model/serializer/ISerializer.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace toolbox::qt::model {
namespace {

// Replaces the document's root; the first redo (made by the push) does nothing.
class CommandDocumentChangeModel : public QUndoCommand
{
public:
    CommandDocumentChangeModel(Document *document, DataStorePtr oldRoot, DataStorePtr newRoot)
        : m_document(document)
        , m_oldRoot(std::move(oldRoot))
        , m_newRoot(std::move(newRoot))
    { }

    void undo() override
    {
        // setRoot pushes a new command whenever undo is enabled; recording is off here so that
        // undoing does not push onto the stack that is running this command.
        const auto quiet = m_document->silencer();
        m_document->setRoot(m_oldRoot);
    }

    void redo() override
    {
        // QUndoStack calls redo from within push, when setRoot has already installed the new root;
        // only a redo after an undo has work to do.
        if (m_firstRedo) {
            m_firstRedo = false;
            return;
        }
        const auto quiet = m_document->silencer();
        m_document->setRoot(m_newRoot);
    }

private:
    Document *m_document;
    // Both trees are owned here, so the root that is not installed stays alive for as long as the
    // command is in the history.
    DataStorePtr m_oldRoot;
    DataStorePtr m_newRoot;
    bool m_firstRedo = true;
};

} // namespace

grouper::grouper(QUndoStack *stack)
    : m_stack(stack)
{ }

grouper::~grouper()
{
    // The pointer turns null when the stack is destroyed first, and then there is no macro left to
    // end.
    if (m_stack)
        m_stack->endMacro();
}

// Saves the state rather than assuming it was on: with two nested silencers the inner one saves
// and restores false, and only the outer one brings back true.
silencer::silencer(Document *document)
    : m_document(document)
    , m_saved(document->isUndoEnabled())
{
    m_document->setUndoEnabled(false);
}

silencer::~silencer() { m_document->setUndoEnabled(m_saved); }

Document::Document(toolbox::qt::model::VersionHandlerPtr versionHandler,
    const toolbox::qt::model::Document::validators_list_t &validators,
    toolbox::qt::model::UndoStackPtr undoStack)
    : m_versionHandler(std::move(versionHandler))
    , m_validators(validators)
    , m_undoStack(std::move(undoStack))
{ }

Document::Document(toolbox::qt::model::VersionHandlerPtr versionHandler,
    const toolbox::qt::model::Document::validators_list_t &validators)
    : Document(std::move(versionHandler), validators, UndoStackPtr())
{ }

Document::~Document()
{
    // Listeners are dropped first, so nothing signalled during the teardown reaches them. The
    // registry object itself is shared with the stores, so a store that outlives the document can
    // still leave it.
    disconnect();
    m_registry->clear();
    m_root.reset();
}

void Document::setRoot(DataStorePtr root)
{
    if (!root)
        throw error::exception("Document root object can not be null.");
    if (root == m_root)
        return;
    // The old root may live on in the undo history; left connected, its changes would still be
    // announced as changes of this document.
    if (m_root)
        disconnect(m_root.get(), &DataStore::modelChanged, this, &Document::documentChanged);

    const DataStorePtr oldRoot = m_root;
    m_root = root;
    connect(m_root.get(), &DataStore::modelChanged, this, &Document::documentChanged,
        Qt::DirectConnection);
    // The first root is not recorded, as there is nothing to go back to. The push comes after the
    // switch because the command's first redo relies on the new root being in place.
    if (oldRoot && isUndoEnabled())
        m_undoStack->push(new CommandDocumentChangeModel(this, oldRoot, m_root));

    emit modelObjectChanged();
    emit documentChanged();
}

DataStore *Document::modelRaw() { return m_root.get(); }

void Document::beginUndoGrouping(const QString &name)
{
    // Also covers a document without an undo stack, so the stack is not null below.
    if (!isUndoEnabled()) {
        const char *text = "Can not group undo stack while undo stacking is disabled.";
        logger::errorLine() << text;
        throw error::exception(text, true);
    }
    m_undoStack->beginMacro(name);
}

// Must pair with a beginUndoGrouping that did not throw, which also guarantees that there is a
// stack.
void Document::endUndoGrouping() { m_undoStack->endMacro(); }

void Document::sealLastUndoCommand()
{
    // The index counts the commands now in effect. With five commands of which two are undone it
    // is 3, and command(2) is the one to seal; at 0 nothing is in effect.
    if (!m_undoStack || m_undoStack->index() == 0)
        return;
    // QUndoStack hands out its commands as const; merging is the command's own flag.
    auto *top = dynamic_cast<CommandModel *>(
        const_cast<QUndoCommand *>(m_undoStack->command(m_undoStack->index() - 1)));
    // A macro or a root replacement is not a CommandModel and is left as it is.
    if (top)
        top->setCanMerge(false);
}

std::shared_ptr<grouper> Document::guardedUndoGrouping(const QString &name)
{
    // If this throws, no grouper is made, so no macro is ended that was never begun.
    beginUndoGrouping(name);
    return std::make_shared<grouper>(m_undoStack.data());
}

std::shared_ptr<toolbox::qt::model::silencer> Document::silencer()
{
    return std::make_shared<toolbox::qt::model::silencer>(this);
}

void Document::serialize(
    std::shared_ptr<serializer::ISerializer> serializer, QIODevice *device) const
{
    QVariantMap map;
    // The run-time class name, so a derived document writes its own; deserialize demands exactly
    // the same name.
    map.insert(QStringLiteral("type"), QString::fromLatin1(metaObject()->className()));
    map.insert(QStringLiteral("version"), m_versionHandler->currentVersion());
    map.insert(QStringLiteral("root"), m_root->serialize());
    serializer->save(map, device);
    emit documentSerialized();
}

void Document::deserialize(std::shared_ptr<serializer::ISerializer> serializer, QIODevice *device)
{
    const QVariantMap map = serializer->load(device);
    const QString className = QString::fromLatin1(metaObject()->className());
    const QString storedType = map.value(QStringLiteral("type")).toString();
    // Data without a type reads as an empty name and is refused here, before the undo stack or the
    // tree is touched.
    if (storedType != className)
        throw error::exception(QCoreApplication::translate("Files",
            "Document loading failed due to type mismatch, loading '%1' with data from '%2'")
                                   .arg(className, storedType)
                                   .toStdString());

    // Kept in a local so that the macro is ended exactly when it was begun, even if recording is
    // switched meanwhile.
    const bool grouped = isUndoEnabled();
    if (grouped)
        m_undoStack->beginMacro(QStringLiteral("Document loading"));
    try {
        const QVariantMap rootMap = map.value(QStringLiteral("root")).toMap();
        const DataStorePtr newRoot
            = construct(QString::fromLatin1(m_root->metaObject()->className()));
        // The new tree is filled before it is installed, so an error while reading it never shows
        // a half-loaded root.
        newRoot->deserialize(rootMap, false);
        setRoot(newRoot);
    } catch (...) {
        // A macro left open would block undo and redo and swallow later commands.
        if (grouped)
            m_undoStack->endMacro();
        throw;
    }
    if (grouped)
        m_undoStack->endMacro();
    emit documentDeserialized();
}

DataStorePtr Document::construct(const QString &className)
{
    // Stores are known to the meta system by pointer type: the class name "A::B" is looked up as
    // "A::B*".
    const QByteArray pointerType = className.toLatin1() + '*';
    const int id = QMetaType::type(pointerType.constData());
    if (id == QMetaType::UnknownType)
        throw error::exception(
            QCoreApplication::translate("Files", "%1 is unknown to the meta system.")
                .arg(QString::fromLatin1(pointerType))
                .toStdString(),
            true);
    return construct(id);
}

DataStorePtr Document::construct(int metaTypeId)
{
    const QMetaObject *meta = QMetaType::metaObjectForType(metaTypeId);
    if (!meta)
        throw error::exception(
            QCoreApplication::translate("Files", "Can not retrieve QMetaObject for given type.")
                .toStdString(),
            true);
    // Class names come from files: only data stores may be built from them.
    if (!meta->inherits(&DataStore::staticMetaObject))
        throw error::exception(
            QCoreApplication::translate("Files", "Object construction failed.").toStdString(),
            true);
    // Needs an invokable constructor taking just the document. Qt matches the argument type by its
    // text, hence the fully qualified name; without a match the result is null.
    QObject *object = meta->newInstance(Q_ARG(toolbox::qt::model::Document *, this));
    auto *store = qobject_cast<DataStore *>(object);
    if (!store) {
        delete object;
        throw error::exception(
            QCoreApplication::translate("Files", "Object construction failed.").toStdString(),
            true);
    }
    const DataStorePtr shared(store);
    registerStore(shared);
    return shared;
}

void Document::reset(bool recreate)
{
    // Recreating swaps in a new root object, so pointers to the old one no longer lead to the
    // current tree; the other way keeps the root object and resets it in place.
    if (recreate) {
        setRoot(construct(QString::fromLatin1(m_root->metaObject()->className())));
        return;
    }
    if (m_undoStack)
        m_undoStack->beginMacro(QStringLiteral("Reset"));
    m_root->resetToDefault();
    if (m_undoStack)
        m_undoStack->endMacro();
}

void Document::validate()
{
    if (m_validators.isEmpty())
        return;
    // The set holds each store once, however many parents share it, and keeps it alive while the
    // validators run. Its order follows addresses, not the tree, so a validator can not count on
    // parents coming first.
    std::set<DataStorePtr> stores;
    m_root->enumerateSubmodels(stores, true);
    for (const DataStorePtr &store : stores) {
        for (const auto &validator : std::as_const(m_validators))
            validator->supervise(store);
    }
}

void Document::registerStore(const DataStorePtr &store)
{
    if (!m_registry->add(store))
        return;
    // A store registered in a second document leaves only the first one's registry; the
    // second keeps an expired entry, which counts as absent.
    if (!store->m_registry)
        store->m_registry = m_registry;
    // Comes last, so an override already finds the store in the registry.
    store->registered();
}

DataStorePtr Document::smartPtrFor(const DataStore *store) const { return m_registry->find(store); }

Document *Document::cloneAsRawPtr(UndoStackPtr undoStack) const
{
    const QMetaObject *meta = metaObject();
    // A derived class may offer a constructor taking only the undo stack; it is tried first, and
    // the three-argument form is used when newInstance finds no such constructor.
    QObject *object = meta->newInstance(Q_ARG(toolbox::qt::model::UndoStackPtr, undoStack));
    if (!object)
        object = meta->newInstance(Q_ARG(toolbox::qt::model::VersionHandlerPtr, m_versionHandler),
            Q_ARG(const toolbox::qt::model::Document::validators_list_t &, m_validators),
            Q_ARG(toolbox::qt::model::UndoStackPtr, undoStack));
    auto *document = qobject_cast<Document *>(object);
    if (!document) {
        delete object;
        throw error::exception("Document construction failed.", true);
    }
    document->m_root = cloneStore(document, *m_root);
    return document;
}

namespace detached {

// Made without an undo stack, so changes to stores in this document are not recorded and
// beginUndoGrouping throws.
record::record()
    : document(std::make_shared<vh>(), {})
{ }

record &instance()
{
    // Built on the first call, which the language makes thread-safe; the mutex inside guards later
    // use, not this construction.
    static record theRecord;
    return theRecord;
}

} // namespace detached

} // namespace toolbox::qt::model
