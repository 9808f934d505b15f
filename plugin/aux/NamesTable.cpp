/*
 * Turns the four marker names into lists by splitting them at commas, once, in the constructor.
 */
#include "plugin/aux/NamesTable.h"

#include "plugin/aux/text.h"

namespace aux {

namespace {

// "Front, F" gives "Front" and "F"; with no default name passed, an empty marker gives an empty
// list.
std::vector<ai::UnicodeString> alternatives(const ai::UnicodeString &marker)
{
    return parseNameList(marker, {}, ai::UnicodeString(u","));
}

} // namespace

NamesTable::NamesTable(const ai::UnicodeString &bottomMarker, const ai::UnicodeString &frontMarker,
    const ai::UnicodeString &backMarker, const ai::UnicodeString &topMarker)
    : m_entries { { Bottom, alternatives(bottomMarker) }, { Front, alternatives(frontMarker) },
        { Back, alternatives(backMarker) }, { Top, alternatives(topMarker) } }
{ }

} // namespace aux
