#include "app/model/geometry/GeometryManager.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "tests/support/Patience.h"
#include "toolbox/error/dispatcher.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace app::model;

// What the fake engines of one test did and should do. While the gate is closed, every
// snapshot() waits there, so a test knows its jobs are running.
struct EngineLog
{
    std::atomic<int> folds { 0 }; // engines made
    std::atomic<int> poses { 0 }; // snapshot() calls
    std::atomic<bool> failing { false }; // snapshot() throws
    std::atomic<bool> noEngine { false }; // the factory makes none
    std::atomic<bool> noResult { false }; // snapshot() gives none
    // The parameters of the engine behind each snapshot made: folds may end in any order, so a
    // test reads those of the snapshot that was published.
    quorvel::FoldingParameters parametersOf(const quorvel::Snapshot *snapshot)
    {
        std::lock_guard<std::mutex> guard(lock);
        return snapshotParameters.at(snapshot);
    }
    void recordSnapshot(const quorvel::Snapshot *snapshot, const quorvel::FoldingParameters &p)
    {
        std::lock_guard<std::mutex> guard(lock);
        snapshotParameters[snapshot] = p;
    }

    void closeGate() { setGate(false); }
    void openGate() { setGate(true); }
    // Waits at the gate while it is closed; a test that forgets to open it fails, not hangs.
    void passGate()
    {
        std::unique_lock<std::mutex> guard(gateLock);
        ++atGate;
        gateChanged.notify_all();
        EXPECT_TRUE(gateChanged.wait_for(guard, kCap, [&] { return gateOpen; }));
    }
    // Waits until `count` jobs have reached the gate.
    bool jobsAtGate(int count)
    {
        std::unique_lock<std::mutex> guard(gateLock);
        return gateChanged.wait_for(guard, kCap, [&] { return atGate >= count; });
    }

private:
    static constexpr std::chrono::seconds kCap { 30 };

    std::mutex lock;
    std::map<const quorvel::Snapshot *, quorvel::FoldingParameters> snapshotParameters;

    void setGate(bool open)
    {
        std::lock_guard<std::mutex> guard(gateLock);
        gateOpen = open;
        gateChanged.notify_all();
    }

    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool gateOpen = true;
    int atGate = 0;
};

class FakeEngine : public quorvel::IQuorvel
{
public:
    FakeEngine(std::shared_ptr<EngineLog> log, std::shared_ptr<const quorvel::DieDrawing> d,
        const quorvel::FoldingParameters &parameters)
        : m_log(std::move(log))
        , m_drawing(std::move(d))
        , m_parameters(parameters)
    { }
    std::shared_ptr<const quorvel::DieDrawing> dieDrawing() const override { return m_drawing; }
    std::shared_ptr<const quorvel::Snapshot> snapshot() override
    {
        ++m_log->poses;
        m_log->passGate();
        if (m_log->failing)
            throw std::runtime_error("colon missed");
        if (m_log->noResult)
            return nullptr;
        auto snapshot = std::make_shared<quorvel::Snapshot>();
        m_log->recordSnapshot(snapshot.get(), m_parameters);
        return snapshot;
    }
    quorvel::Problems problemsAt(double) const override { return {}; }

private:
    std::shared_ptr<EngineLog> m_log;
    std::shared_ptr<const quorvel::DieDrawing> m_drawing;
    quorvel::FoldingParameters m_parameters;
};

EngineFactory fakeFactory(const std::shared_ptr<EngineLog> &log)
{
    return [log](quorvel::QuorvelVersion, std::shared_ptr<const quorvel::DieDrawing> drawing,
               const quorvel::FoldingParameters &parameters) {
        ++log->folds;
        return log->noEngine ? nullptr
                             : std::make_shared<FakeEngine>(log, std::move(drawing), parameters);
    };
}

class GeometryTest : public ::testing::Test
{
protected:
    GeometryTest()
        : document((registerModelTypes(), toolbox::qt::model::UndoStackPtr(new QUndoStack)))
    { }

    QuorvelElementPtr addElement()
    {
        auto element = toolbox::qt::model::create<QuorvelElement>(&document);
        document.model()->elementsList()->append(element);
        return element;
    }
    void makeManager()
    {
        manager = std::make_shared<GeometryManager>(document.model(), fakeFactory(log));
    }
    // Lets deferred listeners fire and all jobs and notifications finish: the element leaves
    // Processing only when the notification of the last answer has arrived.
    void settle(const QuorvelElementPtr &element)
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(qv::test::waitUntil(
            [&] {
                auto g = manager->geometryFor(element, false);
                return g && !g->isPending() && element->status() != Processing;
            },
            qv::test::kPatienceMs));
    }

    std::shared_ptr<EngineLog> log = std::make_shared<EngineLog>();
    QuorvelDocument document;
    GeometryManagerPtr manager;
};

