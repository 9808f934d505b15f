/*
 * Composes the failure's message once, on construction, so that reading it later costs nothing.
 */
#include "plugin/PluginException.h"

PluginException::PluginException(const std::string &text)
    : m_message(text.empty() ? std::string("Unknown error") : text)
    , m_code(0)
{ }

PluginException::PluginException(std::int32_t code, const std::string &text)
    : m_message(code == 0 ? text : text + " (error code '" + codeText(code) + "')")
    , m_code(code)
{ }

std::string PluginException::codeText(std::int32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((std::uint32_t(code) >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}
