/*
 * Keeps the four points of a segment as child stores under the keys v0 to v3. Both constructors
 * register the keys through registerPoint, and the setters share setPoint, which replaces the held
 * store only when given a different one.
 */
#include "app/model/CurveSegment2d.h"

#include "toolbox/qt/model/Document.h"

namespace app::model {

using toolbox::qt::model::variantFromStore;

CurveSegment2d::CurveSegment2d(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    // The point is created inside the loop, so each key gets its own; one shared store would make
    // all four move together.
    for (const char *key : { "v0", "v1", "v2", "v3" })
        registerPoint(key, toolbox::qt::model::create<Vector2>(doc));
}

CurveSegment2d::CurveSegment2d(toolbox::qt::model::Document *doc, const QPointF &v0,
    const QPointF &v1, const QPointF &v2, const QPointF &v3)
    : DataStore(doc)
{
    registerPoint("v0", makeVector2(doc, v0.x(), v0.y()));
    registerPoint("v1", makeVector2(doc, v1.x(), v1.y()));
    registerPoint("v2", makeVector2(doc, v2.x(), v2.y()));
    registerPoint("v3", makeVector2(doc, v3.x(), v3.y()));
}

CurveSegment2d::~CurveSegment2d() = default;

void CurveSegment2d::set_v0(const Vector2Ptr &point) { setPoint("v0", point); }

void CurveSegment2d::set_v1(const Vector2Ptr &point) { setPoint("v1", point); }

void CurveSegment2d::set_v2(const Vector2Ptr &point) { setPoint("v2", point); }

void CurveSegment2d::set_v3(const Vector2Ptr &point) { setPoint("v3", point); }

void CurveSegment2d::registerPoint(const char *key, const Vector2Ptr &point)
{
    registerDataProperty(key, variantFromStore(point), boundNone(), boundNone(), Submodel);
}

// Compares pointers, not coordinates: another store at the same position is still assigned.
void CurveSegment2d::setPoint(const char *key, const Vector2Ptr &point)
{
    // A sub-model assignment always counts as a change, even of the same store: skip it so
    // that no empty undo step is recorded.
    const QString name = QString::fromLatin1(key);
    if (toolbox::qt::model::storeFromVariant(get_dataProperty(name)) == point)
        return;
    set_dataProperty(name, variantFromStore(point));
}

} // namespace app::model
