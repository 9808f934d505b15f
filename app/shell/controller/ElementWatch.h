#pragma once

#include <QMetaObject>
#include <QObject>
#include <QSharedPointer>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace toolbox::qt::model {
class PathListener;
} // namespace toolbox::qt::model

// Watches the elements of the open document's list: follows the list as elements come and go,
// and reports an element whose fold failed after a change of its dieline, once per change.
// Keeps the listed elements alive while they are watched. Held by the application controller;
// GUI thread.
class ElementWatch : public QObject
{
    Q_OBJECT

public:
    // The watch of one element: its connections, the listener to edits inside its dieline,
    // and whether its dieline changed since its last finished fold.
    struct ElementHandlers
    {
        QMetaObject::Connection dieline;
        QMetaObject::Connection status;
        std::unique_ptr<toolbox::qt::model::PathListener> dielineEdits;
        bool pending = true;
    };

    // The document is asked for on each use.
    explicit ElementWatch(std::function<std::shared_ptr<app::model::QuorvelDocument>()> document);
    ~ElementWatch() override;

    // Watches the current document's element list anew; for a new or opened document.
    void reset();
    // Watches every element of the list for a failed fold after a dieline change.
    void update();
    // Stops watching the list and its elements.
    void clear();

    // The watched element at that address, or null when it is not in the list.
    std::shared_ptr<app::model::QuorvelElement> listed(const QObject *element) const;

signals:
    // The watched elements were taken from the list again.
    void elementsUpdated();
    // The element whose fold failed.
    void foldFailed(app::model::QuorvelElement *element);

private:
    void clearHandlers();
    void onStatusChanged(app::model::QuorvelElement *element, ElementHandlers &handlers);

    std::function<std::shared_ptr<app::model::QuorvelDocument>()> m_document;
    std::map<const app::model::QuorvelElement *,
        std::pair<std::shared_ptr<app::model::QuorvelElement>, std::shared_ptr<ElementHandlers>>>
        m_handlers;
    QSharedPointer<toolbox::qt::model::PathListener> m_listener;
};
