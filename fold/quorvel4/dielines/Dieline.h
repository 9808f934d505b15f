#pragma once

#include "fold/quorvel4/dielines/Rect.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dielines {

struct Crease;
struct Panel;

// Engine V4's flat foldable dieline: panels, the creases hinging them, the base panel and the
// base placement of the folded model. Panels keep a raw pointer to it, so it never moves: hold it
// through std::shared_ptr. Filled by one generation, normalised once, then only read (any thread).
struct Dieline
{
    std::vector<std::shared_ptr<Panel>> panels; // making order
    std::vector<std::shared_ptr<Crease>> creases; // making order, linked or not
    std::shared_ptr<Panel> basePanel; // set by the anchors
    glm::mat4 placement { 1.0f }; // column-major, identity at creation
    Rect canvas; // texture coordinates are taken relative to it

    Dieline() = default;
    explicit Dieline(const Rect &canvasRect)
        : canvas(canvasRect)
    { }
    Dieline(const Dieline &) = delete;
    Dieline &operator=(const Dieline &) = delete;

    // Orientation fix of every panel, in making order.
    void fixOrientation();
    // basePanel when set, else the first panel; empty without panels.
    std::shared_ptr<Panel> rootPanel() const;

    // Authoring helpers; the generation does not use them.
    std::vector<std::shared_ptr<Crease>> creasesNamed(const std::string &name) const;
    // Adds (start, fromAngle) and (start + length, toAngle) to every crease of that name;
    // returns start, or 0 when no crease has the name.
    float animateNamed(
        const std::string &name, float start, float length, float fromAngle, float toAngle);
    // Folds the named creases one after another to 90 degrees, each taking step; returns the
    // final time.
    float animateInSequence(const std::vector<std::string> &names, float step);
};

// A panel with no loops or creases, appended to the dieline's panels.
std::shared_ptr<Panel> makePanel(Dieline *dieline, const std::string &name);
// A crease with angle 0, no panels and no animation, appended to the dieline's creases.
std::shared_ptr<Crease> makeCrease(
    Dieline *dieline, const glm::vec2 &p0, const glm::vec2 &p1, const std::string &name);

// The list's own shared pointer to the object, or empty when the list does not hold it.
template <class T>
std::shared_ptr<T> findByIdentity(const std::vector<std::shared_ptr<T>> &list, const T *object)
{
    for (const auto &item : list) {
        if (item.get() == object)
            return item;
    }
    return {};
}

} // namespace dielines
