#pragma once

#include "plugin/sdk/AIUnicodeString.h"

#include <string>
#include <vector>

// Small helpers on the host's texts.
namespace aux {

// The pieces between the delimiters, empty ones included, and the rest after the last
// delimiter when not empty; an empty text has no pieces.
std::vector<ai::UnicodeString> split(
    const ai::UnicodeString &text, const ai::UnicodeString &delimiter);
// Without the leading and trailing characters that are in `characters`.
ai::UnicodeString trim(const ai::UnicodeString &text, const ai::UnicodeString &characters);
// The name-list rule: split at the delimiter, each piece trimmed of blanks, empty pieces
// dropped; `defaultName` alone when nothing is left and it is not empty.
std::vector<ai::UnicodeString> parseNameList(const ai::UnicodeString &text,
    const ai::UnicodeString &defaultName, const ai::UnicodeString &delimiter);

bool containsIgnoreCase(const ai::UnicodeString &text, const ai::UnicodeString &part);
// Whether any of `parts` is in `text`; false for none.
bool containsAnyIgnoreCase(
    const ai::UnicodeString &text, const std::vector<ai::UnicodeString> &parts);
// ASCII letters compared without case.
bool equalsIgnoreCase(const std::string &a, const std::string &b);

ai::UnicodeString defaultLayerName();
ai::UnicodeString defaultBacksideLayerName();

} // namespace aux
