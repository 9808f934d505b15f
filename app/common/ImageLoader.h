#pragma once

#include <QImage>

#include <vector>

class QByteArray;

// Decodes whole image files held in memory. `Load` turns an OpenEXR file into a float image
// in linear RGB with sRGB primaries, ready for a floating-point texture (the preview's
// environment map); `LoadBitmap` decodes an 8-bit PNG, JPEG or TIFF image into an sRGB QImage.
// Neither lets a failure escape: it is logged, `Load` leaves a 1 x 1 white image and
// `LoadBitmap` gives a null image. Any thread; one instance is filled by one thread at a time.
class ImageLoader
{
public:
    // Result of `LoadBitmap`.
    struct sBitmap
    {
        QImage image; // Format_ARGB32, null when loading failed
    };

    // Largest accepted image, in pixels: 16384 x 16384, the biggest texture graphics cards
    // take. Its float form is 4 GiB; a larger image is refused as an allocation failure.
    static constexpr quint64 kMaxPixels = quint64(1) << 28;

    // Starts with the fallback content, one white pixel.
    ImageLoader();

    // Replaces the image by the OpenEXR file `bytes`, or by one white pixel on failure.
    void Load(const QByteArray &bytes);
    static sBitmap LoadBitmap(const QByteArray &bytes);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Four floats a pixel in the order blue, green, red, alpha (always 1); top row first.
    const std::vector<float> &pixels() const { return m_pixels; }

private:
    void resetToFallback();

    int m_width = 1;
    int m_height = 1;
    std::vector<float> m_pixels;
};
