#pragma once

#include <cstdint>
#include <string>

// The plug-in's failure: a message and the host's four-character error code (0 for none).
// Deliberately not a std::exception, so every catch site names it on its own.
class PluginException
{
public:
    // No text: "Unknown error".
    explicit PluginException(const std::string &text = std::string());
    // The message is `text` followed, for a code other than 0, by " (error code 'XXXX')" with
    // the code's four characters, the most significant byte first.
    PluginException(std::int32_t code, const std::string &text);

    const std::string &message() const { return m_message; }
    std::int32_t code() const { return m_code; }

    // The four characters of `code` ("!VER" for 0x21564552); a byte that is not a printable
    // character shows as '?'.
    static std::string codeText(std::int32_t code);

private:
    std::string m_message;
    std::int32_t m_code;
};
