#include "app/ui/CreaseListProvider.h"

#include "app/model/Curve2d.h"
#include "app/model/DieDrawing.h"
#include "app/model/Layer2d.h"
#include "app/model/QuorvelElement.h"
#include "app/ui/CreaseProvider.h"
#include "toolbox/qt/model/MultiListener.h"

#include <map>

namespace app::ui {

CreaseListProvider::CreaseListProvider(std::shared_ptr<app::model::QuorvelElement> element)
    : m_element(std::move(element))
{
    if (!m_element)
        return;
    rebuild();
    auto *listener = new toolbox::qt::model::MultiListener(m_element,
        { QStringLiteral("dieline.folds"), QStringLiteral("dieline.folds.items[*].name") }, false);
    listener->setParent(this);
    connect(listener, &toolbox::qt::model::MultiListener::changed, this, [this] {
        rebuild();
        emit itemsChanged();
    });
}

void CreaseListProvider::rebuild()
{
    for (QObject *item : qAsConst(m_items))
        item->deleteLater();
    m_items.clear();

    // QString's operator< orders by UTF-16 code units.
    std::map<QString, QList<std::shared_ptr<app::model::Curve2d>>> groups;
    const auto dieline = m_element->dieline();
    const auto folds = dieline ? dieline->folds() : nullptr;
    if (folds) {
        for (const std::shared_ptr<app::model::Curve2d> &crease : folds->curves()) {
            const QString name = crease->name();
            if (!name.isEmpty())
                groups[name] << crease;
        }
    }
    for (const auto &group : groups) {
        auto *item = new CreaseProvider(group.second);
        item->setParent(this);
        m_items << item;
    }
    emit itemsChanged();
}

} // namespace app::ui
