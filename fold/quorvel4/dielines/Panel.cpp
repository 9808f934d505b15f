#include "fold/quorvel4/dielines/Panel.h"

#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace dielines {

namespace {

// Crease ends closer than this to the loop's end continue the loop.
constexpr float kJoinDistance = 0.0001f;

bool isNear(const glm::vec2 &a, const glm::vec2 &b)
{
    return std::isless(glm::distance(a, b), kJoinDistance);
}

float squaredLength(const Crease &crease)
{
    const float dx = crease.p1.x - crease.p0.x;
    const float dy = crease.p1.y - crease.p0.y;
    return dx * dx + dy * dy;
}

} // namespace

void Panel::beginLoop(const glm::vec2 &point)
{
    auto loop = std::make_shared<Loop>();
    loop->points.push_back(point);
    loops.push_back(std::move(loop));
    bounds.extend(point);
}

void Panel::addPoint(const glm::vec2 &point)
{
    if (loops.empty()) {
        // Nothing to continue: the point starts the first loop instead of being lost.
        beginLoop(point);
        return;
    }
    loops.back()->points.push_back(point);
    bounds.extend(point);
}

int Panel::addCreaseEdge(const std::shared_ptr<Crease> &crease)
{
    const std::shared_ptr<Panel> self
        = dieline ? findByIdentity(dieline->panels, this) : std::shared_ptr<Panel>();
    if (!self)
        return 1;
    if (std::find(creases.begin(), creases.end(), crease) != creases.end())
        return 2;
    if (!crease->panelA.expired() && !crease->panelB.expired())
        return 3;
    if (loops.empty() || loops.back()->points.empty())
        return 4;

    Loop &loop = *loops.back();
    const glm::vec2 end = loop.points.back();
    if (isNear(crease->p0, end))
        loop.points.push_back(crease->p1);
    else if (isNear(crease->p1, end))
        loop.points.push_back(crease->p0); // walked against its stored direction
    else
        return 4;

    if (crease->panelA.expired()) {
        crease->panelA = self;
        loop.creases.push_back(crease);
    } else {
        crease->panelB = self;
    }
    creases.push_back(crease);
    bounds.extend(crease->p0);
    bounds.extend(crease->p1);
    return 0;
}

void Panel::fixOrientation()
{
    for (std::size_t k = 0; k < loops.size(); ++k) {
        Loop &loop = *loops[k];
        const double sum = doubleArea(loop.points);
        // Outer loops counter-clockwise, holes clockwise; a NaN sum counts as non-negative.
        const bool negative = std::isless(sum, 0.0);
        if (k == 0 ? negative : !negative)
            loop.reverse();
    }
    // Stable, so creases of equal length keep their linking order on every run.
    std::stable_sort(creases.begin(), creases.end(),
        [](const std::shared_ptr<Crease> &a, const std::shared_ptr<Crease> &b) {
            return std::isgreater(squaredLength(*a), squaredLength(*b));
        });
}

Rect Panel::getBounds() const { return bounds; }

} // namespace dielines
