// The texture loader: preparation on its own pool, uploads a step per frame in priority order,
// redraw messages, replacement and dropping, finishAll, destruction while tasks run, and a
// preparation that fails. Also run under ThreadSanitizer.
#include "app/common/MessageDispatcher.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/gl/GLTexture2D.h"
#include "app/renderer/gl/GLTextureLoader.h"
#include "toolbox/error/dispatcher.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

using namespace app::renderer;
using app::renderer::gl::GLTexture2D;
using app::renderer::gl::GLTextureLoader;
using toolbox::qt::model::ImageObject;

namespace {

constexpr int kWaitMs = 30000; // a generous cap on every wait for another thread

// Runs the GUI thread's events until `done` holds; false when the cap passed first.
bool waitUntil(const std::function<bool()> &done)
{
    // `done` is tested before the deadline, so a condition that already holds returns true without
    // running events. Waiting has to run them, since redraw messages sent from other threads are
    // delivered through this thread's event loop.
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    return true;
}

// Opens once; whoever waits on it is held until then.
class Gate
{
public:
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        // The predicate lets a thread pass at once when the gate was opened before it arrived, and
        // guards against spurious wake-ups.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// A texture without GPU storage that records what the loader does with it: the width of each
// image it is given, and each upload step. Its upload takes `steps` steps.
class RecordingTexture : public ITexture
{
public:
    // The gate, if given, holds setImage() until it is opened. It is not owned and has to outlive
    // the calls that wait on it.
    explicit RecordingTexture(int steps = 1, Gate *gate = nullptr)
        : m_steps(steps)
        , m_gate(gate)
    { }

    bool isValid() const override { return displayable; }
    bool hasMipmaps() const override { return false; }
    QSize size() const override { return QSize(); }
    void setImageNow(const QImage &) override { }
    void setPixelData(int, int, ePixelFormat, const void *) override { }
    void setImage(const QImage &image, bool) override
    {
        // Counted before the gate, so a test can see that a preparation has started while it is
        // still held there.
        ++entered;
        if (m_gate)
            m_gate->pass();
        // Thrown before anything is recorded: a failed preparation leaves no event.
        if (failing)
            throw std::bad_alloc();
        record("set " + std::to_string(image.width()));
    }
    int uploadStep() override
    {
        record("step");
        // Non-zero while steps remain and 0 on the last one: with three steps the results are 2,
        // 2, 0, with one step 0 at once.
        return --m_steps > 0 ? 2 : 0;
    }
    std::int64_t idleMilliseconds() const override { return idle; }
    double loadProgress() const override { return progress; }

    std::vector<std::string> events() const
    {
        // Returns a copy made under the lock, as loader threads may be adding events meanwhile.
        const std::lock_guard lock(m_mutex);
        return m_events;
    }

    // Atomic because the test's thread and the loader's threads both use these while a load is
    // under way.
    std::atomic<std::int64_t> idle { 0 };
    std::atomic<bool> displayable { false };
    std::atomic<bool> failing { false };
    std::atomic<int> entered { 0 };
    double progress = 0.0;

private:
    void record(const std::string &event)
    {
        const std::lock_guard lock(m_mutex);
        m_events.push_back(event);
    }

    int m_steps;
    Gate *m_gate;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// The error events reported from any thread, kept under a lock.
class ReportedErrors
{
public:
    static ReportedErrors &instance()
    {
        // One instance for the whole run: the handler registered in the constructor captures
        // `this` and is not removed, so the object must not go away between tests. Events pile up
        // across tests, which is why a test compares counts.
        static ReportedErrors errors;
        return errors;
    }
    std::vector<toolbox::error::event> events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    ReportedErrors()
    {
        toolbox::error::dispatcher::instance().addHandler([this](const toolbox::error::event &e) {
            // The handler may run on whichever thread reports the error.
            const std::lock_guard lock(m_mutex);
            m_events.push_back(e);
        });
    }

    mutable std::mutex m_mutex;
    std::vector<toolbox::error::event> m_events;
};

// The loader's queues and steps, with the levels uploaded on the render thread.
class TextureLoaderTest : public qv::test::GLTest
{
protected:
    app::renderer::gl::GLBackend::eTextureUploads textureUploads() const override
    {
        // Lets a test drive the uploads itself, one step for each processUploadStep() call, with
        // no other thread uploading.
        return app::renderer::gl::GLBackend::eTextureUploads::OnRenderThread;
    }

