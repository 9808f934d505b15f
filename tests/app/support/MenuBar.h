#pragma once

#include "tests/support/Pixels.h"

#include <QImage>
#include <QRect>

namespace qv::test {

// The File title's text on the main window's menu bar (window coordinates at any size): black
// while the bar takes clicks, grey while a popup holds it, also while the popup fades out.
const QRect kFileMenuTitleText(4, 3, 36, 16);

// Whether the window's menu bar takes clicks: a click on a title before is ignored.
inline bool menuBarTakesClicks(const QImage &window)
{
    const auto nearBlack
        = [](QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) <= 120; };
    return window.rect().contains(kFileMenuTitleText)
        && pixelExtent(window, kFileMenuTitleText, nearBlack).count
        > 0.03 * kFileMenuTitleText.width() * kFileMenuTitleText.height();
}

} // namespace qv::test
