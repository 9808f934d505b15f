#include "app/model/CurveSegment2d.h"

#include "toolbox/qt/model/Document.h"

namespace app::model {

using toolbox::qt::model::variantFromStore;

CurveSegment2d::CurveSegment2d(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    for (const char *key : { "v0", "v1", "v2", "v3" }) {
        registerDataProperty(key, variantFromStore(toolbox::qt::model::create<Vector2>(doc)),
            boundNone(), boundNone(), Submodel);
    }
}

CurveSegment2d::~CurveSegment2d() = default;

void CurveSegment2d::set_v0(const Vector2Ptr &point) { setPoint("v0", point); }

void CurveSegment2d::set_v1(const Vector2Ptr &point) { setPoint("v1", point); }

void CurveSegment2d::set_v2(const Vector2Ptr &point) { setPoint("v2", point); }

void CurveSegment2d::set_v3(const Vector2Ptr &point) { setPoint("v3", point); }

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
