#pragma once

#include "toolbox/error/event.h"

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// The error events reported since the last clear(). The process-wide dispatcher keeps its
// handlers, so one recorder is installed on first use and shared by every test.
std::vector<toolbox::error::event> &reportedEvents();

// The message of the std::runtime_error that `call` throws, or "no error" when it returns.
std::string errorOf(const std::function<void()> &call);

// A test-case name made of the `what` text of a table row: letters and digits kept, the rest
// turned into underscores. Use as the last argument of INSTANTIATE_TEST_SUITE_P.
struct NameFromWhat
{
    template <typename Info> std::string operator()(const Info &info) const
    {
        return sanitized(info.param.what);
    }
    static std::string sanitized(std::string text);
};

} // namespace qv::test
