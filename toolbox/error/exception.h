#pragma once

#include <stdexcept>
#include <string>

namespace toolbox::error {

// A failure thrown by toolbox and application code. `fatal` is false for failures that
// ordinary use may meet (a key path that no longer resolves, a damaged file).
class exception : public std::runtime_error
{
public:
    explicit exception(const char *message, bool isFatal = false)
        : std::runtime_error(message)
        , fatal(isFatal)
    { }
    explicit exception(const std::string &message, bool isFatal = false)
        : std::runtime_error(message)
        , fatal(isFatal)
    { }
    ~exception() override;

    bool fatal;
};

} // namespace toolbox::error
