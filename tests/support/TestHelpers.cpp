/*
 * Records error events for tests and turns exceptions and table fields into text. The recorder
 * appends to one static list, which reportedEvents() returns by reference so that tests can clear
 * it, and reportedErrors() filters into a copy.
 */
#include "tests/support/TestHelpers.h"

#include "toolbox/error/dispatcher.h"

#include <cctype>
#include <stdexcept>

namespace qv::test {

std::vector<toolbox::error::event> &reportedEvents()
{
    static std::vector<toolbox::error::event> events;
    // The static's initializer runs once, so the handler is added a single time. Events sent
    // before the first call are not recorded.
    static const bool installed = [] {
        toolbox::error::dispatcher::instance().addHandler(
            [](const toolbox::error::event &e) { events.push_back(e); });
        return true;
    }();
    (void)installed;
    return events;
}

std::vector<toolbox::error::event> reportedErrors()
{
    std::vector<toolbox::error::event> errors;
    for (const toolbox::error::event &e : reportedEvents()) {
        if (e.flags & toolbox::error::event::kError)
            errors.push_back(e);
    }
    return errors;
}

std::string errorOf(const std::function<void()> &call)
{
    try {
        // Exceptions not derived from std::runtime_error pass through to the caller.
        call();
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return "no error";
}

std::string fieldText(const char *text) { return text ? text : "null"; }

std::string NameFromWhat::sanitized(std::string text)
{
    for (char &ch : text) {
        // std::isalnum is undefined for negative values, which a plain char may hold, hence the
        // cast. "a-b 1" becomes "a_b_1".
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return text;
}

} // namespace qv::test
