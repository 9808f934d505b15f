#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <limits>

namespace app::model {

// A coordinate's default and bounds; a NaN bound means none.
struct triplet_t
{
    double value = 0.0;
    double minimum = std::numeric_limits<double>::quiet_NaN();
    double maximum = std::numeric_limits<double>::quiet_NaN();
};

// The base of the vector stores: registers double coordinates with a triplet's bounds.
class CoordinateStore : public toolbox::qt::model::DataStore
{
protected:
    using DataStore::DataStore;
    void registerCoordinate(const char *key, const triplet_t &t);
};

// A 2D point of a dieline (points), as a store: every control point and anchor point.
class Vector2 : public CoordinateStore
{
    Q_OBJECT
    Q_PROPERTY(double x READ x WRITE set_x NOTIFY xChanged)
    Q_PROPERTY(double y READ y WRITE set_y NOTIFY yChanged)

public:
    Q_INVOKABLE explicit Vector2(toolbox::qt::model::Document *doc, app::model::triplet_t x = {},
        app::model::triplet_t y = {});
    ~Vector2() override;

    double x() const { return getDoubleProperty(QStringLiteral("x")); }
    double y() const { return getDoubleProperty(QStringLiteral("y")); }
    void set_x(double x);
    void set_y(double y);

signals:
    void xChanged();
    void yChanged();

private:
    friend std::shared_ptr<Vector2> makeVector2(
        toolbox::qt::model::Document *doc, double x, double y);
};

using Vector2Ptr = std::shared_ptr<Vector2>;
using Vector2ConstPtr = std::shared_ptr<const Vector2>;

// A point made in `doc` at (x, y), unbounded: its first coordinates, not a change, so nothing
// is announced or recorded for them.
Vector2Ptr makeVector2(toolbox::qt::model::Document *doc, double x, double y);

} // namespace app::model
