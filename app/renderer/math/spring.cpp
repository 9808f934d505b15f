/*
 * Both overloads hand their work to one template, so floats and vectors follow the same formula
 * and the caller keeps `velocity` between steps.
 */
#include "app/renderer/math/spring.h"

#include <algorithm>

namespace app::renderer::math {

namespace {

template <typename T>
T step(const T &current, const T &target, T &velocity, float smoothTime, float deltaTime)
{
    const float omega = 2.0f / std::max(smoothTime, 0.0001f);
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x).
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const T change = current - target;
    // This needs the velocity from before the update below. With smoothTime 0.5, deltaTime 0.5,
    // current 0, target 1 and no velocity, x is 2, temp is -2 and the result about 0.56.
    const T temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    return target + (change + temp) * e;
}

} // namespace

float springStep(float current, float target, float &velocity, float smoothTime, float deltaTime)
{
    return step(current, target, velocity, smoothTime, deltaTime);
}

glm::vec3 springStep(const glm::vec3 &current, const glm::vec3 &target, glm::vec3 &velocity,
    float smoothTime, float deltaTime)
{
    return step(current, target, velocity, smoothTime, deltaTime);
}

} // namespace app::renderer::math
