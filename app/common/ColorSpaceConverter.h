#pragma once

#include <QColor>
#include <QVector3D>
#include <QVector4D>

// Converts colours and pixels between sRGB and linear RGB with Little CMS transforms. Linear
// RGB keeps the sRGB primaries and white point and only replaces the tone curve by a straight
// line. The transforms are built once in the constructor and keep no per-call state, so one
// instance serves the render thread and export jobs at the same time; any thread.
class ColorSpaceConverter
{
public:
    // Throws Exception when Little CMS can't build the transforms.
    ColorSpaceConverter();
    ~ColorSpaceConverter();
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
    void release();

    void *m_toLinear = nullptr;
    void *m_toSrgb = nullptr;
    void *m_imageToSrgb = nullptr;
};
