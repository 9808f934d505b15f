#pragma once

#include <QList>
#include <QObject>

#include <memory>

namespace app::model {
class QuorvelElement;
} // namespace app::model

namespace app::ui {

// The named creases of an element's dieline for QML, one CreaseProvider per name in name
// order; unnamed creases are left out. The list is rebuilt whenever the folds or a crease name
// change. Without an element the list is empty. Made by the application controller for QML,
// which owns it; the items are its children, deleted a turn of the event loop after a rebuild
// so bound delegates stay valid until then. GUI thread.
class CreaseListProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject *> items READ items NOTIFY itemsChanged)

public:
    explicit CreaseListProvider(std::shared_ptr<app::model::QuorvelElement> element);

    QList<QObject *> items() const { return m_items; }

signals:
    void itemsChanged();

private:
    void rebuild();

    std::shared_ptr<app::model::QuorvelElement> m_element;
    QList<QObject *> m_items;
};

} // namespace app::ui
