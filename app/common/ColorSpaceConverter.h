#pragma once

#include <QColor>
#include <QVector3D>
#include <QVector4D>

#include <cstdint>
#include <mutex>

// Converts colours and pixels between sRGB and linear RGB with Little CMS transforms. Linear
// RGB keeps the sRGB primaries and white point and only replaces the tone curve by a straight
// line. Each transform is built once, on its first use, and keeps no per-call state, so one
// instance serves the render thread and export jobs at the same time; any thread. The
// conversions throw Exception when Little CMS can't build their transform.
class ColorSpaceConverter
{
public:
    ColorSpaceConverter();
    ColorSpaceConverter(const ColorSpaceConverter &) = delete;
    ColorSpaceConverter &operator=(const ColorSpaceConverter &) = delete;

    // The process-wide converter, made on first use and kept until the process ends.
    static ColorSpaceConverter &instance();

    // The linear RGB profile (D65, sRGB primaries, gamma 1.0) as a Little CMS profile handle
    // (cmsHPROFILE); the caller closes it with cmsCloseProfile. Null when it can't be built.
    static void *createLinearProfile();

    // Components are r, g, b (and alpha), nominally 0..1; alpha is copied unchanged.
    QVector3D toLinear(const QVector3D &rgb) const;
    QVector4D toLinear(const QVector4D &rgba) const;
    QVector3D toSrgb(const QVector3D &rgb) const;
    QVector4D toSrgb(const QVector4D &rgba) const;

    QColor colorToLinear(const QColor &color) const;
    QColor colorToSrgb(const QColor &color) const;

    // Converts width * height pixels of four bytes (red, green, blue, alpha; rows back to back)
    // from linear to sRGB in place. The alpha bytes are not touched.
    void imageToSrgb(unsigned char *pixels, int width, int height) const;

private:
    // One transform, built when a conversion first asks for it: a program that converts one
    // colour (a model export) does not build the eight-bit image transform, which takes several
    // times as long as the others.
    class Transform
    {
    public:
        Transform(bool toSrgb, std::uint32_t format);
        ~Transform();
        Transform(const Transform &) = delete;
        Transform &operator=(const Transform &) = delete;

        // The Little CMS transform (cmsHTRANSFORM); throws Exception when it can't be built.
        void *handle() const;

    private:
        const bool m_toSrgb; // else to linear
        const std::uint32_t m_format; // the Little CMS pixel format, both ways
        mutable std::once_flag m_built;
        mutable void *m_handle = nullptr;
    };

    Transform m_toLinear;
    Transform m_toSrgb;
    Transform m_imageToSrgb;
};
