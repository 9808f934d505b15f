#pragma once

#include "plugin/sdk/AIUnicodeString.h"

#include <vector>

namespace aux {

// The four anchor-marker names of a request, each split into its alternatives, in the order
// bottom, front, back, top.
class NamesTable
{
public:
    enum eKind { Bottom = 0, Front = 1, Back = 2, Top = 3 };

    struct sEntry
    {
        int kind;
        std::vector<ai::UnicodeString> alternatives;
    };

    NamesTable(const ai::UnicodeString &bottomMarker, const ai::UnicodeString &frontMarker,
        const ai::UnicodeString &backMarker, const ai::UnicodeString &topMarker);

    const std::vector<sEntry> &entries() const { return m_entries; }

private:
    std::vector<sEntry> m_entries;
};

} // namespace aux
