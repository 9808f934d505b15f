/*
 * Holds a process-wide pointer to the platform in use, at first a static Qt one; nested scopes
 * must end in reverse order to restore it rightly.
 */
#include "qmlui/platformUi.h"

#include "qmlui/QtPlatformUi.h"

namespace ui {
namespace {

IPlatformUi *&current()
{
    static QtPlatformUi qt;
    static IPlatformUi *platform = &qt;
    return platform;
}

} // namespace

IPlatformUi &platformUi() { return *current(); }

ScopedPlatformUi::ScopedPlatformUi(IPlatformUi &platform)
    : m_previous(current())
{
    current() = &platform;
}

ScopedPlatformUi::~ScopedPlatformUi() { current() = m_previous; }

} // namespace ui
