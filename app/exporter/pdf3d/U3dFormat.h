#pragma once

#include "app/exporter/pdf3d/SplitByUV.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace pdf3d {

// One textured triangle mesh: its model resource `name`, the node and modifier chain
// `node_name`, the lit texture shader it is drawn with.
struct mesh
{
    std::string name;
    std::string node_name;
    std::string shader_name;
    glm::mat4 transform { 1.0f };
    std::vector<SplitByUV::Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
};

// A lit texture shader with its material; an empty texture name means no such layer.
struct material
{
    std::string name;
    std::string shader_name;
    std::string texture_name;
    std::string reflection_texture_name;
    glm::vec4 ambient { 0.0f };
    glm::vec4 diffuse { 0.0f };
    glm::vec4 specular { 0.0f };
    glm::vec4 emissive { 0.0f };
    float texture_intensity = 1.0f;
    float reflection_intensity = 0.0f;
    float reflectivity = 1.0f;
    float texture_scale_u = 1.0f;
    float texture_scale_v = 1.0f;
    glm::vec2 texture_offset { 0.0f };
};

struct light
{
    std::string resource_name;
    std::string node_name;
    glm::mat4 transform { 1.0f };
    glm::vec4 color { 1.0f };
    float intensity = 1.0f;
};

// An encoded image: compression 1 JPEG, 2 PNG.
struct texture
{
    std::string name;
    int width = 0;
    int height = 0;
    std::uint8_t compression = 2;
    std::vector<std::uint8_t> data;
};

// Writes the filled lists as one uncompressed Universal 3D (ECMA-363) stream: a view, a node
// with shading, animation and level-of-detail modifiers per mesh, a lit texture shader and
// material per material record, textures as single continuation images and every mesh as a
// whole base mesh. Positions and normals turn (x, y, z) -> (-x, -y, z), corners are written
// in reverse winding and v is flipped. Names longer than a U3D string holds (65535 bytes) are
// cut at a UTF-8 character boundary. No validation; a plain value for one thread at a time.
class u3dformat
{
public:
    // Block types of the standard.
    enum eBlockType : std::uint32_t {
        FileHeader = 0x00443355,
        ModifierChain = 0xFFFFFF14,
        PriorityUpdate = 0xFFFFFF15,
        ModelNode = 0xFFFFFF22,
        LightNode = 0xFFFFFF23,
        ViewNode = 0xFFFFFF24,
        CLODMeshDeclaration = 0xFFFFFF31,
        CLODBaseMeshContinuation = 0xFFFFFF3B,
        AnimationModifier = 0xFFFFFF43,
        ShadingModifier = 0xFFFFFF45,
        CLODModifier = 0xFFFFFF46,
        LightResource = 0xFFFFFF51,
        ViewResource = 0xFFFFFF52,
        LitTextureShader = 0xFFFFFF53,
        MaterialResource = 0xFFFFFF54,
        TextureDeclaration = 0xFFFFFF55,
        MotionResource = 0xFFFFFF56,
        TextureContinuation = 0xFFFFFF5C,
    };
    // Modifier chain types.
    enum eChainType : std::uint32_t { NodeChain = 0, ModelResourceChain = 1, TextureChain = 2 };

    static constexpr std::size_t kMaxStringBytes = 65535;

    // The whole stream, rebuilt from the lists on every call.
    std::vector<std::uint8_t> save();

    glm::mat4 view_transform { 1.0f };
    std::vector<material> materials;
    std::vector<mesh> meshes;
    std::vector<light> lights;
    std::vector<texture> textures;

    // The longest prefix of `text` of at most `bytes` bytes that ends on a UTF-8 character.
    static std::string cutUtf8(const std::string &text, std::size_t bytes);

    void SaveFileHeader();
    void SavePriorityUpdate(unsigned priority);
    void OpenModifierChainBlock(const char *name, unsigned type, unsigned count);
    void SaveParentNode(const char *parent, const glm::mat4 &transform);
    void SaveViewNode(const char *name, const char *resource, const glm::mat4 &transform);
    void SaveLightNode(const light &l);
    void SaveModelNode(const mesh &m);
    void SaveShadingModifier(const char *name, const char *shader);
    void SaveAnimationModifier(const char *name, const char *motion);
    void SaveCLODModifier(const char *name);
    void SaveCLODMeshDeclaration(const char *name, const mesh &m);
    void SaveTextureDeclaration(const texture &t);
    void SaveMotionResourcee(const char *name);
    void SaveLitTextureShader(const material &m);
    void SaveLitTextureShaderTextureInfo(const char *texture, unsigned char mode, bool add,
        float intensity, float blendConstant, const glm::mat4 &transform);
    void SaveMaterialResourcee(const material &m);
    void SaveLightResourcee(const light &l);
    void SaveViewResourcee(const char *name);
    void SaveTextureContinuation(const texture &t);
    void SaveCLODBaseMeshContinuation(const char *name, const mesh &m);

    void OpenBlock(std::uint32_t type);
    void CloseBlock();

    u3dformat &operator<<(std::uint8_t value);
    u3dformat &operator<<(std::uint16_t value);
    u3dformat &operator<<(std::uint32_t value);
    u3dformat &operator<<(std::uint64_t value);
    u3dformat &operator<<(float value);
    u3dformat &operator<<(const char *text);
    u3dformat &operator<<(const std::string &text);
    void WriteData(const std::uint8_t *data, std::size_t size);
    void WriteArray(const float *values, std::size_t count);

private:
    void NormalizePadding();

    std::vector<std::uint8_t> m_buffer;
    std::vector<std::size_t> m_blocks; // offsets where the open blocks' data begin
};

} // namespace pdf3d
