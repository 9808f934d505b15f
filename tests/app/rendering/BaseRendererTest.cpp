// The renderer base: settings and their signals, what `start` accepts, the task on the pool
// with its stop, and saving the finished image to the clipboard and files.
#include "app/rendering/BaseRenderer.h"
#include "tests/support/Patience.h"

#include "app/common/FileUtils.h"
#include "tests/app/rendering/RenderRecorder.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using app::rendering::BaseRenderer;
using namespace std::chrono_literals;

namespace {

// A renderer whose work is a script; its `render` saves a small red image unless told
// otherwise.
class ScriptedRenderer : public BaseRenderer
{
public:
    using Script = std::function<void(ScriptedRenderer &)>;

    explicit ScriptedRenderer(Script script = {})
        : BaseRenderer(nullptr)
        , m_script(std::move(script))
    { }
    // Stops here and not in the base destructor: the task calls this class's render() and its
    // script, which are gone once the base is being destroyed.
    ~ScriptedRenderer() override { stop(); }

    using BaseRenderer::saveResults;
    using BaseRenderer::setImage;
    using BaseRenderer::setProgress;
    using BaseRenderer::waitFor;

    // Atomic because the pool's thread adds to it while the test reads it.
    std::atomic<int> renders { 0 };

protected:
    // A script takes over the whole job, including emitting done(). Without one, done() carries
    // the result of saveResults().
    void render() override
    {
        ++renders;
        if (m_script) {
            m_script(*this);
            return;
        }
        emit done(saveResults(redImage()));
    }

public:
    static QImage redImage()
    {
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }

private:
    Script m_script;
};

// Waits until a stop is requested, then ends without an image.
void untilStopped(ScriptedRenderer &renderer)
{
    // The condition never holds, so this is a plain wait, repeated until a stop request is seen.
    while (!renderer.waitFor([] { return false; }, 10s)) {
        if (renderer.isStopRequested())
            break;
    }
    // render() returns right after the script, so the script has to report the end itself.
    emit renderer.done(false);
}

// Holds the pool's only thread while false.
std::atomic<bool> gRelease { false };

QString folder() { return qv::test::privateRoot() + QStringLiteral("/renders"); }

TEST(BaseRendererTest, aNewRendererHasTheDefaultSettings)
{
    ScriptedRenderer renderer;
    EXPECT_EQ(renderer.width(), 800);
    EXPECT_EQ(renderer.height(), 600);
    EXPECT_EQ(renderer.passes(), 32);
    EXPECT_FALSE(renderer.transparent() || renderer.clipboard() || renderer.file());
    EXPECT_TRUE(renderer.output().isEmpty());
    EXPECT_TRUE(renderer.image().isNull());
    EXPECT_EQ(renderer.progress(), 0.0);
    EXPECT_FALSE(renderer.running());
}

// One property and a new value for it. The value must differ from the default, or the first set
// would announce nothing and the check on the running renderer could not tell a refused change
// from an accepted one.
struct SetterCase
{
    const char *what;
    const char *property;
    QVariant value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. It prints the name in place of the raw bytes.
void PrintTo(const SetterCase &c, std::ostream *out) { *out << c.what; }

class RendererSetterTest : public ::testing::TestWithParam<SetterCase>
{
};

// A new value is stored and announced once; the same value again, or any value while a render
// runs, changes nothing.
TEST_P(RendererSetterTest, storesNewValuesOnlyWhileIdle)
{
    const SetterCase &c = GetParam();
    ScriptedRenderer renderer(&untilStopped);
    const int index = renderer.metaObject()->indexOfProperty(c.property);
    // A misspelt name gives index -1 and stops the test here; setProperty() would otherwise
    // quietly add a dynamic property.
    ASSERT_GE(index, 0);
    const QMetaProperty property = renderer.metaObject()->property(index);
    // The signal comes from the property's own meta data, so one test body serves every case.
    QSignalSpy changed(&renderer, property.notifySignal());

    ASSERT_TRUE(renderer.setProperty(c.property, c.value));
    EXPECT_EQ(renderer.property(c.property), c.value);
    renderer.setProperty(c.property, c.value);
    EXPECT_EQ(changed.count(), 1);

    // A fresh renderer, still at its defaults, so a refused change shows as a value other than the
    // case's.
    ScriptedRenderer running(&untilStopped);
    running.start();
    QSignalSpy runningChanged(&running, property.notifySignal());
    running.setProperty(c.property, c.value);
    EXPECT_EQ(runningChanged.count(), 0);
    EXPECT_NE(running.property(c.property), c.value);
    running.stop();
}

INSTANTIATE_TEST_SUITE_P(Properties, RendererSetterTest,
    ::testing::Values(SetterCase { "width", "width", 1920 },
        SetterCase { "height", "height", 1080 }, SetterCase { "passes", "passes", 500 },
        SetterCase { "transparent", "transparent", true },
        SetterCase { "clipboard", "clipboard", true }, SetterCase { "file", "file", true },
        SetterCase { "output", "output", QStringLiteral("/tmp/x.png") }),
    qv::test::NameFromWhat());

TEST(BaseRendererTest, aRenderLogsItsSettingsRunsOnceAndEnds)
{
    ScriptedRenderer renderer;
    renderer.setWidth(8);
    renderer.setHeight(6);
    renderer.setPasses(7);
    qv::test::RenderRecorder recorder(renderer);
    QSignalSpy runningChanged(&renderer, &BaseRenderer::runningChanged);
    renderer.start();
    EXPECT_TRUE(recorder.waitDone());
    // Waited for on its own, because render() emits done() before it returns.
    ASSERT_TRUE(qv::test::waitUntil([&] { return !renderer.running(); }, qv::test::kPatienceMs));
    // One change when the render starts and one when it ends.
    EXPECT_TRUE(
        qv::test::waitUntil([&] { return runningChanged.count() == 2; }, qv::test::kPatienceMs));
    // The first two lines come from the start, the last three are the heading of saveResults().
    // Nothing follows them, as clipboard and file are both off.
    EXPECT_EQ(recorder.lines(),
        QStringList({ "Rendering resolution: 8x6", "Rendering passes: 7", "",
            "RENDERING FINISHED, SAVING RESULTS", "" }));
    EXPECT_EQ(renderer.renders, 1);
    EXPECT_EQ(recorder.ends(), std::vector<bool> { true });
}

TEST(BaseRendererTest, startWhileRunningChangesNothingAndStopEndsTheRender)
{
    ScriptedRenderer renderer(&untilStopped);
    qv::test::RenderRecorder recorder(renderer);
    renderer.start();
    ASSERT_TRUE(renderer.running());
    // The work must have begun before the stop below; a task still waiting in the pool would be
    // dropped and `renders` would stay 0.
    EXPECT_TRUE(qv::test::waitUntil([&] { return renderer.renders == 1; }, qv::test::kPatienceMs));
    // A mark the second start() must leave alone. The log must also stay at the two settings lines
    // of the first start.
    renderer.setImage(ScriptedRenderer::redImage());
    renderer.start();
    EXPECT_EQ(renderer.image(), ScriptedRenderer::redImage());
    EXPECT_EQ(recorder.lines().size(), 2);

    renderer.stop();
    // Checked without waiting: the render has to be over by the time stop() returns.
    EXPECT_FALSE(renderer.running());
    EXPECT_EQ(recorder.ends(), std::vector<bool> { false });
    EXPECT_EQ(renderer.renders, 1);
}

// A task the pool has not begun when the stop comes is dropped: the render ends at once and
// its work never runs.
TEST(BaseRendererTest, stopDropsATaskThatHasNotBegun)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Reset because the flag is global and stays true after an earlier run of this test.
    gRelease = false;
    pool->start([] {
        while (!gRelease)
            std::this_thread::sleep_for(1ms);
    });
    {
        ScriptedRenderer renderer;
        qv::test::RenderRecorder recorder(renderer);
        renderer.start();
        renderer.stop();
        EXPECT_FALSE(renderer.running());
        EXPECT_EQ(recorder.ends(), std::vector<bool> { false });
        // Released only after the end was checked, so that end cannot have come from the task
        // running.
        gRelease = true;
        EXPECT_TRUE(pool->waitForDone(qv::test::kPatienceMs)) << "the held render did not end";
        // The pool is idle by now and its thread was free to take the task, so 0 shows that it was
        // dropped and not merely late.
        EXPECT_EQ(renderer.renders, 0);
    }
    // The pool is shared by the whole process, so later tests need the old thread count back.
    pool->setMaxThreadCount(threads);
}

// Settings that start() must refuse, each wrong in one respect: the size cases have a usable file
// name and the suffix cases a usable size, so the expected line names the only possible reason.
struct RefusedCase
{
    const char *what;
    int width;
    int height;
    const char *output; // with `file` on
    const char *line;
};

void PrintTo(const RefusedCase &c, std::ostream *out) { *out << c.what; }

class RefusedStartTest : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedStartTest, logsAnErrorEndsAndWritesNothing)
{
    const RefusedCase &c = GetParam();
    ScriptedRenderer renderer;
    renderer.setWidth(c.width);
    renderer.setHeight(c.height);
    // Switched on so that the suffix of the output matters; the clipboard stays off.
    renderer.setFile(true);
    const QString output = folder() + QLatin1Char('/') + QString::fromUtf8(c.output);
    renderer.setOutput(output);
    qv::test::RenderRecorder recorder(renderer);
    renderer.start();
    EXPECT_FALSE(renderer.running());
    EXPECT_EQ(recorder.lines(), QStringList { QString::fromUtf8(c.line) });
    EXPECT_EQ(recorder.ends(), std::vector<bool> { false });
    EXPECT_TRUE(renderer.image().isNull());
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(renderer.renders, 0);
}

