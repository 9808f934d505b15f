#pragma once

#include "qmlui/IPlatformUi.h"

namespace ui {

// The platform the QML hosting uses: the Qt one unless a ScopedPlatformUi is alive.
IPlatformUi &platformUi();

// Puts another platform in place of the current one for its lifetime, then puts the previous
// one back. For tests; GUI thread.
class ScopedPlatformUi
{
public:
    explicit ScopedPlatformUi(IPlatformUi &platform);
    ~ScopedPlatformUi();
    ScopedPlatformUi(const ScopedPlatformUi &) = delete;
    ScopedPlatformUi &operator=(const ScopedPlatformUi &) = delete;

private:
    IPlatformUi *m_previous;
};

} // namespace ui