    void SetUp() override
    {
        ReportedErrors::instance(); // before any loader thread reports
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        // The backend's own loader, so processPendingWork() on the backend and direct calls on the
        // loader work on the same queues.
        loader = std::dynamic_pointer_cast<GLTextureLoader>(backend().textureLoader());
        ASSERT_TRUE(loader);
        // Counted on this (the GUI) thread, as the preview item receives them.
        QObject::connect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived,
            &listener,
            [this](const MessageDispatcher::Subject &subject, MessageDispatcher::SenderPtr sender,
                const QVariant &payload) {
                if (subject != QLatin1String(Quorvel::kPreviewUdate))
                    return;
                EXPECT_FALSE(payload.isValid());
                // Senders are told apart by address: the loader asks for a redraw when a
                // preparation is done, the backend after uploads. Messages from others are
                // ignored.
                if (sender == static_cast<void *>(loader.get()))
                    ++fromLoader;
                else if (sender == static_cast<void *>(backendPtr().get()))
                    ++fromBackend;
            });
    }

    void TearDown() override
    {
        // Gives up the fixture's share of the loader before the base class takes the backend and
        // context down.
        loader.reset();
        GLTest::TearDown();
    }

    std::shared_ptr<ImageObject> imageObject(const QImage &image)
    {
        return std::make_shared<ImageObject>(&document, image);
    }

    static QImage filled(const QSize &size, const QColor &colour)
    {
        QImage image(size, QImage::Format_RGBA8888);
        image.fill(colour);
        return image;
    }

    // Three loads finished at once, while most are still pending or being prepared.
    void expectFinishAllCompletesEveryTexture()
    {
        std::vector<TexturePtr> textures;
        const QColor colours[] = { Qt::red, Qt::yellow, Qt::cyan };
        for (const QColor &colour : colours) {
            textures.push_back(loader->createTexture());
            // Starts right after creation with no wait in between, so finishAll() meets requests
            // in different stages.
            loader->load(textures.back(), imageObject(filled(QSize(1536, 1200), colour)));
        }
        loader->finishAll();
        for (size_t k = 0; k < textures.size(); ++k) {
            EXPECT_EQ(std::dynamic_pointer_cast<GLTexture2D>(textures[k])->loadStage(),
                GLTexture2D::eLoadStage::Complete);
            EXPECT_EQ(shown(textures[k]), colours[k]);
        }
        // After finishAll() no upload may be left for a later frame.
        EXPECT_FALSE(loader->processUploadStep());
    }

    // The colour the texture shows, read through a one-pixel copy.
    QColor shown(const TexturePtr &texture)
    {
        // The textures in these tests are filled with a single colour, so shrinking to one pixel
        // doesn't change it.
        const FramebufferPtr target = makeFramebuffer(QSize(1, 1));
        backend().copyFramebufferColorData(Sampler(texture), target);
        return glContext().readPixels(target).pixelColor(0, 0);
    }