// 4097 is the first height above the limit and 0 the first width below it. A name without a dot
// has an empty suffix, hence the '' in the last line.
INSTANTIATE_TEST_SUITE_P(Starts, RefusedStartTest,
    ::testing::Values(RefusedCase { "zero_width", 0, 600, "a.png",
                          "ERROR: The image size must be from 1 to 4096 pixels, not 0x600" },
        RefusedCase { "too_high", 800, 4097, "a.png",
            "ERROR: The image size must be from 1 to 4096 pixels, not 800x4097" },
        RefusedCase { "negative", -5, 600, "a.png",
            "ERROR: The image size must be from 1 to 4096 pixels, not -5x600" },
        RefusedCase { "unknown_suffix", 800, 600, "a.xyz", "ERROR: Can't save images as 'xyz'" },
        RefusedCase { "no_suffix", 800, 600, "image", "ERROR: Can't save images as ''" }),
    qv::test::NameFromWhat());

// What is switched on, and what saveResults() must then return, log and leave behind. `result` can
// be true with nothing written, as when no output is set.
struct SaveCase
{
    const char *what;
    bool clipboard;
    bool file;
    const char *output; // under the test's folder; empty for none
    bool nullImage;
    bool result;
    QStringList tail; // the lines after the three heading lines, "%1" for the output path
};