TEST_F(GeometryTest, NewElementIsComputedAndPublished)
{
    auto element = addElement();
    log->closeGate();
    makeManager();
    std::vector<const QuorvelElement *> changed;
    QObject::connect(manager.get(), &GeometryManager::geometryChanged,
        [&](const QuorvelElement *e) { changed.push_back(e); });
    auto [first, computing] = manager->snapshot(element, false);
    EXPECT_FALSE(first);
    EXPECT_TRUE(computing);
    EXPECT_EQ(element->status(), Processing);

    log->openGate();
    auto [result, stillComputing] = manager->snapshot(element, true);
    ASSERT_TRUE(result);
    EXPECT_FALSE(stillComputing);
    EXPECT_DOUBLE_EQ(result->progress(), element->get_animation());
    settle(element);
    EXPECT_EQ(log->folds, 1);
    EXPECT_EQ(element->status(), OK);
    EXPECT_EQ(changed, std::vector<const QuorvelElement *> { element.get() });
    // An element the manager does not hold gives nothing at once, even with wait.
    auto stranger = toolbox::qt::model::create<QuorvelElement>(&document);
    auto [none, unknown] = manager->snapshot(stranger, true);
    EXPECT_FALSE(none);
    EXPECT_TRUE(unknown);
}

TEST_F(GeometryTest, AnimationBurstGivesOneReposeOfTheLastRawSnapshot)
{
    auto element = addElement();
    makeManager();
    settle(element);
    const int folds = log->folds, poses = log->poses;
    const auto before = manager->snapshot(element, false).first;
    for (int i = 1; i <= 50; ++i)
        element->set_animation(i / 50.0 * 0.5);
    settle(element);
    EXPECT_EQ(log->folds, folds);
    // Engines V1 to V3 fold again on every snapshot call: a re-pose never asks the engine.
    EXPECT_EQ(log->poses, poses);
    const auto after = manager->snapshot(element, false).first;
    ASSERT_TRUE(after);
    EXPECT_DOUBLE_EQ(after->progress(), 0.5);
    EXPECT_EQ(after->dieDrawing(), before->dieDrawing()); // re-posed, the same engine's drawing
    EXPECT_EQ(after->rawSnapshot(), before->rawSnapshot());
    EXPECT_NE(after->posedSnapshot(), before->posedSnapshot());
}

TEST_F(GeometryTest, EditsOutsideTheGeometryStartNothing)
{
    auto element = addElement();
    makeManager();
    settle(element);
    const int poses = log->poses;
    QSignalSpy status(element.get(), &QuorvelElement::statusChanged);
    element->set_name("Box");
    element->set_backside(!element->get_backside());
    element->set_savedUri("file:///x");
    element->dieline()->set_width(element->dieline()->width() + 10);
    settle(element);
    EXPECT_EQ(log->poses, poses);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(element->status(), OK);
}

