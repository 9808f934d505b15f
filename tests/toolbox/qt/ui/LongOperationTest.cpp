/*
 * Runs LongOperation jobs on a worker thread and checks what the GUI thread sees of them through
 * signals and getters. A test builds an operation from a job, starts it and waits with a time
 * limit, while the job calls the setters on the operation it is handed. The result decides the
 * state: the first non-null one finishes the operation and freezes its title, progress and cancel
 * flag. Jobs that must be caught in the act first set some progress, and the test waits for that
 * before it cancels or deletes. The last tests cover OperationManager, which lists prepared
 * operations and cancels them when it dies.
 */
#include "toolbox/qt/ui/LongOperation.h"
#include "tests/support/Patience.h"
#include "toolbox/qt/ui/OperationManager.h"
#include "toolbox/qt/ui/OperationResult.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cctype>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using toolbox::qt::ui::LongOperation;
using toolbox::qt::ui::OperationManager;
using toolbox::qt::ui::OperationResult;
using toolbox::qt::ui::OperationResultPtr;

// A default-constructed result counts as ok(). Each call makes a new object, so tests can tell two
// results apart by pointer.
OperationResultPtr success() { return std::make_shared<OperationResult>(); }

// Spins on the worker until `flag` is raised or the time is up; a hung test fails instead of
// blocking the pool for ever.
void waitOnWorker(const std::function<bool()> &flag)
{
    QElapsedTimer timer;
    timer.start();
    // The flag is tested before the first sleep, so one already raised costs no delay. On timeout
    // the function just returns and the job carries on; the test notices through its own
    // expectations.
    while (!flag() && timer.elapsed() < qv::test::kPatienceMs)
        QThread::msleep(1);
}

// The names of the signals an operation emitted, as they arrived on the GUI thread through
// queued connections, and whether each arrived there.
class Recorder : public QObject
{
public:
    // Build it before start(): signals emitted earlier are not replayed. It must also be built on
    // the GUI thread, because the recorder's own thread decides where the slots run.
    explicit Recorder(LongOperation *operation)
    {
        watch(operation, &LongOperation::started, "started");
        watch(operation, &LongOperation::titleChanged, "title");
        watch(operation, &LongOperation::progressChanged, "progress");
        watch(operation, &LongOperation::timeToCompleteChanged, "time");
        watch(operation, &LongOperation::canceledChanged, "canceled");
        watch(operation, &LongOperation::resultChanged, "result");
        watch(operation, &LongOperation::finished, "finished");
    }

    // Appended to only by slots that run on the recorder's thread, so it needs no lock although
    // the signals may come from the worker.
    QStringList names;
    bool allOnGuiThread = true;

    // Looks at the whole history, so a signal recorded before the call satisfies it at once. It
    // cannot be used to wait for a second signal of the same name.
    bool wait(const char *name)
    {
        return qv::test::waitUntil(
            [&] { return names.contains(QLatin1String(name)); }, qv::test::kPatienceMs);
    }

private:
    template <typename Signal> void watch(LongOperation *operation, Signal signal, const char *name)
    {
        // Passing this as context makes Qt queue emissions from the worker to the recorder's
        // thread, and drops the connection when the recorder dies. The lambda takes no arguments,
        // so signals of any signature fit.
        connect(operation, signal, this, [this, name] {
            names.append(QLatin1String(name));
            allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
        });
    }
};

