/*
 * Small text helpers for lists of names and for comparisons without case. parseNameList() builds
 * on split() and trim(): it cuts the text at the delimiter, strips spaces and drops what is then
 * empty.
 */
#include "plugin/aux/text.h"

#include <algorithm>

namespace aux {

// Empty pieces between delimiters are kept, but one after the last delimiter is not: "a,,b," at
// "," gives "a", "" and "b", as start then equals the text's length.
std::vector<ai::UnicodeString> split(
    const ai::UnicodeString &text, const ai::UnicodeString &delimiter)
{
    std::vector<ai::UnicodeString> pieces;
    const std::u16string &all = text.as_UTF16();
    const std::u16string &mark = delimiter.as_UTF16();
    if (all.empty())
        return pieces;
    std::size_t start = 0;
    // An empty delimiter would match without moving start forward and loop for ever; with the
    // check, the text comes back as one piece.
    for (std::size_t at = all.find(mark); !mark.empty() && at != std::u16string::npos;
         at = all.find(mark, start)) {
        pieces.emplace_back(all.substr(start, at - start));
        start = at + mark.size();
    }
    if (start < all.size())
        pieces.emplace_back(all.substr(start));
    return pieces;
}

// `characters` is a set, not a sequence: with " -", the text "- a-b -" gives "a-b".
ai::UnicodeString trim(const ai::UnicodeString &text, const ai::UnicodeString &characters)
{
    const std::u16string &all = text.as_UTF16();
    const std::size_t first = all.find_first_not_of(characters.as_UTF16());
    if (first == std::u16string::npos)
        return {};
    // Cannot be npos, since a character outside the set was found above.
    const std::size_t last = all.find_last_not_of(characters.as_UTF16());
    return ai::UnicodeString(all.substr(first, last - first + 1));
}

std::vector<ai::UnicodeString> parseNameList(const ai::UnicodeString &text,
    const ai::UnicodeString &defaultName, const ai::UnicodeString &delimiter)
{
    std::vector<ai::UnicodeString> names;
    // Tabs and line breaks are not stripped.
    const ai::UnicodeString blank(u" ");
    for (const ai::UnicodeString &piece : split(text, delimiter)) {
        ai::UnicodeString name = trim(piece, blank);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    // The default stands in when no name is left, as for " , "; it is not added to names that were
    // found.
    if (names.empty() && !defaultName.empty())
        names.push_back(defaultName);
    return names;
}

bool containsIgnoreCase(const ai::UnicodeString &text, const ai::UnicodeString &part)
{
    return text.caseFind(part) != ai::UnicodeString::npos;
}

bool containsAnyIgnoreCase(
    const ai::UnicodeString &text, const std::vector<ai::UnicodeString> &parts)
{
    return std::any_of(parts.begin(), parts.end(),
        [&](const ai::UnicodeString &part) { return containsIgnoreCase(text, part); });
}

// Folds the ASCII letters A to Z alone and compares other bytes exactly, so accented letters in
// UTF-8 match in the same case only.
bool equalsIgnoreCase(const std::string &a, const std::string &b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    // The size check has to come first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
        return lower(x) == lower(y);
    });
}

ai::UnicodeString defaultLayerName() { return ai::UnicodeString::FromUTF8("Quorvel"); }

ai::UnicodeString defaultBacksideLayerName() { return ai::UnicodeString::FromUTF8("Quorvel Back"); }

} // namespace aux
