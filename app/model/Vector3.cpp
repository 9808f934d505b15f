/*
 * Registers three coordinates through the base's registerCoordinate(). The setters here and the
 * getters in the header use the same literal keys, so a key must change everywhere at once.
 */
#include "app/model/Vector3.h"

namespace app::model {

Vector3::Vector3(toolbox::qt::model::Document *doc, app::model::triplet_t x,
    app::model::triplet_t y, app::model::triplet_t z)
    : CoordinateStore(doc)
{
    registerCoordinate("x", x);
    registerCoordinate("y", y);
    registerCoordinate("z", z);
}

Vector3::~Vector3() = default;

void Vector3::set_x(double x) { set_dataProperty(QStringLiteral("x"), x); }

void Vector3::set_y(double y) { set_dataProperty(QStringLiteral("y"), y); }

void Vector3::set_z(double z) { set_dataProperty(QStringLiteral("z"), z); }

} // namespace app::model