TEST(LongOperationTest, reportsRunToTheGuiThreadInOrder)
{
    // Written by the worker and read by the test, hence atomic.
    std::atomic<QThread *> jobThread { nullptr };
    LongOperation operation(
        [&](LongOperation *self) {
            jobThread = QThread::currentThread();
            self->setProgress(0.25);
            self->setTitle(QStringLiteral("Folding"));
            self->setProgress(0.5);
            self->setProgress(1.0);
            return success();
        },
        QStringLiteral("Preparing"), true);
    Recorder recorder(&operation);
    EXPECT_FALSE(operation.isStarted());
    EXPECT_FALSE(operation.isRunning());

    operation.start();
    // True as soon as start() returns, without waiting for the worker to pick up the job.
    EXPECT_TRUE(operation.isStarted());
    ASSERT_TRUE(recorder.wait("finished"));

    EXPECT_NE(jobThread.load(), qApp->thread());
    EXPECT_TRUE(recorder.allOnGuiThread);
    // Each changed progress value gives a "progress" and then a "time". The three values 0.25, 0.5
    // and 1.0 thus make three pairs, with "title" between the first two, where the job sets it.
    // "canceled" must not appear.
    EXPECT_EQ(recorder.names,
        QStringList({ "started", "progress", "time", "title", "progress", "time", "progress",
            "time", "result", "finished" }));
    EXPECT_EQ(operation.title(), QStringLiteral("Folding"));
    EXPECT_TRUE(operation.continuous());
    EXPECT_DOUBLE_EQ(operation.progress(), 1.0);
    ASSERT_NE(operation.result(), nullptr);
    EXPECT_TRUE(operation.result()->ok());
    // Made on the worker, read by the user interface on ours.
    EXPECT_EQ(operation.result()->thread(), operation.thread());
    EXPECT_TRUE(operation.isFinished());
    EXPECT_FALSE(operation.isRunning());
    EXPECT_FALSE(operation.canceled());
}

TEST(LongOperationTest, estimatesRemainingTimeFromElapsedTime)
{
    std::atomic<qint64> jobElapsedAtProgress { -1 };
    std::atomic<bool> release { false };
    LongOperation operation(
        [&](LongOperation *self) {
            QElapsedTimer inside; // started after the operation's own timer
            inside.start();
            QThread::msleep(20);
            // Stored before setProgress(), so once the GUI thread sees progress above zero this
            // value is there to read.
            jobElapsedAtProgress = inside.elapsed();
            self->setProgress(0.25);
            // Holds the job at a quarter until the GUI thread has read the estimate; otherwise the
            // operation could end first.
            waitOnWorker([&] { return release.load(); });
            return success();
        },
        QStringLiteral("Estimate"), false);
    // Minus one means there is no estimate yet.
    EXPECT_DOUBLE_EQ(operation.timeToComplete(), -1.0);

    // This timer starts before the operation's own and the one in the job starts after it. The
    // operation's elapsed time therefore lies between the two readings, which gives bounds that
    // hold on a slow machine too. With 20 ms elapsed at 0.25, the estimate is 20 * 0.75 / 0.25 =
    // 60 ms.
    QElapsedTimer outside;
    outside.start();
    operation.start();
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return operation.progress() > 0.0; }, qv::test::kPatienceMs));
    const double remaining = operation.timeToComplete();
    const qint64 upper = outside.elapsed();
    release = true;

    // Three quarters to go after a quarter took t: 3 t.
    EXPECT_GE(remaining, 3.0 * double(jobElapsedAtProgress));
    EXPECT_LE(remaining, 3.0 * double(upper));
    EXPECT_TRUE(qv::test::waitUntil([&] { return operation.isFinished(); }, qv::test::kPatienceMs));
}

// One row: the values are set in order on a fresh operation whose progress starts at 0.0.
struct ProgressCase
{
    const char *what;
    std::vector<double> values;
    // Progress expected after the last value.
    double stored;
    // Expected count for progressChanged and timeToCompleteChanged alike, since the two go
    // together.
    int emissions;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const ProgressCase &c, std::ostream *out) { *out << c.what; }

class LongOperationProgressTest : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(LongOperationProgressTest, clampsAndEmitsOnlyOnChange)
{
    // Never started, so a null job will do. The setters run on the test's thread and the spies
    // count at once, without an event loop.
    LongOperation operation(nullptr, QStringLiteral("Progress"), false);
    QSignalSpy progress(&operation, &LongOperation::progressChanged);
    QSignalSpy time(&operation, &LongOperation::timeToCompleteChanged);
    for (double value : GetParam().values)
        operation.setProgress(value);
    EXPECT_DOUBLE_EQ(operation.progress(), GetParam().stored);
    EXPECT_EQ(progress.count(), GetParam().emissions);
    EXPECT_EQ(time.count(), GetParam().emissions);
}

