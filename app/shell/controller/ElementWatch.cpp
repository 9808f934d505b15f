/*
 * Keeps one record per listed element and rebuilds all of them whenever the list changes.
 * `reset()` ties the list listener to the current document's root, so it has to run after the
 * document is replaced; `update()` alone would leave the listener on the old root. Dieline changes
 * raise a record's pending flag, and the next finished status lowers it, emitting `foldFailed` if
 * that status is an error.
 */
#include "app/shell/controller/ElementWatch.h"

#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QVariant>

ElementWatch::ElementWatch(std::function<std::shared_ptr<app::model::QuorvelDocument>()> document)
    : m_document(std::move(document))
{ }

ElementWatch::~ElementWatch() { clear(); }

void ElementWatch::reset()
{
    clearHandlers();
    m_listener.reset();
    const std::shared_ptr<app::model::QuorvelDocument> project = m_document();
    if (project->root()) {
        m_listener.reset(new toolbox::qt::model::PathListener(
            project->root(), QStringLiteral("elementsList.items")));
        connect(m_listener.data(), &toolbox::qt::model::PathListener::changed, this,
            &ElementWatch::update);
    }
    // Runs without a root too: the records are then left empty and `elementsUpdated` is still
    // emitted.
    update();
}

void ElementWatch::clear()
{
    // The list's listener goes before the elements it watches.
    m_listener.reset();
    clearHandlers();
}

void ElementWatch::clearHandlers()
{
    // Erasing the map entries alone would not end the watch: the connected lambdas hold the
    // records by shared pointer and would keep firing while the element lives.
    for (auto &entry : m_handlers) {
        QObject::disconnect(entry.second.second->dieline);
        QObject::disconnect(entry.second.second->status);
        entry.second.second->dielineEdits.reset();
    }
    m_handlers.clear();
}

void ElementWatch::update()
{
    clearHandlers();
    const app::model::ModelPtr model = m_document()->model();
    const toolbox::qt::model::SubmodelsList *list = model ? model->elementsList() : nullptr;
    for (int i = 0; list && i < list->count(); ++i) {
        const auto element = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i));
        if (!element)
            continue;
        auto handlers = std::make_shared<ElementHandlers>();
        // A replaced dieline, or an edit inside it (a crease angle, a moved anchor).
        handlers->dieline = connect(element.get(), &app::model::QuorvelElement::dielineChanged,
            this, [handlers] { handlers->pending = true; });
        handlers->dielineEdits = std::make_unique<toolbox::qt::model::PathListener>(
            element, QStringLiteral("dieline.*"));
        // A plain pointer, because the record owns the listener and the listener owns this
        // callback; a shared pointer here would be a cycle that keeps the record alive.
        ElementHandlers *record = handlers.get();
        handlers->dielineEdits->onChanged = [record] { record->pending = true; };
        app::model::QuorvelElement *raw = element.get();
        handlers->status = connect(element.get(), &app::model::QuorvelElement::statusChanged, this,
            [this, raw, handlers] { onStatusChanged(raw, *handlers); });
        // Each rebuild starts as pending, so a first finished fold that fails is reported even
        // without a dieline edit.
        handlers->pending = true;
        m_handlers[raw] = { element, std::move(handlers) };
    }
    emit elementsUpdated();
}

std::shared_ptr<app::model::QuorvelElement> ElementWatch::listed(const QObject *element) const
{
    // Another kind of object casts to null, which is never a key, so it is answered like an
    // unlisted element.
    const auto found = m_handlers.find(qobject_cast<const app::model::QuorvelElement *>(element));
    return found == m_handlers.end() ? nullptr : found->second.first;
}

void ElementWatch::onStatusChanged(app::model::QuorvelElement *element, ElementHandlers &handlers)
{
    if (!handlers.pending)
        return;
    const QVariant status = element->property("status");
    if (!status.canConvert<app::model::QuorvelGeometryStatus>())
        return;
    const auto value = status.value<app::model::QuorvelGeometryStatus>();
    // The flag stays up while the fold runs. An edit followed by Processing, Error, Error gives
    // one report: the first Error lowers the flag and the second is ignored.
    if (value == app::model::Processing)
        return;
    handlers.pending = false;
    if (value == app::model::Error)
        emit foldFailed(element);
}
