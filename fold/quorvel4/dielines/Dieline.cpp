/*
 * Gathers the panels and creases of one dieline and writes fold keyframes onto creases picked by
 * name. Panels made here with a dieline are registered in it at once, and Panel::addCreaseEdge
 * depends on that to find its own shared pointer. Both animate helpers select through
 * creasesNamed, so creases sharing a name fold together.
 */
#include "fold/quorvel4/dielines/Dieline.h"

#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Panel.h"

namespace dielines {

void Dieline::fixOrientation()
{
    for (const std::shared_ptr<Panel> &panel : panels)
        panel->fixOrientation();
}

std::shared_ptr<Panel> Dieline::rootPanel() const
{
    if (panels.empty())
        return {};
    return basePanel ? basePanel : panels.front();
}

std::vector<std::shared_ptr<Crease>> Dieline::creasesNamed(const std::string &name) const
{
    std::vector<std::shared_ptr<Crease>> named;
    for (const std::shared_ptr<Crease> &crease : creases) {
        if (crease->name == name)
            named.push_back(crease);
    }
    return named;
}

float Dieline::animateNamed(
    const std::string &name, float start, float length, float fromAngle, float toAngle)
{
    const std::vector<std::shared_ptr<Crease>> named = creasesNamed(name);
    if (named.empty())
        return 0.0f;
    for (const std::shared_ptr<Crease> &crease : named) {
        crease->addKeyframe(start, fromAngle);
        crease->addKeyframe(start + length, toAngle);
    }
    return start;
}

float Dieline::animateInSequence(const std::vector<std::string> &names, float step)
{
    float t = 0.0f;
    for (const std::string &name : names) {
        for (const std::shared_ptr<Crease> &crease : creasesNamed(name)) {
            // Pins the angle the crease already has at t, so it holds still until its turn. With
            // step 2 and names a, b: a gets (0, 0) and (2, 90), b gets (2, 0) and (4, 90), and 4
            // is returned.
            const float from = crease->animation ? crease->animation->angleAt(t) : 0.0f;
            crease->addKeyframe(t, from);
            crease->addKeyframe(t + step, 90.0f);
        }
        // Advances even when no crease has the name, which leaves a pause of one step.
        t += step;
    }
    return t;
}

std::shared_ptr<Panel> makePanel(Dieline *dieline, const std::string &name)
{
    auto panel = std::make_shared<Panel>();
    panel->dieline = dieline;
    panel->name = name;
    if (dieline)
        dieline->panels.push_back(panel);
    return panel;
}

std::shared_ptr<Crease> makeCrease(
    Dieline *dieline, const glm::vec2 &p0, const glm::vec2 &p1, const std::string &name)
{
    auto crease = std::make_shared<Crease>();
    crease->p0 = p0;
    crease->p1 = p1;
    crease->name = name;
    if (dieline)
        dieline->creases.push_back(crease);
    return crease;
}

} // namespace dielines
