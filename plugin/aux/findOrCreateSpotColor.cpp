/*
 * Looks a spot colour up by name and, when the document has none, creates it and then a swatch
 * that shows it. The colour comes first because the swatch is set from it.
 */
#include "plugin/PluginException.h"
#include "plugin/api/CustomColor.h"
#include "plugin/api/Swatch.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/aux/colors.h"
#include "plugin/host/Suites.h"

namespace aux {

AICustomColorHandle findOrCreateSpotColor(
    const ai::UnicodeString &name, double cyan, double magenta, double yellow, double black)
{
    const api::CustomColor existing(name);
    // For a colour found here the process values passed in are ignored and no swatch is added.
    if (!existing.isEmpty())
        return existing.handle();
    const api::CustomColor made
        = api::CustomColor::createSpotColor(name, cyan, magenta, yellow, black);
    AISwatchListRef list = nullptr;
    api::raiseOnError(sAISwatchList->GetSwatchList(nullptr, &list),
        "AISwatchListSuite::GetSwatchList() failed in aux::findOrCreateSpotColor()");
    AISwatchRef swatch = sAISwatchList->InsertNthSwatch(list, -1);
    // InsertNthSwatch returns a reference and no error code, so null is the sign of failure.
    if (!swatch)
        throw PluginException("AISwatchListSuite::InsertNthSwatch() failed in "
                              "aux::findOrCreateSpotColor()");
    api::Swatch(swatch).setColor(made);
    return made.handle();
}

} // namespace aux
