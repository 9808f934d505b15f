#pragma once

#include "fold/quorvel4/dielines/Rect.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dielines {

struct Crease;
struct Dieline;
struct Loop;

// One flat piece of board between creases: an outer loop and its holes, in dieline-plane float
// coordinates. Owned by its dieline. Built during one generation, then only read.
struct Panel
{
    Dieline *dieline = nullptr; // owner
    std::string name;
    std::vector<std::shared_ptr<Loop>> loops; // outer boundary first, then holes
    std::vector<std::shared_ptr<Crease>> creases; // bordering creases, longest first once fixed
    Rect bounds; // of every loop point and crease end added

    // Starts a new loop at the point.
    void beginLoop(const glm::vec2 &point);
    // Continues the last loop with the point.
    void addPoint(const glm::vec2 &point);
    // Continues the last loop along the crease and links the crease to this panel. Returns 0 on
    // success; 1 panel not in its dieline, 2 crease already borders this panel, 3 crease already
    // has two panels, 4 neither crease end meets the loop. A failed call changes nothing.
    int addCreaseEdge(const std::shared_ptr<Crease> &crease);
    // Outer loop counter-clockwise, holes clockwise; creases sorted longest first.
    void fixOrientation();
    Rect getBounds() const;
};

} // namespace dielines