// The value is clamped first and then compared with the stored one. From 0.0, 1.7 becomes 1.0 and
// emits once, while -0.2 becomes 0.0, equals the start value and emits nothing. After 0.5 the same
// -0.2 is a real change, so that row has two emissions. NaN is dropped and leaves 0.4 in place.
INSTANTIATE_TEST_SUITE_P(Values, LongOperationProgressTest,
    ::testing::Values(ProgressCase { "above one", { 1.7 }, 1.0, 1 },
        ProgressCase { "below zero after progress", { 0.5, -0.2 }, 0.0, 2 },
        ProgressCase { "below zero at start", { -0.2 }, 0.0, 0 },
        ProgressCase { "same value twice", { 0.3, 0.3 }, 0.3, 1 },
        ProgressCase { "not a number", { 0.4, std::numeric_limits<double>::quiet_NaN() }, 0.4, 1 }),
    [](const auto &row) {
        // GoogleTest accepts only letters, digits and underscores here, so "above one" becomes
        // "above_one". Two rows whose names differ only in punctuation would clash.
        std::string name = row.param.what;
        // The cast matters because isalnum() is undefined for negative char values.
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(LongOperationTest, freezesOnceAResultIsSet)
{
    LongOperation operation(nullptr, QStringLiteral("Frozen"), false);
    QSignalSpy any(&operation, &LongOperation::resultChanged);
    const auto first = std::make_shared<OperationResult>(3, "Missing", "No dieline", "");
    // A null result is ignored: it emits nothing and does not freeze the operation, so the next
    // call still counts.
    operation.setResult(nullptr);
    EXPECT_EQ(any.count(), 0);
    operation.setResult(first);
    operation.setResult(success());
    EXPECT_EQ(any.count(), 1);
    // Compares addresses: the operation must hold the very object it was given, not the later
    // success().
    EXPECT_EQ(operation.result(), first.get());

    QSignalSpy title(&operation, &LongOperation::titleChanged);
    QSignalSpy continuous(&operation, &LongOperation::continuousChanged);
    QSignalSpy progress(&operation, &LongOperation::progressChanged);
    QSignalSpy canceled(&operation, &LongOperation::canceledChanged);
    operation.setTitle(QStringLiteral("Other"));
    operation.setContinuous(true);
    operation.setProgress(0.5);
    // Cancelling comes too late once there is a result, so the flag stays down as well.
    operation.cancel();
    EXPECT_EQ(operation.title(), QStringLiteral("Frozen"));
    EXPECT_FALSE(operation.continuous());
    EXPECT_DOUBLE_EQ(operation.progress(), 0.0);
    EXPECT_FALSE(operation.canceled());
    // Counts cannot be negative, so a sum of zero proves that none of the four signals was
    // emitted.
    EXPECT_EQ(title.count() + continuous.count() + progress.count() + canceled.count(), 0);

    EXPECT_FALSE(first->ok());
    EXPECT_EQ(first->title(), QStringLiteral("Missing"));
    EXPECT_EQ(first->description(), QStringLiteral("No dieline"));
    EXPECT_TRUE(success()->ok());
}

TEST(LongOperationTest, cancelRaisesTheFlagOnceAndSyncWaitsForTheJob)
{
    LongOperation idle(nullptr, QStringLiteral("Idle"), false);
    QSignalSpy idleCanceled(&idle, &LongOperation::canceledChanged);
    QElapsedTimer timer;
    timer.start();
    // The argument true asks cancel() to wait until the job has returned.
    idle.cancel(true); // never started: nothing to wait for
    idle.cancel();
    EXPECT_LT(timer.elapsed(), qv::test::kPatienceMs);
    EXPECT_TRUE(idle.canceled());
    // The second cancel() finds the flag already raised and emits nothing.
    EXPECT_EQ(idleCanceled.count(), 1);

    std::atomic<bool> returned { false };
    LongOperation running(
        [&](LongOperation *self) {
            // Tells the test that the job is running, so that the cancel below hits a live job and
            // not one still queued.
            self->setProgress(0.1);
            waitOnWorker([&] { return self->canceled(); });
            QThread::msleep(20); // late, so a cancel that does not wait is caught
            returned = true;
            return std::make_shared<OperationResult>(1, "Canceled", "", "");
        },
        QStringLiteral("Running"), false);
    running.start();
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return running.progress() > 0.0; }, qv::test::kPatienceMs));
    // Blocks until the job has returned and its result is in place, so the checks below need no
    // further waiting. A canceled operation still accepts a result, here the failed one the job
    // returns.
    running.cancel(true);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(running.canceled());
    ASSERT_TRUE(running.isFinished());
    EXPECT_FALSE(running.result()->ok());
}

