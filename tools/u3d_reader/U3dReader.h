#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <vector>

// Reads a Universal 3D (ECMA-363) stream written without compression and checks it: block
// framing and padding, the file header and file size, modifier chains, the names that blocks
// refer to, mesh and texture counts against their continuations, and that every image decodes.
namespace u3dinspect {

struct sBlock
{
    std::size_t offset = 0; // of the block type in the stream
    std::uint32_t type = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t metaSize = 0;
    QString name; // empty for blocks without one
    int depth = 0; // 1 inside a modifier chain
    QStringList fields; // "key=value", for printing
};

// A base mesh as stored: positions and normals as written, texture coordinates as four
// floats, and every face as (shading id, then position/normal/uv index of three corners).
struct sBaseMesh
{
    QString name;
    std::uint32_t declaredFaces = 0;
    std::uint32_t declaredPositions = 0;
    std::uint32_t minimumResolution = 0;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> uvs;
    std::vector<std::array<std::uint32_t, 10>> faces;
};

struct sTexture
{
    QString name;
    QSize declaredSize;
    std::uint8_t compression = 0;
    std::uint32_t declaredBytes = 0;
    QByteArray data; // of the continuation
    QSize decodedSize; // invalid when the data does not decode
};

struct sShader
{
    QString name;
    QString material;
    std::uint32_t channels = 0;
    QStringList textures;
    float textureScaleU = 0.0f; // 1 / the first layer's transform element 0; 0 without layers
};

struct sMaterial
{
    QString name;
    glm::vec3 ambient { 0.0f };
    glm::vec3 diffuse { 0.0f };
    float opacity = 0.0f;
};

struct sReport
{
    std::uint64_t declaredFileSize = 0;
    std::vector<sBlock> blocks; // in stream order, chain members after their chain
    std::vector<sBaseMesh> meshes;
    std::vector<sTexture> textures;
    std::vector<sShader> shaders;
    std::vector<sMaterial> materials;
    QStringList problems; // empty when the stream passes every check
};

sReport inspect(const QByteArray &stream);

// The standard's name of a block type ("Model Node"), or its number in hexadecimal.
QString blockTypeName(std::uint32_t type);

// One line per block, indented inside chains, then the problems.
QString describe(const sReport &report);

} // namespace u3dinspect
