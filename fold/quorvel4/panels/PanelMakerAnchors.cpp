// The anchor step: base panel and placement of the folded model.

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/Outline.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/panels/PanelMaker.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quorvel4 {

namespace {

// Single-precision pi and pi/2, widened.
constexpr double kHalfTurn = 3.1415927410125732;
constexpr double kQuarterTurn = 1.5707963705062866;

bool isFinite(const quorvel::Point2 &point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Whether the point lies on or inside the loop (even-odd rule).
bool liesIn(const LoopBase &loop, PointIndex index, const PointsList &points)
{
    if (loop.pointSet.count(index) != 0)
        return true;
    const quorvel::Point2 &p = points.position(index);
    if (loop.points.empty() || !loop.bounds.contains(p))
        return false;
    bool inside = false;
    std::size_t j = loop.points.size() - 1;
    for (std::size_t k = 0; k < loop.points.size(); j = k++) {
        const quorvel::Point2 &pk = points.position(loop.points[k]);
        const quorvel::Point2 &pj = points.position(loop.points[j]);
        if ((pj.y > p.y) != (pk.y > p.y)
            && p.x < (p.y - pk.y) * (pj.x - pk.x) / (pj.y - pk.y) + pk.x)
            inside = !inside;
    }
    return inside;
}

bool canCarryTheModel(const InnerLoop &face)
{
    return face.creaseOnBoundary || face.touchesOutline;
}

// A face's corners, sorted: tells faces apart by where they are, whatever the order in which
// the loop search met them (that order follows the order of the drawing's cuts).
using PlaceKey = std::vector<std::pair<double, double>>;

PlaceKey placeKey(const LoopBase &loop, const PointsList &points)
{
    PlaceKey key;
    key.reserve(loop.points.size());
    for (PointIndex index : loop.points) {
        const quorvel::Point2 &p = points.position(index);
        key.emplace_back(p.x, p.y);
    }
    std::sort(key.begin(), key.end());
    return key;
}

// The closed faces of an outline, by place.
std::vector<std::shared_ptr<InnerLoop>> closedFacesByPlace(
    const Outline &outline, const PointsList &points)
{
    std::vector<std::pair<PlaceKey, std::shared_ptr<InnerLoop>>> keyed;
    for (const std::shared_ptr<InnerLoop> &face : outline.children) {
        if (face->closed)
            keyed.emplace_back(placeKey(*face, points), face);
    }
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::shared_ptr<InnerLoop>> faces;
    for (auto &entry : keyed)
        faces.push_back(std::move(entry.second));
    return faces;
}

// Areas of one panel walked from another start differ in the last bits only.
bool sameArea(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

void PanelMaker::applyAnchors(const quorvel::DieDrawing &drawing, quorvel::Problems &problems)
{
    struct Present
    {
        const quorvel::Anchor *anchor;
        AnchorRotations defaults;
    };
    std::vector<Present> present;
    if (drawing.bottom)
        present.push_back({ &*drawing.bottom, { { 0, kHalfTurn } } });
    if (drawing.top)
        present.push_back({ &*drawing.top, {} });
    if (drawing.front)
        present.push_back({ &*drawing.front, { { 0, kQuarterTurn } } });
    if (drawing.back)
        present.push_back({ &*drawing.back, { { 0, kQuarterTurn }, { 2, kHalfTurn } } });

    bool placed = false;
    if (!present.empty()) {
        AnchorRotations rotations = present.front().defaults;
        parseAnchorRotations(rotations, present.front().anchor->parameters);
        placed = applyAnchor(present.front().anchor->point, rotations);
    }
    if (!placed)
        chooseLargestPanel();

    if (present.size() >= 2) {
        quorvel::ProblemPtr problem = quorvel::makeProblem(quorvel::codes::kMultipleAnchors);
        for (const Present &entry : present)
            problem->addPoint(entry.anchor->point);
        problems.push_back(problem);
    }
}

bool PanelMaker::applyAnchor(const quorvel::Point2 &point, const AnchorRotations &rotations)
{
    std::shared_ptr<InnerLoop> face;
    // A point that is not finite cannot lie anywhere; keep it out of the point tree.
    if (isFinite(point)) {
        const PointIndex index = m_loopFinder->pointsList().findOrAdd(point);
        face = findFaceAt(index, m_loopFinder->mainOutline());
    }
    bool acceptable = false;
    if (face && canCarryTheModel(*face)) {
        const std::shared_ptr<Outline> parent = face->parent.lock();
        acceptable = !parent || !parent->detached;
    }
    if (acceptable) {
        placeBasePanel(face, rotations);
        return true;
    }
    quorvel::ProblemPtr problem = quorvel::makeProblem(quorvel::codes::kInvalidAnchor);
    problem->addPoint(point);
    m_problems->push_back(problem);
    return false;
}

std::shared_ptr<InnerLoop> PanelMaker::findFaceAt(
    PointIndex index, const std::shared_ptr<Outline> &outline) const
{
    const PointsList &points = m_loopFinder->pointsList();
    if (!outline || !liesIn(*outline, index, points))
        return {};
    // By place, so a point on a crease between two faces picks the same face on every run.
    for (const std::shared_ptr<InnerLoop> &face : closedFacesByPlace(*outline, points)) {
        if (!liesIn(*face, index, points))
            continue;
        const bool isPanelFace = m_panelByLoop.count(face) != 0;
        for (const std::shared_ptr<Outline> &hole : face->children) {
            if (!hole->closed)
                continue;
            std::shared_ptr<InnerLoop> inner = findFaceAt(index, hole);
            if (!inner)
                continue;
            // The own face of a crease-free hole in a panel is the empty window, not board: the
            // point belongs to the panel around it. Pieces lying in the window still answer for
            // themselves (and are refused as detached).
            if (isPanelFace && hole->detached && inner->parent.lock() == hole)
                continue;
            return inner;
        }
        return face;
    }
    return {};
}

void PanelMaker::placeBasePanel(
    const std::shared_ptr<InnerLoop> &face, const AnchorRotations &rotations)
{
    if (!face)
        return;
    const auto found = m_panelByLoop.find(face);
    if (found == m_panelByLoop.end())
        return;
    m_dieline->basePanel = found->second;
    for (const AnchorRotation &rotation : rotations) {
        const glm::vec3 axis = rotation.axis == 2 ? glm::vec3(0, 0, 1)
            : rotation.axis == 1                  ? glm::vec3(0, 1, 0)
                                                  : glm::vec3(1, 0, 0);
        // Pre-multiplied: every turn is about the fixed model axes, the first one first.
        m_dieline->placement
            = glm::rotate(glm::mat4(1.0f), static_cast<float>(rotation.angle), axis)
            * m_dieline->placement;
    }
}

void PanelMaker::chooseLargestPanel()
{
    const PointsList &points = m_loopFinder->pointsList();
    double best = 0.0;
    std::shared_ptr<InnerLoop> chosen;
    PlaceKey chosenKey;
    for (const auto &[face, panel] : m_madeFaces) {
        const auto current = m_panelByLoop.find(face);
        if (current == m_panelByLoop.end() || current->second != panel)
            continue; // a face made again later counts at its latest panel
        if (!canCarryTheModel(*face) || panel->loops.empty())
            continue;
        const double area = std::fabs(dielines::doubleArea(panel->loops.front()->points));
        PlaceKey key = placeKey(*face, points);
        // Equal areas go to the panel placed first by its corners, then to the one made first.
        const bool better
            = !chosen || (sameArea(area, best) ? key < chosenKey : std::isgreater(area, best));
        if (better) {
            best = area;
            chosen = face;
            chosenKey = std::move(key);
        }
    }
    placeBasePanel(chosen, {});
}

} // namespace quorvel4
