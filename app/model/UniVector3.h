#pragma once

#include "toolbox/paper/paper.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/model/DataStore.h"

#include <limits>

namespace app::model {

// A length coordinate's default and bounds (NaN bound: none) in one unit.
struct value_t
{
    double value = 0.0;
    double minimum = std::numeric_limits<double>::quiet_NaN();
    double maximum = std::numeric_limits<double>::quiet_NaN();
    int unit = toolbox::physical::units::Centimeters;
};

// Three paper lengths with units as a store: the camera centre.
class UniVector3 : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::paper::universal_t x READ x NOTIFY xChanged)
    Q_PROPERTY(toolbox::paper::universal_t y READ y NOTIFY yChanged)
    Q_PROPERTY(toolbox::paper::universal_t z READ z NOTIFY zChanged)

public:
    Q_INVOKABLE explicit UniVector3(toolbox::qt::model::Document *doc, app::model::value_t x = {},
        app::model::value_t y = {}, app::model::value_t z = {});
    ~UniVector3() override;

    toolbox::paper::universal_t x() const;
    toolbox::paper::universal_t y() const;
    toolbox::paper::universal_t z() const;

    // x, y, z in centimetres; NaN for a coordinate that holds no length.
    void toCentimeters(float &x, float &y, float &z) const;

signals:
    void xChanged();
    void yChanged();
    void zChanged();

private:
    void registerLength(const char *key, const value_t &v);
};

using UniVector3Ptr = std::shared_ptr<UniVector3>;
using UniVector3ConstPtr = std::shared_ptr<const UniVector3>;

} // namespace app::model
