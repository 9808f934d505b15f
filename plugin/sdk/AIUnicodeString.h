#pragma once

#include <cstddef>
#include <string>

// The host's text type. Texts are held as UTF-16; the platform character encoding of this
// host is UTF-8. Bytes that are not UTF-8 become U+FFFD.

enum AICharacterEncoding { kAIPlatformCharacterEncoding, kAIUTF8CharacterEncoding };

namespace ai {

class UnicodeString
{
public:
    UnicodeString() = default;
    UnicodeString(const std::string &text, AICharacterEncoding encoding)
        : m_text(fromUtf8(text))
    {
        (void)encoding; // both encodings are UTF-8 here
    }
    explicit UnicodeString(const std::u16string &utf16)
        : m_text(utf16)
    { }

    static UnicodeString FromUTF8(const std::string &text)
    {
        return UnicodeString(text, kAIUTF8CharacterEncoding);
    }

    std::string as_UTF8() const { return toUtf8(m_text); }
    const std::u16string &as_UTF16() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    std::size_t length() const { return m_text.size(); }

    static constexpr std::size_t npos = std::u16string::npos;
    // Where `part` first occurs at or after `from`, ignoring case; npos when nowhere. Case is
    // folded for the Latin, Greek and Cyrillic letters of the basic plane's first blocks.
    std::size_t caseFind(const UnicodeString &part, std::size_t from = 0) const
    {
        std::u16string folded;
        std::u16string foldedPart;
        for (char16_t c : m_text)
            folded += fold(c);
        for (char16_t c : part.m_text)
            foldedPart += fold(c);
        return folded.find(foldedPart, from);
    }

    bool operator==(const UnicodeString &other) const { return m_text == other.m_text; }
    bool operator!=(const UnicodeString &other) const { return m_text != other.m_text; }

private:
    static char16_t fold(char16_t c)
    {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
            return char16_t(c + 0x20);
        if (c >= 0x400 && c <= 0x40F)
            return char16_t(c + 0x50);
        return c;
    }

    static void appendUtf16(std::u16string &out, char32_t c)
    {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }

    // The code point of the UTF-8 sequence at `i`, moving `i` past it; U+FFFD for a byte that
    // starts no valid sequence (overlong forms and surrogates included), moving past that byte.
    static char32_t decodeUtf8(const std::string &text, std::size_t &i)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80)
            return lead;
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (extra == 0 || lead > 0xF4 || i + std::size_t(extra) > text.size())
            return 0xFFFD;
        char32_t c = lead & (0x3F >> extra);
        for (int k = 0; k < extra; ++k) {
            const unsigned char byte = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((byte & 0xC0) != 0x80)
                return 0xFFFD;
            c = (c << 6) | (byte & 0x3F);
        }
        const char32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return 0xFFFD;
        i += std::size_t(extra);
        return c;
    }

    static std::u16string fromUtf8(const std::string &text)
    {
        std::u16string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size();)
            appendUtf16(out, decodeUtf8(text, i));
        return out;
    }

    static std::string toUtf8(const std::u16string &text)
    {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
                && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;
            }
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3F));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    std::u16string m_text;
};

} // namespace ai
