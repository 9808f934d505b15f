/*
 * Converts single colours and whole images between sRGB and linear RGB through three Little CMS
 * transforms. Each conversion asks its `Transform` for the handle, which builds the transform on
 * first demand, and then runs it on three floats or on a block of bytes. For single colours alpha
 * bypasses the transform and is joined on again afterwards. The state shared between threads is
 * the handle in each `Transform`, written under `call_once`.
 */
#include "app/common/ColorSpaceConverter.h"

#include "app/common/Exception.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdint>

namespace {

// Only for handles built with `TYPE_RGB_FLT`: the arrays hold one pixel of three floats, and
// another format would misread them.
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
    : m_toLinear(false, TYPE_RGB_FLT)
    , m_toSrgb(true, TYPE_RGB_FLT)
    , m_imageToSrgb(true, TYPE_RGBA_8)
{ }

ColorSpaceConverter::Transform::Transform(bool toSrgb, std::uint32_t format)
    : m_toSrgb(toSrgb)
    , m_format(format)
{ }

ColorSpaceConverter::Transform::~Transform()
{
    // The handle is still null when no conversion ever asked for this transform.
    if (m_handle)
        cmsDeleteTransform(m_handle);
}

void *ColorSpaceConverter::Transform::handle() const
{
    // A failed build throws out of call_once, which lets the next use try again.
    std::call_once(m_built, [this] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE linear = createLinearProfile();
        if (srgb && linear) {
            // With flags 0 Little CMS does not write the extra channel of `TYPE_RGBA_8`. As
            // `imageToSrgb` converts in place, the alpha bytes keep their values.
            m_handle = m_toSrgb
                ? cmsCreateTransform(linear, m_format, srgb, m_format, INTENT_PERCEPTUAL, 0)
                : cmsCreateTransform(srgb, m_format, linear, m_format, INTENT_PERCEPTUAL, 0);
        }
        // The finished transform no longer needs its profiles. Closing them ahead of the throw
        // below keeps a failed build from leaking either one.
        if (srgb)
            cmsCloseProfile(srgb);
        if (linear)
            cmsCloseProfile(linear);
        // A null transform would crash the conversion, far from the cause.
        if (!m_handle)
            throw Exception(QStringLiteral("Unable to create the colour-space transformations"));
    });
    return m_handle;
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
    // The profile holds its own copies of the curve. The three array entries are the same curve,
    // so it is freed once.
    cmsFreeToneCurve(gamma);
    return profile;
}

QVector3D ColorSpaceConverter::toLinear(const QVector3D &rgb) const
{
    return transformRgb(m_toLinear.handle(), rgb);
}

QVector4D ColorSpaceConverter::toLinear(const QVector4D &rgba) const
{
    return QVector4D(transformRgb(m_toLinear.handle(), rgba.toVector3D()), rgba.w());
}

QVector3D ColorSpaceConverter::toSrgb(const QVector3D &rgb) const
{
    return transformRgb(m_toSrgb.handle(), rgb);
}

QVector4D ColorSpaceConverter::toSrgb(const QVector4D &rgba) const
{
    return QVector4D(transformRgb(m_toSrgb.handle(), rgba.toVector3D()), rgba.w());
}

QColor ColorSpaceConverter::colorToLinear(const QColor &color) const
{
    return transformColor(m_toLinear.handle(), color);
}

QColor ColorSpaceConverter::colorToSrgb(const QColor &color) const
{
    return transformColor(m_toSrgb.handle(), color);
}

void ColorSpaceConverter::imageToSrgb(unsigned char *pixels, int width, int height) const
{
    // Returns before asking for the handle, so an empty image does not cause the transform to be
    // built.
    if (!pixels || width <= 0 || height <= 0)
        return;
    // The pixel count may pass the 32-bit count a single Little CMS call takes.
    constexpr std::uint64_t kChunk = std::uint64_t(1) << 24;
    void *transform = m_imageToSrgb.handle();
    std::uint64_t remaining = std::uint64_t(width) * std::uint64_t(height);
    while (remaining > 0) {
        // A 5000 x 5000 image has 25000000 pixels: the first pass converts 16777216 and moves on
        // by 67108864 bytes, the second converts the remaining 8222784 and ends the loop.
        const std::uint64_t count = std::min(remaining, kChunk);
        cmsDoTransform(transform, pixels, pixels, cmsUInt32Number(count));
        pixels += count * 4;
        remaining -= count;
    }
}
