#pragma once

#include "app/renderer/core/IMeshData.h"

namespace app::renderer {

// Mesh data as given, with its box: the shape's box when it has a shape (shared with every mesh
// of that shape), else the box of its vertex positions. Immutable: any thread.
class MeshData : public IMeshData
{
public:
    MeshData(int kind, std::shared_ptr<IStandardGeometry> geometry,
        const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices);

    // A mesh of kind Arbitrary without shape.
    static std::shared_ptr<MeshData> create(
        const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices);

    int kind() const override { return m_kind; }
    std::shared_ptr<IStandardGeometry> standardGeometry() const override { return m_geometry; }
    std::shared_ptr<IAABB> bounds() const override { return m_bounds; }
    const std::vector<quorvel::Vertex> &vertices() const override { return m_vertices; }
    const std::vector<std::uint32_t> &indices() const override { return m_indices; }

private:
    int m_kind;
    std::shared_ptr<IStandardGeometry> m_geometry;
    std::shared_ptr<IAABB> m_bounds;
    std::vector<quorvel::Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

using MeshDataPtr = std::shared_ptr<MeshData>;

} // namespace app::renderer