TEST(LongOperationTest, runsTheJobOnceAndKeepsTheFirstResult)
{
    std::atomic<int> runs { 0 };
    const auto own = std::make_shared<OperationResult>(7, "Own", "", "");
    LongOperation operation(
        [&](LongOperation *self) {
            ++runs;
            // Set before the return, so this one wins and the success() returned below is dropped
            // without a second "result" signal.
            self->setResult(own);
            return success();
        },
        QStringLiteral("Once"), false);
    Recorder recorder(&operation);
    operation.start();
    // A repeated start() must have no effect, neither while the job is queued or running nor after
    // it has ended.
    operation.start();
    ASSERT_TRUE(recorder.wait("finished"));
    // A second run would have been queued on the pool: let the pool and the queued signals
    // drain before counting.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(qv::test::kPatienceMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(operation.result(), own.get());
    EXPECT_EQ(recorder.names.count(QStringLiteral("result")), 1);
    EXPECT_EQ(recorder.names.count(QStringLiteral("finished")), 1);
}

// One way for a run to fail. Without a job, throwsStd has no meaning.
struct FailureCase
{
    const char *what;
    bool hasJob;
    bool throwsStd;
    // Text the failed result must carry: what() of a standard exception, or a fixed sentence where
    // there is none to quote.
    const char *description;
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.what; }

class LongOperationFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

// A failing job must end the operation, not leave it running for ever without a result.
TEST_P(LongOperationFailureTest, endsWithFailedResultAndFinished)
{
    const FailureCase &row = GetParam();
    // Its use count shows whether the job is still alive: 2 while one copy of the lambda holds it,
    // 1 once only this variable is left.
    auto token = std::make_shared<int>(0);
    LongOperation::Job job;
    if (row.hasJob) {
        // The return type must be spelled out: with no return statement it would be deduced as
        // void, which does not fit Job.
        job = [token, throwsStd = row.throwsStd](LongOperation *) -> OperationResultPtr {
            if (throwsStd)
                throw std::runtime_error("disk full");
            // An int does not derive from std::exception, so a handler for that type alone would
            // miss it.
            throw 42;
        };
    }
    // Moved, not copied, because a copy left in this variable would keep the token's count above 1
    // for the whole test.
    LongOperation operation(std::move(job), QStringLiteral("Failing"), false);
    Recorder recorder(&operation);
    operation.start();
    ASSERT_TRUE(recorder.wait("finished"));

    EXPECT_TRUE(recorder.names.contains(QStringLiteral("result")));
    EXPECT_TRUE(operation.isFinished());
    EXPECT_FALSE(operation.isRunning());
    ASSERT_NE(operation.result(), nullptr);
    EXPECT_FALSE(operation.result()->ok());
    EXPECT_EQ(operation.result()->description(), QString::fromUtf8(row.description));
    // The job and what it captured are released after the run, not kept until destruction.
    EXPECT_TRUE(qv::test::waitUntil([&] { return token.use_count() == 1; }, qv::test::kPatienceMs));
}

