#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace dielines {

struct Crease;

// One closed boundary of a panel: the outer one or a hole. Owned by its panel.
struct Loop
{
    std::vector<glm::vec2> points; // closed when finished: the last point repeats the first
    // Creases walked by this loop whose panelA is this loop's panel; reversing the loop swaps
    // exactly their ends.
    std::vector<std::shared_ptr<Crease>> creases;

    // Reverses the walk and the direction of the creases listed here.
    void reverse();
};

// Shoelace sum of consecutive point pairs, in double: twice the signed area of a closed loop,
// positive counter-clockwise; 0 for fewer than two points.
double doubleArea(const std::vector<glm::vec2> &points);

} // namespace dielines
