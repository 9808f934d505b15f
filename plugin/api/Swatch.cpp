/*
 * Links a swatch to a custom colour by its handle.
 */
#include "plugin/api/Swatch.h"

#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

void Swatch::setColor(const CustomColor &customColor)
{
    AIColor color;
    color.kind = kCustomColor;
    // The second value is the tint; 0 leaves the colour at full strength.
    color.c.c = { customColor.handle(), 0 };
    raiseOnError(sAISwatchList->SetAIColor(handle(), &color),
        "AISwatchListSuite::SetAIColor() failed in Swatch::setColor()");
}

} // namespace api
