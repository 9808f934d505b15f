// The Vantrel renderer's techniques in the extras of effects, lights, cameras and the scene.
#include "app/exporter/writers/ColladaDocumentBody.h"

namespace collada {

namespace {

// A name's position is the stored number it is written for, so a bump mode of 2 gives RELIEF.
// Inserting or reordering entries changes what existing numbers mean in the document, and the
// first entry also serves for numbers outside the list.
const std::initializer_list<const char *> kBumpModes = { "NONE", "NORMAL", "RELIEF" };
// Has its own numbering: 2 is RELIEF_IN and 3 is RELIEF_OUT here, while kBumpModes gives RELIEF
// for 2 and falls back to NONE for 3. A Vantrel51 material therefore needs this list and the other
// two materials need the shorter one.
const std::initializer_list<const char *> kBumpModes51
    = { "NONE", "NORMAL", "RELIEF_IN", "RELIEF_OUT" };
// Indexed by number like the bump modes, from 0 for NONE to 5 for FLIP_V. Both the Vantrel5 and
// the Vantrel material use it.
const std::initializer_list<const char *> kTransformations
    = { "NONE", "90_CW", "90_CCW", "180", "FLIP_H", "FLIP_V" };
// Used by the Vantrel51 and Vantrel5 scene techniques; the Vantrel one writes a
// transparent_background boolean instead.
const std::initializer_list<const char *> kBackgroundModes
    = { "PLAIN", "TRANSPARENT", "ENVIRONMENT" };

} // namespace

// Writes what imageId returns for the texture name, not the name itself. An empty name leaves the
// element out altogether, so its absence in the document means that no texture was set.
void DocumentBody::SaveVantrelTexture(const char *element, const QString &texture)
{
    if (!texture.isEmpty())
        textElement(element, imageId(texture));
}

// Adds a constant 1 behind the text from colorText. Tints held as glm::vec3 go through
// SaveVantrelVec3Param instead and get no such extra value, so the two forms are not
// interchangeable for a given element.
void DocumentBody::SaveVantrelColor(const char *element, const QColor &color)
{
    textElement(element, colorText(color) + QLatin1String(" 1"));
}

void DocumentBody::SaveVantrelVec2Param(const char *element, const glm::vec2 &v)
{
    textElement(element, scalars({ v.x, v.y }));
}

void DocumentBody::SaveVantrelVec3Param(const char *element, const glm::vec3 &v)
{
    textElement(element, scalars({ v.x, v.y, v.z }));
}

void DocumentBody::SaveVantrelVec4Param(const char *element, const glm::vec4 &v)
{
    textElement(element, scalars({ v.x, v.y, v.z, v.w }));
}

void DocumentBody::SaveVantrelFloat(const char *element, float value)
{
    textElement(element, scalars({ value }));
}

void DocumentBody::SaveVantrelBool(const char *element, bool value)
{
    textElement(element, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Writes the name at position `value`, or the first name when the number is negative or past the
// end. With kTransformations 4 gives FLIP_H, while -1 and 6 both give NONE. The list must hold at
// least one name, since entry 0 is read without a check.
void DocumentBody::SaveVantrelEnum(
    const char *element, int value, std::initializer_list<const char *> names)
{
    const bool known = value >= 0 && size_t(value) < names.size();
    textElement(element, QLatin1String(names.begin()[known ? value : 0]));
}

// Stores the rectangle as its left and top edge plus width and height, not as four edges, each in
// an element of its own and narrowed from double to float. Slots of the Vantrel51 technique carry
// their crop as a single element of four numbers instead.
void DocumentBody::SaveCrop(const QRectF &crop)
{
    SaveVantrelFloat("crop_left", float(crop.left()));
    SaveVantrelFloat("crop_top", float(crop.top()));
    SaveVantrelFloat("crop_width", float(crop.width()));
    SaveVantrelFloat("crop_height", float(crop.height()));
}

// Writes one texture input of a Vantrel51 technique. The slot element and its type attribute
// always appear, and each bit in `flags` adds its group of settings. A roughness slot with no
// texture and only the Value bit set thus holds a single value element, and one with no bits at
// all is left empty.
void DocumentBody::saveSlot(const char *type, const sSlot51 &slot)
{
    m_xml.writeStartElement(QStringLiteral("slot"));
    attribute("type", QLatin1String(type));
    // The texture depends on its name alone and has no bit in `flags`, so clearing bits never
    // removes it.
    if (!slot.texture.isEmpty())
        textElement("texture", imageId(slot.texture));
    if (slot.flags & sSlot51::Tint)
        SaveVantrelVec3Param("tint", slot.tint);
    if (slot.flags & sSlot51::Value)
        SaveVantrelFloat("value", slot.value);
    if (slot.flags & sSlot51::Crop)
        SaveVantrelVec4Param("crop", slot.crop);
    // One bit stands for all five elements, so a reader finds either the full placement or none of
    // it. The adjustments below work the same way with four.
    if (slot.flags & sSlot51::Placement) {
        SaveVantrelVec2Param("repeat", slot.repeat);
        SaveVantrelVec2Param("offset", slot.offset);
        SaveVantrelFloat("rotation", slot.rotation);
        SaveVantrelBool("wrapu", slot.wrapU);
        SaveVantrelBool("wrapv", slot.wrapV);
    }
    if (slot.flags & sSlot51::Filtering)
        SaveVantrelBool("linear_filtering", slot.linearFiltering);
    if (slot.flags & sSlot51::Adjustments) {
        SaveVantrelFloat("brightness", slot.brightness);
        SaveVantrelFloat("contrast", slot.contrast);
        SaveVantrelFloat("gamma", slot.gamma);
        SaveVantrelBool("invert", slot.invert);
    }
    m_xml.writeEndElement();
}

// Writes the material as one technique element, the overload being picked by the record's type. It
// opens no extra element, unlike SaveLightVantrel and SaveCameraVantrel, so the caller has to have
// the enclosing element open already. Inputs that can be textured are slots, which bring their own
// tint, crop and placement; the rest are plain values and are written unconditionally.
void DocumentBody::SaveTechniqueVantrel(const sMaterialVantrel51 &m)
{
    m_xml.writeStartElement(QStringLiteral("technique"));
    attribute("profile", QStringLiteral("Vantrel51"));
    saveSlot("diffuse", m.diffuse);
    SaveVantrelBool("metallic", m.metallic);
    SaveVantrelBool("alpha_is_reflection_mask", m.alphaIsReflectionMask);
    SaveVantrelBool("saturated_reflection", m.saturatedReflection);
    saveSlot("reflectance", m.reflectance);
    SaveVantrelFloat("reflection_180_level", m.reflection180Level);
    SaveVantrelVec3Param("reflection_180_tint", m.reflection180Tint);
    // Two numbers in one element, whereas the Vantrel5 technique has a single surface_ior.
    SaveVantrelVec2Param("ior", m.ior);
    saveSlot("roughness", m.roughness);
    saveSlot("anisotropy_level", m.anisotropyLevel);
    saveSlot("anisotropy_angle", m.anisotropyAngle);
    SaveVantrelFloat("opacity", m.opacity);
    SaveVantrelBool("refract", m.refract);
    SaveVantrelFloat("medium_attenuation", m.mediumAttenuation);
    SaveVantrelVec3Param("medium_transmittance", m.mediumTransmittance);
    SaveVantrelBool("inner_reflection_environment", m.innerReflectionEnvironment);
    // The mode does not filter what follows: the heightmap slot and both levels are written even
    // for NONE, so a reader has to consult bump_mode first.
    SaveVantrelEnum("bump_mode", m.bumpMode, kBumpModes51);
    saveSlot("heightmap", m.heightmap);
    SaveVantrelFloat("heightmap_level", m.heightmapLevel);
    SaveVantrelFloat("normalmap_level", m.normalmapLevel);
    // Only this boolean tells whether the film applies, as its slot, thickness and ior are written
    // either way.
    SaveVantrelBool("thin_film_enabled", m.thinFilmEnabled);
    saveSlot("thin_film", m.thinFilm);
    SaveVantrelFloat("thin_film_min_thickness", m.thinFilmMinThickness);
    SaveVantrelVec2Param("thin_film_ior", m.thinFilmIor);
    m_xml.writeEndElement();
}

// Each texture is a plain element here, present only when its name is set, while every other value
// is always written. There are no slots, so the crop, repeat and offset near the end appear once
// for the whole material.
void DocumentBody::SaveTechniqueVantrel(const sMaterialVantrel5 &m)
{
    m_xml.writeStartElement(QStringLiteral("technique"));
    attribute("profile", QStringLiteral("Vantrel5"));
    SaveVantrelTexture("diffuse_texture", m.diffuseTexture);
    SaveVantrelTexture("reflection_mask", m.reflectionMask);
    SaveVantrelTexture("roughness_mask", m.roughnessMask);
    SaveVantrelTexture("bump_texture", m.bumpTexture);
    SaveVantrelColor("diffuse_tint", m.diffuseTint);
    SaveVantrelColor("reflection_tint", m.reflectionTint);
    SaveVantrelColor("transmittance", m.transmittance);
    SaveVantrelBool("reflection_metallic", m.reflectionMetallic);
    SaveVantrelBool("reflection_saturated_by_artwork", m.reflectionSaturatedByArtwork);
    SaveVantrelBool("reflection_alpha_is_mask", m.reflectionAlphaIsMask);
    SaveVantrelBool("refraction_enabled", m.refractionEnabled);
    SaveVantrelBool("wrap_uv", m.wrapUV);
    SaveVantrelFloat("reflection_level", m.reflectionLevel);
    SaveVantrelFloat("surface_ior", m.surfaceIor);
    SaveVantrelFloat("surface_roughness", m.surfaceRoughness);
    SaveVantrelFloat("opacity", m.opacity);
    SaveVantrelFloat("refraction_attenuation", m.refractionAttenuation);
    SaveVantrelFloat("bump_level", m.bumpLevel);
    // Takes kBumpModes, as the numbers of this record have no separate inward and outward relief.
    SaveVantrelEnum("bump_mode", m.bumpMode, kBumpModes);
    SaveVantrelEnum("texture_transformation", m.textureTransformation, kTransformations);
    SaveCrop(m.crop);
    SaveVantrelFloat("repeat_u", m.repeatU);
    SaveVantrelFloat("repeat_v", m.repeatV);
    SaveVantrelFloat("offset_u", m.offsetU);
    SaveVantrelFloat("offset_v", m.offsetV);
    m_xml.writeEndElement();
}

// Has the same layout as the Vantrel5 technique, with optional textures first and one crop, repeat
// and offset for the material, but its own set of elements: blur values in place of
// surface_roughness, for example, and index_of_refraction in place of surface_ior. An element name
// therefore has to be read together with the profile.
void DocumentBody::SaveTechniqueVantrel(const sMaterialVantrel &m)
{
    m_xml.writeStartElement(QStringLiteral("technique"));
    attribute("profile", QStringLiteral("Vantrel"));
    SaveVantrelTexture("diffuse_texture", m.diffuseTexture);
    SaveVantrelTexture("reflection_texture", m.reflectionTexture);
    SaveVantrelTexture("reflection_mask", m.reflectionMask);
    SaveVantrelTexture("reflection_blur_mask", m.reflectionBlurMask);
    SaveVantrelTexture("bump_texture", m.bumpTexture);
    SaveVantrelColor("diffuse_tint", m.diffuseTint);
    SaveVantrelColor("reflection_tint", m.reflectionTint);
    SaveVantrelColor("transmittance", m.transmittance);
    SaveVantrelFloat("opacity", m.opacity);
    SaveVantrelFloat("reflection_level", m.reflectionLevel);
    SaveVantrelFloat("reflection_blur", m.reflectionBlur);
    SaveVantrelFloat("index_of_refraction", m.indexOfRefraction);
    SaveVantrelFloat("refraction_blur", m.refractionBlur);
    SaveVantrelFloat("refraction_attenuation", m.refractionAttenuation);
    SaveVantrelFloat("bump_level", m.bumpLevel);
    SaveVantrelBool("physical_reflection", m.physicalReflection);
    SaveVantrelBool("fresnel_reflection", m.fresnelReflection);
    SaveVantrelBool("saturated_reflection", m.saturatedReflection);
    SaveVantrelBool("wrap_uv", m.wrapUV);
    SaveVantrelBool("diffuse_lighting", m.diffuseLighting);
    SaveVantrelBool("thin_object", m.thinObject);
    SaveVantrelEnum("bump_mode", m.bumpMode, kBumpModes);
    SaveVantrelEnum("texture_transformation", m.textureTransformation, kTransformations);
    SaveCrop(m.crop);
    SaveVantrelFloat("repeat_u", m.repeatU);
    SaveVantrelFloat("repeat_v", m.repeatV);
    SaveVantrelFloat("offset_u", m.offsetU);
    SaveVantrelFloat("offset_v", m.offsetV);
    m_xml.writeEndElement();
}

// Writes up to two techniques inside one extra element, each guarded by its own flag. The early
// return keeps an empty extra out of the document when neither flag is set.
void DocumentBody::SaveLightVantrel(const sLight &light)
{
    if (!light.vantrelSet && !light.vantrel5Set)
        return;
    m_xml.writeStartElement(QStringLiteral("extra"));
    // Radius and intensity have the same element names in both techniques but come from separate
    // fields, so a light with both flags set can carry different numbers under each profile.
    if (light.vantrel5Set) {
        m_xml.writeStartElement(QStringLiteral("technique"));
        attribute("profile", QStringLiteral("Vantrel5"));
        SaveVantrelFloat("radius", light.vantrel5Radius);
        SaveVantrelFloat("intensity", light.vantrel5Intensity);
        m_xml.writeEndElement();
    }
    if (light.vantrelSet) {
        m_xml.writeStartElement(QStringLiteral("technique"));
        attribute("profile", QStringLiteral("Vantrel"));
        SaveVantrelBool("attenuation", light.attenuation);
        SaveVantrelFloat("attenuation_start", light.attenuationStart);
        SaveVantrelFloat("attenuation_end", light.attenuationEnd);
        SaveVantrelFloat("attenuation_power", light.attenuationPower);
        SaveVantrelFloat("radius", light.radius);
        SaveVantrelFloat("intensity", light.intensity);
        SaveVantrelBool("cast_shadow", light.castShadow);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

// The view and the state are independent of each other and share one technique; either alone is
// enough to write it. A camera with neither gets no extra element.
void DocumentBody::SaveCameraVantrel(const sCamera &camera)
{
    if (!camera.view && !camera.state)
        return;
    m_xml.writeStartElement(QStringLiteral("extra"));
    m_xml.writeStartElement(QStringLiteral("technique"));
    attribute("profile", QStringLiteral("Vantrel"));
    if (const auto &view = camera.view) {
        SaveVantrelVec3Param("center", view->center);
        SaveVantrelFloat("distance", view->distance);
        SaveVantrelFloat("yaw", view->yaw);
        SaveVantrelFloat("pitch", view->pitch);
        SaveVantrelFloat("fov", view->fov);
        SaveVantrelFloat("aspect", view->aspect);
        SaveVantrelBool("depth_of_field", view->depthOfField);
        SaveVantrelFloat("focal_distance", view->focalDistance);
        SaveVantrelFloat("aperture_size", view->apertureSize);
    }
    if (const auto &state = camera.state) {
        // The three environment values go out together or not at all, so a camera without its own
        // environment can be told from one whose values happen to be zero.
        if (state->environmentSet) {
            SaveVantrelFloat("environment_intensity", state->environmentIntensity);
            SaveVantrelFloat("environment_offset_h", state->environmentOffsetH);
            SaveVantrelFloat("environment_offset_v", state->environmentOffsetV);
        }
        // The wrapper is skipped for an empty list, so node_states always holds at least one
        // entry.
        if (!state->nodeStates.empty()) {
            m_xml.writeStartElement(QStringLiteral("node_states"));
            for (const auto &node : state->nodeStates) {
                m_xml.writeStartElement(QStringLiteral("node_state"));
                // Node's constructor passes its id through the same function, so an entry for "12"
                // is written as "n12" and still matches the node in the visual scene. Writing the
                // raw id would break that link.
                textElement("id", Node::nodeId(node.nodeId));
                SaveVantrelBool("visible", node.visible);
                textElement("matrix", matrixText(node.matrix));
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
        }
    }
    // writeEndElement closes the innermost open element, so the first call ends the technique and
    // the second the extra. Each writeStartElement above needs its matching end before this point.
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

// Writes one extra element with a technique for each of the three parameter sets that is present,
// in the order Vantrel51, Vantrel5, Vantrel. The sets do not exclude each other and no value is
// carried over from one to another. With none present nothing is written.
void DocumentBody::SaveVantrelSceneParams(const sVantrelSceneParams &params)
{
    if (!params.vantrel && !params.vantrel5 && !params.vantrel51)
        return;
    m_xml.writeStartElement(QStringLiteral("extra"));
    if (const auto &s = params.vantrel51) {
        m_xml.writeStartElement(QStringLiteral("technique"));
        attribute("profile", QStringLiteral("Vantrel51"));
        SaveVantrelEnum("background_mode", s->backgroundMode, kBackgroundModes);
        // A copy, because the parameters are const and saveSlot decides by `flags` what to write.
        // The mask drops the value, crop and placement groups: a background with Tint and
        // Placement set is written with its tint only. Its texture still goes out.
        sSlot51 background = s->background;
        background.flags &= sSlot51::Tint | sSlot51::Filtering | sSlot51::Adjustments;
        saveSlot("background", background);
        sSlot51 environment = s->environment;
        // Narrower than the background's mask: filtering is dropped as well, so only the tint and
        // the adjustments can accompany the environment's texture.
        environment.flags &= sSlot51::Tint | sSlot51::Adjustments;
        saveSlot("environment", environment);
        SaveVantrelFloat("environment_intensity", s->environmentIntensity);
        // Both offsets share one element here; the Vantrel5 and Vantrel techniques split them into
        // environment_offset_h and environment_offset_v.
        SaveVantrelVec2Param("environment_offset", s->environmentOffset);
        SaveVantrelBool("floor_visible", s->floorVisible);
        SaveVantrelBool("floor_reflection", s->floorReflection);
        SaveVantrelFloat("floor_reflection_level", s->floorReflectionLevel);
        SaveVantrelFloat("floor_reflection_decay", s->floorReflectionDecay);
        SaveVantrelFloat("floor_reflection_roughness", s->floorReflectionRoughness);
        SaveVantrelBool("sun_enabled", s->sunEnabled);
        SaveVantrelVec3Param("sun_direction", s->sunDirection);
        SaveVantrelFloat("sun_intensity", s->sunIntensity);
        SaveVantrelFloat("sun_angular_size", s->sunAngularSize);
        SaveVantrelVec3Param("sun_tint", s->sunTint);
        m_xml.writeEndElement();
    }
    if (const auto &s = params.vantrel5) {
        m_xml.writeStartElement(QStringLiteral("technique"));
        attribute("profile", QStringLiteral("Vantrel5"));
        SaveVantrelEnum("background_mode", s->backgroundMode, kBackgroundModes);
        // Written whenever an image is set, whatever the background mode, so the mode alone does
        // not tell whether this element is there.
        SaveVantrelTexture("background_image", s->backgroundImage);
        SaveVantrelColor("background_tint", s->backgroundTint);
        SaveVantrelTexture("environment_image", s->environmentImage);
        SaveVantrelColor("environment_tint", s->environmentTint);
        SaveVantrelFloat("environment_intensity", s->environmentIntensity);
        SaveVantrelFloat("environment_offset_h", s->environmentOffsetH);
        SaveVantrelFloat("environment_offset_v", s->environmentOffsetV);
        SaveVantrelBool("floor_visible", s->floorVisible);
        SaveVantrelBool("floor_reflection", s->floorReflection);
        SaveVantrelFloat("floor_reflection_level", s->floorReflectionLevel);
        SaveVantrelFloat("floor_reflection_decay", s->floorReflectionDecay);
        SaveVantrelFloat("floor_reflection_roughness", s->floorReflectionRoughness);
        SaveVantrelBool("sun_enabled", s->sunEnabled);
        SaveVantrelVec3Param("sun_direction", s->sunDirection);
        SaveVantrelFloat("sun_intensity", s->sunIntensity);
        SaveVantrelFloat("sun_angular_size", s->sunAngularSize);
        // Goes out as a color with the trailing 1, while the Vantrel51 technique writes sun_tint
        // as three plain numbers.
        SaveVantrelColor("sun_color", s->sunColor);
        m_xml.writeEndElement();
    }
    // This set has no sun and no background mode. It brings ambient and skylight levels instead,
    // and a floor_reflection_blur where the other two have a roughness and a decay.
    if (const auto &s = params.vantrel) {
        m_xml.writeStartElement(QStringLiteral("technique"));
        attribute("profile", QStringLiteral("Vantrel"));
        SaveVantrelFloat("ambient_level", s->ambientLevel);
        SaveVantrelBool("skylight_enabled", s->skylightEnabled);
        SaveVantrelFloat("skylight_level", s->skylightLevel);
        SaveVantrelTexture("background_image", s->backgroundImage);
        SaveVantrelColor("background_tint", s->backgroundTint);
        SaveVantrelBool("transparent_background", s->transparentBackground);
        SaveVantrelTexture("environment_image", s->environmentImage);
        SaveVantrelFloat("environment_intensity", s->environmentIntensity);
        SaveVantrelFloat("environment_offset_h", s->environmentOffsetH);
        SaveVantrelFloat("environment_offset_v", s->environmentOffsetV);
        SaveVantrelBool("floor_visible", s->floorVisible);
        SaveVantrelBool("floor_reflection", s->floorReflection);
        SaveVantrelFloat("floor_reflection_level", s->floorReflectionLevel);
        SaveVantrelFloat("floor_reflection_blur", s->floorReflectionBlur);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

} // namespace collada
