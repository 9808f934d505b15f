#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>
#include <vector>

namespace app::exporter {

// Triangles filled into a picture with a depth buffer, on the processor: each pixel shows the
// nearest triangle that covers its centre, whatever order the triangles come in, so surfaces
// that hide each other in space hide each other in the picture. A triangle is painted with a
// texture, sampled smoothly and with the perspective of its corners' depths (texture
// coordinates outside the picture repeat it), or with a plain colour; either is darkened by
// the triangle's light. A triangle costs the pixels it reaches row by row, not its bounding
// box. One thread at a time.
class DepthRaster
{
public:
    struct sCorner
    {
        QPointF pixel; // in the picture, (0, 0) its top left corner
        float depth = 1.0f; // distance from the eye along the view, more than 0
        QPointF texel; // in the texture's pixels
    };

    DepthRaster(QSize size, const QColor &background);

    // `texture` may be null or a null image: `colour` then paints the triangle. `light` from
    // 0 (black) to 1 (the colour as it is).
    void fill(
        const std::array<sCorner, 3> &corners, const QImage *texture, QRgb colour, float light);

    const QImage &image() const { return m_image; }

private:
    QImage m_image;
    // Per pixel, 1 / depth of what it shows; 0 where only the background is.
    std::vector<float> m_nearness;
};

} // namespace app::exporter
