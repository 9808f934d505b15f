// Depends on the host: alone in its file so that tests build it for each form.
#include "plugin/aux/colors.h"
#include "plugin/host/Suites.h"

namespace aux {

namespace {

#if QV_PLUGIN_HOST_MAJOR <= 16

// The subtraction is done in float and widened afterwards, so results carry single-precision
// rounding. Black takes no part.
AIThreeColorStyle fourColorToRgb(const AIFourColorStyle &f)
{
    return { double(1.0f - float(f.cyan)), double(1.0f - float(f.magenta)),
        double(1.0f - float(f.yellow)) };
}

#else

AIThreeColorStyle fourColorToRgb(const AIFourColorStyle &f)
{
    const AIReal cmyk[4] = { f.cyan, f.magenta, f.yellow, f.black };
    AIReal rgb[3] = { 1, 1, 1 };
    // An error here is not raised; control falls through to the plain complement below.
    if (sAIColorConversion->ConvertSampleColor(
            kAICMYKColorSpace, cmyk, kAIRGBColorSpace, rgb, 2, nullptr)
        == kNoErr)
        return { rgb[0], rgb[1], rgb[2] };
    // For example, cyan 1, magenta 0 and yellow 0.25 give (0, 1, 0.75).
    return { 1 - f.cyan, 1 - f.magenta, 1 - f.yellow };
}

#endif

} // namespace

AIThreeColorStyle customColorToRgb(AICustomColorHandle customColor)
{
    AICustomColor color;
    if (sAICustomColor->GetCustomColor(customColor, &color) != kNoErr)
        return { 1, 1, 1 };
    switch (color.kind) {
    case kCustomGrayColor:
        // The grey level goes unchanged into the three channels: 0.4 gives (0.4, 0.4, 0.4).
        return { color.c.gray, color.c.gray, color.c.gray };
    case kCustomFourColor:
        return fourColorToRgb(color.c.f);
    case kCustomThreeColor:
        return color.c.rgb;
    }
    // Reached by colour kinds without a case above.
    return { 1, 1, 1 };
}

} // namespace aux
