/*
 * Describes one board material three times over, as a common profile and as two renderer
 * techniques, and builds the matching pair of scene settings. Both functions only fill records
 * from their arguments and keep no state, so equal arguments give equal records. The foil file
 * name steers the reflections: an empty one means no reflection map, and reflection values of 0 or
 * false.
 */
#include "app/exporter/ColladaMaterials.h"

#include "app/exporter/ExportScene.h"

namespace app::exporter {

namespace {

constexpr int kPhong = 2;
constexpr float kRefractionAttenuation = 10000.0f;

} // namespace

collada::sMaterial colladaMaterial(const QString &name, const sMaterialCapture &material,
    const QString &artwork, const QString &foil, float repeat, bool side)
{
    const bool withFoil = !foil.isEmpty();
    collada::sMaterial result;
    result.name = name;

    auto &common = result.common;
    common.shading = kPhong;
    common.diffuse = { material.rgbTint, artwork };
    // Without foil the specular entry keeps the record's default, so the foil tint leaves no trace
    // in the common profile, although both techniques below still receive it.
    if (withFoil)
        common.specular = { material.foilTint, foil };
    common.shininess = 0.0f;
    common.reflectivity = 0.0f;
    common.transparency = 1.0f;
    common.indexOfRefraction = 1.0f;

    collada::sMaterialVantrel vantrel;
    vantrel.diffuseTexture = artwork;
    vantrel.reflectionMask = foil;
    vantrel.diffuseTint = material.rgbTint;
    vantrel.reflectionTint = material.foilTint;
    vantrel.transmittance = Qt::white;
    vantrel.opacity = 1.0f;
    vantrel.reflectionLevel = withFoil ? 1.0f : 0.0f;
    vantrel.indexOfRefraction = 1.0f;
    vantrel.refractionAttenuation = kRefractionAttenuation;
    vantrel.physicalReflection = withFoil;
    vantrel.wrapUV = side;
    vantrel.diffuseLighting = true;
    vantrel.repeatU = repeat;
    result.vantrel = vantrel;

    collada::sMaterialVantrel5 vantrel5;
    vantrel5.diffuseTexture = artwork;
    vantrel5.reflectionMask = foil;
    vantrel5.diffuseTint = material.rgbTint;
    vantrel5.reflectionTint = material.foilTint;
    vantrel5.transmittance = Qt::white;
    vantrel5.reflectionMetallic = withFoil;
    vantrel5.refractionEnabled = true;
    vantrel5.wrapUV = side;
    vantrel5.reflectionLevel = withFoil ? 1.0f : 0.0f;
    // The common profile and the first technique carry 1.0 here and this one 1.5, so the three
    // indices cannot share one constant.
    vantrel5.surfaceIor = 1.5f;
    vantrel5.surfaceRoughness = 0.2f;
    vantrel5.opacity = 1.0f;
    vantrel5.refractionAttenuation = kRefractionAttenuation;
    vantrel5.repeatU = repeat;
    result.vantrel5 = vantrel5;
    return result;
}

collada::sVantrelSceneParams colladaSceneParams(bool transparentBackground)
{
    collada::sSceneVantrel vantrel;
    vantrel.ambientLevel = 1.0f;
    vantrel.skylightEnabled = true;
    vantrel.skylightLevel = 0.5f;
    vantrel.backgroundTint = Qt::white;
    vantrel.transparentBackground = transparentBackground;
    vantrel.environmentIntensity = 1.0f;
    vantrel.floorVisible = true;

    collada::sSceneVantrel5 vantrel5;
    // This technique takes the background as a number where the other takes the flag itself: true
    // gives 1, false gives 0.
    vantrel5.backgroundMode = transparentBackground ? 1 : 0; // TRANSPARENT, PLAIN
    vantrel5.backgroundTint = Qt::white;
    vantrel5.environmentTint = Qt::white;
    vantrel5.environmentIntensity = 1.0f;
    vantrel5.floorVisible = true;
    vantrel5.sunEnabled = false;
    // Each component is 1/√3 in size, so the vector has length 1 (3 × 0.3333).
    vantrel5.sunDirection = glm::vec3(0.57735026f, 0.57735026f, -0.57735026f);
    vantrel5.sunIntensity = 1.0f;
    vantrel5.sunAngularSize = 1.0f;
    vantrel5.sunColor = Qt::white;

    collada::sVantrelSceneParams params;
    params.vantrel = vantrel;
    params.vantrel5 = vantrel5;
    return params;
}

} // namespace app::exporter
