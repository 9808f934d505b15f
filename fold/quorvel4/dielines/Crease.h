#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace dielines {

struct Animation;
struct Panel;

// A straight hinge between two panels of the flat dieline, with its fold keyframes. Creases only
// observe their panels; the dieline owns both. Built during one generation, then only read.
struct Crease
{
    glm::vec2 p0 { 0.0f }; // ends; after the orientation fix along panelA's loop
    glm::vec2 p1 { 0.0f };
    float angle = 0.0f; // degrees, used only without animation
    std::string name; // from the drawing
    std::weak_ptr<Panel> panelA; // the first panel that linked the crease
    std::weak_ptr<Panel> panelB; // the second one
    std::shared_ptr<Animation> animation; // empty until the first keyframe

    // Inserts a keyframe before the first one whose time is not below t, making the animation
    // on first use.
    void addKeyframe(float time, float angle);
    // The panel across the crease from the given one; empty when the given panel is neither.
    std::shared_ptr<Panel> otherPanel(const std::shared_ptr<Panel> &panel) const;
    // Whether the given panel is panelA (an expired panelA matches only an empty panel).
    bool isPanelA(const std::shared_ptr<Panel> &panel) const;
};

} // namespace dielines
