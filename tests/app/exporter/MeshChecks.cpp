/*
 * Reads the triangles out of exported OBJ, COLLADA and GLB bytes and tallies those that have no
 * area, that face away from their normals, or whose normals are not of unit length. Each reader
 * resolves its format's indices into three positions and three normals per triangle and hands them
 * to sMeshCheck::add, which does the counting, so the formats are held to the same limits. Input
 * that does not parse is reported through Google Test and the counts so far are returned. The GLB
 * inside a web page has to be unpacked first and can then go to the GLB reader.
 */
#include "tests/app/exporter/MeshChecks.h"

#include "tests/app/exporter/GlbTestSupport.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace qv::test {

namespace {

// Splits at runs of whitespace, line breaks included, and drops a last group of fewer than three
// numbers: seven numbers give two vectors.
std::vector<glm::vec3> vectors(const QString &text)
{
    const QStringList numbers = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    std::vector<glm::vec3> result;
    for (int i = 0; i + 2 < numbers.size(); i += 3)
        result.emplace_back(
            numbers[i].toFloat(), numbers[i + 1].toFloat(), numbers[i + 2].toFloat());
    return result;
}

// Copies the accessor's bytes as they are. The caller must name the component type and count that
// the file stores, since neither is compared with the accessor, and the elements must lie one
// after another without a stride.
template <typename T>
std::vector<T> accessorValues(const tinygltf::Model &model, int index, int components)
{
    const auto &accessor = model.accessors[size_t(index)];
    const auto &view = model.bufferViews[size_t(accessor.bufferView)];
    const auto *begin
        = model.buffers[size_t(view.buffer)].data.data() + view.byteOffset + accessor.byteOffset;
    std::vector<T> values(accessor.count * size_t(components));
    std::memcpy(values.data(), begin, values.size() * sizeof(T));
    return values;
}

} // namespace

void sMeshCheck::add(const glm::vec3 (&position)[3], const glm::vec3 (&normal)[3], bool opens)
{
    ++triangles;
    const glm::dvec3 a(position[0]), b(position[1]), c(position[2]);
    const glm::dvec3 cross = glm::cross(b - a, c - a);
    const double longest
        = std::max({ glm::dot(b - a, b - a), glm::dot(c - b, c - b), glm::dot(a - c, a - c) });
    // This runs before the area test, so the normals of triangles without area count towards the
    // error too.
    for (const glm::vec3 &n : normal)
        normalError = std::max(normalError, std::abs(glm::length(glm::dvec3(n)) - 1.0));
    // Both sides grow with the square of the triangle's size, so scale does not matter: a right
    // angle with legs of 1 gives 1 against 2e-7. The negated comparison also catches NaN and three
    // equal corners, where 0 > 0 is false.
    if (!(glm::length(cross) > 1e-7 * longest)) {
        ++(opens ? hinged : flat);
        return;
    }
    // Only the sign matters, so the sum need not be scaled. Corners (0,0,0), (1,0,0), (0,1,0) have
    // the cross product (0,0,1); with three normals of (0,0,1) the result is 3 and the winding is
    // right.
    if (glm::dot(cross, glm::dvec3(normal[0] + normal[1] + normal[2])) < 0.0)
        ++wound;
}

std::string sMeshCheck::describe() const
{
    std::ostringstream text;
    text << triangles << " triangles, " << flat << " flat, " << hinged << " hinged, " << wound
         << " wound against their normals, normals off by up to " << normalError;
    return text.str();
}

sMeshCheck checkObj(const QByteArray &obj)
{
    sMeshCheck check;
    std::vector<glm::vec3> positions, normals;
    for (const QByteArray &line : obj.split('\n')) {
        // simplified() removes a carriage return and doubled spaces, so the number of parts can be
        // relied on. An empty line still gives one empty part, which keeps parts[0] valid.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 4 && (parts[0] == "v" || parts[0] == "vn")) {
            const glm::vec3 v(parts[1].toFloat(), parts[2].toFloat(), parts[3].toFloat());
            (parts[0] == "v" ? positions : normals).push_back(v);
        } else if (parts[0] == "f") {
            EXPECT_EQ(parts.size(), 4) << line.toStdString();
            glm::vec3 p[3], n[3];
            for (int k = 0; k < 3 && k + 1 < parts.size(); ++k) {
                const QList<QByteArray> corner = parts[k + 1].split('/');
                // OBJ counts from 1. A missing or unreadable index becomes 0 - 1, which wraps to a
                // huge size_t and is caught by the range check below.
                const size_t pi = size_t(corner.value(0).toInt() - 1);
                const size_t ni = size_t(corner.value(2).toInt() - 1);
                if (pi >= positions.size() || ni >= normals.size()) {
                    ADD_FAILURE() << "index out of range: " << line.toStdString();
                    return check;
                }
                p[k] = positions[pi];
                n[k] = normals[ni];
            }
            check.add(p, n);
        }
    }
    return check;
}

