/*
 * Walks the panels from the root across their creases, making one node for each panel reached and
 * triangulating it when its turn comes. The queue is ordered by crease length, so the tree hangs
 * from long creases where there is a choice among those waiting. On the way, the creases are
 * gathered by the pair of panels they join, whether or not they become hinges of the tree. Once
 * the walk is over, pairs whose creases disagree in angle or animation are reported as
 * inconsistent.
 */
#include "fold/quorvel4/model3d/buildModel3d.h"

#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "fold/quorvel4/model3d/triangulatePanel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <utility>

namespace dielines {

namespace {

constexpr float kTolerance = 0.01f;

// Left squared because only the order of lengths matters.
float squaredLength(const Crease &crease)
{
    const float dx = crease.p1.x - crease.p0.x;
    const float dy = crease.p1.y - crease.p0.y;
    return dx * dx + dy * dy;
}

// Angles 90 and 90.005 count as equal, 90 and 90.02 do not. A NaN on either side compares as no
// difference.
bool differs(float a, float b) { return std::isgreater(std::abs(a - b), kTolerance); }

bool creasesDiffer(const Crease &a, const Crease &b)
{
    if (differs(a.angle, b.angle))
        return true;
    // The negations turn both into booleans, so this compares only whether each has an animation.
    // Past the next check both have one.
    if (!a.animation != !b.animation)
        return true;
    if (!a.animation)
        return false;
    const auto &keysA = a.animation->keyframes;
    const auto &keysB = b.animation->keyframes;
    if (keysA.size() != keysB.size())
        return true;
    // Keyframes are matched by position, which the equal counts above make possible.
    for (std::size_t k = 0; k < keysA.size(); ++k) {
        if (differs(keysA[k].time, keysB[k].time) || differs(keysA[k].angle, keysB[k].angle))
            return true;
    }
    return false;
}

// Stable identities: the making order in the dieline, so that no result depends on where
// objects happen to live in memory. Objects the dieline does not list are numbered after its
// own, in the order they are met.
template <class T> class Identities
{
public:
    explicit Identities(const std::vector<std::shared_ptr<T>> &listed)
    {
        for (const auto &item : listed)
            of(item.get());
    }

    std::size_t of(const T *object)
    {
        // The size is read before the insertion, so new objects get 0, 1, 2 and so on; a known
        // object keeps its number, as emplace() leaves an existing entry alone.
        return m_numbers.emplace(object, m_numbers.size()).first->second;
    }

private:
    std::map<const T *, std::size_t> m_numbers;
};

struct QueuedNode
{
    float creaseLength; // squared
    std::shared_ptr<model3d::Node> node;
};

} // namespace

std::shared_ptr<model3d::Model> buildModel3d(const std::shared_ptr<Dieline> &dieline)
{
    auto model = std::make_shared<model3d::Model>();
    model->dieline = dieline;
    if (!dieline)
        return model;
    const std::shared_ptr<Panel> rootPanel = dieline->rootPanel();
    if (!rootPanel)
        return model;

    Identities<Panel> panelIds(dieline->panels);
    Identities<Crease> creaseIds(dieline->creases);

    model->root = std::make_shared<model3d::Node>();
    model->root->panel = rootPanel;
    model->nodes.push_back(model->root);

    // Longest attaching crease first; among equal lengths the newest node first.
    std::deque<QueuedNode> queue;
    queue.push_back({ 0.0f, model->root });
    std::set<const Panel *> visited;
    // Panel pair (lower identity first) -> creases joining them, by crease identity.
    std::map<std::pair<std::size_t, std::size_t>, std::map<std::size_t, std::shared_ptr<Crease>>>
        pairCreases;

    while (!queue.empty()) {
        // Copied, not referenced: pop_front() destroys the queue entry, and `panel` below refers
        // into this node.
        const std::shared_ptr<model3d::Node> node = queue.front().node;
        queue.pop_front();
        const std::shared_ptr<Panel> &panel = node->panel;
        visited.insert(panel.get());

        triangulatePanel(node->vertices, node->indices, dieline->canvas, panel);

        for (const std::shared_ptr<Crease> &crease : panel->creases) {
            if (!crease)
                continue;
            const std::shared_ptr<Panel> other = crease->otherPanel(panel);
            if (!other)
                continue;

            const std::size_t idP = panelIds.of(panel.get());
            const std::size_t idQ = panelIds.of(other.get());
            // Recorded before the checks below, so creases that close a loop are included. A
            // crease met again from its other panel has the same key, since panels 5 and 2 give
            // (2, 5) either way, and emplace() then adds nothing.
            pairCreases[std::minmax(idP, idQ)].emplace(creaseIds.of(crease.get()), crease);

            // A panel keeps the parent it was first reached from.
            if (visited.count(other.get()) > 0)
                continue;
            // A waiting panel is not in `visited` yet, so both checks are needed to keep to one
            // node per panel.
            const bool queued = std::any_of(queue.begin(), queue.end(),
                [&](const QueuedNode &q) { return q.node->panel == other; });
            if (queued)
                continue;

            auto child = std::make_shared<model3d::Node>();
            child->panel = other;
            child->crease = crease;
            node->children.push_back(child);
            // Nodes are listed as they are discovered, which puts a parent before its children but
            // is not the order of the walk.
            model->nodes.push_back(child);

            const float length = squaredLength(*crease);
            // Finds the first entry that is not strictly longer. With 100, 25, 25 waiting, a new
            // 25 goes in right after the 100, ahead of its equals.
            const auto at = std::partition_point(queue.begin(), queue.end(),
                [length](const QueuedNode &q) { return std::isgreater(q.creaseLength, length); });
            queue.insert(at, { length, child });
        }
    }

    // The map runs in order of panel identities, which keeps the order of the reported groups
    // stable.
    for (const auto &entry : pairCreases) {
        const auto &creases = entry.second;
        if (creases.size() < 2)
            continue;
        // All are held against the crease of lowest identity, not against each other: with 90 as
        // the reference, 90.008 and 89.993 pass although they are 0.015 apart.
        const Crease &reference = *creases.begin()->second;
        const bool inconsistent = std::any_of(creases.begin(), creases.end(),
            [&](const auto &item) { return creasesDiffer(reference, *item.second); });
        if (!inconsistent)
            continue;
        // The group takes every crease of the pair, those that agree with the reference included.
        model3d::CreaseSet group;
        for (const auto &item : creases)
            group.push_back(item.second);
        model->inconsistentCreases.push_back(std::move(group));
    }
    return model;
}

} // namespace dielines
