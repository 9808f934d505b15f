#pragma once

#include "toolbox/error/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// The error events reported since the last clear(). The process-wide dispatcher keeps its
// handlers, so one recorder is installed on first use and shared by every test.
std::vector<toolbox::error::event> &reportedEvents();

// Those of them flagged as errors: what the program shows in a box. The others, such as the
// notice that the link found its port taken by another program, as happens while tests run side
// by side, are left out.
std::vector<toolbox::error::event> reportedErrors();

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

// The text of a table row's field in a test-case name: the text itself ("null" for none), else
// as GoogleTest prints the value (numbers, true or false, types with a PrintTo).
std::string fieldText(const char *text);
template <typename Value> std::string fieldText(const Value &value)
{
    return ::testing::PrintToString(value);
}

// A test-case name made of a field that names each row of the table, as NameFromWhat does with
// `what`: NameFromField<&Case::name>.
template <auto Field> struct NameFromField
{
    template <typename Info> std::string operator()(const Info &info) const
    {
        return NameFromWhat::sanitized(fieldText(info.param.*Field));
    }
};

// A test-case name for a table whose rows have no name: the row's number, then the given fields
// (inputs, which may repeat or be empty), each sanitized as NameFromWhat does:
// NameFromIndexAnd<&Case::text, &Case::start> names a row "2_10_5_1".
template <auto... Fields> struct NameFromIndexAnd
{
    template <typename Info> std::string operator()(const Info &info) const
    {
        std::string name = std::to_string(info.index);
        ((name += '_' + NameFromWhat::sanitized(fieldText(info.param.*Fields))), ...);
        return name;
    }
};

} // namespace qv::test