void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.what; }

class SaveResultsTest : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(SaveResultsTest, logsCopiesAndWritesAsSwitchedOn)
{
    const SaveCase &c = GetParam();
    // The clipboard outlives each case; an image left by an earlier one would look like a copy
    // made by this one.
    QGuiApplication::clipboard()->clear();
    // A plain file where a folder would have to be made.
    aux::writeFile(folder() + QStringLiteral("/blocker"), "x");
    // An empty name has to give an empty output, not the bare folder with a slash.
    const QString output
        = *c.output ? folder() + QLatin1Char('/') + QString::fromUtf8(c.output) : QString();
    ScriptedRenderer renderer;
    renderer.setClipboard(c.clipboard);
    renderer.setFile(c.file);
    renderer.setOutput(output);
    qv::test::RenderRecorder recorder(renderer);

    const QImage image = c.nullImage ? QImage() : ScriptedRenderer::redImage();
    // Called directly on the test's thread without start(), so the log has no resolution or passes
    // lines.
    EXPECT_EQ(renderer.saveResults(image), c.result);

    // Logged in every case, even for a null image.
    QStringList expected { "", "RENDERING FINISHED, SAVING RESULTS", "" };
    // %1 stands for the output, %2 for its folder.
    for (QString line : c.tail)
        expected.append(line.replace(QLatin1String("%1"), output)
                            .replace(QLatin1String("%2"), QFileInfo(output).path()));
    EXPECT_EQ(recorder.lines(), expected);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.isNull(), !c.clipboard || c.nullImage);
    if (!copied.isNull()) {
        // Brought to the format of the source image, so the comparison is about the pixels and not
        // about how the clipboard stores them.
        EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32), image);
    }
    // A successful result is not enough: with the file switch off or no output set, the call
    // succeeds and writes nothing.
    const bool written = c.file && *c.output && c.result && !c.nullImage;
    EXPECT_EQ(QFile::exists(output), written);
    if (written && output.endsWith(QLatin1String(".png"))) {
        EXPECT_EQ(QImageReader(output).read().convertToFormat(QImage::Format_ARGB32), image);
    }
    // JPEG is lossy, so the pixels cannot be compared exactly; the detected format shows that the
    // suffix chose the encoder.
    if (written && output.endsWith(QLatin1String(".jpg"))) {
        EXPECT_EQ(QImageReader(output).format(), "jpeg");
    }
}

// The "%1" stays in the text here and is filled in by the test, which works out the output path
// for each case.
const QString kSaving = QStringLiteral("Saving image to '%1'...");
const QString kDone = QStringLiteral("   - done");

// The case with both targets on fixes their order: clipboard first, then file. The "blocker" case
// names a folder where the test has put a plain file, so making the folder fails after the saving
// line is logged.
INSTANTIATE_TEST_SUITE_P(Results, SaveResultsTest,
    ::testing::Values(SaveCase { "nothing_switched_on", false, false, "", false, true, {} },
        SaveCase {
            "null_image", true, true, "a.png", true, false, { "Image is empty, cannot save it" } },
        SaveCase {
            "clipboard", true, false, "", false, true, { "Copying image to clipboard...", kDone } },
        SaveCase {
            "png_in_a_new_folder", false, true, "new/sub/a.png", false, true, { kSaving, kDone } },
        SaveCase { "jpeg_and_clipboard", true, true, "b.jpg", false, true,
            { "Copying image to clipboard...", kDone, kSaving, kDone } },
        SaveCase { "file_without_output", false, true, "", false, true, {} },
        SaveCase { "folder_not_made", false, true, "blocker/a.png", false, false,
            { kSaving, "ERROR: Can't create the folder '%2': it is a file, not a folder." } }),
    qv::test::NameFromWhat());

} // namespace
