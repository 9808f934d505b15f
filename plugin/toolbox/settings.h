#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace toolbox {

// Reads the application's preferences, the ones Quorvel's Settings writes: the INI file
// "<maker>/<product>.conf" under XDG_CONFIG_HOME (else ~/.config), in the format of Qt's
// QSettings. Read-only, and read afresh on every call, so a value Quorvel changed is seen at
// once. Process-wide; main thread.
class settings
{
public:
    static settings &instance();

    void initialize(const std::string &maker, const std::string &product);
    std::filesystem::path filePath() const;

    // A text or number value as UTF-8 text; `defaultValue` when the key is absent or holds a
    // value of another kind (a list, bytes, a Qt variant).
    std::string readString(const std::string &key, const std::string &defaultValue) const;
    // The value as a decimal integer: leading blanks skipped, anything after the digits
    // ignored. Throws std::invalid_argument for a text that does not start with a number and
    // std::out_of_range beyond the range of int.
    int readInt(const std::string &key, int defaultValue) const;
    // false only for the texts "false" and "0", true for any other value.
    bool readBool(const std::string &key, bool defaultValue) const;

    // The text value of `key` in the text of a QSettings INI file, as readString sees it.
    static std::optional<std::string> iniValue(const std::string &fileText, const std::string &key);

private:
    std::string m_maker;
    std::string m_product;
};

} // namespace toolbox
