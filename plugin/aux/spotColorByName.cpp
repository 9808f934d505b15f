/*
 * Finds a custom colour by name in one of two ways: a direct host look-up for the exact name, or a
 * walk through the document's colours that ignores case. In both, null means not found, while
 * other host errors raise.
 */
#include "plugin/api/raiseOnError.h"
#include "plugin/aux/colors.h"
#include "plugin/aux/text.h"
#include "plugin/host/Suites.h"

namespace aux {

AICustomColorHandle spotColorByName(const ai::UnicodeString &name, bool ignoreCase)
{
    AICustomColorHandle color = nullptr;
    if (!ignoreCase) {
        const AIErr error = sAICustomColor->GetCustomColorByName(name, &color);
        // No colour of that name is an answer, not a failure.
        if (error == kNameNotFoundErr)
            return nullptr;
        api::raiseOnError(
            error, "sAICustomColor::GetCustomColorByName() failed in aux::spotColorByName()");
        return color;
    }
    std::int32_t count = 0;
    api::raiseOnError(sAICustomColor->CountCustomColors(&count),
        "sAICustomColor::CountCustomColors() failed in aux::spotColorByName()");
    const std::string wanted = name.as_UTF8();
    // The first match in the host's order wins when several names differ in case alone.
    for (std::int32_t i = 0; i < count; ++i) {
        api::raiseOnError(sAICustomColor->GetNthCustomColor(i, &color),
            "sAICustomColor::GetNthCustomColor() failed in aux::spotColorByName()");
        ai::UnicodeString colorName;
        api::raiseOnError(sAICustomColor->GetCustomColorName(color, colorName),
            "sAICustomColor::GetCustomColorName() failed in aux::spotColorByName()");
        // Equal length plus containment amounts to equality without case: "GOLD" matches "Gold",
        // while "Gold 2" contains it but is longer.
        if (colorName.length() == name.length() && containsIgnoreCase(colorName, name))
            return color;
    }
    return nullptr;
}

} // namespace aux
