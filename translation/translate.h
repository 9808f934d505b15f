#pragma once

#include <QString>

// The one call through which the application's code gets every user-visible text: the
// translation of `text` in `context` from the installed translator, or `text` itself decoded
// from UTF-8 when there is none. A non-negative `n` replaces the %n placeholder; counted texts
// otherwise use "%1"-style arguments, since translations carry no plural forms. Never fails;
// any thread (Qt reads its translator list under its own lock).
QString translate(
    const char *context, const char *text, const char *disambiguation = nullptr, int n = -1);
