#include "app/common/ColorSpaceConverter.h"

#include "app/common/Exception.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdint>

namespace {

QVector3D transformRgb(void *transform, const QVector3D &rgb)
{
    const float in[3] = { rgb.x(), rgb.y(), rgb.z() };
    float out[3] = { 0.f, 0.f, 0.f };
    cmsDoTransform(transform, in, out, 1);
    return { out[0], out[1], out[2] };
}

QColor transformColor(void *transform, const QColor &color)
{
    const QVector3D rgb = transformRgb(
        transform, QVector3D(float(color.redF()), float(color.greenF()), float(color.blueF())));
    return QColor::fromRgbF(rgb.x(), rgb.y(), rgb.z(), color.alphaF());
}

} // namespace

ColorSpaceConverter::ColorSpaceConverter()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE linear = createLinearProfile();
    if (srgb && linear) {
        m_toLinear
            = cmsCreateTransform(srgb, TYPE_RGB_FLT, linear, TYPE_RGB_FLT, INTENT_PERCEPTUAL, 0);
        m_toSrgb
            = cmsCreateTransform(linear, TYPE_RGB_FLT, srgb, TYPE_RGB_FLT, INTENT_PERCEPTUAL, 0);
        m_imageToSrgb
            = cmsCreateTransform(linear, TYPE_RGBA_8, srgb, TYPE_RGBA_8, INTENT_PERCEPTUAL, 0);
    }
    if (srgb)
        cmsCloseProfile(srgb);
    if (linear)
        cmsCloseProfile(linear);

    // A null transform would crash the first conversion, far from the cause.
    if (!m_toLinear || !m_toSrgb || !m_imageToSrgb) {
        release();
        throw Exception(QStringLiteral("Unable to create the colour-space transformations"));
    }
}

ColorSpaceConverter::~ColorSpaceConverter() { release(); }

void ColorSpaceConverter::release()
{
    for (void **transform : { &m_toLinear, &m_toSrgb, &m_imageToSrgb }) {
        if (*transform)
            cmsDeleteTransform(*transform);
        *transform = nullptr;
    }
}

ColorSpaceConverter &ColorSpaceConverter::instance()
{
    // Static local initialisation runs once even when several threads arrive together.
    static ColorSpaceConverter converter;
    return converter;
}

void *ColorSpaceConverter::createLinearProfile()
{
    const cmsCIExyY whitePoint = { 0.3127, 0.329, 1.0 };
    const cmsCIExyYTRIPLE primaries
        = { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 1.0);
    if (!gamma)
        return nullptr;
    cmsToneCurve *curves[3] = { gamma, gamma, gamma };
    cmsHPROFILE profile = cmsCreateRGBProfile(&whitePoint, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return profile;
}

QVector3D ColorSpaceConverter::toLinear(const QVector3D &rgb) const
{
    return transformRgb(m_toLinear, rgb);
}

QVector4D ColorSpaceConverter::toLinear(const QVector4D &rgba) const
{
    return QVector4D(transformRgb(m_toLinear, rgba.toVector3D()), rgba.w());
}

QVector3D ColorSpaceConverter::toSrgb(const QVector3D &rgb) const
{
    return transformRgb(m_toSrgb, rgb);
}

QVector4D ColorSpaceConverter::toSrgb(const QVector4D &rgba) const
{
    return QVector4D(transformRgb(m_toSrgb, rgba.toVector3D()), rgba.w());
}

QColor ColorSpaceConverter::colorToLinear(const QColor &color) const
{
    return transformColor(m_toLinear, color);
}

QColor ColorSpaceConverter::colorToSrgb(const QColor &color) const
{
    return transformColor(m_toSrgb, color);
}

void ColorSpaceConverter::imageToSrgb(unsigned char *pixels, int width, int height) const
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    // The pixel count may pass the 32-bit count a single Little CMS call takes.
    constexpr std::uint64_t kChunk = std::uint64_t(1) << 24;
    std::uint64_t remaining = std::uint64_t(width) * std::uint64_t(height);
    while (remaining > 0) {
        const std::uint64_t count = std::min(remaining, kChunk);
        cmsDoTransform(m_imageToSrgb, pixels, pixels, cmsUInt32Number(count));
        pixels += count * 4;
        remaining -= count;
    }
}
