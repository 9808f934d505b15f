#pragma once

#include "app/rendering/IRenderer.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace app::model {
class QuorvelDocument;
} // namespace app::model

namespace app::rendering {

// What the final renderers share: the render settings as Qt properties, the render task on the
// global thread pool with its stop, progress and preview image, and saving the finished image
// to the clipboard or a file. Lives on the GUI thread, where the setters, `start` and `stop`
// run; `render` runs on a pool thread. A derived renderer calls `stop` first in its destructor,
// so that its `render` has ended before its own members go.
class BaseRenderer : public IRenderer
{
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int passes READ passes WRITE setPasses NOTIFY passesChanged)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY transparentChanged)
    Q_PROPERTY(bool clipboard READ clipboard WRITE setClipboard NOTIFY clipboardChanged)
    Q_PROPERTY(bool file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    // The largest width and height `start` accepts, in pixels.
    static constexpr int kMaxSide = 4096;

    explicit BaseRenderer(std::shared_ptr<app::model::QuorvelDocument> document);
    // Stops a running render and waits for it.
    ~BaseRenderer() override;

    void start() override;
    void stop() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int passes() const { return m_passes; }
    bool transparent() const { return m_transparent; }
    bool clipboard() const { return m_clipboard; }
    bool file() const { return m_file; }
    QString output() const { return m_output; }
    double progress() const;
    bool running() const { return m_future.isRunning(); }
    QImage image() const;

    // Ignored while running; a value equal to the stored one emits nothing.
    void setWidth(int width);
    void setHeight(int height);
    void setPasses(int passes);
    void setTransparent(bool transparent);
    void setClipboard(bool clipboard);
    void setFile(bool file);
    void setOutput(const QString &output);

    // Any thread.
    bool isStopRequested() const { return m_stopRequested; }

signals:
    void widthChanged();
    void heightChanged();
    void passesChanged();
    void transparentChanged();
    void clipboardChanged();
    void fileChanged();
    void outputChanged();
    void progressChanged();
    void runningChanged();
    void imageChanged();

protected:
    // The renderer's work on a pool thread; it emits `done` exactly once.
    virtual void render() = 0;
    // GUI thread, in `start` just before the task is queued: takes what `render` needs of the
    // document and the application, which it must not read from the pool thread.
    virtual void prepare();

    // Any thread; each emits its notify signal when the value changed (a NaN always differs).
    void setProgress(double progress);
    void setImage(const QImage &image);
    // Logs, copies the image to the clipboard and writes the file as switched on; false when
    // the image is null or the file could not be written. Any thread.
    bool saveResults(const QImage &image);

    // Render thread: returns once `ready` holds, a stop is requested or `timeout` has passed;
    // the result is `ready()`. `wake` makes it look again.
    bool waitFor(const std::function<bool()> &ready, std::chrono::milliseconds timeout);
    void wake();

    const std::shared_ptr<app::model::QuorvelDocument> &document() const { return m_document; }

private slots:
    // Puts the image that saveResults left on the clipboard. GUI thread.
    void deliverClipboard();

private:
    class Task;
    struct sTaskState;

    void runTask();
    void refuse(const QString &message);
    template <typename T> void assign(T &field, const T &value, void (BaseRenderer::*changed)());

    std::shared_ptr<app::model::QuorvelDocument> m_document;
    int m_width = 800;
    int m_height = 600;
    int m_passes = 32;
    bool m_transparent = false;
    bool m_clipboard = false;
    bool m_file = false;
    QString m_output;

    mutable std::mutex m_valuesLock; // progress, image and clipboard image
    QImage m_image;
    QImage m_clipboardImage;
    double m_progress = 0.0;

    QFuture<void> m_future;
    QFutureWatcher<void> m_watcher;
    std::shared_ptr<sTaskState> m_task;
    std::atomic<bool> m_stopRequested { false };
    std::mutex m_wakeLock;
    std::condition_variable m_wakeup;
};

} // namespace app::rendering
