/*
 * Builds dieline panels from the closed faces of an outline tree. Each face gives one panel, whose
 * outer loop is walked edge by edge before the loops of its holes, and holes with a crease on
 * their boundary are searched for further faces. Edges listed as creases in the loop finder share
 * crease objects through a map that lasts across calls, while edges the panel refuses become
 * problems in the caller's list.
 */
#include "fold/quorvel4/panels/PanelMaker.h"

#include "fold/animation/parseCreaseAnimation.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/Outline.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"

namespace quorvel4 {

namespace {

const char *const kPanelName = "panel";

} // namespace

PanelMaker::PanelMaker(
    LoopFinder *loopFinder, quorvel::Problems *problems, std::shared_ptr<dielines::Dieline> dieline)
    : m_loopFinder(loopFinder)
    , m_problems(problems)
    , m_dieline(std::move(dieline))
{ }

PanelMaker::~PanelMaker() = default;

// A face is recorded before those nested in its holes, so m_madeFaces lists enclosing panels
// first. A hole's loop is also added before the recursion into it, so the enclosing panel is the
// first to ask for the creases there.
void PanelMaker::makePanels(const std::shared_ptr<Outline> &outline)
{
    if (!outline || !outline->closed)
        return;
    for (const std::shared_ptr<InnerLoop> &face : outline->children) {
        if (!face->closed)
            continue;
        const std::shared_ptr<dielines::Panel> panel
            = dielines::makePanel(m_dieline.get(), kPanelName);
        m_panelByLoop[face] = panel;
        m_madeFaces.emplace_back(face, panel);
        makePanelLoop(panel, face->points);
        for (const std::shared_ptr<Outline> &hole : face->children) {
            if (!hole->closed)
                continue;
            makePanelLoop(panel, hole->points);
            // A flap hinged into a window: the faces inside the hole are panels of their own.
            if (hole->creaseOnBoundary)
                makePanels(hole);
        }
    }
}

void PanelMaker::makePanelLoop(
    const std::shared_ptr<dielines::Panel> &panel, const std::vector<PointIndex> &loop)
{
    if (loop.empty())
        return;
    const auto floatPoint = [this](PointIndex index) {
        return glm::vec2(m_loopFinder->pointsList().position(index));
    };

    PointIndex prev = loop.front();
    panel->beginLoop(floatPoint(prev));
    const auto &creases = m_loopFinder->creases();
    // Running k up to loop.size() inclusive gives one step per edge: points A, B, C give A to B, B
    // to C and C to A.
    for (std::size_t k = 1; k <= loop.size(); ++k) {
        // The last step closes the loop back to its first point.
        const PointIndex cur = k < loop.size() ? loop[k] : loop.front();
        const glm::vec2 point = floatPoint(cur);
        const EdgeKey key = edgeKey(prev, cur);
        if (creases.find(key) == creases.end()) {
            panel->addPoint(point);
        } else {
            const std::shared_ptr<dielines::Crease> crease = creaseFor(key, prev, cur);
            // On 0 no point is added here, as the crease edge stands for the step. On any other
            // result the step falls back to a plain point, so the loop still passes through every
            // corner.
            const int result = panel->addCreaseEdge(crease);
            if (result != 0) {
                panel->addPoint(point);
                reportEdge(result == 2 ? quorvel::codes::kImpossibleCreaseLine
                                       : quorvel::codes::kUnexpectedError,
                    prev, cur);
            }
        }
        prev = cur;
    }
}

std::shared_ptr<dielines::Crease> PanelMaker::creaseFor(
    const EdgeKey &key, PointIndex from, PointIndex to)
{
    // Returning the stored crease keeps its keyframes from being added a second time when another
    // loop meets the same key.
    const auto found = m_creaseByEdge.find(key);
    if (found != m_creaseByEdge.end())
        return found->second;

    // The key must be present in creases(); makePanelLoop() looks it up before calling.
    const CreaseInfo &info = m_loopFinder->creases().at(key);
    const PointsList &points = m_loopFinder->pointsList();
    // The first panel to meet the edge gives the crease its direction.
    const std::shared_ptr<dielines::Crease> crease = dielines::makeCrease(m_dieline.get(),
        glm::vec2(points.position(from)), glm::vec2(points.position(to)), info.name);
    for (const dielines::CreaseKeyframe &keyframe : dielines::parseCreaseAnimation(info))
        crease->addKeyframe(keyframe.first, keyframe.second);
    m_creaseByEdge.emplace(key, crease);
    return crease;
}

void PanelMaker::reportEdge(std::int32_t code, PointIndex from, PointIndex to)
{
    const PointsList &points = m_loopFinder->pointsList();
    // The geometry the panel holds: float points widened back.
    const glm::vec2 a(points.position(from));
    const glm::vec2 b(points.position(to));
    quorvel::ProblemPtr problem = quorvel::makeProblem(code);
    problem->addSegment(quorvel::Point2(a), quorvel::Point2(b));
    m_problems->push_back(problem);
}

} // namespace quorvel4
