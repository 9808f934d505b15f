#include "plugin/aux/NamesTable.h"

namespace aux {

std::vector<ai::UnicodeString> splitNames(
    const ai::UnicodeString &text, const ai::UnicodeString &defaultName)
{
    std::vector<ai::UnicodeString> names;
    const std::u16string &all = text.as_UTF16();
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(u',', start);
        if (end == std::u16string::npos)
            end = all.size();
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && all[first] == u' ')
            ++first;
        while (last > first && all[last - 1] == u' ')
            --last;
        if (last > first)
            names.emplace_back(all.substr(first, last - first));
        start = end + 1;
    }
    if (names.empty() && !defaultName.empty())
        names.push_back(defaultName);
    return names;
}

NamesTable::NamesTable(const ai::UnicodeString &bottomMarker, const ai::UnicodeString &frontMarker,
    const ai::UnicodeString &backMarker, const ai::UnicodeString &topMarker)
    : m_entries { { Bottom, splitNames(bottomMarker) }, { Front, splitNames(frontMarker) },
        { Back, splitNames(backMarker) }, { Top, splitNames(topMarker) } }
{ }

} // namespace aux
