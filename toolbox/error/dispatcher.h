#pragma once

#include "toolbox/error/event.h"

#include <functional>
#include <vector>

namespace toolbox::error {

using handler = std::function<void(const event &)>;

// The process-wide registry of error handlers. Handlers are added during start-up, before
// other threads report, and only read afterwards: dispatch takes no lock and runs every
// handler synchronously on the reporting thread, in the order they were added.
class dispatcher
{
public:
    static dispatcher &instance();

    void addHandler(handler h);

    // A handler that throws ends the delivery; the exception reaches the reporter.
    void dispatch(const event &e) const;

private:
    dispatcher() = default;
    std::vector<handler> m_handlers;
};

} // namespace toolbox::error