sMeshCheck checkCollada(const QByteArray &dae)
{
    sMeshCheck check;
    QDomDocument document;
    EXPECT_TRUE(document.setContent(dae));
    const auto meshes = document.elementsByTagName("mesh");
    for (int m = 0; m < meshes.size(); ++m) {
        const QDomElement mesh = meshes.at(m).toElement();
        QMap<QString, std::vector<glm::vec3>> sources;
        const auto arrays = mesh.elementsByTagName("source");
        for (int s = 0; s < arrays.size(); ++s) {
            const QDomElement source = arrays.at(s).toElement();
            // Every source is cut into triples, even one that holds pairs; only the two looked up
            // by id below are used.
            sources.insert(
                source.attribute("id"), vectors(source.firstChildElement("float_array").text()));
        }
        const QDomElement vertices = mesh.firstChildElement("vertices");
        const QDomElement triangles = mesh.firstChildElement("triangles");
        // Positions are reached through the vertices element, normals directly from the triangles.
        // mid(1) drops the '#' of the reference.
        QString positionSource = vertices.firstChildElement("input").attribute("source").mid(1);
        QString normalSource;
        int stride = 0, positionOffset = 0, normalOffset = 0;
        for (QDomElement input = triangles.firstChildElement("input"); !input.isNull();
             input = input.nextSiblingElement("input")) {
            const int offset = input.attribute("offset").toInt();
            // Inputs may share an offset, so the stride follows from the largest one and not from
            // their number. Offsets 0, 1 and 2 give a stride of 3, hence nine indices per
            // triangle.
            stride = std::max(stride, offset + 1);
            if (input.attribute("semantic") == "VERTEX")
                positionOffset = offset;
            if (input.attribute("semantic") == "NORMAL") {
                normalOffset = offset;
                normalSource = input.attribute("source").mid(1);
            }
        }
        const auto &positions = sources[positionSource];
        const auto &normals = sources[normalSource];
        const QStringList indices
            = triangles.firstChildElement("p").text().split(' ', Qt::SkipEmptyParts);
        for (int i = 0; i + 3 * stride <= indices.size(); i += 3 * stride) {
            glm::vec3 p[3], n[3];
            for (int k = 0; k < 3; ++k) {
                // at() throws on an index outside the source, and also when the source id was not
                // found, because the map then yields an empty vector.
                p[k] = positions.at(size_t(indices[i + k * stride + positionOffset].toInt()));
                n[k] = normals.at(size_t(indices[i + k * stride + normalOffset].toInt()));
            }
            check.add(p, n);
        }
    }
    return check;
}

sMeshCheck checkGlb(const QByteArray &glb)
{
    sMeshCheck check;
    tinygltf::Model model;
    std::string error;
    if (!loadGlb(glb, &model, &error)) {
        ADD_FAILURE() << error;
        return check;
    }
    for (const auto &mesh : model.meshes) {
        for (const auto &primitive : mesh.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES)
                continue;
            const auto positions
                = accessorValues<float>(model, primitive.attributes.at("POSITION"), 3);
            const auto normals = accessorValues<float>(model, primitive.attributes.at("NORMAL"), 3);
            const auto indices = accessorValues<std::uint32_t>(model, primitive.indices, 1);
            // A vertex's bones: the joints of its weighted slots, with their weights.
            std::vector<std::vector<std::pair<int, float>>> bones(positions.size() / 3);
            if (primitive.attributes.count("JOINTS_0")) {
                const auto joints
                    = accessorValues<std::uint16_t>(model, primitive.attributes.at("JOINTS_0"), 4);
                const auto weights
                    = accessorValues<float>(model, primitive.attributes.at("WEIGHTS_0"), 4);
                for (size_t v = 0; v < bones.size(); ++v) {
                    for (size_t slot = 0; slot < 4; ++slot) {
                        // Slots without weight are left out, so whatever joint number they hold
                        // cannot make two corners look different.
                        if (weights[4 * v + slot] != 0.0f)
                            bones[v].emplace_back(joints[4 * v + slot], weights[4 * v + slot]);
                    }
                    // Sorting makes the comparison below independent of the order in which a
                    // vertex lists its bones.
                    std::sort(bones[v].begin(), bones[v].end());
                }
            }
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                glm::vec3 p[3], n[3];
                for (size_t k = 0; k < 3; ++k) {
                    const size_t v = indices[i + k];
                    p[k] = glm::vec3(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]);
                    n[k] = glm::vec3(normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]);
                }
                const auto &b = bones;
                // Comparing the first corner with the other two settles whether all three agree.
                // Without JOINTS_0 the lists are all empty and equal, so a triangle without area
                // counts as flat, not hinged.
                check.add(
                    p, n, b[indices[i]] != b[indices[i + 1]] || b[indices[i]] != b[indices[i + 2]]);
            }
        }
    }
    return check;
}

QByteArray glbOfPage(const QByteArray &page)
{
    const auto data
        = QRegularExpression("const data = \"([^\"]*)\"").match(QString::fromLatin1(page));
    EXPECT_TRUE(data.hasMatch());
    const QByteArray zlib = QByteArray::fromBase64(data.captured(1).toLatin1());
    // qUncompress wants the size up front; an upper bound will do.
    QByteArray sized(4, '\0');
    // The prefix is a big-endian 32-bit number; 1 << 28 allows for 256 MiB of unpacked data.
    qToBigEndian<quint32>(quint32(1 << 28), sized.data());
    return qUncompress(sized + zlib);
}

} // namespace qv::test
