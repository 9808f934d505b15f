#pragma once

#include "toolbox/error/dispatcher.h"

#include <exception>

namespace toolbox::error {

// Report a caught failure (or one handled on the spot) to the registered handlers.
inline void report(const std::string &message, const std::string &details, const location &where,
    std::uint8_t flags)
{
    dispatcher::instance().dispatch(event(message, details, where, flags));
}

inline void report(
    const char *message, const char *details, const location &where, std::uint8_t flags)
{
    report(std::string(message ? message : ""), std::string(details ? details : ""), where, flags);
}

inline void report(
    const std::string &message, const char *details, const location &where, std::uint8_t flags)
{
    report(message, std::string(details ? details : ""), where, flags);
}

// Reports `e` as a fatal error, its text as both message and details.
inline void reportException(const std::exception &e, const location &where)
{
    report(std::string(e.what()), std::string(e.what()), where, event::kError | event::kFatal);
}

} // namespace toolbox::error
