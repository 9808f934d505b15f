/*
 * Compares names by decoding both texts from UTF-8 into lowered code points, then searching or
 * comparing those. No normalization takes place, so a composed and a decomposed accent differ.
 */
#include "plugin/logic/Names.h"

#include <algorithm>
#include <cwctype>

#include <locale.h>

namespace plugin::logic {

namespace {

// The C.UTF-8 character classes, so that lowering does not depend on the host's locale.
locale_t unicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

// ASCII needs no locale; other characters stay unchanged when the locale could not be created.
char32_t lowered(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    const locale_t locale = unicodeLocale();
    return locale ? char32_t(towlower_l(wint_t(c), locale)) : c;
}

// The text's characters, lowered; a byte that starts no UTF-8 sequence stands for itself.
std::u32string folded(const std::string &text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload: C3 89 has one extra byte, C3 & 1F is 3, and (3
        // << 6) | 9 gives C9.
        char32_t c = extra == 0 ? lead : char32_t(lead & (0x3F >> extra));
        std::size_t k = 1;
        for (; k <= extra && i + k < text.size(); ++k) {
            const unsigned char byte = static_cast<unsigned char>(text[i + k]);
            if ((byte & 0xC0) != 0x80)
                break;
            c = (c << 6) | (byte & 0x3F);
        }
        // A broken or cut-off sequence yields its lead byte alone, and decoding resumes at the
        // next byte.
        if (k != extra + 1) {
            c = lead;
            k = 1;
        }
        out += lowered(c);
        i += k;
    }
    return out;
}

} // namespace

int findName(const std::string &name, const std::string &text)
{
    const std::u32string haystack = folded(text);
    // An empty name is found at 0.
    const std::size_t at = haystack.find(folded(name));
    return at == std::u32string::npos ? -1 : int(at);
}

bool sameName(const std::string &a, const std::string &b) { return folded(a) == folded(b); }

} // namespace plugin::logic