TEST_F(GeometryTest, RebuildInputsFoldAgainWithPointThickness)
{
    auto element = addElement();
    makeManager();
    settle(element);
    struct Case
    {
        const char *what;
        std::function<void()> edit;
        double thicknessPt;
    };
    const double pt = 0.1 / 2.54 * 72;
    using toolbox::physical::units::Centimeters;
    using toolbox::physical::units::Millimeters;
    const Case cases[] = {
        { "thickness cm",
            [&] {
                element->set_thickness({ 0.1, Centimeters });
            },
            pt },
        { "lod", [&] { element->set_lod(0.9); }, pt },
        { "thickness mm",
            [&] {
                element->set_thickness({ 1.0, Millimeters });
            },
            pt },
        { "flute", [&] { element->set_flute(quorvel::Vertical); }, pt },
        { "engine", [&] { element->set_engine(quorvel::V3); }, pt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int folds = log->folds;
        c.edit();
        settle(element);
        EXPECT_EQ(log->folds, folds + 1);
        const auto snapshot = manager->snapshot(element, false).first;
        ASSERT_TRUE(snapshot);
        EXPECT_NEAR(
            log->parametersOf(snapshot->rawSnapshot().get()).thickness, c.thicknessPt, 1e-9);
    }
}

TEST_F(GeometryTest, EngineFailureEndsWaitsKeepsSnapshotAndReportsOnce)
{
    static std::atomic<int> reported { 0 };
    static bool handlerAdded = false;
    if (!handlerAdded) {
        toolbox::error::dispatcher::instance().addHandler(
            [](const toolbox::error::event &) { ++reported; });
        handlerAdded = true;
    }
    auto element = addElement();
    makeManager();
    settle(element);
    const auto good = manager->snapshot(element, false).first;
    ASSERT_TRUE(good);

    log->failing = true;
    reported = 0;
    element->set_lod(0.8);
    QCoreApplication::processEvents(); // the deferred request
    auto [kept, computing] = manager->snapshot(element, true); // must not hang
    EXPECT_EQ(kept, good);
    EXPECT_FALSE(computing);
    settle(element);
    EXPECT_EQ(element->status(), Error);
    EXPECT_EQ(manager->geometryFor(element, false)->lastError(), "colon missed");
    EXPECT_EQ(reported, 1);

    // A re-pose after the failure still rebuilds, and success clears the error.
    log->failing = false;
    const int folds = log->folds;
    element->set_animation(0.3);
    settle(element);
    EXPECT_EQ(log->folds, folds + 1);
    EXPECT_EQ(element->status(), OK);
    EXPECT_TRUE(manager->geometryFor(element, false)->lastError().isEmpty());
    EXPECT_EQ(reported, 1);
}

// Every way a fold can fail ends in the element's error status with a text that says why.
struct sFailureCase
{
    const char *name;
    std::atomic<bool> EngineLog::*failure;
    const char *message;
};

void PrintTo(const sFailureCase &c, std::ostream *out) { *out << c.name; }

class GeometryFailureTest : public GeometryTest, public ::testing::WithParamInterface<sFailureCase>
{
};

TEST_P(GeometryFailureTest, endsInTheErrorStatusWithItsText)
{
    (*log.*GetParam().failure) = true;
    auto element = addElement();
    makeManager();
    settle(element);
    EXPECT_EQ(element->status(), Error);
    EXPECT_EQ(manager->geometryFor(element, false)->lastError(), GetParam().message);
    EXPECT_FALSE(manager->snapshot(element, false).first);
}

INSTANTIATE_TEST_SUITE_P(Failures, GeometryFailureTest,
    ::testing::Values(sFailureCase { "engineThrows", &EngineLog::failing, "colon missed" },
        sFailureCase { "noEngine", &EngineLog::noEngine, "No fold engine for this element." },
        sFailureCase { "noResult", &EngineLog::noResult, "The fold engine gave no result." }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(GeometryTest, RemovingAnElementOrTheManagerWhileItsJobRunsIsSafe)
{
    auto first = addElement();
    auto second = addElement();
    log->closeGate();
    makeManager();
    // Both first folds run; the edits below queue more jobs behind them.
    ASSERT_TRUE(log->jobsAtGate(2));
    auto kept = manager->geometryFor(second, false);
    // Reordering keeps the geometry object.
    auto items = document.model()->elementsList()->get_items();
    std::swap(items[0], items[1]);
    document.model()->elementsList()->set_items(items);
    EXPECT_EQ(manager->geometryFor(second, false), kept);
    kept.reset();
    // Several queued jobs for the element about to go.
    first->set_lod(0.2);
    QCoreApplication::processEvents();
    first->set_lod(0.3);
    QCoreApplication::processEvents();
    // Removing an element waits for its jobs, which go on from here.
    log->openGate();
    document.model()->elementsList()->erase(1);
    EXPECT_FALSE(manager->geometryFor(first, true));
    first.reset();
    second->set_lod(0.7);
    QCoreApplication::processEvents();
    manager.reset(); // waits for every job
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(); // stale notifications are dropped
    SUCCEED();
}

TEST_F(GeometryTest, GeometriesCanBeReadFromAnotherThread)
{
    auto element = addElement();
    makeManager();
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::thread reader([&] {
        while (!stop) {
            manager->snapshot(element, false);
            manager->geometryFor(element.get(), false);
            ++reads;
        }
    });
    for (int i = 0; i < 30; ++i) {
        auto extra = toolbox::qt::model::create<QuorvelElement>(&document);
        document.model()->elementsList()->append(extra);
        document.model()->elementsList()->erase(1);
    }
    // On a busy machine the reader may not have started yet.
    EXPECT_TRUE(qv::test::waitUntil([&] { return reads > 0; }, qv::test::kPatienceMs));
    stop = true;
    reader.join();
    EXPECT_GT(reads, 0);
    settle(element);
}

TEST_F(GeometryTest, WaitingReadersOnOtherThreadsGetWholePublishedResults)
{
    auto element = addElement();
    makeManager();
    settle(element);
    constexpr int kReads = 20;
    std::atomic<int> reads { 0 };
    std::thread reader([&] {
        for (int i = 0; i < kReads; ++i) {
            // Woken by the geometry when its job answers; then every part of the result is
            // read while the GUI thread keeps asking for re-poses and rebuilds.
            const auto [snapshot, computing] = manager->snapshot(element, true);
            if (snapshot) {
                volatile std::size_t parts = snapshot->rawSnapshot()->geometries.size()
                    + snapshot->posedSnapshot()->geometries.size() + snapshot->problems().size()
                    + (snapshot->dieDrawing() ? 1 : 0);
                (void)parts;
                volatile double extent = snapshot->boundingBox()[3] + snapshot->progress();
                (void)extent;
            }
            ++reads;
        }
    });
    // Edits for as long as the reader reads, up to a few hundred; then the reader still waiting
    // gets the answer to the last request.
    int edits = 0;
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            if (edits < 300) {
                if (edits % 5 == 0)
                    element->set_lod(0.1 + 0.01 * (edits % 50));
                else
                    element->set_animation((edits % 100) / 100.0);
                ++edits;
            }
            return reads == kReads;
        },
        qv::test::kPatienceMs));
    reader.join();
    EXPECT_EQ(reads, kReads);
    settle(element);
}

