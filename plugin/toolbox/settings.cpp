#include "plugin/toolbox/settings.h"

#include "plugin/sdk/AIUnicodeString.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace toolbox {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A key as QSettings writes it: letters, digits, '_', '-' and '.' as they are, '/' as '\',
// other characters as %XX (up to U+00FF) or %UXXXX.
std::string escapedKey(const std::string &key)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : key) {
        if (c == '/') {
            out += '\\';
        } else if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
            out += char(c);
        } else {
            // Keys are looked up by the plug-in's own ASCII names.
            out += '%';
            out += digits[c / 16];
            out += digits[c % 16];
        }
    }
    return out;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The logical lines of the file: a backslash at the end of a line continues it.
std::vector<std::string> logicalLines(const std::string &text)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            lines.back() += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        std::string &line = lines.back();
        const auto lastNonSlash = line.find_last_not_of('\\');
        const std::size_t slashes
            = line.size() - (lastNonSlash == std::string::npos ? 0 : lastNonSlash + 1);
        if (slashes % 2 == 1)
            line.pop_back();
        else
            lines.emplace_back();
    }
    return lines;
}

// A run of bytes outside escapes as QSettings of Quorvel reads it: UTF-8, or Latin-1 when the
// run is no valid UTF-8 (a file typed in Latin-1).
std::u16string decodedRun(const std::string &run)
{
    std::u16string text;
    for (std::size_t i = 0; i < run.size();) {
        const auto lead = static_cast<unsigned char>(run[i]);
        const std::size_t length = lead < 0x80 ? 1
            : lead >= 0xC2 && lead < 0xE0      ? 2
            : lead >= 0xE0 && lead < 0xF0      ? 3
            : lead >= 0xF0 && lead < 0xF5      ? 4
                                               : 0;
        char32_t code = length == 1 ? lead
            : length == 2           ? lead & 0x1F
            : length == 3           ? lead & 0x0F
                                    : lead & 0x07;
        bool valid = length > 0 && i + length <= run.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(run[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        static const char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        valid = valid && code >= smallest[length] && code <= 0x10FFFF
            && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            std::u16string latin1;
            for (const char c : run)
                latin1 += char16_t(static_cast<unsigned char>(c));
            return latin1;
        }
        if (code >= 0x10000) {
            text += char16_t(0xD800 + ((code - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += char16_t(code);
        }
        i += length;
    }
    return text;
}

struct sValue
{
    std::vector<std::string> items; // more than one: a list
};

std::size_t skipBlanks(const std::string &text, std::size_t i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

// A value as QSettings reads it: quotes keep blanks and commas, backslash escapes (\n, \x41,
// \101 and the like), unquoted commas separate list items, an unquoted ';' starts a comment,
// trailing blanks of an unquoted item go. Bytes outside escapes are read as decodedRun reads
// them.
sValue unescapedValue(const std::string &text)
{
    static const std::string codes = "abfnrtv\"?'\\";
    static const std::u16string meanings = u"\a\b\f\n\r\t\v\"?'\\";
    sValue value;
    std::u16string item;
    bool inQuotes = false;
    bool itemQuoted = false;
    std::size_t keep = 0; // blanks before this position are the item's own
    std::string run; // bytes outside escapes, not yet decoded
    const auto endRun = [&] {
        item += decodedRun(run);
        run.clear();
    };
    const auto endItem = [&] {
        endRun();
        while (!itemQuoted && item.size() > keep && (item.back() == u' ' || item.back() == u'\t'))
            item.pop_back();
        // QSettings escapes each UTF-16 unit, so surrogate pairs arrive as two escapes.
        value.items.push_back(ai::UnicodeString(item).as_UTF8());
        item.clear();
        itemQuoted = false;
        keep = 0;
    };
    std::size_t i = skipBlanks(text, 0);
    while (i < text.size()) {
        const char c = text[i++];
        if (static_cast<unsigned char>(c) >= 0x80) {
            run += c;
            continue;
        }
        endRun();
        if (c == '\\' && i < text.size()) {
            const char e = text[i++];
            const int base = e == 'x' ? 16 : (e >= '0' && e <= '7') ? 8 : 0;
            if (codes.find(e) != std::string::npos) {
                item += meanings[codes.find(e)];
            } else if (base == 8 || (base == 16 && i < text.size() && hexDigit(text[i]) >= 0)) {
                char32_t code = base == 8 ? char32_t(e - '0') : 0;
                while (i < text.size() && hexDigit(text[i]) >= 0 && hexDigit(text[i]) < base)
                    code = code * char32_t(base) + char32_t(hexDigit(text[i++]));
                item += char16_t(code & 0xFFFF);
            }
            keep = item.size();
        } else if (c == '"') {
            itemQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                keep = item.size();
                i = skipBlanks(text, i);
            }
        } else if (c == ',' && !inQuotes) {
            endItem();
            i = skipBlanks(text, i);
        } else if (c == ';' && !inQuotes) {
            break;
        } else {
            item += char16_t(static_cast<unsigned char>(c));
        }
    }
    endItem();
    return value;
}

} // namespace

settings &settings::instance()
{
    static settings theSettings;
    return theSettings;
}

void settings::initialize(const std::string &maker, const std::string &product)
{
    m_maker = maker;
    m_product = product;
}

std::filesystem::path settings::filePath() const
{
    std::filesystem::path base;
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && std::filesystem::path(configHome).is_absolute()) {
        base = configHome;
    } else {
        const char *home = std::getenv("HOME");
        base = std::filesystem::path(home ? home : "") / ".config";
    }
    return base / m_maker / (m_product + ".conf");
}

std::optional<std::string> settings::iniValue(const std::string &fileText, const std::string &key)
{
    const std::string wanted = escapedKey(key);
    bool inRoot = true;
    std::optional<std::string> found;
    for (const std::string &rawLine : logicalLines(fileText)) {
        const std::string line = trimmed(rawLine);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const std::string section = line.substr(1, line.find(']') - 1);
            // QSettings keeps top-level keys in [General]; a group really named so is "%General".
            std::string lower = section;
            for (char &c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            inRoot = lower == "general";
            continue;
        }
        const auto equals = line.find('=');
        if (!inRoot || equals == std::string::npos || trimmed(line.substr(0, equals)) != wanted)
            continue;
        const sValue value = unescapedValue(line.substr(equals + 1));
        const std::string &text = value.items.front();
        if (value.items.size() != 1) {
            found.reset(); // a list
        } else if (!text.empty() && text[0] == '@') {
            // "@@..." is a text starting with '@'; "@Invalid()", "@ByteArray(...)",
            // "@Variant(...)" and the like are no text.
            if (text.size() > 1 && text[1] == '@')
                found = text.substr(1);
            else
                found.reset();
        } else {
            found = text;
        }
    }
    return found;
}

std::string settings::readString(const std::string &key, const std::string &defaultValue) const
{
    std::ifstream file(filePath(), std::ios::binary);
    if (!file)
        return defaultValue;
    std::ostringstream text;
    text << file.rdbuf();
    return iniValue(text.str(), key).value_or(defaultValue);
}

int settings::readInt(const std::string &key, int defaultValue) const
{
    return std::stoi(readString(key, std::to_string(defaultValue)), nullptr, 10);
}

bool settings::readBool(const std::string &key, bool defaultValue) const
{
    const std::string text = readString(key, defaultValue ? "true" : "false");
    if (text.size() == 5)
        return text != "false";
    if (text.size() == 1)
        return text != "0";
    return true;
}

} // namespace toolbox
