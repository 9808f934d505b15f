/*
 * Builds and compares outcomes: constructing one from a code and texts marks it as not ok,
 * whatever the code, and equality includes the texts.
 */
#include "app/common/Result.h"

namespace aux {

Result::Result() = default;

Result::Result(int code, const QString &title, const QString &description, const QString &url)
    : m_code(code)
    , m_ok(false)
    , m_title(title)
    , m_description(description)
    , m_url(url)
{ }

bool Result::operator==(const Result &other) const
{
    return m_code == other.m_code && m_ok == other.m_ok && m_title == other.m_title
        && m_description == other.m_description && m_url == other.m_url;
}

} // namespace aux
