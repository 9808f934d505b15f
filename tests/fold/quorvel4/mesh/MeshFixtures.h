#pragma once

#include "fold/quorvel4/dielines/Rect.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dielines {
struct Crease;
struct Dieline;
struct Panel;
namespace model3d {
struct Model;
} // namespace model3d
} // namespace dielines

namespace meshtest {

dielines::Rect rect(float x0, float y0, float x1, float y1);

// Adds a panel walking the corners counter-clockwise; side i (corner i to i + 1) follows
// sides[i] when that is a crease, else it is a cut.
std::shared_ptr<dielines::Panel> addPanel(dielines::Dieline &dieline, const std::string &name,
    const std::vector<glm::vec2> &corners,
    const std::vector<std::shared_ptr<dielines::Crease>> &sides = {});

// Two 100 x 50 panels side by side, "left" (the base) and "right", hinged on x = 100 by a
// crease folding from 0 degrees at time 0 to `angle` at time 1.
std::shared_ptr<dielines::Dieline> hingedPair(float angle, const dielines::Rect &canvas);

std::shared_ptr<dielines::model3d::Model> modelOf(const std::shared_ptr<dielines::Dieline> &d);

} // namespace meshtest
