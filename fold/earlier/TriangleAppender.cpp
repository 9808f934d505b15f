/*
 * Rebuilds indexed triangles in the destination mesh while sharing equal corners within one panel.
 * appendTriangle looks each corner up by position and normal in a map from key to destination
 * index, and startPanel empties that map but leaves the mesh alone. Two triangles sharing an edge
 * with equal normals can therefore add four vertices and six indices, while the next panel gets
 * copies of its own.
 */
#include "fold/earlier/TriangleAppender.h"

#include <cmath>
#include <cstring>

namespace quorvel {

TriangleAppender::TriangleAppender(sMesh &destination)
    : m_destination(destination)
{ }

bool TriangleAppender::Key::operator==(const Key &other) const
{
    for (int i = 0; i < 6; ++i)
        if (!(values[i] == other.values[i]))
            return false;
    return true;
}

std::size_t TriangleAppender::KeyHash::operator()(const Key &key) const
{
    std::size_t hash = 0;
    for (float value : key.values) {
        // -0 and +0 compare equal, so they must hash alike.
        const float canonical = value == 0.0f ? 0.0f : value;
        std::uint32_t bits;
        std::memcpy(&bits, &canonical, sizeof bits);
        hash = hash * 1000003u ^ bits;
    }
    return hash;
}

void TriangleAppender::startPanel() { m_panelVertices.clear(); }

void TriangleAppender::appendTriangle(const sMesh &source, std::size_t first)
{
    for (std::size_t corner = first; corner < first + 3; ++corner) {
        const sVertex &vertex = source.vertices[source.indices[corner]];
        const Key key { { vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x,
            vertex.normal.y, vertex.normal.z } };
        bool comparable = true;
        // A NaN never equals itself, so a corner holding one could not be found again; it is
        // appended each time and kept out of the map.
        for (float value : key.values)
            comparable = comparable && !std::isnan(value);
        if (comparable) {
            const auto found = m_panelVertices.find(key);
            if (found != m_panelVertices.end()) {
                m_destination.indices.push_back(found->second);
                continue;
            }
        }
        const auto index = std::uint32_t(m_destination.vertices.size());
        m_destination.vertices.push_back(vertex);
        m_destination.indices.push_back(index);
        if (comparable)
            m_panelVertices.emplace(key, index);
    }
}

} // namespace quorvel
