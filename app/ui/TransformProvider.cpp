#include "app/ui/TransformProvider.h"

#include "app/renderer/math/transforms.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/ui/DataProviderQObj.h"

#include <QQmlEngine>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>

namespace app::ui {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

glm::mat4 toGlm(const app::model::sMatrix4x4 &matrix)
{
    glm::mat4 result;
    std::memcpy(&result[0][0], matrix.m, sizeof matrix.m);
    return result;
}

} // namespace

TransformProvider::TransformProvider(toolbox::qt::model::DataStore *store, const QString &property)
    : m_store(store)
    , m_property(property)
{
    const char *names[] = { "uniX", "uniY", "uniZ" };
    for (int axis = 0; axis < 3; ++axis) {
        auto *provider
            = new toolbox::qt::ui::DataProviderQObj(this, QString::fromLatin1(names[axis]));
        provider->setParent(this);
        provider->setupTransformer();
        // QML reads them through a CONSTANT property; the parent keeps them.
        QQmlEngine::setObjectOwnership(provider, QQmlEngine::CppOwnership);
        m_providers[axis] = provider;
    }
    if (!store)
        return;
    load();
    auto *listener = new toolbox::qt::model::PathListener(store->asSmartPtr(), property);
    listener->setParent(this);
    connect(listener, &toolbox::qt::model::PathListener::changed, this, &TransformProvider::load);
}

void TransformProvider::load()
{
    if (!m_store)
        return;
    m_matrix = m_store->get_dataProperty(m_property).value<app::model::sMatrix4x4>();
    const glm::mat4 matrix = toGlm(m_matrix);
    for (int axis = 0; axis < 3; ++axis)
        m_offset[axis] = matrix[3][axis];
    const glm::vec3 euler = app::renderer::math::eulerFromMatrix(matrix);
    for (int axis = 0; axis < 3; ++axis)
        m_angles[axis] = euler[axis] * kDegreesPerRadian;
    emit transformChanged();
}

toolbox::paper::universal_t TransformProvider::offset(int axis) const
{
    return toolbox::paper::universal_t(m_offset[axis], toolbox::physical::units::Centimeters);
}

void TransformProvider::setOffset(int axis, const toolbox::paper::universal_t &value)
{
    const long double centimetres = value.valueIn(toolbox::physical::units::Centimeters);
    if (std::isnan(static_cast<double>(centimetres)))
        return;
    app::model::sMatrix4x4 matrix = m_matrix;
    m_offset[axis] = static_cast<float>(centimetres);
    for (int i = 0; i < 3; ++i)
        matrix.m[12 + i] = m_offset[i];
    store(matrix);
}

void TransformProvider::setAngle(int axis, float degrees)
{
    m_angles[axis] = degrees;
    const glm::vec3 radians(m_angles[0] * kRadiansPerDegree, m_angles[1] * kRadiansPerDegree,
        m_angles[2] * kRadiansPerDegree);
    glm::mat4 rotation = glm::mat4_cast(app::renderer::math::quatFromEuler(radians));
    rotation[3] = glm::vec4(m_offset[0], m_offset[1], m_offset[2], 1.0f);
    app::model::sMatrix4x4 matrix;
    std::memcpy(matrix.m, &rotation[0][0], sizeof matrix.m);
    store(matrix);
}

void TransformProvider::store(const app::model::sMatrix4x4 &matrix)
{
    if (m_store)
        m_store->set_dataProperty(m_property, QVariant::fromValue(matrix));
}

} // namespace app::ui
