/*
 * Turns meshes and materials into OBJ and MTL text on two devices. Geometry is buffered: AddMesh
 * opens a mesh, AddVertex and AddTriangle fill it, and DumpCurrentMesh writes it when the next
 * AddMesh, flush() or the destructor asks. Three base counters carry the file-wide numbering from
 * one mesh to the next. Material statements are not buffered; AddMaterial sets a flag that decides
 * whether the setters after it write at all, so it must come before them.
 */
#include "app/exporter/writers/ObjExporter.h"

#include "app/exporter/writers/NumberText.h"

#include <QIODevice>

#include <charconv>

namespace obj {

namespace {

using app::exporter::writers::appendFixed6;
using app::exporter::writers::fixed3;
using app::exporter::writers::general6;

constexpr int kBlock = 1 << 16;

} // namespace

Exporter::Exporter(QIODevice &obj, QIODevice &mtl, const QString &mtlName,
    const QByteArray &product, const QByteArray &address, bool tiling, bool clamp)
    : m_obj(obj)
    , m_mtl(mtl)
    , m_clamp(clamp)
    , m_tiling(tiling)
{
    const QString exported = QStringLiteral("# Exported by ") + QString::fromUtf8(product);
    const QString web = QStringLiteral("# ") + QString::fromUtf8(address);
    addLineObj(exported);
    addLineObj(web);
    addLineObj(QString());
    addLineObj(QStringLiteral("mtllib ") + mtlName);
    addLineObj(QString());
    addLineMtl(exported);
    addLineMtl(web);
}

Exporter::~Exporter()
{
    // A number that is not finite throws here too; a destructor must not let it out, and
    // callers that want the mesh call flush() and see the error there.
    try {
        DumpCurrentMesh();
    } catch (const std::invalid_argument &) { }
}

void Exporter::addLineObj(const QString &line)
{
    m_obj.write(line.toUtf8());
    m_obj.write("\n", 1);
}

void Exporter::addLineMtl(const QString &line)
{
    m_mtl.write(line.toUtf8());
    m_mtl.write("\n", 1);
}

void Exporter::AddMesh(const QByteArray &name, const QByteArray &material,
    std::uint32_t vertexCount, std::uint32_t triangleCount)
{
    // Must run first: it writes the previous mesh under its old names, then clears the names and
    // the open flag that are set below. The counts only reserve memory; a wrong one changes no
    // output.
    DumpCurrentMesh();
    m_meshOpen = true;
    m_meshName = name;
    m_materialName = material;
    m_vertices.reserve(vertexCount);
    m_positions.reserve(vertexCount);
    m_normals.reserve(vertexCount);
    m_textureCoordinates.reserve(vertexCount);
    m_triangles.reserve(triangleCount);
}

void Exporter::AddVertex(const glm::vec3 &p, const glm::vec3 &n, const glm::vec2 &uv)
{
    // Checked before the look-ups: a NaN has no place in their ordering.
    app::exporter::writers::requireFinite({ p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y });
    // Each call adds one entry, even if all three values are known, so triangle indices count
    // calls. Entries hold position, normal, texture in that order. Worked through: position (1, 2,
    // 3) is stored as (1, 3, -2), and a V of 0.25 as 0.75.
    m_vertices.push_back({ m_positions.indexOf(glm::vec3(p.x, p.z, -p.y)),
        m_normals.indexOf(glm::vec3(n.x, n.z, -n.y)),
        m_textureCoordinates.indexOf(glm::vec2(uv.x, 1.0f - uv.y)) });
}

void Exporter::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Not checked here, because the vertices it names may still be added; DumpCurrentMesh checks.
    m_triangles.push_back({ a, b, c });
}

void Exporter::flush() { DumpCurrentMesh(); }

