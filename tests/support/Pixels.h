#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace qv::test {

// How far apart two colours are: the largest difference of their red, green and blue.
int colourDistance(const QColor &a, const QColor &b);

// Whether `actual` is within `tolerance` of `expected` in each channel.
::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance = 3);

// How many pixels of the overlap of the two pictures, within `area` when one is given, are
// further apart than `tolerance`.
int differingPixels(const QImage &a, const QImage &b, int tolerance = 8, const QRect &area = {});

// How many pixels of the picture are nearly black: no channel reaches 30.
int darkPixels(const QImage &picture);

// The pixels of a picture's area that a test takes: how many, and the smallest rectangle around
// them (null when there are none).
struct sPixelExtent
{
    int count = 0;
    QRect bounds;
};
sPixelExtent pixelExtent(
    const QImage &picture, const QRect &area, const std::function<bool(QRgb)> &takes);

// How long a picture must stay the same to count as settled: longer than a frame, so a grab
// that merely came before the next frame does not pass for a still picture.
constexpr int kSettleMs = 100;

// The picture `grab` takes once two grabs `holdMs` apart agree (animations, frames that come
// when they come). When none agree within `capMs` the test fails, naming `what`, and the last
// grab is returned.
QImage settledPicture(
    const std::function<QImage()> &grab, const QString &what, int capMs, int holdMs = kSettleMs);

} // namespace qv::test
