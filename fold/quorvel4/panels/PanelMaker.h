#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "fold/quorvel4/EdgesList.h"
#include "fold/quorvel4/PointsList.h"
#include "fold/quorvel4/panels/AnchorRotation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace dielines {
struct Crease;
struct Dieline;
struct Panel;
} // namespace dielines

namespace quorvel4 {

class LoopFinder;
struct InnerLoop;
struct Outline;

// Turns the loop tree of one V4 generation into the flat dieline model: a panel per closed face
// (its holes as further loops), one shared crease per crease edge with its fold keyframes; then
// the anchors choose the base panel and the placement. Findings go to the generation's problem
// list. Lives for one generation on its thread; the loop finder and the problem list must
// outlive it.
class PanelMaker
{
public:
    PanelMaker(LoopFinder *loopFinder, quorvel::Problems *problems,
        std::shared_ptr<dielines::Dieline> dieline);
    ~PanelMaker();
    PanelMaker(const PanelMaker &) = delete;
    PanelMaker &operator=(const PanelMaker &) = delete;

    // Panels of the outline's closed faces, and of faces in crease-bordered holes.
    void makePanels(const std::shared_ptr<Outline> &outline);
    // One closed loop of the panel through the given points, linking the crease edges.
    void makePanelLoop(
        const std::shared_ptr<dielines::Panel> &panel, const std::vector<PointIndex> &loop);

    // The anchor step: base panel and placement from the first present anchor, else the
    // largest panel.
    void applyAnchors(const quorvel::DieDrawing &drawing, quorvel::Problems &problems);
    // False after reporting "Invalid anchor".
    bool applyAnchor(const quorvel::Point2 &point, const AnchorRotations &rotations);
    // The face below the outline holding the point, innermost through holes; empty when none.
    // Faces sharing the point (on a crease) are tried in the order of their corners; a point in
    // an empty window maps to the face around the window.
    std::shared_ptr<InnerLoop> findFaceAt(
        PointIndex index, const std::shared_ptr<Outline> &outline) const;
    void placeBasePanel(const std::shared_ptr<InnerLoop> &face, const AnchorRotations &rotations);
    // The fallback base panel: the eligible panel of largest outer area. Equal areas go by the
    // panels' corner coordinates, then making order: never by memory addresses, and the same
    // whatever the order of the drawing's cuts.
    void chooseLargestPanel();

    const std::shared_ptr<dielines::Dieline> &dieline() const { return m_dieline; }
    const std::map<EdgeKey, std::shared_ptr<dielines::Crease>> &creaseByEdge() const
    {
        return m_creaseByEdge;
    }
    const std::map<std::shared_ptr<InnerLoop>, std::shared_ptr<dielines::Panel>> &
    panelByLoop() const
    {
        return m_panelByLoop;
    }

private:
    std::shared_ptr<dielines::Crease> creaseFor(const EdgeKey &key, PointIndex from, PointIndex to);
    void reportEdge(std::int32_t code, PointIndex from, PointIndex to);

    LoopFinder *m_loopFinder = nullptr;
    quorvel::Problems *m_problems = nullptr;
    std::shared_ptr<dielines::Dieline> m_dieline;
    std::map<EdgeKey, std::shared_ptr<dielines::Crease>> m_creaseByEdge;
    // For lookup only: its order follows addresses.
    std::map<std::shared_ptr<InnerLoop>, std::shared_ptr<dielines::Panel>> m_panelByLoop;
    // Faces with their panels, in making order.
    std::vector<std::pair<std::shared_ptr<InnerLoop>, std::shared_ptr<dielines::Panel>>>
        m_madeFaces;
};

} // namespace quorvel4
