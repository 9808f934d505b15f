#pragma once

#include <QImage>
#include <QOpenGLTexture>
#include <QSurfaceFormat>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;

namespace app::renderer::gl {

// Makes whole textures, storage and every level, on a thread of its own in an OpenGL context
// that shares its objects with the render thread's, and frees them there again with the images
// they were made from. Drivers that keep textures in system memory (Mesa's llvmpipe) fill a new
// texture's memory as they allocate it, and on virtual machines the first touch of those pages
// takes about a second for a 4096 x 4096 image with its levels, and handing them back tens of
// milliseconds; writing a texture another context made costs the render thread a driver blit
// besides. Here the render thread only takes the finished texture. Textures made here are valid
// in the render thread's context and must be freed before this object, which keeps its context
// until then. Made and destroyed on the GUI thread, which makes the surface; the thread and its
// context start with the first upload.
class TextureUploadThread
{
public:
    struct sFormat
    {
        QOpenGLTexture::TextureFormat texture = QOpenGLTexture::RGBA8_UNorm;
        QOpenGLTexture::PixelFormat pixel = QOpenGLTexture::RGBA;
        QOpenGLTexture::PixelType type = QOpenGLTexture::UInt8;
    };

    // One texture being made, after its preview. Dropping the last handle before its turn
    // skips it; a texture finished for nobody is freed on the thread.
    class Upload
    {
    public:
        Upload(TextureUploadThread &thread, std::vector<QImage> levels, QImage previewSource,
            const sFormat &format);
        ~Upload();
        Upload(const Upload &) = delete;
        Upload &operator=(const Upload &) = delete;

        bool isPreviewFinished() const;
        bool isFinished() const;
        // Each once: empty before they are finished, for no preview source, and when they
        // could not be made.
        std::shared_ptr<QOpenGLTexture> takePreview();
        std::shared_ptr<QOpenGLTexture> take();
        // The levels, once finished without a texture; empty otherwise.
        std::vector<QImage> takeLevels();

    private:
        friend class TextureUploadThread;

        TextureUploadThread &m_thread;
        std::vector<QImage> m_levels; // level 0 first; freed on the thread once uploaded
        const QImage m_previewSource;
        const sFormat m_format;
        mutable std::mutex m_lock;
        bool m_previewFinished = false;
        bool m_finished = false;
        std::shared_ptr<QOpenGLTexture> m_preview;
        std::shared_ptr<QOpenGLTexture> m_texture;
    };

    // The small texture that stands in while a large one is made: the image as it is, without
    // levels, clamped at its edges. Needs a current context.
    static std::shared_ptr<QOpenGLTexture> makePreview(const QImage &source);

    explicit TextureUploadThread(QOpenGLContext *shareWith);
    // Stops the thread, then frees its context.
    ~TextureUploadThread();
    TextureUploadThread(const TextureUploadThread &) = delete;
    TextureUploadThread &operator=(const TextureUploadThread &) = delete;

    // Queues a texture of these levels (level 0 first, each half the one before) in that
    // format, and before it a preview of `previewSource` unless that is null; `finished` runs
    // on the upload thread once each of the two is there or has failed. Any thread.
    std::shared_ptr<Upload> start(std::vector<QImage> levels, QImage previewSource,
        const sFormat &format, std::function<void()> finished);
    // Frees a texture made here, and drops the images, on the thread; false once the thread is
    // stopped, when nothing was taken. Any thread.
    bool dispose(std::shared_ptr<QOpenGLTexture> texture, std::vector<QImage> images = {});
    // Returns once every upload queued so far has been made or skipped.
    void waitUntilIdle();
    // Ends the thread once the uploads still wanted are done; later ones are refused (their
    // upload finishes at once, without a texture). The context stays until destruction.
    void stop();

private:
    // An upload to make, or what to free.
    struct sQueued
    {
        std::weak_ptr<Upload> upload;
        std::function<void()> finished;
        std::shared_ptr<QOpenGLTexture> texture;
        std::vector<QImage> images;
    };

    bool queue(sQueued job);
    void run();
    static void serve(sQueued &job, bool current);
    static std::shared_ptr<QOpenGLTexture> make(const Upload &upload);

    QOpenGLContext *const m_shareWith;
    const QSurfaceFormat m_format;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context; // made on the thread, freed here last
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<sQueued> m_queue; // guarded by m_lock
    bool m_busy = false; // guarded by m_lock
    bool m_stopping = false; // guarded by m_lock
    std::thread m_thread; // started by the first upload, under m_lock
};

} // namespace app::renderer::gl
