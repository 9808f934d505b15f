/*
 * Draws a set of 3D lines for a node, making their GPU form only when it is needed. The
 * constructor keeps the points and computes the box from them. draw() creates m_lines from the
 * stored fields if it is null, then passes on width and dash before drawing. setPoints() drops
 * m_lines to force that creation again, while setTopology() updates existing lines in place, so
 * code that reads m_lines has to cope with null.
 */
#include "app/renderer/scene/LinesComponent.h"

#include "app/renderer/core/AABB.h"
#include "app/renderer/core/IBackend.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/scene/INode.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/IVisualInstance3D.h"

#include <stdexcept>

namespace app::renderer {

namespace {

// A flat point set (a grid lying in a plane) still needs a box that a frustum can judge.
constexpr float kFlatBoxThickness = 0.001f;

} // namespace

LinesComponent::LinesComponent(INode *owner, std::vector<glm::vec3> points, eLineTopology topology)
    : ComponentRenderable(owner)
    , m_points(std::move(points))
    , m_bounds(std::make_shared<AABB>())
    , m_topology(topology)
{
    // dynamic_cast yields null for a null owner too, so this one test covers both a missing owner
    // and one of the wrong type.
    if (!dynamic_cast<IVisualInstance3D *>(owner))
        throw std::range_error(
            "LinesComponent component must belong to IVisualInstance3D node or it's subclass.");
    for (const glm::vec3 &point : m_points)
        m_bounds->extend(point);
    if (m_bounds->isDegenerate())
        m_bounds->inflate(glm::vec3(kFlatBoxThickness));
}

std::shared_ptr<LinesComponent> LinesComponent::create(INode *node, std::vector<glm::vec3> points)
{
    return create(node, std::move(points), eLineTopology::Segments);
}

std::shared_ptr<LinesComponent> LinesComponent::create(
    INode *node, std::vector<glm::vec3> points, eLineTopology topology)
{
    auto component = std::make_shared<LinesComponent>(node, std::move(points), topology);
    node->addComponent(component);
    return component;
}

void LinesComponent::setPoints(const std::vector<glm::vec3> &points)
{
    // points() returns m_points itself, so a caller can hand the same vector back; the copy is
    // then skipped, but the GPU lines are still dropped and made again.
    if (&points != &m_points)
        m_points = points;
    m_lines.reset();
    if (const auto scene = ownerScene())
        scene->requestUpdate();
}

void LinesComponent::setDash(float dash, float gap)
{
    m_dash = dash;
    m_gap = gap;
}

void LinesComponent::setTopology(eLineTopology topology)
{
    if (topology == m_topology)
        return;
    m_topology = topology;
    // Before the first draw the stored value is enough, because createLines() receives it.
    if (m_lines)
        m_lines->setTopology(topology);
}

RenderStatePtr LinesComponent::renderState() const
{
    if (const auto owner = std::dynamic_pointer_cast<IRenderStateOwner>(m_lines))
        return owner->renderState();
    return ComponentRenderable::renderState();
}

std::shared_ptr<IAABB> LinesComponent::localAABB()
{
    return m_excludedFromBounds ? nullptr : m_bounds;
}

void LinesComponent::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    if (const auto dependent = std::dynamic_pointer_cast<IRendererDependable>(m_lines))
        dependent->onRendererChanged(renderer);
}

void LinesComponent::draw(std::shared_ptr<sRenderingParams> params,
    std::function<void(std::shared_ptr<IShaderProgram>)> programBound)
{
    const MaterialPtr material = effectiveMaterial();
    if (!material)
        return; // the lines take their colour from it
    if (!m_lines) {
        const eLineRenderer kind = params->backend->hardwareTier() == eHardwareTier::Software
            ? eLineRenderer::Native
            : eLineRenderer::Quads;
        m_lines = params->backend->createLines(m_points, m_topology, kind);
        // Lines made just now missed any earlier onRendererChanged() call, which found m_lines
        // null, so the current renderer is handed over before they first draw.
        onRendererChanged(params->renderer);
    }
    const sDrawItem item = drawItem(material, programBound);
    m_lines->setWidth(m_width);
    m_lines->setDash(m_dash, m_gap);
    m_lines->draw(params, item);
}

} // namespace app::renderer
