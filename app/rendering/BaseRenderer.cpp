/*
 * Runs one render at a time on the global thread pool and reports its log, progress, image and end
 * through signals. start checks the settings on the object's own thread, prepares and queues a
 * task; the task calls render, and stop asks it to end and waits for it. The settings have no lock
 * and are frozen while a render runs, whereas progress and images cross threads under
 * m_valuesLock. Waiting render code sleeps in waitFor until wake, a stop or the timeout.
 */
#include "app/rendering/BaseRenderer.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "translation/translate.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QFutureInterface>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <utility>

namespace app::rendering {

namespace {

// Only the last suffix counts: "a.b.png" gives "PNG", and a path without a suffix gives an empty
// name, which encoderKnows refuses.
QByteArray formatOf(const QString &path) { return QFileInfo(path).suffix().toUpper().toLatin1(); }

// Taken by each thread where a render passes between the GUI thread and the pool thread: the
// pool's own locking is hidden from the thread sanitizer, this lock orders what each side
// wrote before for it.
void handOver()
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
}

bool encoderKnows(const QByteArray &format)
{
    return !format.isEmpty() && QImageWriter::supportedImageFormats().contains(format.toLower());
}

} // namespace

// The state one render task shares between the renderer and its runnable: whichever of the
// runnable and `stop` claims it first owns the render's end, so a task dropped by `stop`
// before it began never touches the renderer.
struct BaseRenderer::sTaskState
{
    std::atomic<bool> claimed { false };
    // Finished exactly once, by whichever side wins the claim.
    QFutureInterface<void> future;

    // exchange returns the old value, so the first caller sees false and wins, and later ones see
    // true.
    bool claim() { return !claimed.exchange(true); }
};

class BaseRenderer::Task : public QRunnable
{
public:
    Task(BaseRenderer *renderer, std::shared_ptr<sTaskState> state)
        : m_renderer(renderer)
        , m_state(std::move(state))
    { }

    void run() override
    {
        handOver();
        // After losing the claim the renderer may already be destroyed, so m_renderer must not be
        // used on this path.
        if (!m_state->claim())
            return;
        m_renderer->runTask();
        handOver();
        // Must stay last: stop waits for this future, and once it returns the renderer can go
        // away. The state outlives it because the task holds a share.
        m_state->future.reportFinished();
    }

private:
    BaseRenderer *m_renderer;
    std::shared_ptr<sTaskState> m_state;
};

BaseRenderer::BaseRenderer(std::shared_ptr<app::model::QuorvelDocument> document)
    : m_document(std::move(document))
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &BaseRenderer::runningChanged,
        Qt::QueuedConnection);
}

BaseRenderer::~BaseRenderer() { stop(); }

void BaseRenderer::start()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A second start during a render is ignored without a signal.
    if (m_future.isRunning())
        return;
    handOver();
    if (m_width < 1 || m_width > kMaxSide || m_height < 1 || m_height > kMaxSide) {
        refuse(translate("Rendering", "The image size must be from 1 to %1 pixels, not %2x%3")
                   .arg(kMaxSide)
                   .arg(m_width)
                   .arg(m_height));
        return;
    }
    // Checked before the work begins, so that a long render is not lost to an unusable suffix at
    // the end. An empty output path passes, and saveResults then writes no file.
    if (m_file && !m_output.isEmpty() && !encoderKnows(formatOf(m_output))) {
        refuse(
            translate("Rendering", "Can't save images as '%1'").arg(QFileInfo(m_output).suffix()));
        return;
    }

    QImage blank(m_width, m_height, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    setImage(blank);
    emit log(translate("Rendering", "Rendering resolution: %1x%2").arg(m_width).arg(m_height));
    emit log(translate("Rendering", "Rendering passes: %1").arg(m_passes));

    prepare();
    m_task = std::make_shared<sTaskState>();
    // Marked as started before the task is queued, so isRunning holds at once and a stop that
    // follows directly has something to wait for.
    m_task->future.reportStarted();
    m_future = m_task->future.future();
    // The pool deletes the runnable after run, which is QRunnable's default, so it is not freed
    // here.
    auto *task = new Task(this, m_task);
    handOver();
    QThreadPool::globalInstance()->start(task);
    emit runningChanged();
    // The watcher reports the end even if the task has already finished by now, and that brings
    // the second runningChanged.
    m_watcher.setFuture(m_future);
}

void BaseRenderer::stop()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_future.isRunning()) {
        // Set before wake, so that a thread woken in waitFor finds the flag already true.
        m_stopRequested = true;
        wake();
        // Winning the claim makes Task::run return without finishing the future, so it has to be
        // finished here or the wait below would not end.
        if (m_task->claim()) {
            // The task never began: it is dropped here.
            emit done(false);
            m_task->future.reportFinished();
        }
        m_future.waitForFinished();
    }
    handOver();
}

void BaseRenderer::runTask()
{
    // The renderers turn the application's failures into their own lines; anything else still
    // ends the render.
    try {
        render();
    } catch (const std::exception &e) {
        emit log(translate("Rendering", "ERROR: %1").arg(QString::fromUtf8(e.what())));
        emit done(false);
    }
}