INSTANTIATE_TEST_SUITE_P(Jobs, LongOperationFailureTest,
    ::testing::Values(FailureCase { "standard exception", true, true, "disk full" },
        FailureCase { "other exception", true, false, "Unknown error." },
        FailureCase { "empty job", false, false, "The operation has no job." }),
    [](const auto &row) {
        std::string name = row.param.what;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(LongOperationTest, guiThreadReadsWhileWorkerWrites)
{
    // Two titles of different length, so a read that mixed old and new text would match neither.
    // The list is const and is only read by both threads.
    const QStringList titles = { QStringLiteral("first step of a long title"),
        QStringLiteral("second step, longer still than the first") };
    // The worker starts writing once the GUI thread reads, so the two really overlap even
    // when the machine is busy.
    std::atomic<bool> reading { false };
    LongOperation operation(
        [&](LongOperation *self) {
            while (!reading)
                std::this_thread::yield();
            for (int i = 1; i <= 20000; ++i) {
                // Rises with each step and ends at exactly 1.0, which lets the reader demand that
                // progress never goes back.
                self->setProgress(double(i) / 20000.0);
                self->setTitle(titles.at(i % 2));
                self->setContinuous(i % 2 == 0);
            }
            return success();
        },
        titles.first(), false);
    operation.start();

    double last = 0.0;
    int reads = 0;
    bool sane = true;
    // The cap on reads ends the loop even if the operation never finishes. No events are processed
    // here, so the values come straight from the worker's writes and not through queued signals.
    while (!operation.isFinished() && reads < 10000000) {
        const double progress = operation.progress();
        // Raised after the first read, so that read still sees 0.0, before the worker has written
        // anything.
        reading = true;
        const double remaining = operation.timeToComplete();
        // Each getter is checked by itself. The worker may write between two calls, so progress
        // and estimate need not belong to the same moment, and -1 is allowed for an estimate read
        // before the first progress.
        sane = sane && progress >= last && progress <= 1.0 && titles.contains(operation.title())
            && (remaining == -1.0 || remaining >= 0.0);
        last = progress;
        ++reads;
    }
    EXPECT_TRUE(sane);
    EXPECT_TRUE(operation.isFinished());
    EXPECT_DOUBLE_EQ(operation.progress(), 1.0);
    EXPECT_GT(reads, 0);
}

// A job that returns without a result ends the run: the operation is neither finished (it has
// no result) nor still running.
TEST(LongOperationTest, aJobWithoutResultStopsRunning)
{
    LongOperation operation(
        [](LongOperation *) { return OperationResultPtr(); }, QStringLiteral("Nothing"), false);
    // The signal is the only sign of the end here, since isFinished() stays false without a
    // result.
    QSignalSpy finished(&operation, &LongOperation::finished);
    operation.start();
    ASSERT_TRUE(qv::test::waitUntil([&] { return finished.count() == 1; }, qv::test::kPatienceMs));
    EXPECT_FALSE(operation.isFinished());
    EXPECT_FALSE(operation.isRunning());
}

TEST(LongOperationTest, destructionCancelsAndWaitsForTheJob)
{
    std::atomic<bool> returned { false };
    // On the heap, so that the test chooses the moment of destruction while the job is still
    // running.
    auto *operation = new LongOperation(
        [&](LongOperation *self) {
            self->setProgress(0.1);
            // Nobody calls cancel() in this test; the destructor has to raise the flag, or the job
            // would sit here until the time is up.
            waitOnWorker([&] { return self->canceled(); });
            QThread::msleep(20);
            returned = true;
            return OperationResultPtr();
        },
        QStringLiteral("Deleted"), false);
    // The spies outlive the operation and keep their counts. Both signals must be emitted while
    // the object is still whole enough to deliver them.
    QSignalSpy destroying(operation, &LongOperation::destroying);
    QSignalSpy canceled(operation, &LongOperation::canceledChanged);
    operation->start();
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return operation->progress() > 0.0; }, qv::test::kPatienceMs));
    delete operation;
    // The job sleeps 20 ms after it sees the flag, so this holds only if delete waited for the
    // return and not just for the cancel.
    EXPECT_TRUE(returned);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(destroying.count(), 1);
}

