/*
 * Turns an exception that escaped event delivery into an error report, rethrowing it to learn its
 * type.
 */
#include "app/shell/startup/QtApplicationShield.h"

#include "toolbox/error/exception.h"
#include "toolbox/error/report.h"

#include <cstdio>
#include <thread>

void reportEventException(std::exception_ptr escaped)
{
    using toolbox::error::event;
    const toolbox::error::location where(
        "virtual bool Application::notify(QObject *, QEvent *)", std::this_thread::get_id());
    try {
        try {
            // The pointer must hold an exception, since rethrowing a null one is undefined.
            std::rethrow_exception(escaped);
        } catch (const toolbox::error::exception &e) {
            // The exception's own flag picks the kind: kFatal when fatal is true, otherwise
            // kError.
            toolbox::error::report(
                e.what(), e.what(), where, e.fatal ? event::kFatal : event::kError);
        } catch (const std::exception &e) {
            // A throw from this handler skips its sibling handlers and lands in the outer catch.
            toolbox::error::reportException(e, where);
        } catch (...) {
            toolbox::error::report("Unknown fatal error", "An uncaught exception", where,
                event::kError | event::kFatal);
        }
    } catch (...) {
        // A failing error handler must not take the event loop down with it.
        std::fputs("Failed to report an exception that escaped event delivery\n", stderr);
    }
}
