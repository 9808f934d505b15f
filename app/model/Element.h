#pragma once

#include "app/model/sMatrix4x4.h"
#include "toolbox/qt/model/DataStore.h"

namespace app::model {

// The common part of everything placed in the scene: a display name, visibility and the
// placement transform. GUI thread (the document's).
class Element : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(QString name READ get_name WRITE set_name NOTIFY nameChanged)
    Q_PROPERTY(bool visible READ get_visible WRITE set_visible NOTIFY visibleChanged)
    Q_PROPERTY(app::model::sMatrix4x4 transform READ get_transform WRITE set_transform NOTIFY
            transformChanged)

public:
    Q_INVOKABLE explicit Element(toolbox::qt::model::Document *doc);
    ~Element() override;

    QString get_name() const;
    void set_name(const QString &name);
    bool get_visible() const;
    void set_visible(bool visible);
    sMatrix4x4 get_transform() const;
    void set_transform(const sMatrix4x4 &transform);

    // The gizmo switches to Merge while the user drags the element, so that one drag becomes
    // one undo step, and back to Separate when the drag ends.
    void setTransformUndoBehaviour(toolbox::qt::model::DataStore::eUndoBehaviour behaviour);

signals:
    void nameChanged();
    void visibleChanged();
    void transformChanged();
};

using ElementPtr = std::shared_ptr<Element>;
using ElementConstPtr = std::shared_ptr<const Element>;

} // namespace app::model
