#pragma once

#include <QSharedPointer>

#include <functional>
#include <memory>

class QObject;
class QUndoStack;

namespace app::model {
class QuorvelDocument;
} // namespace app::model

// What the user does to the elements of the open document as a whole: cloning one beside
// itself and fitting the document camera to all of them. Held by the application controller;
// the document and its undo stack are asked for on each use. GUI thread.
class ElementOperations
{
public:
    ElementOperations(std::function<std::shared_ptr<app::model::QuorvelDocument>()> document,
        std::function<QSharedPointer<QUndoStack>()> undoStack);

    // Adds a copy of an element of the document right after it, named "<name> clone #<n>" and
    // moved beside it, as one undo step. Null for anything that is not in the element list, and
    // when no such name is free (logged).
    QObject *clone(QObject *element) const;
    // Moves the document camera's centre and distance so that every visible element is in
    // view; yaw and pitch stay. `aspect`: the preview's width over its height.
    void zoomCameraToScene(float aspect) const;

private:
    std::function<std::shared_ptr<app::model::QuorvelDocument>()> m_document;
    std::function<QSharedPointer<QUndoStack>()> m_undoStack;
};
