/*
 * Keeps each vector coordinate as a named data property of the store: the constructor registers
 * "x" and "y", and the setters write by the same keys.
 */
#include "app/model/Vector2.h"

#include "toolbox/qt/model/Document.h"

#include <cmath>

namespace app::model {

void CoordinateStore::registerCoordinate(const char *key, const triplet_t &t)
{
    // A NaN bound becomes boundNone(), so a triplet with minimum 0 and a NaN maximum is bounded
    // below only.
    const auto bound
        = [](double value) { return std::isnan(value) ? boundNone() : QVariant(value); };
    registerDataProperty(key, t.value, bound(t.minimum), bound(t.maximum), Value);
}

Vector2::Vector2(
    toolbox::qt::model::Document *doc, app::model::triplet_t x, app::model::triplet_t y)
    : CoordinateStore(doc)
{
    registerCoordinate("x", x);
    registerCoordinate("y", y);
}

Vector2::~Vector2() = default;

void Vector2::set_x(double x) { set_dataProperty(QStringLiteral("x"), x); }

void Vector2::set_y(double y) { set_dataProperty(QStringLiteral("y"), y); }

Vector2Ptr makeVector2(toolbox::qt::model::Document *doc, double x, double y)
{
    const Vector2Ptr point = toolbox::qt::model::create<Vector2>(doc);
    // The constructor has already registered both keys with default triplets.
    point->initDataProperty(QStringLiteral("x"), x);
    point->initDataProperty(QStringLiteral("y"), y);
    return point;
}

} // namespace app::model
