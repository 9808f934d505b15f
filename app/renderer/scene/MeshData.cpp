/*
 * Copies a mesh's vertices and indices and settles its bounding box once, in the constructor, so
 * that bounds() only returns a stored pointer.
 */
#include "app/renderer/scene/MeshData.h"

#include "app/renderer/core/AABB.h"
#include "app/renderer/scene/IStandardGeometry.h"

namespace app::renderer {

MeshData::MeshData(int kind, std::shared_ptr<IStandardGeometry> geometry,
    const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices)
    : m_kind(kind)
    , m_geometry(std::move(geometry))
    , m_vertices(vertices)
    , m_indices(indices)
{
    // Tests the member because the parameter has been moved from and is null by now.
    if (m_geometry) {
        m_bounds = m_geometry->boundingBox();
        return;
    }
    auto box = std::make_shared<AABB>();
    // Every vertex counts, including one that no index refers to.
    for (const quorvel::Vertex &vertex : m_vertices)
        box->extend(vertex.position);
    m_bounds = box;
}

std::shared_ptr<MeshData> MeshData::create(
    const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices)
{
    return std::make_shared<MeshData>(int(eMeshShape::Arbitrary), nullptr, vertices, indices);
}

} // namespace app::renderer
