#pragma once

#include "plugin/sdk/AIUnicodeString.h"

// A file's location as the host hands it out; "/" separates folders.

namespace ai {

class FilePath
{
public:
    FilePath() = default;
    explicit FilePath(const UnicodeString &path)
        : m_path(path.as_UTF8())
    { }

    bool IsEmpty() const { return m_path.empty(); }
    // The last part of the path; `displayName` asks for the form shown to users, which here is
    // the same.
    UnicodeString GetFileName(bool displayName) const
    {
        (void)displayName;
        const std::size_t slash = m_path.rfind('/');
        return UnicodeString::FromUTF8(
            slash == std::string::npos ? m_path : m_path.substr(slash + 1));
    }
    // `native` asks for the platform's own separators, which here are the same.
    UnicodeString GetFullPath(bool native) const
    {
        (void)native;
        return UnicodeString::FromUTF8(m_path);
    }

private:
    std::string m_path;
};

} // namespace ai
