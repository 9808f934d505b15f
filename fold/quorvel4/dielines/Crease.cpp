/*
 * Keeps a crease's keyframes in time order as they are added, and finds its panels by locking the
 * weak links on every query, so an expired panel reads as empty.
 */
#include "fold/quorvel4/dielines/Crease.h"

#include "fold/quorvel4/dielines/Animation.h"

namespace dielines {

void Crease::addKeyframe(float time, float keyAngle)
{
    if (!animation)
        animation = std::make_shared<Animation>();
    auto &keys = animation->keyframes;
    auto at = keys.begin();
    // An equal time goes before the existing keyframe.
    while (at != keys.end() && at->time < time)
        ++at;
    keys.insert(at, Keyframe { time, keyAngle });
}

std::shared_ptr<Panel> Crease::otherPanel(const std::shared_ptr<Panel> &panel) const
{
    const std::shared_ptr<Panel> a = panelA.lock();
    const std::shared_ptr<Panel> b = panelB.lock();
    // An empty argument matches an unset or expired panelA first, and so yields panelB.
    if (panel == a)
        return b;
    if (panel == b)
        return a;
    return {};
}

bool Crease::isPanelA(const std::shared_ptr<Panel> &panel) const
{
    if (const std::shared_ptr<Panel> a = panelA.lock())
        return panel == a;
    return !panel;
}

} // namespace dielines
