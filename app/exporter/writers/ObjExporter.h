#pragma once

#include "app/exporter/writers/ValueIndex.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <vector>

class QIODevice;

namespace obj {

// Streams Wavefront OBJ geometry and its MTL material library into two devices at once. Meshes
// are opened one after another and written when the next one opens (or on flush); positions
// and normals turn from Z up to the Y up of OBJ, V is flipped, and positions, normals and
// texture coordinates are de-duplicated exactly within each mesh and numbered file-wide from 1.
// Material statements follow the "newmtl" of a new name and write nothing for a name already
// defined. Numbers never follow the process locale; a NaN or infinity throws
// std::invalid_argument. Both devices must outlive the writer. One thread at a time.
class Exporter
{
public:
    Exporter(QIODevice &obj, QIODevice &mtl, const QString &mtlName, const QByteArray &product,
        const QByteArray &address, bool tiling, bool clamp);
    ~Exporter();
    Exporter(const Exporter &) = delete;
    Exporter &operator=(const Exporter &) = delete;

    void AddMesh(const QByteArray &name, const QByteArray &material, std::uint32_t vertexCount,
        std::uint32_t triangleCount);
    // Throws std::invalid_argument for a component that is not finite.
    void AddVertex(const glm::vec3 &position, const glm::vec3 &normal, const glm::vec2 &uv);
    // Indices into the open mesh's vertices. A triangle naming a vertex the mesh does not have
    // is left out when the mesh is written and counted in skippedTriangles().
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    void AddMaterial(const QByteArray &name);
    void SetAmbientColor(const glm::vec4 &color);
    void SetDiffuseColor(const glm::vec4 &color);
    void SetSpecularParameters(const glm::vec4 &color, float shininess);
    void SetIndexOfRefraction(float index);
    void SetDiffuseTexture(
        const QString &file, float scaleU, float scaleV, float offsetU, float offsetV, bool repeat);
    void SetSpecularTexture(
        const QString &file, float scaleU, float scaleV, float offsetU, float offsetV, bool repeat);
    void SetHeightmapTexture(const QString &file, float bumpMultiplier, float scaleU, float scaleV,
        float offsetU, float offsetV, bool repeat);

    // Writes the open mesh.
    void flush();
    // Triangles left out so far for naming missing vertices.
    std::size_t skippedTriangles() const { return m_skipped; }

    void addLineObj(const QString &line);
    void addLineMtl(const QString &line);

private:
    void DumpCurrentMesh();
    void textureStatement(const char *keyword, const QString &file, const float *bump, float scaleU,
        float scaleV, float offsetU, float offsetV, bool repeat);
    void colorStatement(const char *keyword, const glm::vec4 &color);

    QIODevice &m_obj;
    QIODevice &m_mtl;
    QSet<QByteArray> m_writtenMaterials;
    bool m_meshOpen = false;
    QByteArray m_meshName;
    QByteArray m_materialName;
    bool m_materialOpen = false;
    std::uint32_t m_positionBase = 0;
    std::uint32_t m_normalBase = 0;
    std::uint32_t m_textureBase = 0;
    bool m_clamp;
    bool m_tiling;
    app::exporter::writers::ValueIndex<glm::vec3> m_positions;
    app::exporter::writers::ValueIndex<glm::vec3> m_normals;
    app::exporter::writers::ValueIndex<glm::vec2> m_textureCoordinates;
    std::vector<std::array<std::uint32_t, 3>> m_vertices;
    std::vector<std::array<std::uint32_t, 3>> m_triangles;
    std::size_t m_skipped = 0;
};

} // namespace obj
