#pragma once

#include <QMetaType>

#include <glm/glm.hpp>

// The glm values that travel in a QVariant as uniform values.
Q_DECLARE_METATYPE(glm::vec2)
Q_DECLARE_METATYPE(glm::vec3)
Q_DECLARE_METATYPE(glm::vec4)
Q_DECLARE_METATYPE(glm::mat4x4)