// Sends the same pair of signals as a failed render, so listeners get a done for a refused start
// too, although runningChanged is not emitted.
void BaseRenderer::refuse(const QString &message)
{
    emit log(translate("Rendering", "ERROR: %1").arg(message));
    emit done(false);
}

void BaseRenderer::prepare() { }

// Changes are dropped while a render runs, because the pool thread reads these plain fields
// without a lock. Setting the value a field already has emits nothing, which stops two-way
// bindings from looping.
template <typename T>
void BaseRenderer::assign(T &field, const T &value, void (BaseRenderer::*changed)())
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_future.isRunning() || field == value)
        return;
    field = value;
    emit(this->*changed)();
}

void BaseRenderer::setWidth(int width) { assign(m_width, width, &BaseRenderer::widthChanged); }
void BaseRenderer::setHeight(int height) { assign(m_height, height, &BaseRenderer::heightChanged); }
void BaseRenderer::setPasses(int passes) { assign(m_passes, passes, &BaseRenderer::passesChanged); }
void BaseRenderer::setTransparent(bool transparent)
{
    assign(m_transparent, transparent, &BaseRenderer::transparentChanged);
}
void BaseRenderer::setClipboard(bool clipboard)
{
    assign(m_clipboard, clipboard, &BaseRenderer::clipboardChanged);
}
void BaseRenderer::setFile(bool file) { assign(m_file, file, &BaseRenderer::fileChanged); }
void BaseRenderer::setOutput(const QString &output)
{
    assign(m_output, output, &BaseRenderer::outputChanged);
}

double BaseRenderer::progress() const
{
    std::lock_guard<std::mutex> lock(m_valuesLock);
    return m_progress;
}

QImage BaseRenderer::image() const
{
    std::lock_guard<std::mutex> lock(m_valuesLock);
    return m_image;
}

void BaseRenderer::setProgress(double progress)
{
    {
        std::lock_guard<std::mutex> lock(m_valuesLock);
        if (progress == m_progress)
            return;
        m_progress = progress;
    }
    emit progressChanged();
}

void BaseRenderer::setImage(const QImage &image)
{
    {
        std::lock_guard<std::mutex> lock(m_valuesLock);
        // Compares pixels when both images have the same size and format, so an equal picture in
        // another buffer causes no signal.
        if (image == m_image)
            return;
        m_image = image;
    }
    emit imageChanged();
}

// The result tells whether the file part went well; a null image is also a failure. With neither
// clipboard nor file chosen it returns true without storing anything.
bool BaseRenderer::saveResults(const QImage &image)
{
    emit log(QString());
    emit log(translate("Rendering", "RENDERING FINISHED, SAVING RESULTS"));
    emit log(QString());
    if (image.isNull()) {
        emit log(translate("Rendering", "Image is empty, cannot save it"));
        return false;
    }
    const QString done = QStringLiteral("   - %1").arg(translate("Rendering", "done"));
    if (m_clipboard) {
        emit log(translate("Rendering", "Copying image to clipboard..."));
        {
            std::lock_guard<std::mutex> lock(m_valuesLock);
            m_clipboardImage = image;
        }
        // Only the GUI thread touches the clipboard; the image waits for it under the lock.
        if (QThread::currentThread() == thread())
            deliverClipboard();
        else
            QMetaObject::invokeMethod(this, "deliverClipboard", Qt::QueuedConnection);
        emit log(done);
    }
    bool saved = true;
    if (m_file && !m_output.isEmpty()) {
        emit log(translate("Rendering", "Saving image to '%1'...").arg(m_output));
        try {
            // Encoded in memory first, so a failing encoder leaves an existing file at the output
            // path untouched.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, formatOf(m_output));
            if (!writer.write(image))
                throw Exception(writer.errorString());
            aux::writeFile(m_output, buffer.data());
            emit log(done);
        } catch (const Exception &e) {
            emit log(translate("Rendering", "ERROR: %1").arg(e.message()));
            saved = false;
        }
    }
    return saved;
}

void BaseRenderer::deliverClipboard()
{
    QImage image;
    {
        std::lock_guard<std::mutex> lock(m_valuesLock);
        // Taking the image out means it is delivered once: if two calls are queued, the first gets
        // the newest image and the second finds null.
        image = std::exchange(m_clipboardImage, QImage());
    }
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

// Returns whether the condition holds, not why the wait ended: a stop and a timeout both give
// false if ready() is still false. ready runs with m_wakeLock held, so it must not call wake.
bool BaseRenderer::waitFor(const std::function<bool()> &ready, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_wakeup.wait_for(lock, timeout, [&] { return m_stopRequested || ready(); });
    return ready();
}

void BaseRenderer::wake()
{
    // The lock closes the gap between a waiter's check of its condition and its going to sleep; a
    // notice sent in that gap would be lost.
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_wakeup.notify_all();
}

} // namespace app::rendering