void Exporter::DumpCurrentMesh()
{
    // Makes a second dump a no-op, so flush() followed by the destructor writes a mesh once.
    if (!m_meshOpen)
        return;
    addLineObj(QString());
    m_obj.write("g " + m_meshName + '\n');
    m_obj.write("usemtl " + m_materialName + '\n');
    // The lines go to the device in blocks of about 64 KiB, built without a string per number.
    QByteArray line;
    line.reserve(kBlock + 256);
    auto endLine = [&]() {
        line.append('\n');
        if (line.size() >= kBlock) {
            m_obj.write(line);
            // Keeps the reserved memory, which clear() would give up.
            line.resize(0);
        }
    };
    auto vectorLines = [&](const char *keyword, const auto &values) {
        for (const auto &value : values) {
            line.append(keyword);
            // length() is the number of components here: three for v and vn, two for vt.
            for (int c = 0; c < value.length(); ++c) {
                line.append(' ');
                appendFixed6(line, double(value[c]));
            }
            endLine();
        }
    };
    vectorLines("v", m_positions.values());
    vectorLines("vn", m_normals.values());
    vectorLines("vt", m_textureCoordinates.values());
    const std::uint32_t vertexCount = std::uint32_t(m_vertices.size());
    // The largest 32-bit index, 4294967295, has ten digits, so it fits.
    char number[16];
    auto appendIndex = [&](std::uint32_t value) {
        const auto end = std::to_chars(number, number + sizeof(number), value).ptr;
        line.append(number, int(end - number));
    };
    for (const auto &t : m_triangles) {
        // Tested before anything is appended, so a skipped triangle leaves no partial line.
        if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) {
            ++m_skipped;
            continue;
        }
        line.append('f');
        // Corners are written last to first: triangle (a, b, c) becomes f c b a, which reverses
        // its winding.
        for (int k = 2; k >= 0; --k) {
            const auto &v = m_vertices[t[size_t(k)]];
            line.append(' ');
            // Local index plus base plus 1: with 8 distinct positions in earlier meshes, local 0
            // is written as 9. Texture is v[2] but comes second in a corner, and normal v[1] comes
            // last.
            appendIndex(v[0] + m_positionBase + 1);
            line.append('/');
            appendIndex(v[2] + m_textureBase + 1);
            line.append('/');
            appendIndex(v[1] + m_normalBase + 1);
        }
        endLine();
    }
    m_obj.write(line);
    m_meshName.clear();
    m_materialName.clear();
    // Advance by distinct values, not by vertices, and before clear() empties the lists: 24
    // vertices sharing 8 positions add 8.
    m_positionBase += std::uint32_t(m_positions.values().size());
    m_normalBase += std::uint32_t(m_normals.values().size());
    m_textureBase += std::uint32_t(m_textureCoordinates.values().size());
    m_positions.clear();
    m_normals.clear();
    m_textureCoordinates.clear();
    m_vertices.clear();
    m_triangles.clear();
    m_meshOpen = false;
}

void Exporter::AddMaterial(const QByteArray &name)
{
    // Closed first, so that statements after a repeated name are dropped instead of landing in the
    // material before it.
    m_materialOpen = false;
    if (m_writtenMaterials.contains(name))
        return;
    addLineMtl(QString());
    addLineMtl(QStringLiteral("newmtl ") + QString::fromUtf8(name));
    m_writtenMaterials.insert(name);
    m_materialOpen = true;
}

void Exporter::colorStatement(const char *keyword, const glm::vec4 &color)
{
    m_mtl.write(QByteArray(keyword) + ' ' + fixed3(double(color.r)) + ' ' + fixed3(double(color.g))
        + ' ' + fixed3(double(color.b)) + '\n');
}

void Exporter::SetAmbientColor(const glm::vec4 &color)
{
    if (m_materialOpen)
        colorStatement("Ka", color);
}

void Exporter::SetDiffuseColor(const glm::vec4 &color)
{
    if (m_materialOpen)
        colorStatement("Kd", color);
}

void Exporter::SetSpecularParameters(const glm::vec4 &color, float shininess)
{
    if (!m_materialOpen)
        return;
    m_mtl.write("Ns " + fixed3(double(shininess)) + '\n');
    colorStatement("Ks", color);
}

void Exporter::SetIndexOfRefraction(float index)
{
    if (m_materialOpen)
        m_mtl.write("Ni " + fixed3(double(index)) + '\n');
}

void Exporter::textureStatement(const char *keyword, const QString &file, const float *bump,
    float scaleU, float scaleV, float offsetU, float offsetV, bool repeat)
{
    if (!m_materialOpen || file.isEmpty())
        return;
    QByteArray statement(keyword);
    if (bump && !(*bump == 1.0f))
        statement += " -bm " + general6(double(*bump));
    if (m_tiling) {
        // Both factors are written if either differs from 1; the third is fixed at 1.
        if (!(scaleU == 1.0f) || !(scaleV == 1.0f))
            statement += " -s " + general6(double(scaleU)) + ' ' + general6(double(scaleV)) + " 1";
        if (!(offsetU == 0.0f) || !(offsetV == 0.0f))
            statement
                += " -o " + general6(double(offsetU)) + ' ' + general6(double(offsetV)) + " 0";
    }
    if (m_clamp && !repeat)
        statement += " -clamp on";
    statement += ' ' + file.toUtf8() + '\n';
    m_mtl.write(statement);
}

void Exporter::SetDiffuseTexture(
    const QString &file, float scaleU, float scaleV, float offsetU, float offsetV, bool repeat)
{
    textureStatement("map_Kd", file, nullptr, scaleU, scaleV, offsetU, offsetV, repeat);
}

void Exporter::SetSpecularTexture(
    const QString &file, float scaleU, float scaleV, float offsetU, float offsetV, bool repeat)
{
    textureStatement("map_Ks", file, nullptr, scaleU, scaleV, offsetU, offsetV, repeat);
}

void Exporter::SetHeightmapTexture(const QString &file, float bumpMultiplier, float scaleU,
    float scaleV, float offsetU, float offsetV, bool repeat)
{
    textureStatement("bump", file, &bumpMultiplier, scaleU, scaleV, offsetU, offsetV, repeat);
}

} // namespace obj
