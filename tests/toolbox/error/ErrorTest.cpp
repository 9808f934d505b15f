/*
 * Checks how a reported error travels from the call to the registered handlers, and how the
 * exception type carries its text and fatal flag. Two recording handlers, A and then B, copy what
 * they receive into one shared list, so a report leaves two entries unless A throws. A dispatch
 * test first calls the installer, which also empties the list, then reports and reads the entries
 * by index. The list has no lock, so a test that reports from another thread has to join it before
 * reading.
 */
#include "toolbox/error/exception.h"
#include "toolbox/error/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace toolbox::error;

namespace {

// The dispatcher is process-wide and handlers cannot be removed: every test installs its
// recorders once and clears what they saw.
struct Recorded
{
    char handler;
    event e;
    // Kept beside e.threadId, so that a test can tell the thread named in the event from the one
    // that ran the handler.
    std::thread::id deliveredOn;
};
std::vector<Recorded> g_seen;
bool g_throwFromA = false;

// The static's initializer runs once per process, so later calls add no handlers; a second pair
// would turn two entries per report into four. The two resets at the end run on each call and also
// undo a throw switched on by an earlier test.
void installRecorders()
{
    static const bool installed = [] {
        dispatcher::instance().addHandler([](const event &e) {
            // Recorded before the throw below, so a delivery that A breaks off still leaves A's
            // entry.
            g_seen.push_back({ 'A', e, std::this_thread::get_id() });
            if (g_throwFromA)
                throw std::logic_error("handler A failed");
        });
        dispatcher::instance().addHandler([](const event &e) {
            g_seen.push_back({ 'B', e, std::this_thread::get_id() });
        });
        return true;
    }();
    (void)installed;
    g_seen.clear();
    g_throwFromA = false;
}

} // namespace

TEST(ErrorDispatch, withoutHandlersAReportIsDroppedAndNotKeptForLaterHandlers)
{
    // Handlers stay for the rest of a process, so the case runs in a new process of this
    // program, where none is installed yet (a fork would inherit them). A report that reached
    // a recorder, or one kept for later handlers, ends it with another code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            report("nobody listens", "details", TOOLBOX_ERROR_HERE(), event::kError);
            installRecorders();
            report("heard", "", TOOLBOX_ERROR_HERE(), event::kWarning);
            const bool onlyTheLaterReport = g_seen.size() == 2 && g_seen[0].e.message == "heard"
                && g_seen[1].e.message == "heard";
            std::exit(onlyTheLaterReport ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ErrorDispatch, handlersReceiveEveryEventInOrder)
{
    installRecorders();
    // A hand-written location gives a text that can be compared exactly; the one from the macro
    // depends on the compiler.
    const location where("bool AppController::openFile(QString)", std::this_thread::get_id());
    report(std::string("Can't open"), "the file is locked", where, event::kError | event::kWarning);

    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].handler, 'A');
    EXPECT_EQ(g_seen[1].handler, 'B');
    for (const Recorded &r : g_seen) {
        // Compared with the number and not the names, so a renumbering of the flags fails here.
        EXPECT_EQ(r.e.flags, 9);
        EXPECT_EQ(r.e.location, "bool AppController::openFile(QString)");
        EXPECT_EQ(r.e.message, "Can't open");
        EXPECT_EQ(r.e.details, "the file is locked");
        EXPECT_EQ(r.e.threadId, std::this_thread::get_id());
    }
}

TEST(ErrorDispatch, textsOfEveryOverloadArriveUnchanged)
{
    installRecorders();
    const location where("f()", std::this_thread::get_id());
    report(std::string("m1"), std::string("d1"), where, event::kError);
    report("m2", "", where, event::kFatal);
    report(std::string(""), "d3", where, event::kError | event::kFatal);

    // Three reports times two handlers; A's copies sit at 0, 2 and 4.
    ASSERT_EQ(g_seen.size(), 6u);
    EXPECT_EQ(g_seen[0].e.message, "m1");
    EXPECT_EQ(g_seen[0].e.details, "d1");
    EXPECT_EQ(g_seen[2].e.message, "m2");
    EXPECT_EQ(g_seen[2].e.details, "");
    EXPECT_EQ(g_seen[2].e.flags, event::kFatal);
    EXPECT_EQ(g_seen[4].e.message, "");
    EXPECT_EQ(g_seen[4].e.details, "d3");
}

TEST(ErrorDispatch, reportFromWorkerThreadIsDeliveredThere)
{
    installRecorders();
    std::thread::id worker;
    std::thread thread([&worker] {
        worker = std::this_thread::get_id();
        report("from a worker", "details", TOOLBOX_ERROR_HERE(), event::kError);
    });
    // The join orders the worker's writes to worker and g_seen before the reads below.
    thread.join();

    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].e.threadId, worker);
    EXPECT_EQ(g_seen[0].deliveredOn, worker);
    // The worker's closure, nested in this test's body (gcc names it "<lambda()>", clang
    // "(anonymous class)::operator()").
    EXPECT_NE(
        g_seen[0].e.location.find("reportFromWorkerThreadIsDeliveredThere_Test::TestBody()::"),
        std::string::npos)
        << g_seen[0].e.location;
}

TEST(ErrorDispatch, reportExceptionIsFatalErrorWithTextTwice)
{
    installRecorders();
    reportException(std::runtime_error("disk full"), location("main", std::this_thread::get_id()));
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].e.flags, 3);
    EXPECT_EQ(g_seen[0].e.message, "disk full");
    EXPECT_EQ(g_seen[0].e.details, "disk full");
}

TEST(ErrorDispatch, throwingHandlerStopsDeliveryAndReachesReporter)
{
    installRecorders();
    g_throwFromA = true;
    EXPECT_THROW(report("x", "y", TOOLBOX_ERROR_HERE(), event::kError), std::logic_error);
    // One entry means that B was not called after A threw.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].handler, 'A');
}

TEST(ErrorException, fatalFlagAndMessage)
{
    const exception plain("key path no longer resolves");
    const exception fatal(std::string("store registry corrupt"), true);
    EXPECT_FALSE(plain.fatal);
    EXPECT_TRUE(fatal.fatal);
    EXPECT_STREQ(plain.what(), "key path no longer resolves");
    EXPECT_STREQ(fatal.what(), "store registry corrupt");

    // Thrown as a copy and caught as its base: the text has to survive the copy, and code that
    // catches std::runtime_error has to keep working.
    try {
        throw fatal;
    } catch (const std::runtime_error &caught) {
        EXPECT_STREQ(caught.what(), "store registry corrupt");
    }
}