// The job may go on after setting its result; deleting the operation then must still wait,
// or the job would write into a freed object.
TEST(LongOperationTest, destructionWaitsForAJobThatSetItsResultEarly)
{
    std::atomic<bool> returned { false };
    auto *operation = new LongOperation(
        [&](LongOperation *self) {
            // Finishes the operation while the job still has 50 * 2 = 100 ms or more to go. The
            // setProgress() calls below change nothing any more, but they still use the object.
            self->setResult(success());
            for (int i = 0; i < 50; ++i) {
                QThread::msleep(2);
                self->setProgress(0.5);
            }
            returned = true;
            return OperationResultPtr();
        },
        QStringLiteral("Early result"), false);
    operation->start();
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return operation->isFinished(); }, qv::test::kPatienceMs));
    // With a result set, cancel() does nothing, and isFinished() is already true. Neither can
    // stand in for the end of the job, so the destructor must wait for the return itself.
    delete operation;
    EXPECT_TRUE(returned);
}

TEST(OperationManagerTest, listsOperationsUntilTheyFinishOrDie)
{
    OperationManager manager;
    std::atomic<bool> release { false };
    LongOperation *first = manager.prepareOperation(
        [&](LongOperation *) {
            waitOnWorker([&] { return release.load(); });
            return success();
        },
        QStringLiteral("First"), true);
    LongOperation *second = manager.prepareOperation(nullptr, QStringLiteral("Second"), false);
    // With no parent and JavaScript ownership, the QML engine may collect the operation. Here no
    // engine is involved, so the test deletes both itself.
    EXPECT_EQ(QQmlEngine::objectOwnership(first), QQmlEngine::JavaScriptOwnership);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_FALSE(first->isStarted());

    first->start();
    // A snapshot in the order of preparation, which also lists operations not yet started. It does
    // not follow later changes, apart from its guarded pointers.
    auto listed = manager.operations();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0].running);
    EXPECT_EQ(listed[0].title, QStringLiteral("First"));
    EXPECT_EQ(listed[0].operation, first);
    EXPECT_FALSE(listed[1].running);
    EXPECT_EQ(listed[1].operation, second);

    release = true;
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return manager.operations().size() == 1; }, qv::test::kPatienceMs));
    EXPECT_EQ(manager.operations().first().operation, second);

    delete second;
    EXPECT_TRUE(manager.operations().isEmpty());
    // The old snapshot's pointer turns null when the operation dies, so a list may be kept across
    // a deletion.
    EXPECT_TRUE(listed[1].operation.isNull());
    // Finishing took it off the list but did not delete it.
    delete first;
}

// QML may keep operations after the manager is gone: they are canceled and waited for, and
// their later ends and deaths must not reach the manager.
TEST(OperationManagerTest, managerDeathCancelsAndCutsOffItsOperations)
{
    auto manager = std::make_unique<OperationManager>();
    std::atomic<bool> returned { false };
    LongOperation *running = manager->prepareOperation(
        [&](LongOperation *self) {
            self->setProgress(0.1);
            waitOnWorker([&] { return self->canceled(); });
            QThread::msleep(20);
            returned = true;
            return OperationResultPtr();
        },
        QStringLiteral("Running"), false);
    LongOperation *waiting = manager->prepareOperation(
        [](LongOperation *) { return success(); }, QStringLiteral("Waiting"), false);
    running->start();
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return running->progress() > 0.0; }, qv::test::kPatienceMs));

    // Cancels both operations and waits for the running job, but deletes neither: they are not the
    // manager's to destroy.
    manager.reset();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(running->canceled());
    EXPECT_TRUE(waiting->canceled());

    Recorder recorder(waiting);
    // A canceled operation that never ran can still be started and ends normally. Its end and both
    // deletions come after the manager's memory is gone.
    waiting->start();
    ASSERT_TRUE(recorder.wait("finished"));
    delete waiting;
    delete running;
}

} // namespace