    toolbox::qt::model::Document document { std::make_shared<toolbox::qt::model::detached::vh>(),
        {} };
    std::shared_ptr<GLTextureLoader> loader;
    // Context object of the connection: the counting stops when it is destroyed with the fixture,
    // and runs on the thread it lives on.
    QObject listener;
    // Plain integers are enough, as both counters are changed and read on the GUI thread.
    int fromLoader = 0;
    int fromBackend = 0;
};

TEST_F(TextureLoaderTest, preparesOnItsThreadsAndUploadsAStepPerFrame)
{
    EXPECT_TRUE(backend().canLoadTextures());
    EXPECT_TRUE(loader->canLoadTextures());
    const TexturePtr texture = loader->createTexture();
    ASSERT_TRUE(std::dynamic_pointer_cast<GLTexture2D>(texture));
    // Large enough for a preview and a level uploaded in strips.
    loader->load(texture, imageObject(filled(QSize(2048, 1024), QColor(0, 128, 255))));
    // Until this message arrives there may be nothing ready to upload, and the frames counted
    // below would include empty ones.
    ASSERT_TRUE(waitUntil([&] { return fromLoader == 1; })) << "the redraw after preparing";

    int frames = 0;
    while (std::dynamic_pointer_cast<GLTexture2D>(texture)->loadStage()
        != GLTexture2D::eLoadStage::Complete) {
        backend().processPendingWork();
        // Caps the loop, so an upload that gets stuck fails the test instead of hanging it.
        ASSERT_LT(++frames, 100);
    }
    EXPECT_GT(frames, 2) << "spread over frames";
    ASSERT_TRUE(waitUntil([&] { return fromBackend == frames; }))
        << "one redraw for every frame that uploaded";
    // One more frame with nothing left to do; events are run afterwards so that a stray redraw
    // message would be counted before the check.
    backend().processPendingWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(fromBackend, frames) << "none when nothing was uploaded";
    EXPECT_EQ(fromLoader, 1);
    EXPECT_EQ(shown(texture), QColor(0, 128, 255));
}

// With an upload thread the render thread runs a frame when one is asked for, as the preview
// does, and takes finished textures in it.
class UploadThreadLoaderTest : public TextureLoaderTest
{
protected:
    app::renderer::gl::GLBackend::eTextureUploads textureUploads() const override
    {
        return app::renderer::gl::GLBackend::eTextureUploads::OnUploadThread;
    }
};

TEST_F(UploadThreadLoaderTest, framesAskedForTakeThePreviewThenTheTexture)
{
    const TexturePtr texture = loader->createTexture();
    const auto gl = std::dynamic_pointer_cast<GLTexture2D>(texture);
    loader->load(texture, imageObject(filled(QSize(2048, 1024), QColor(0, 128, 255))));
    int asked = 0, frames = 0;
    // A frame is run only after a new message has come in. If one of the requests for a frame were
    // not sent, the wait would time out; polling in a loop would hide that.
    while (gl->loadStage() != GLTexture2D::eLoadStage::Complete) {
        // The loader after preparing, the upload thread after the preview and the texture.
        ASSERT_TRUE(waitUntil([&] { return fromLoader + fromBackend > asked; }));
        // Noted before the frame runs, so a message sent during it counts towards the next one.
        asked = fromLoader + fromBackend;
        backend().processPendingWork();
        ASSERT_LT(++frames, 10);
    }
    EXPECT_EQ(fromLoader, 1);
    EXPECT_EQ(shown(texture), QColor(0, 128, 255));
    loader->finishAll();
    EXPECT_FALSE(loader->processUploadStep());
}

TEST_F(UploadThreadLoaderTest, finishAllWaitsForTheUploadThread)
{
    expectFinishAllCompletesEveryTexture();
}

TEST_F(TextureLoaderTest, aNewerLoadReplacesTheOlderOne)
{
    Gate gate;
    // The gate keeps the first preparation running for as long as the test needs it to.
    const auto texture = std::make_shared<RecordingTexture>(1, &gate);
    loader->load(texture, imageObject(filled(QSize(3, 3), Qt::red)));
    ASSERT_TRUE(waitUntil([&] { return texture->entered == 1; }));
    // The older request is being prepared: the newer load waits for that step, then drops it.
    const auto blue = imageObject(filled(QSize(5, 5), Qt::blue));
    // Runs on its own thread because load() blocks until the running preparation is over; called
    // here, it would wait for a gate that is opened one line later.
    auto newer = std::async(std::launch::async, [&] { loader->load(texture, blue); });
    gate.open();
    ASSERT_EQ(newer.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    loader->finishAll();
    // The widths tell the images apart. The first was already being prepared and so was set, but
    // the single step follows the second.
    EXPECT_EQ(texture->events(), (std::vector<std::string> { "set 3", "set 5", "step" }))
        << "the older image was never uploaded";
}

TEST_F(TextureLoaderTest, anEmptyImageChangesNothing)
{
    const TexturePtr texture = loader->createTexture();
    loader->load(texture, imageObject(filled(QSize(4, 4), Qt::green)));
    // Neither an empty image nor a null object may cancel the green request that is already
    // queued.
    loader->load(texture, imageObject(QImage()));
    loader->load(texture, nullptr);
    loader->finishAll();
    EXPECT_EQ(shown(texture), QColor(Qt::green)) << "the earlier request was kept";
}

TEST_F(TextureLoaderTest, texturesIdleLongestAreServedFirst)
{
    const auto inView = std::make_shared<RecordingTexture>(3);
    const auto idle = std::make_shared<RecordingTexture>(3);
    const auto idlest = std::make_shared<RecordingTexture>(3);
    idle->idle = 5000;
    idlest->idle = 8000;
    std::vector<std::pair<std::shared_ptr<RecordingTexture>, char>> textures { { inView, 'v' },
        { idle, 'i' }, { idlest, 'I' } };
    // Prepared in this order, so the one in view is first in the ready queue.
    for (size_t k = 0; k < textures.size(); ++k) {
        loader->load(textures[k].first, imageObject(filled(QSize(2, 2), Qt::gray)));
        // Waits for each preparation before starting the next, as several loader threads could
        // otherwise finish in any order.
        ASSERT_TRUE(waitUntil([&] { return fromLoader == int(k) + 1; }));
    }
    std::string served;
    std::map<RecordingTexture *, size_t> steps;
    // The preparation has already left one event per texture; counting from here on leaves the
    // upload steps.
    for (const auto &[texture, name] : textures)
        steps[texture.get()] = texture->events().size();
    // Each call does one step, so the texture whose event count has grown is the one that was
    // served. The call returns true for the last step too, or its letter would be missing.
    while (loader->processUploadStep()) {
        for (const auto &[texture, name] : textures) {
            const size_t count = texture->events().size();
            if (count != steps[texture.get()])
                served += name;
            steps[texture.get()] = count;
        }
    }
    // The first step takes the front of the queue, v. Then the queue goes by idle time: three
    // steps for 8000 ms, three for 5000 ms, and the two that v still needs, nine in all.
    EXPECT_EQ(served, "vIIIiiivv") << "after the first step the queue is sorted";
}

// Two requests and the expected answer for both ways round of comparing them.
struct OrderCase
{
    const char *what;
    std::int64_t idleA, idleB;
    bool shownA, shownB;
    double progressA, progressB;
    bool aFirst, bFirst;
};

void PrintTo(const OrderCase &c, std::ostream *out) { *out << c.what; }

class ReadyOrderTest : public TextureLoaderTest, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(ReadyOrderTest, comparesIdleTimeThenDisplayThenProgress)
{
    const OrderCase &c = GetParam();
    const auto make = [&](std::int64_t idle, bool shown, double progress) {
        auto texture = std::make_shared<RecordingTexture>();
        texture->displayable = shown;
        texture->progress = progress;
        auto order = std::make_shared<TextureLoaderBase::sTextureOrder>(
            texture, imageObject(filled(QSize(1, 1), Qt::black)));
        // Set directly, since the requests are compared here without going through the loader's
        // queues; the texture's own idle time stays 0.
        order->priority = idle;
        return order;
    };
    const auto a = make(c.idleA, c.shownA, c.progressA);
    const auto b = make(c.idleB, c.shownB, c.progressB);
    // Both directions are checked because a sort needs a strict order: two requests must not each
    // come before the other, and equal ones give false twice.
    EXPECT_EQ(loader->compareOrders(*a, *b), c.aFirst);
    EXPECT_EQ(loader->compareOrders(*b, *a), c.bFirst);
}

// The limit is inclusive: 110 against 100 is decided by idle time even though the first already
// shows something, while 109 against 100 counts as equal and falls through to what is displayed.
// Progress decides once those two agree.
INSTANTIATE_TEST_SUITE_P(Orders, ReadyOrderTest,
    ::testing::Values(OrderCase { "idle longer by 10 ms goes first", 110, 100, true, false, 1.0,
                          0.0, true, false },
        OrderCase { "within 10 ms what shows nothing goes first", 109, 100, true, false, 0.0, 0.0,
            false, true },
        OrderCase { "then the one further on", 100, 105, false, false, 0.75, 0.25, true, false },
        OrderCase {
            "equal in all neither goes first", 100, 100, true, true, 0.5, 0.5, false, false }),
    qv::test::NameFromWhat());

TEST_F(TextureLoaderTest, finishAllCompletesEveryTexture)
{
    expectFinishAllCompletesEveryTexture();
}

TEST_F(TextureLoaderTest, droppingDuringTheUploadStopsIt)
{
    const TexturePtr texture = loader->createTexture();
    const auto gl = std::dynamic_pointer_cast<GLTexture2D>(texture);
    const auto image = imageObject(filled(QSize(2048, 2048), Qt::magenta));
    loader->load(texture, image);
    ASSERT_TRUE(waitUntil([&] { return fromLoader == 1; }));
    // One step is enough to bring the texture to its preview, with the full image still to come.
    ASSERT_TRUE(loader->processUploadStep());
    ASSERT_EQ(gl->loadStage(), GLTexture2D::eLoadStage::PreviewBuilt);

    // Dropping removes the half-finished request but leaves what was uploaded, so the texture can
    // still be shown.
    loader->dropTextureRequestsFor(texture);
    EXPECT_FALSE(loader->processUploadStep());
    EXPECT_TRUE(gl->hasDisplayableTexture()) << "the preview stays";
    EXPECT_EQ(shown(texture), QColor(Qt::magenta));
    loader->finishAll();
    EXPECT_EQ(gl->loadStage(), GLTexture2D::eLoadStage::PreviewBuilt) << "until it is loaded again";

    loader->load(texture, image);
    loader->finishAll();
    EXPECT_EQ(gl->loadStage(), GLTexture2D::eLoadStage::Complete);
}

TEST_F(TextureLoaderTest, destructionWaitsForRunningTasksAndDropsTheRest)
{
    // Must agree with the size of the loader's pool, or the wait below never sees the expected
    // number. It is three quarters of the cores, rounded, and at least one: 8 cores give 6, 6 give
    // 5, 1 gives 1.
    const int threads = std::max(1, int(float(QThread::idealThreadCount()) * 0.75f + 0.5f));
    // Ten requests more than there are threads, which stay queued while the gate is shut.
    const int count = threads + 10;
    Gate gate;
    // A loader of the test's own, so destroying it leaves the fixture's loader and backend alone.
    auto own = std::make_shared<GLTextureLoader>(backend());
    std::vector<std::shared_ptr<RecordingTexture>> textures;
    std::vector<std::shared_ptr<ImageObject>> images;
    for (int k = 0; k < count; ++k) {
        textures.push_back(std::make_shared<RecordingTexture>(1, &gate));
        images.push_back(imageObject(filled(QSize(2, 2), Qt::white)));
        own->load(textures.back(), images.back());
    }
    ASSERT_TRUE(waitUntil([&] {
        int entered = 0;
        for (const auto &texture : textures)
            entered += texture->entered;
        return entered == threads;
    })) << "every loader thread is held in a preparation";

    // reset() empties `own` on the other thread, so the flag is read through this pointer. The
    // object stays alive meanwhile because its destructor waits for the tasks held at the gate.
    GLTextureLoader *raw = own.get();
    auto destroyed = std::async(std::launch::async, [&] { own.reset(); });
    // The gate may open only once the loader is stopping; otherwise freed threads could start on
    // queued requests and the count below would be too high.
    ASSERT_TRUE(waitUntil([&] { return raw->isStopping(); }));
    gate.open();
    ASSERT_EQ(destroyed.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);

    int prepared = 0;
    for (const auto &texture : textures) {
        const int entered = texture->entered;
        // One "set" event for each entered preparation: none was cut off halfway.
        EXPECT_EQ(int(texture->events().size()), entered) << "a started preparation finished";
        prepared += entered;
    }
    EXPECT_EQ(prepared, threads) << "tasks that started afterwards dropped their request";
    // The test's vector holds the one remaining reference, so neither the loader nor a task still
    // keeps the image.
    for (const auto &image : images)
        EXPECT_EQ(image.use_count(), 1) << "every request was released";
}

TEST_F(TextureLoaderTest, aFailedPreparationLeavesNoRequestBehind)
{
    // Errors of earlier tests are still in the list, so the wait looks for growth rather than for
    // a first entry.
    const size_t reportedBefore = ReportedErrors::instance().events().size();
    const auto failing = std::make_shared<RecordingTexture>();
    failing->failing = true;
    // The preparation throws std::bad_alloc on a loader thread; the loader has to catch it there
    // and report it.
    loader->load(failing, imageObject(filled(QSize(2, 2), Qt::white)));
    ASSERT_TRUE(
        waitUntil([&] { return ReportedErrors::instance().events().size() > reportedBefore; }));
    const toolbox::error::event reported = ReportedErrors::instance().events().back();
    EXPECT_EQ(reported.message, "A texture could not be prepared.");
    EXPECT_EQ(reported.details, std::bad_alloc().what());
    EXPECT_EQ(reported.flags, toolbox::error::event::kError);

    // Waits on the preparation's busy flag, which the failure must have cleared.
    auto dropped = std::async(std::launch::async, [&] { loader->dropTextureRequestsFor(failing); });
    ASSERT_EQ(dropped.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    EXPECT_FALSE(loader->processUploadStep()) << "the failed request never became ready";

    // An ordinary load afterwards shows that the exception didn't take the pool or the queues out
    // of service.
    const TexturePtr next = loader->createTexture();
    loader->load(next, imageObject(filled(QSize(4, 4), Qt::darkGreen)));
    loader->finishAll();
    EXPECT_EQ(shown(next), QColor(Qt::darkGreen)) << "the loader goes on working";
}

} // namespace
