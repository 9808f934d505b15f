#include "app/ui/CreaseProvider.h"

#include "app/model/Curve2d.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/PathListener.h"

#include <stdexcept>

namespace app::ui {

CreaseProvider::CreaseProvider(const QList<std::shared_ptr<app::model::Curve2d>> &creases)
    : m_creases(creases)
{
    if (m_creases.isEmpty())
        throw std::runtime_error("CreaseProvider source list must not be empty.");
    auto *listener
        = new toolbox::qt::model::PathListener(m_creases.first(), QStringLiteral("angle"));
    listener->setParent(this);
    connect(
        listener, &toolbox::qt::model::PathListener::changed, this, &CreaseProvider::angleChanged);
}

QString CreaseProvider::name() const { return m_creases.first()->name(); }

float CreaseProvider::angle() const { return static_cast<float>(m_creases.first()->angle()); }

void CreaseProvider::setAngle(float angle)
{
    if (angle == static_cast<float>(m_creases.first()->angle()))
        return;
    toolbox::qt::model::Document *document = m_creases.first()->document();
    // A document without undo records nothing to group.
    std::shared_ptr<toolbox::qt::model::grouper> group;
    if (document && document->isUndoEnabled())
        group = document->guardedUndoGrouping(QString());
    for (const std::shared_ptr<app::model::Curve2d> &crease : m_creases)
        crease->set_angle(angle);
}

} // namespace app::ui
