/*
 * Plain value structs with usable defaults that carry materials, cameras, lights and scene
 * settings to the document writer. A material has one common profile plus optional Vantrel
 * profiles, and the scene settings are built from optional profiles in the same way, so presence
 * itself is the switch; lights use bool flags instead. Textures are held by name and are turned
 * into image ids only on writing. Choices such as a bump mode are plain integers whose value is
 * the position in the list of names beside the field.
 */
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// The records a collada::Writer collects, copied by value when added. Lengths are in
// centimetres, Z is up; colours are written without their alpha.
namespace collada {

// A default channel is black without a texture. Setting a texture leaves the colour in place, but
// SaveTextureOrColor then does not write it.
struct sChannel
{
    QColor color = QColor(0, 0, 0);
    QString texture; // a name given to Writer::AddTexture; not empty: replaces the colour
};

// Which fields reach the document depends on shading: 0 leaves out ambient, diffuse, specular and
// shininess, 1 leaves out specular and shininess. Values set in those fields are dropped without
// notice.
struct sMaterialProfileCOMMON
{
    std::int32_t shading = 2; // 0 constant, 1 lambert, 2 phong, 3 blinn
    sChannel emission;
    sChannel ambient;
    sChannel diffuse;
    sChannel specular;
    sChannel reflective;
    sChannel transparent;
    float reflectivity = 0.0f;
    // Written next to the transparent channel. With a plain colour there the alpha is 1, and under
    // COLLADA's default opaque mode 1 * 1 = 1 means fully opaque, while a transparency of 0 means
    // invisible.
    float transparency = 1.0f;
    float indexOfRefraction = 1.0f;
    float shininess = 0.0f;
};

// One texture with its adjustments in the Vantrel51 profile; `flags` selects the groups.
struct sSlot51
{
    // One bit per group, so groups combine with a bitwise or: Tint and Crop together are 1 + 4 =
    // 5. A new group would need the next free bit, 64.
    enum eFlags : std::uint32_t {
        Tint = 1,
        Value = 2,
        Crop = 4,
        Placement = 8,
        Filtering = 16,
        Adjustments = 32
    };
    // No group is selected by default, so changing a field such as tint should go together with
    // setting its bit. The texture name has no bit of its own.
    std::uint32_t flags = 0;
    QString texture;
    glm::vec3 tint { 1.0f };
    float value = 0.0f;
    glm::vec4 crop { 0.0f, 0.0f, 1.0f, 1.0f };
    glm::vec2 repeat { 1.0f };
    glm::vec2 offset { 0.0f };
    bool wrapU = false;
    bool wrapV = false;
    float rotation = 0.0f;
    bool linearFiltering = true;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float gamma = 1.0f;
    bool invert = false;
};

// Here each texture is a full slot with its own tint, crop and placement, whereas the two records
// below hold bare texture names and a single set of crop, repeat and offset.
struct sMaterialVantrel51
{
    sSlot51 diffuse;
    bool metallic = false;
    bool alphaIsReflectionMask = false;
    bool saturatedReflection = false;
    sSlot51 reflectance;
    float reflection180Level = 0.0f;
    glm::vec3 reflection180Tint { 1.0f };
    glm::vec2 ior { 1.5f, 0.0f };
    sSlot51 roughness;
    sSlot51 anisotropyLevel;
    sSlot51 anisotropyAngle;
    float opacity = 1.0f;
    bool refract = false;
    float mediumAttenuation = 0.0f;
    glm::vec3 mediumTransmittance { 1.0f };
    bool innerReflectionEnvironment = false;
    // Relief is split in two here, so 2 is RELIEF_IN and 3 is RELIEF_OUT. In the other two
    // material records 2 is simply RELIEF and 3 has no meaning; the number cannot be copied across
    // blindly.
    std::int32_t bumpMode = 0; // NONE, NORMAL, RELIEF_IN, RELIEF_OUT
    sSlot51 heightmap;
    float heightmapLevel = 0.0f;
    float normalmapLevel = 0.0f;
    bool thinFilmEnabled = false;
    sSlot51 thinFilm;
    float thinFilmMinThickness = 0.0f;
    glm::vec2 thinFilmIor { 1.5f, 0.0f };
};

struct sMaterialVantrel5
{
    QString diffuseTexture;
    QString reflectionMask;
    QString roughnessMask;
    QString bumpTexture;
    QColor diffuseTint = Qt::white;
    QColor reflectionTint = Qt::white;
    QColor transmittance = Qt::white;
    bool reflectionMetallic = false;
    bool reflectionSaturatedByArtwork = false;
    bool reflectionAlphaIsMask = false;
    bool refractionEnabled = false;
    bool wrapUV = false;
    float reflectionLevel = 0.0f;
    float surfaceIor = 1.5f;
    float surfaceRoughness = 0.0f;
    float opacity = 1.0f;
    float refractionAttenuation = 0.0f;
    float bumpLevel = 0.0f;
    std::int32_t bumpMode = 0; // NONE, NORMAL, RELIEF
    // The value is the position in the list, starting at 0: 3 stands for 180 and 5 for FLIP_V.
    std::int32_t textureTransformation = 0; // NONE, 90_CW, 90_CCW, 180, FLIP_H, FLIP_V
    // QRectF takes left, top, width and height, so the right half of the unit square is 0.5, 0,
    // 0.5, 1. The last two numbers are not the far corner.
    QRectF crop { 0.0, 0.0, 1.0, 1.0 };
    float repeatU = 1.0f;
    float repeatV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

struct sMaterialVantrel
{
    QString diffuseTexture;
    QString reflectionTexture;
    QString reflectionMask;
    QString reflectionBlurMask;
    QString bumpTexture;
    QColor diffuseTint = Qt::white;
    QColor reflectionTint = Qt::white;
    QColor transmittance = Qt::white;
    float opacity = 1.0f;
    float reflectionLevel = 0.0f;
    float reflectionBlur = 0.0f;
    // Starts at 1, while surfaceIor of sMaterialVantrel5 starts at 1.5, so two records left at
    // their defaults do not describe the same surface.
    float indexOfRefraction = 1.0f;
    float refractionBlur = 0.0f;
    float bumpLevel = 0.0f;
    float refractionAttenuation = 0.0f;
    bool physicalReflection = false;
    bool fresnelReflection = false;
    bool saturatedReflection = false;
    bool wrapUV = false;
    bool diffuseLighting = true;
    bool thinObject = false;
    std::int32_t bumpMode = 0; // NONE, NORMAL, RELIEF
    std::int32_t textureTransformation = 0; // NONE, 90_CW, 90_CCW, 180, FLIP_H, FLIP_V
    QRectF crop { 0.0, 0.0, 1.0, 1.0 };
    float repeatU = 1.0f;
    float repeatV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

// The name is more than a label: SaveSceneNode looks materials up by it, so it should be unique.
// The common profile is written for each material; the optional ones add a technique only when
// they hold a value.
struct sMaterial
{
    QString name;
    sMaterialProfileCOMMON common;
    std::optional<sMaterialVantrel> vantrel;
    std::optional<sMaterialVantrel5> vantrel5;
    std::optional<sMaterialVantrel51> vantrel51;
};

// The camera as the Vantrel renderer orbits it: centre and distance in cm, angles in degrees.
struct sCameraView
{
    glm::vec3 center { 0.0f };
    float distance = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    // Separate from sCamera::yfov; nothing in these records keeps the two equal, so whoever fills
    // in a view has to set both.
    float fov = 45.0f;
    float aspect = 1.0f;
    bool depthOfField = false;
    float focalDistance = 10.0f;
    float apertureSize = 0.1f;
};

// Refers to a node by its id string and not by pointer, so the record stays a plain copy without
// ties to the node tree.
struct sNodeState
{
    QString nodeId;
    bool visible = true;
    glm::mat4 matrix { 1.0f };
};

struct sCameraState
{
    bool environmentSet = false;
    float environmentOffsetH = 0.0f;
    float environmentOffsetV = 0.0f;
    float environmentIntensity = 1.0f;
    std::vector<sNodeState> nodeStates;
};

// The four numbers form the common perspective that any COLLADA reader understands; view and state
// are optional additions for the Vantrel renderer.
struct sCamera
{
    QString name;
    float yfov = 45.0f; // degrees
    float aspectRatio = 1.0f;
    // With lengths in centimetres, the default range runs from a tenth of a millimetre to ten
    // metres at zfar. Larger scenes need a larger zfar.
    float znear = 0.01f;
    float zfar = 1000.0f;
    std::optional<sCameraView> view;
    std::optional<sCameraState> state;
};

// Holds two separate groups of renderer settings, each with its own Set flag, beside the name and
// colour that SaveLibraryLights writes for each light.
struct sLight
{
    QString name;
    QColor color = QColor(1, 1, 1, 1);
    bool vantrelSet = false;
    bool attenuation = false;
    float attenuationStart = 100.0f;
    float attenuationEnd = 300.0f;
    float attenuationPower = 2.0f;
    float radius = 1.0f;
    float intensity = 1.0f;
    bool castShadow = true;
    bool vantrel5Set = false;
    float vantrel5Intensity = 1.0f;
    float vantrel5Radius = 1.0f;
};

// Background and environment are full slots here, so tint and crop travel with the image.
// sSceneVantrel5 keeps image name and tint in separate fields.
struct sSceneVantrel51
{
    std::int32_t backgroundMode = 0; // PLAIN, TRANSPARENT, ENVIRONMENT
    sSlot51 background;
    bool floorVisible = true;
    bool floorReflection = false;
    float floorReflectionLevel = 0.0f;
    float floorReflectionDecay = 0.0f;
    float floorReflectionRoughness = 0.0f;
    sSlot51 environment;
    float environmentIntensity = 1.0f;
    glm::vec2 environmentOffset { 0.0f };
    bool sunEnabled = false;
    // With Z up, the default vector points straight down.
    glm::vec3 sunDirection { 0.0f, 0.0f, -1.0f };
    float sunIntensity = 1.0f;
    float sunAngularSize = 1.0f;
    glm::vec3 sunTint { 1.0f };
};

struct sSceneVantrel5
{
    std::int32_t backgroundMode = 0; // PLAIN, TRANSPARENT, ENVIRONMENT
    QString backgroundImage;
    QColor backgroundTint = Qt::white;
    bool floorVisible = true;
    bool floorReflection = false;
    float floorReflectionLevel = 0.0f;
    float floorReflectionDecay = 0.0f;
    float floorReflectionRoughness = 0.0f;
    QString environmentImage;
    QColor environmentTint = Qt::white;
    float environmentIntensity = 1.0f;
    float environmentOffsetH = 0.0f;
    float environmentOffsetV = 0.0f;
    bool sunEnabled = false;
    glm::vec3 sunDirection { 0.0f, 0.0f, -1.0f };
    float sunIntensity = 1.0f;
    float sunAngularSize = 1.0f;
    QColor sunColor = Qt::white;
};

// Differs in structure from the other two scene records: it has ambient and skylight levels in
// place of a sun, and a bool for the transparent background in place of a mode number.
struct sSceneVantrel
{
    float ambientLevel = 1.0f;
    bool skylightEnabled = true;
    float skylightLevel = 0.5f;
    QString backgroundImage;
    QColor backgroundTint = Qt::white;
    bool transparentBackground = false;
    QString environmentImage;
    float environmentIntensity = 1.0f;
    float environmentOffsetH = 0.0f;
    float environmentOffsetV = 0.0f;
    bool floorVisible = true;
    bool floorReflection = false;
    float floorReflectionLevel = 0.0f;
    float floorReflectionBlur = 0.0f;
};

// The three profiles are independent and may be present together or not at all. The record is
// handed to SaveVantrelSceneParams even when it is empty.
struct sVantrelSceneParams
{
    std::optional<sSceneVantrel> vantrel;
    std::optional<sSceneVantrel5> vantrel5;
    std::optional<sSceneVantrel51> vantrel51;
};

} // namespace collada
