/*
 * Builds the shared handler list on first use, which C++ guarantees happens once even when several
 * threads call at the same time.
 */
#include "toolbox/error/dispatcher.h"

namespace toolbox::error {

dispatcher &dispatcher::instance()
{
    static dispatcher theDispatcher;
    return theDispatcher;
}

void dispatcher::addHandler(handler h) { m_handlers.push_back(std::move(h)); }

void dispatcher::dispatch(const event &e) const
{
    for (const handler &h : m_handlers)
        h(e);
}

} // namespace toolbox::error