// A 100 pt square with one crease across it at `angle`.
std::shared_ptr<quorvel::DieDrawing> creasedSquare(double angle)
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    const auto line = [](quorvel::Point2 a, quorvel::Point2 b) {
        return quorvel::CubicSegment { a, a + (b - a) / 3.0, a + (b - a) * 2.0 / 3.0, b };
    };
    drawing->cuts.push_back({ line({ 0, 0 }, { 100, 0 }), line({ 100, 0 }, { 100, 100 }),
        line({ 100, 100 }, { 0, 100 }), line({ 0, 100 }, { 0, 0 }) });
    drawing->folds.push_back({ angle, "hinge", "", { line({ 50, 0 }, { 50, 100 }) } });
    drawing->width = 100;
    drawing->height = 100;
    return drawing;
}

// The batch fold folds the drawing it read while it builds the element's stores: the element
// takes that fold only when its stores and settings ask for exactly it, else it folds its own.
TEST_F(GeometryTest, AFoldAheadAnswersANewElementOnlyWhenItAsksForThatVeryFold)
{
    struct Case
    {
        const char *what;
        std::shared_ptr<quorvel::DieDrawing> read; // what the fold ahead gets
        std::shared_ptr<quorvel::DieDrawing> stored; // what the element's stores get
        std::function<void(QuorvelElement &)> editAfter; // before the element joins the list
        bool failAhead;
        int folds;
    };
    const Case cases[] = {
        { "the very fold", creasedSquare(90.0), creasedSquare(90.0), {}, false, 1 },
        // The store clamps an angle past 180 degrees: the document holds another drawing.
        { "angle clamped by the store", creasedSquare(500.0), creasedSquare(500.0), {}, false, 2 },
        // A new crease's angle of 0 stays when set to -0: equal as numbers, not bit for bit.
        { "zero of the other sign", creasedSquare(-0.0), creasedSquare(-0.0), {}, false, 2 },
        { "settings changed after", creasedSquare(90.0), creasedSquare(90.0),
            [](QuorvelElement &e) { e.set_lod(0.9); }, false, 2 },
        { "the fold ahead failed", creasedSquare(90.0), creasedSquare(90.0), {}, true, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        document.model()->elementsList()->erase(0, document.model()->elementsList()->count());
        log = std::make_shared<EngineLog>();
        makeManager();
        auto element = toolbox::qt::model::create<QuorvelElement>(&document);
        element->set_engine(quorvel::V2);
        log->failing = c.failAhead;
        manager->foldAhead(*element, c.read);
        if (c.failAhead) {
            ASSERT_TRUE(
                qv::test::waitUntil([&] { return log->poses == 1; }, qv::test::kPatienceMs));
            log->failing = false;
        }
        element->dieline()->setDieline(c.stored);
        if (c.editAfter)
            c.editAfter(*element);
        document.model()->elementsList()->append(element);
        settle(element);

        EXPECT_EQ(log->folds, c.folds);
        EXPECT_EQ(element->status(), OK);
        const auto snapshot = manager->snapshot(element, false).first;
        ASSERT_TRUE(snapshot);
        // Whichever fold answered, it folded what the document holds.
        const auto held = element->dieline()->dieline();
        EXPECT_EQ(*snapshot->dieDrawing(), *held);
        EXPECT_EQ(std::signbit(snapshot->dieDrawing()->folds[0].angle),
            std::signbit(held->folds[0].angle));
        EXPECT_EQ(log->parametersOf(snapshot->rawSnapshot().get()).lod, element->get_lod());
    }
}

} // namespace
