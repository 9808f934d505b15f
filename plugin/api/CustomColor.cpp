/*
 * Finds a custom colour by name or adds a new spot colour to the document. A lookup that fails
 * gives an empty wrapper, whereas a creation that fails throws.
 */
#include "plugin/api/CustomColor.h"

#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

namespace {

AICustomColorHandle byName(const ai::UnicodeString &name)
{
    AICustomColorHandle handle = nullptr;
    return sAICustomColor->GetCustomColorByName(name, &handle) == kNoErr ? handle : nullptr;
}

} // namespace

CustomColor::CustomColor(const ai::UnicodeString &name)
    : HandleObj(byName(name), false)
{ }

CustomColor CustomColor::createSpotColor(
    const ai::UnicodeString &name, double cyan, double magenta, double yellow, double black)
{
    AICustomColor color;
    color.kind = kCustomFourColor;
    color.c.f = { cyan, magenta, yellow, black };
    color.flag = kCustomSpotColor;
    AICustomColorHandle handle = nullptr;
    const char *text
        = "AICustomColorSuite::NewCustomColor() failed in CustomColor::createSpotColor()";
    raiseOnError(sAICustomColor->NewCustomColor(&color, name, &handle), text);
    // Success without a handle counts as a failure too, so the wrapper returned is never empty.
    if (!handle)
        throw PluginException(text);
    return CustomColor(handle);
}

} // namespace api
