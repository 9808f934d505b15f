/*
 * Checks what becomes of exceptions that escape the program's body or the delivery of a Qt event.
 * A handler added to the toolbox dispatcher records the reported events, and each escape case is
 * raised once through runGuarded and once through reportEventException, then compared with the
 * recorded event. The recorder lives as long as the process, so tests that read it clear it first.
 * Two plain tests cover the hand-over to another instance and an error handler that itself throws.
 */
#include "app/shell/startup/ProgramEntry.h"
#include "app/common/Exception.h"
#include "app/shell/startup/QtApplicationShield.h"
#include "toolbox/error/dispatcher.h"
#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using toolbox::error::event;

// The dispatcher keeps handlers for the whole process: one recorder serves every test.
std::vector<event> &recordedEvents()
{
    static std::vector<event> events;
    // The static initialiser runs once, on the first call, so the handler is added a single time
    // however often the tests ask for the list; a second one would record each event twice.
    static const bool registered = [] {
        toolbox::error::dispatcher::instance().addHandler(
            [](const event &e) { recordedEvents().push_back(e); });
        return true;
    }();
    (void)registered;
    return events;
}

struct EscapeCase
{
    const char *name;
    std::function<void()> raise;
    const char *message; // of the reported event
    // The two paths can flag the same exception differently: a non-fatal toolbox exception is
    // reported with kFatal at the entry, but with kError in event delivery.
    std::uint8_t entryFlags;
    std::uint8_t notifyFlags;
};

void PrintTo(const EscapeCase &c, std::ostream *out) { *out << c.name; }

class EscapeTest : public ::testing::TestWithParam<EscapeCase>
{
protected:
    void SetUp() override { recordedEvents().clear(); }
};

TEST_P(EscapeTest, entryReportsAndReturnsItsCode)
{
    const EscapeCase &c = GetParam();
    ::testing::internal::CaptureStderr();
    const int code = runGuarded([&] {
        c.raise();
        return 0;
    });
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(code, -1);
    // front() on an empty vector is undefined, so a wrong count has to stop the test here.
    ASSERT_EQ(recordedEvents().size(), 1u);
    const event &e = recordedEvents().front();
    EXPECT_EQ(e.location, "int main(int, char **)");
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.flags, c.entryFlags);
}

TEST_P(EscapeTest, eventDeliveryReportsWithItsOwnFlags)
{
    const EscapeCase &c = GetParam();
    try {
        c.raise();
    } catch (...) {
        reportEventException(std::current_exception());
    }
    ASSERT_EQ(recordedEvents().size(), 1u);
    const event &e = recordedEvents().front();
    EXPECT_EQ(e.location, "virtual bool Application::notify(QObject *, QEvent *)");
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.flags, c.notifyFlags);
}

INSTANTIATE_TEST_SUITE_P(Exceptions, EscapeTest,
    ::testing::Values(
        EscapeCase { "toolboxNonFatal", [] { throw toolbox::error::exception("bad key"); },
            "bad key", event::kFatal, event::kError },
        EscapeCase { "toolboxFatal", [] { throw toolbox::error::exception("broken", true); },
            "broken", event::kFatal, event::kFatal },
        EscapeCase { "application", [] { throw LoadingException(QStringLiteral("Ünreadable")); },
            "Ünreadable", event::kFatal, event::kError | event::kFatal },
        EscapeCase { "standard", [] { throw std::out_of_range("index"); }, "index",
            event::kError | event::kFatal, event::kError | event::kFatal },
        EscapeCase { "unknown", [] { throw 42; }, "Unknown fatal error",
            event::kError | event::kFatal, event::kError | event::kFatal }),
    [](const ::testing::TestParamInfo<EscapeCase> &row) { return std::string(row.param.name); });

TEST(ProgramEntryTest, handOverEndsWithItsCodeAndReportsNothing)
{
    recordedEvents().clear();
    ::testing::internal::CaptureStderr();
    // The lambda only throws, so without the explicit int its return type would be deduced as void
    // and it would yield no exit code.
    EXPECT_EQ(runGuarded([]() -> int { throw SecondInstanceException(1); }), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runGuarded([]() -> int { throw SecondInstanceException(2); }), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(recordedEvents().empty());
    EXPECT_EQ(runGuarded([] { return 7; }), 7);
}

TEST(ProgramEntryTest, aFailingErrorHandlerDoesNotEscape)
{
    // The handler stays registered after this test, so the flag must be false outside it, or later
    // reports would meet a throwing handler.
    static bool throwing = false;
    static const bool registered = [] {
        toolbox::error::dispatcher::instance().addHandler([](const event &) {
            if (throwing)
                throw std::runtime_error("handler failed");
        });
        return true;
    }();
    (void)registered;
    throwing = true;
    ::testing::internal::CaptureStderr();
    // Starts at 0 so that -1 can come only from runGuarded.
    int code = 0;
    EXPECT_NO_THROW(code = runGuarded([]() -> int { throw std::runtime_error("first"); }));
    EXPECT_NO_THROW(reportEventException(std::make_exception_ptr(std::runtime_error("second"))));
    throwing = false;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1);
}

} // namespace
