#pragma once

#include "plugin/sdk/AIUnicodeString.h"

#include <string>
#include <vector>

// Texts between the host's Unicode strings and UTF-8, for the plug-in tests.
namespace qv::test {

inline ai::UnicodeString u(const char *text) { return ai::UnicodeString::FromUTF8(text); }

inline std::vector<std::string> utf8(const std::vector<ai::UnicodeString> &names)
{
    std::vector<std::string> texts;
    for (const auto &name : names)
        texts.push_back(name.as_UTF8());
    return texts;
}

} // namespace qv::test
