#pragma once

#include "app/model/Vector2.h"

#include <QPointF>

namespace app::model {

// One cubic Bezier segment of a dieline curve as a store: start point `v0`, control points
// `v1` and `v2`, end point `v3`, each a Vector2 in points. GUI thread (the document's).
class CurveSegment2d : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(app::model::Vector2 *v0 READ get_v0Raw NOTIFY v0Changed)
    Q_PROPERTY(app::model::Vector2 *v1 READ get_v1Raw NOTIFY v1Changed)
    Q_PROPERTY(app::model::Vector2 *v2 READ get_v2Raw NOTIFY v2Changed)
    Q_PROPERTY(app::model::Vector2 *v3 READ get_v3Raw NOTIFY v3Changed)

public:
    Q_INVOKABLE explicit CurveSegment2d(toolbox::qt::model::Document *doc);
    // A segment from `v0` through the controls `v1` and `v2` to `v3`, in points: the points
    // are made with it (makeVector2), so nothing is announced or recorded for them.
    CurveSegment2d(toolbox::qt::model::Document *doc, const QPointF &v0, const QPointF &v1,
        const QPointF &v2, const QPointF &v3);
    ~CurveSegment2d() override;

    // Null when the property holds nothing or a store of another class.
    Vector2Ptr get_v0() const { return submodel<Vector2>("v0"); }
    Vector2Ptr get_v1() const { return submodel<Vector2>("v1"); }
    Vector2Ptr get_v2() const { return submodel<Vector2>("v2"); }
    Vector2Ptr get_v3() const { return submodel<Vector2>("v3"); }

    // Each stores `point` unless the property already holds that very store.
    void set_v0(const Vector2Ptr &point);
    void set_v1(const Vector2Ptr &point);
    void set_v2(const Vector2Ptr &point);
    void set_v3(const Vector2Ptr &point);

    Vector2 *get_v0Raw() const { return get_v0().get(); }
    Vector2 *get_v1Raw() const { return get_v1().get(); }
    Vector2 *get_v2Raw() const { return get_v2().get(); }
    Vector2 *get_v3Raw() const { return get_v3().get(); }

signals:
    void v0Changed();
    void v1Changed();
    void v2Changed();
    void v3Changed();

private:
    void registerPoint(const char *key, const Vector2Ptr &point);
    void setPoint(const char *key, const Vector2Ptr &point);
};

using CurveSegment2dPtr = std::shared_ptr<CurveSegment2d>;
using CurveSegment2dConstPtr = std::shared_ptr<const CurveSegment2d>;

} // namespace app::model
