/*
 * Serialises a scene of meshes, materials, lights and textures into a U3D byte stream held in
 * m_buffer. save drives everything: it writes the header, then the declarations, then the texture
 * and mesh data, and finally patches the total size into the header. The block writers sit between
 * OpenBlock and CloseBlock and append their fields through the stream operators. Blocks refer to
 * one another by name, so the strings passed to related writers must agree.
 */
#include "app/exporter/pdf3d/U3dFormat.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace pdf3d {

namespace {

// Fixed names that tie blocks together: the view node names its resource, and every mesh's
// animation modifier names the one motion.
constexpr const char *kCamera = "Camera1";
constexpr const char *kCameraResource = "CameraResource1";
constexpr const char *kMotion = "BoxMotion1";
constexpr const char *kTrack = "BoxTrack1";
// The header block's 12 bytes of type and sizes, plus the 2 + 2 + 4 + 4 bytes that SaveFileHeader
// writes before the size field.
constexpr std::uint64_t kFileSizeOffset = 24;

} // namespace

// The text is longer than `bytes` once the loop is reached, so text[end] exists. Cutting the bytes
// 61 C3 A9 at 2 finds the continuation byte A9, steps back to C3 and returns only 61.
std::string u3dformat::cutUtf8(const std::string &text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (end > 0 && (std::uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// ---- Scalars ----

u3dformat &u3dformat::operator<<(std::uint8_t value)
{
    m_buffer.push_back(value);
    return *this;
}

// Shifting puts the low byte first whatever the host's byte order: 0x0102 becomes 02 01. The wider
// integers work the same way.
u3dformat &u3dformat::operator<<(std::uint16_t value)
{
    for (int i = 0; i < 2; ++i)
        m_buffer.push_back(std::uint8_t(value >> (8 * i)));
    return *this;
}

u3dformat &u3dformat::operator<<(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_buffer.push_back(std::uint8_t(value >> (8 * i)));
    return *this;
}

u3dformat &u3dformat::operator<<(std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        m_buffer.push_back(std::uint8_t(value >> (8 * i)));
    return *this;
}

u3dformat &u3dformat::operator<<(float value)
{
    // Copies the bit pattern into an integer, so floats get the same byte order as integers.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return *this << bits;
}

u3dformat &u3dformat::operator<<(const char *text)
{
    // A null pointer is written like an empty string, as a zero length with no bytes.
    return *this << std::string(text ? text : "");
}

u3dformat &u3dformat::operator<<(const std::string &text)
{
    // The length field has 16 bits. Cutting first keeps the cast below from wrapping and the
    // length equal to the bytes that follow.
    const std::string cut = cutUtf8(text, kMaxStringBytes);
    *this << std::uint16_t(cut.size());
    WriteData(reinterpret_cast<const std::uint8_t *>(cut.data()), cut.size());
    return *this;
}

void u3dformat::WriteData(const std::uint8_t *data, std::size_t size)
{
    if (size > 0)
        m_buffer.insert(m_buffer.end(), data, data + size);
}

void u3dformat::WriteArray(const float *values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        *this << values[i];
}

// ---- Blocks ----

void u3dformat::OpenBlock(std::uint32_t type)
{
    *this << type << std::uint32_t(0) << std::uint32_t(0);
    // Remembers where the data begins, after the 12-byte block header. The first of its two zeros
    // is the data size, which CloseBlock fills in.
    m_blocks.push_back(m_buffer.size());
}

// Closes the innermost open block, so each call needs an earlier OpenBlock. The size is taken
// before padding: ten bytes of data are recorded as 10 and followed by two zero bytes. In an
// enclosing block, the padding of the blocks inside it does count.
void u3dformat::CloseBlock()
{
    const std::size_t start = m_blocks.back();
    m_blocks.pop_back();
    const auto size = std::uint32_t(m_buffer.size() - start);
    // The size field lies 8 bytes before the data, between the type and the second size.
    for (int i = 0; i < 4; ++i)
        m_buffer[start - 8 + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    NormalizePadding();
}

void u3dformat::NormalizePadding()
{
    // Alignment is measured from the start of the buffer. This also aligns each block's data,
    // because blocks start on a multiple of four and their header is 12 bytes long.
    while (m_buffer.size() % 4 != 0)
        m_buffer.push_back(0);
}

void u3dformat::SaveFileHeader()
{
    // The 64-bit zero is a placeholder that save overwrites through kFileSizeOffset; adding or
    // resizing a field before it moves that offset.
    OpenBlock(FileHeader);
    *this << std::uint16_t(256) << std::uint16_t(0) << std::uint32_t(4) << std::uint32_t(36)
          << std::uint64_t(0) << std::uint32_t(106);
    CloseBlock();
}

void u3dformat::SavePriorityUpdate(unsigned priority)
{
    OpenBlock(PriorityUpdate);
    *this << std::uint32_t(priority);
    CloseBlock();
}

// Leaves the block open: the caller writes `count` blocks into it and then calls CloseBlock. The
// count is not checked against what is written.
void u3dformat::OpenModifierChainBlock(const char *name, unsigned type, unsigned count)
{
    OpenBlock(ModifierChain);
    *this << name << std::uint32_t(type) << std::uint32_t(0);
    // The name has any length, so the count and the nested blocks need realigning here. "Camera1"
    // makes 2 + 7 + 4 + 4 = 17 bytes, and three zeros follow.
    NormalizePadding();
    *this << std::uint32_t(count);
}

void u3dformat::SaveParentNode(const char *parent, const glm::mat4 &transform)
{
    *this << std::uint32_t(1) << parent;
    // glm stores matrices by column, so the translation comes out as elements 13 to 15.
    WriteArray(glm::value_ptr(transform), 16);
}

// `resource` must be the name given to SaveViewResourcee; save passes kCameraResource to both.
void u3dformat::SaveViewNode(const char *name, const char *resource, const glm::mat4 &transform)
{
    OpenBlock(ViewNode);
    *this << name;
    SaveParentNode("", transform);
    *this << resource << std::uint32_t(0) << 0.1f << 1000.0f << 34.515877f << 500.0f << 500.0f
          << 0.0f << 0.0f << std::uint32_t(0) << std::uint32_t(0);
    CloseBlock();
}

void u3dformat::SaveLightNode(const light &l)
{
    OpenBlock(LightNode);
    *this << l.node_name;
    SaveParentNode("", l.transform);
    *this << l.resource_name;
    CloseBlock();
}

// The node carries no geometry. It points by m.name at the model resource chain that save opens
// under the same name.
void u3dformat::SaveModelNode(const mesh &m)
{
    OpenBlock(ModelNode);
    *this << m.node_name;
    SaveParentNode("", m.transform);
    *this << m.name << std::uint32_t(1);
    CloseBlock();
}

// `shader` must equal the shader_name of a material, or the mesh refers to a shader that is not in
// the stream. The number after the name is the modifier's place in the mesh's chain, with the
// model node at 0. It is 1 here, and 2 and 3 in the next two writers, matching the order in save.
void u3dformat::SaveShadingModifier(const char *name, const char *shader)
{
    OpenBlock(ShadingModifier);
    *this << name << std::uint32_t(1) << std::uint32_t(15) << std::uint32_t(1) << std::uint32_t(1)
          << shader;
    CloseBlock();
}

void u3dformat::SaveAnimationModifier(const char *name, const char *motion)
{
    OpenBlock(AnimationModifier);
    *this << name << std::uint32_t(2) << std::uint32_t(13) << 1.0f << std::uint32_t(1) << motion
          << std::uint32_t(1) << 0.0f << 1.0f << 0.5f;
    CloseBlock();
}

void u3dformat::SaveCLODModifier(const char *name)
{
    OpenBlock(CLODModifier);
    *this << name << std::uint32_t(3) << std::uint32_t(0) << 1.0f << 1.0f;
    CloseBlock();
}

// Announces the counts that SaveCLODBaseMeshContinuation repeats, so both must derive them in the
// same way. Leftover indices that do not fill a triangle are dropped by the division.
void u3dformat::SaveCLODMeshDeclaration(const char *name, const mesh &m)
{
    const auto faces = std::uint32_t(m.indices.size() / 3);
    const auto count = std::uint32_t(m.vertices.size());
    OpenBlock(CLODMeshDeclaration);
    *this << name << std::uint32_t(0);
    // Mesh description: normals present, no colours, one texture layer.
    *this << std::uint32_t(0) << faces << count << count << std::uint32_t(0) << std::uint32_t(0)
          << count << std::uint32_t(1);
    *this << std::uint32_t(0) << std::uint32_t(1) << std::uint32_t(2) << std::uint32_t(0);
    // The whole mesh is the base mesh: minimum and final resolution are the vertex count.
    *this << count << count;
    *this << std::uint32_t(100) << std::uint32_t(100) << std::uint32_t(100);
    *this << 0.253386f << 0.009625f << 0.009625f << 0.016575f << 0.016575f;
    *this << 0.9f << 0.5f << 0.985f;
    *this << std::uint32_t(0);
    CloseBlock();
}

// Gives the dimensions, height first, and the byte count of the encoded image; the bytes
// themselves follow in SaveTextureContinuation under the same name.
void u3dformat::SaveTextureDeclaration(const texture &t)
{
    OpenBlock(TextureDeclaration);
    *this << t.name << std::uint32_t(t.height) << std::uint32_t(t.width) << std::uint8_t(0x0E)
          << std::uint32_t(1);
    *this << t.compression << std::uint8_t(0x0E) << std::uint16_t(0)
          << std::uint32_t(t.data.size());
    CloseBlock();
}

void u3dformat::SaveMotionResourcee(const char *name)
{
    OpenBlock(MotionResource);
    *this << name << std::uint32_t(1) << 0.003f << 0.001956f;
    *this << kTrack << std::uint32_t(2) << 0.0093f << 0.020281f;
    // Two key frames, matching the count of 2 written above. They differ only in their time, so
    // the motion changes nothing between them.
    for (const float time : { 0.0f, 5.0f }) {
        *this << time << 0.0f << 0.0f << 0.0f;
        *this << 0.0f << 0.0f << 0.0f << 1.0f;
        *this << 0.0f << 0.0f << 0.0f;
    }
    CloseBlock();
}

void u3dformat::SaveLitTextureShader(const material &m)
{
    const bool hasTexture = !m.texture_name.empty();
    const bool hasReflection = !m.reflection_texture_name.empty();
    // Sets one low bit per named layer in the mask below: 0 without layers, 1 for one and 3 for
    // two.
    const int channels = int(hasTexture) + int(hasReflection);
    OpenBlock(LitTextureShader);
    *this << m.shader_name << std::uint32_t(1) << 0.0f << std::uint32_t(0x617)
          << std::uint32_t(0x606) << std::uint32_t(1) << std::uint32_t((1u << channels) - 1)
          << std::uint32_t(0) << m.name;
    glm::mat4 transform(0.0f);
    // The matrix holds the inverse of the scale, so a scale of 2 is written as 0.5. Both scales
    // must be non-zero.
    transform[0][0] = 1.0f / m.texture_scale_u;
    transform[1][1] = 1.0f / m.texture_scale_v;
    transform[2][2] = 1.0f;
    transform[3][3] = 1.0f;
    // The first index in glm is the column, so this is the translation. Both layers get the same
    // matrix.
    transform[3][0] = m.texture_offset.x;
    transform[3][1] = m.texture_offset.y;
    if (hasTexture) {
        // A reflection takes its share away from the base texture: with a reflection of 0.25 and a
        // texture intensity of 0.8, the blend is 0.75 * 0.8 = 0.6.
        const float blend = hasReflection && m.reflection_intensity != 0.0f
            ? (1.0f - m.reflection_intensity) * m.texture_intensity
            : m.texture_intensity;
        SaveLitTextureShaderTextureInfo(
            m.texture_name.c_str(), 0, false, m.texture_intensity, blend, transform);
    }
    if (hasReflection && m.reflection_intensity > 0.0f) {
        SaveLitTextureShaderTextureInfo(m.reflection_texture_name.c_str(), 4, hasTexture,
            m.reflection_intensity, 1.0f, transform);
    }
    CloseBlock();
}

void u3dformat::SaveLitTextureShaderTextureInfo(const char *texture, unsigned char mode, bool add,
    float intensity, float blendConstant, const glm::mat4 &transform)
{
    *this << texture << intensity << std::uint8_t(add ? 1 : 2) << std::uint8_t(1) << blendConstant
          << std::uint8_t(mode);
    WriteArray(glm::value_ptr(transform), 16);
    // The second matrix is the identity for every layer; scale and offset travel in the first.
    const glm::mat4 wrap(1.0f);
    WriteArray(glm::value_ptr(wrap), 16);
    *this << std::uint8_t(3);
}

void u3dformat::SaveMaterialResourcee(const material &m)
{
    // The name is the one SaveLitTextureShader puts at the end of its first group of fields, which
    // links the shader to this material.
    OpenBlock(MaterialResource);
    *this << m.name << std::uint32_t(0x3F);
    // Only red, green and blue are written; the alpha of these colours is ignored.
    for (const glm::vec4 *c : { &m.ambient, &m.diffuse, &m.specular, &m.emissive })
        *this << c->r << c->g << c->b;
    *this << m.reflectivity << std::max(m.texture_intensity, m.reflection_intensity);
    CloseBlock();
}

void u3dformat::SaveLightResourcee(const light &l)
{
    OpenBlock(LightResource);
    *this << l.resource_name << std::uint32_t(3) << std::uint8_t(2);
    // Unlike the material colours, a light's colour is written with all four components.
    WriteArray(glm::value_ptr(l.color), 4);
    *this << 1.0f << 0.0f << 0.0f << 180.0f << l.intensity;
    CloseBlock();
}

void u3dformat::SaveViewResourcee(const char *name)
{
    OpenBlock(ViewResource);
    *this << name << std::uint32_t(1) << "" << std::uint32_t(0) << std::uint32_t(1);
    *this << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << 1000.0f;
    CloseBlock();
}

// Writes the encoded bytes unchanged in a single block, so their number is the size given in the
// declaration.
void u3dformat::SaveTextureContinuation(const texture &t)
{
    OpenBlock(TextureContinuation);
    *this << t.name << std::uint32_t(0);
    WriteData(t.data.data(), t.data.size());
    CloseBlock();
}

// Writes all positions, then all normals, then all texture coordinates, then the faces. The faces
// index these arrays, so each must keep the order of m.vertices.
void u3dformat::SaveCLODBaseMeshContinuation(const char *name, const mesh &m)
{
    const auto faces = std::uint32_t(m.indices.size() / 3);
    const auto count = std::uint32_t(m.vertices.size());
    OpenBlock(CLODBaseMeshContinuation);
    *this << name << std::uint32_t(0) << faces << count << count << std::uint32_t(0)
          << std::uint32_t(0) << count;
    // Negating two axes is a half turn about z, not a mirroring: (1, 2, 3) becomes (-1, -2, 3).
    // Normals must turn along with it to keep fitting the surface.
    for (const auto &v : m.vertices)
        *this << -v.position.x << -v.position.y << v.position.z;
    for (const auto &v : m.vertices)
        *this << -v.normal.x << -v.normal.y << v.normal.z;
    // Each coordinate takes four floats, and the second pair repeats the first: (0.25, 0.1) gives
    // 0.25, 0.9, 0.25, 0.9.
    for (const auto &v : m.vertices)
        *this << v.uv.x << 1.0f - v.uv.y << v.uv.x << 1.0f - v.uv.y;
    for (std::size_t f = 0; f < faces; ++f) {
        *this << std::uint32_t(0);
        // Each corner repeats its index for position, normal and texture coordinate, since all
        // three come from the same vertex. Indices are not checked against the vertex count.
        for (const std::size_t corner : { 0, 2, 1 }) {
            const std::uint32_t index = m.indices[3 * f + corner];
            *this << index << index << index;
        }
    }
    CloseBlock();
}

// ---- The stream ----

std::vector<std::uint8_t> u3dformat::save()
{
    // The previous save moved the buffer out, and a moved-from vector has no guaranteed content.
    m_buffer.clear();
    m_blocks.clear();
    // The whole stream in one allocation: a large mesh's buffer is never copied as it grows.
    // A base mesh takes 52 bytes a vertex and 40 a face; names and fixed fields stay well
    // within 4 KiB a record.
    std::size_t expected = 64 * 1024;
    for (const auto &m : meshes)
        expected += 4096 + 52 * m.vertices.size() + 40 * (m.indices.size() / 3);
    for (const auto &t : textures)
        expected += 4096 + t.data.size();
    expected += 4096 * (materials.size() + lights.size());
    m_buffer.reserve(expected);
    SaveFileHeader();
    // Priorities must not fall along the stream: declarations come at 0, images at 1 and mesh data
    // at 256.
    SavePriorityUpdate(0);

    OpenModifierChainBlock(kCamera, NodeChain, 1);
    SaveViewNode(kCamera, kCameraResource, view_transform);
    CloseBlock();
    for (const auto &l : lights) {
        OpenModifierChainBlock(l.node_name.c_str(), NodeChain, 1);
        SaveLightNode(l);
        CloseBlock();
    }
    for (const auto &m : meshes) {
        const char *node = m.node_name.c_str();
        // The 4 counts the model node and the three modifiers below; adding or dropping one means
        // changing it.
        OpenModifierChainBlock(node, NodeChain, 4);
        SaveModelNode(m);
        SaveShadingModifier(node, m.shader_name.c_str());
        SaveAnimationModifier(node, kMotion);
        SaveCLODModifier(node);
        CloseBlock();
        // The geometry has a chain of its own under m.name, apart from the node's chain under
        // node_name.
        OpenModifierChainBlock(m.name.c_str(), ModelResourceChain, 1);
        SaveCLODMeshDeclaration(m.name.c_str(), m);
        CloseBlock();
    }
    for (const auto &t : textures) {
        OpenModifierChainBlock(t.name.c_str(), TextureChain, 1);
        SaveTextureDeclaration(t);
        CloseBlock();
    }
    // Written once, because all meshes animate through this same resource.
    SaveMotionResourcee(kMotion);
    for (const auto &m : materials) {
        SaveLitTextureShader(m);
        SaveMaterialResourcee(m);
    }
    for (const auto &l : lights)
        SaveLightResourcee(l);
    SaveViewResourcee(kCameraResource);

    SavePriorityUpdate(1);
    for (const auto &t : textures)
        SaveTextureContinuation(t);
    SavePriorityUpdate(256);
    for (const auto &m : meshes)
        SaveCLODBaseMeshContinuation(m.name.c_str(), m);

    // Has to follow the last block, since the size covers the whole stream, including the header
    // and all padding.
    const auto size = std::uint64_t(m_buffer.size());
    for (int i = 0; i < 8; ++i)
        m_buffer[kFileSizeOffset + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    return std::move(m_buffer); // the next save starts over anyway
}

} // namespace pdf3d
