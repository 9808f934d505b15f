/*
 * Builds a success from the member defaults or a failure from the given texts, and compares two
 * results field by field.
 */
#include "toolbox/qt/ui/OperationResult.h"

namespace toolbox::qt::ui {

OperationResult::OperationResult() = default;

OperationResult::OperationResult(
    int code, const QString &title, const QString &description, const QString &url)
    : m_code(code)
    , m_ok(false)
    , m_title(title)
    , m_description(description)
    , m_url(url)
{ }

OperationResult::~OperationResult() = default;

bool OperationResult::operator==(const OperationResult &other) const
{
    // The QObject part, such as parent and connections, takes no part in the comparison.
    return m_code == other.m_code && m_ok == other.m_ok && m_title == other.m_title
        && m_description == other.m_description && m_url == other.m_url;
}

} // namespace toolbox::qt::ui
