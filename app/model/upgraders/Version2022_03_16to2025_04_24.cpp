#include "app/model/upgraders/Version2022_03_16to2025_04_24.h"

#include "app/model/sMatrix4x4.h"
#include "app/renderer/math/transformFromEuler.h"
#include "toolbox/error/exception.h"
#include "toolbox/paper/paper.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>

namespace app::model {
namespace {

using toolbox::physical::units::Centimeters;

// A stored length in centimetres; a coordinate that holds no length counts as 0, so a damaged
// translation never puts a NaN into the matrix.
float centimetres(const QVariant &value)
{
    toolbox::paper::universal_t length;
    try {
        length = toolbox::paper::qvariantToUniversal(value);
    } catch (const toolbox::error::exception &) {
        return 0.0f;
    }
    const float result = float(length.valueIn(Centimeters));
    return std::isfinite(result) ? result : 0.0f;
}

float degrees(const QVariant &value)
{
    bool ok = false;
    const float result = value.toFloat(&ok);
    return ok && std::isfinite(result) ? result : 0.0f;
}

} // namespace

void Version2022_03_16to2025_04_24::upgradeElement(QVariantMap &element) const
{
    const QVariantMap translation = element.value(QStringLiteral("translation")).toMap();
    const QVariantMap rotation = element.value(QStringLiteral("rotation")).toMap();
    const glm::vec3 position(centimetres(translation.value(QStringLiteral("x"))),
        centimetres(translation.value(QStringLiteral("y"))),
        centimetres(translation.value(QStringLiteral("z"))));
    const glm::vec3 angles(degrees(rotation.value(QStringLiteral("x"))),
        degrees(rotation.value(QStringLiteral("y"))), degrees(rotation.value(QStringLiteral("z"))));

    const glm::mat4 transform = app::renderer::math::transformFromEuler(position, angles);
    sMatrix4x4 matrix;
    static_assert(sizeof matrix == sizeof transform, "sMatrix4x4 mirrors glm::mat4");
    std::memcpy(matrix.m, glm::value_ptr(transform), sizeof matrix.m);
    element.insert(QStringLiteral("transform"), QVariant::fromValue(matrix));

    // The element no longer reads these; they stay, as they were or as invalid values.
    element.insert(QStringLiteral("translation"), element.value(QStringLiteral("translation")));
    element.insert(QStringLiteral("rotation"), element.value(QStringLiteral("rotation")));
}

} // namespace app::model
