/*
 * Turns the snapshot's outline and crease lines into two line sets, each gathered over all
 * geometries and drawn as one component. The constructor builds the lines and remembers their
 * colours; the materials follow in onRendererChanged(), because they need a renderer.
 */
#include "app/renderer/preview/QuorvelDieline3D.h"

#include "app/model/geometry/ElementSnapshot.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/LinesComponent.h"
#include "fold/engine/Snapshot.h"

#include <vector>

namespace app::renderer {

namespace {

// The segments of a line set, one point pair per index pair, appended to `points`.
void appendSegments(std::vector<glm::vec3> &points, const quorvel::LineSet &lines)
{
    // Testing i + 1 leaves out an unpaired last index: five indices give two segments.
    for (std::size_t i = 0; i + 1 < lines.indices.size(); i += 2) {
        points.push_back(lines.points[lines.indices[i]]);
        points.push_back(lines.points[lines.indices[i + 1]]);
    }
}

// Sets width and dash only; the style's colour reaches the lines through their material.
std::shared_ptr<LinesComponent> makeLines(
    INode *node, std::vector<glm::vec3> points, const VisualProfile::sLineStyle &style)
{
    auto lines = LinesComponent::create(node, std::move(points));
    lines->setWidth(float(style.width));
    lines->setDash(style.dash, style.gap);
    return lines;
}

} // namespace

QuorvelDieline3D::QuorvelDieline3D(
    const std::shared_ptr<const app::model::ElementSnapshot> &snapshot,
    const std::shared_ptr<VisualProfile> &profile)
{
    Q_ASSERT_X(snapshot && profile, "QuorvelDieline3D", "pass the snapshot and the profile");
    std::vector<glm::vec3> cuts;
    std::vector<glm::vec3> creases;
    for (const auto &geometry : snapshot->posedSnapshot()->geometries) {
        // Every index adds one point, so the index count is the space needed, apart from an
        // unpaired last one.
        cuts.reserve(cuts.size() + geometry->outlineLines.indices.size());
        creases.reserve(creases.size() + geometry->creaseLines.indices.size());
        appendSegments(cuts, geometry->outlineLines);
        appendSegments(creases, geometry->creaseLines);
    }
    m_cutLines = makeLines(this, std::move(cuts), profile->cutLineStyle);
    m_cutColor = profile->cutLineStyle.color;
    m_creaseLines = makeLines(this, std::move(creases), profile->creaseLineStyle);
    m_creaseColor = profile->creaseLineStyle.color;
}

QuorvelDieline3D::~QuorvelDieline3D() = default;

// Colours come from the members saved at construction, so each renderer change can remake both
// materials without the profile.
void QuorvelDieline3D::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    m_cutMaterial = ColorMaterial<SolidColorMarker>::create(renderer, m_cutColor);
    m_creaseMaterial = ColorMaterial<SolidColorMarker>::create(renderer, m_creaseColor);
    if (m_cutLines)
        m_cutLines->setMaterial(m_cutMaterial);
    if (m_creaseLines)
        m_creaseLines->setMaterial(m_creaseMaterial);
}

} // namespace app::renderer
