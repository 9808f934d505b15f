/*
 * Declares a store of three doubles whose values live in the DataStore base, not in members: the
 * constructor registers them under "x", "y" and "z", and the accessors reach them by key.
 */
#pragma once

#include "app/model/Vector2.h"

namespace app::model {

// Three plain numbers as a store: the camera's yaw, pitch and roll.
class Vector3 : public CoordinateStore
{
    Q_OBJECT
    Q_PROPERTY(double x READ x WRITE set_x NOTIFY xChanged)
    Q_PROPERTY(double y READ y WRITE set_y NOTIFY yChanged)
    Q_PROPERTY(double z READ z WRITE set_z NOTIFY zChanged)

public:
    // A default triplet is 0 with NaN bounds, so a vector made from the document alone starts at
    // (0, 0, 0), unbounded.
    Q_INVOKABLE explicit Vector3(toolbox::qt::model::Document *doc, app::model::triplet_t x = {},
        app::model::triplet_t y = {}, app::model::triplet_t z = {});
    ~Vector3() override;

    double x() const { return getDoubleProperty(QStringLiteral("x")); }
    double y() const { return getDoubleProperty(QStringLiteral("y")); }
    double z() const { return getDoubleProperty(QStringLiteral("z")); }
    void set_x(double x);
    void set_y(double y);
    void set_z(double z);

signals:
    void xChanged();
    void yChanged();
    void zChanged();
};

using Vector3Ptr = std::shared_ptr<Vector3>;
using Vector3ConstPtr = std::shared_ptr<const Vector3>;

} // namespace app::model
