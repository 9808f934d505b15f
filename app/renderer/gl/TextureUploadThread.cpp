/*
 * Makes OpenGL textures on a thread of its own, in a context that shares objects with the one
 * given. A call of start queues image levels and returns an Upload; the thread publishes a preview
 * if it has a source for one, then the whole texture, and calls the callback after each stage. The
 * caller polls the Upload and takes the results, or gets the levels back if no texture could be
 * made. Textures to be freed pass through the same queue.
 */
#include "app/renderer/gl/TextureUploadThread.h"

#include "app/renderer/gl/glErrors.h"
#include "app/renderer/gl/pixelUploads.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace app::renderer::gl {

TextureUploadThread::Upload::Upload(TextureUploadThread &thread, std::vector<QImage> levels,
    QImage previewSource, const sFormat &format)
    : m_thread(thread)
    , m_levels(std::move(levels))
    , m_previewSource(std::move(previewSource))
    , m_format(format)
{ }

// Frees just what was never taken, since takePreview and take leave null pointers behind. It goes
// through m_thread, so an Upload must not outlive its TextureUploadThread.
TextureUploadThread::Upload::~Upload()
{
    for (std::shared_ptr<QOpenGLTexture> *texture : { &m_preview, &m_texture }) {
        // Once the thread has stopped, a context of its group is current here.
        if (*texture && !m_thread.dispose(*texture))
            (*texture)->destroy();
    }
}

bool TextureUploadThread::Upload::isPreviewFinished() const
{
    const std::lock_guard lock(m_lock);
    return m_previewFinished;
}

bool TextureUploadThread::Upload::isFinished() const
{
    const std::lock_guard lock(m_lock);
    return m_finished;
}

std::shared_ptr<QOpenGLTexture> TextureUploadThread::Upload::takePreview()
{
    const std::lock_guard lock(m_lock);
    return std::move(m_preview);
}

std::shared_ptr<QOpenGLTexture> TextureUploadThread::Upload::take()
{
    const std::lock_guard lock(m_lock);
    return std::move(m_texture);
}

// Hands the levels back only after a failed upload: before the end the thread may still be reading
// them, and after a success they have been swapped away.
std::vector<QImage> TextureUploadThread::Upload::takeLevels()
{
    const std::lock_guard lock(m_lock);
    if (!m_finished || m_texture)
        return {};
    return std::move(m_levels);
}

std::shared_ptr<QOpenGLTexture> TextureUploadThread::makePreview(const QImage &source)
{
    auto preview = makeImageTexture(source, QOpenGLTexture::DontGenerateMipMaps);
    preview->setWrapMode(QOpenGLTexture::ClampToEdge);
    preview->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
    return preview;
}

TextureUploadThread::TextureUploadThread(QOpenGLContext *shareWith)
    : m_shareWith(shareWith)
    , m_format(shareWith->format())
    , m_surface(std::make_unique<QOffscreenSurface>())
{
    // Made here rather than in run because Qt may back the surface with a window, which has to be
    // created on the GUI thread.
    m_surface->setFormat(m_format);
    m_surface->create();
}

TextureUploadThread::~TextureUploadThread()
{
    stop();
    // Reset only after the join, because run stores the context as its last step.
    m_context.reset();
}

void TextureUploadThread::stop()
{
    {
        // Set under the lock so the thread can't miss it between testing its condition and going
        // to sleep. Jobs already queued are still served before the join returns.
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::shared_ptr<TextureUploadThread::Upload> TextureUploadThread::start(std::vector<QImage> levels,
    QImage previewSource, const sFormat &format, std::function<void()> finished)
{
    auto upload
        = std::make_shared<Upload>(*this, std::move(levels), std::move(previewSource), format);
    // The queue holds the upload weakly, so dropping the returned pointer before its turn cancels
    // the work.
    sQueued job;
    job.upload = upload;
    job.finished = std::move(finished);
    // Refused once stopping: both flags are set with no texture, so takeLevels returns the levels
    // at once, and the callback is not called.
    if (!queue(std::move(job))) {
        const std::lock_guard lock(upload->m_lock);
        upload->m_previewFinished = true;
        upload->m_finished = true;
    }
    return upload;
}

bool TextureUploadThread::dispose(
    std::shared_ptr<QOpenGLTexture> texture, std::vector<QImage> images)
{
    sQueued job;
    job.texture = std::move(texture);
    job.images = std::move(images);
    return queue(std::move(job));
}

bool TextureUploadThread::queue(sQueued job)
{
    const std::lock_guard lock(m_lock);
    if (m_stopping)
        return false;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_queue.push_back(std::move(job));
    // Wakes every waiter, as waitUntilIdle sleeps on the same condition and a single notification
    // could reach it instead of the thread.
    m_wake.notify_all();
    return true;
}

void TextureUploadThread::waitUntilIdle()
{
    std::unique_lock lock(m_lock);
    m_wake.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void TextureUploadThread::run()
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(m_format);
    context->setShareContext(m_shareWith);
    // Without a current context the loop still runs, so that uploads are marked finished and their
    // levels can be taken back.
    const bool current
        = m_surface->isValid() && context->create() && context->makeCurrent(m_surface.get());
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            break;
        sQueued job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        // Served unlocked so that others can queue meanwhile, and because dropping the last
        // reference to an upload in serve calls dispose, which takes this mutex.
        lock.unlock();
        serve(job, current);
        job = sQueued(); // what it held goes here, before the lock is taken again
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
    lock.unlock();
    if (current)
        context->doneCurrent();
    // Textures made in it use it until they are freed, after the thread has ended.
    m_context = std::move(context);
}

void TextureUploadThread::serve(sQueued &job, bool current)
{
    if (job.texture && current)
        job.texture->destroy();
    const std::shared_ptr<Upload> upload = job.upload.lock();
    if (!upload)
        return;
    std::shared_ptr<QOpenGLTexture> preview = current && !upload->m_previewSource.isNull()
        ? makePreview(upload->m_previewSource)
        : nullptr;
    if (preview)
        QOpenGLContext::currentContext()->functions()->glFinish();
    {
        const std::lock_guard lock(upload->m_lock);
        upload->m_preview = std::move(preview);
        upload->m_previewFinished = true;
    }
    if (job.finished)
        job.finished();
    // The levels are read without the lock: takeLevels leaves them alone until m_finished is set.
    std::shared_ptr<QOpenGLTexture> texture = current ? make(*upload) : nullptr;
    {
        // Declared before the guard and so destroyed after it: the levels are freed with the mutex
        // released.
        std::vector<QImage> uploaded;
        const std::lock_guard lock(upload->m_lock);
        if (texture)
            uploaded.swap(upload->m_levels);
        upload->m_texture = std::move(texture);
        upload->m_finished = true;
    } // the levels' memory goes before the render thread is asked for the frame that takes it
    if (job.finished)
        job.finished();
}

// Needs a current context and at least one level; returns null when the texture or its storage
// can't be made. Level 0 sets the size and the rest must halve it: after 2048 x 1024, level 1 is
// read as 1024 x 512.
std::shared_ptr<QOpenGLTexture> TextureUploadThread::make(const Upload &upload)
{
    const QImage &level0 = upload.m_levels.front();
    auto texture = std::make_shared<QOpenGLTexture>(QOpenGLTexture::Target2D);
    texture->setFormat(upload.m_format.texture);
    texture->setSize(level0.width(), level0.height(), 1);
    texture->setMipLevels(int(upload.m_levels.size()));
    if (!texture->create())
        return nullptr;
    texture->allocateStorage(upload.m_format.pixel, upload.m_format.type);
    if (!texture->isStorageAllocated()) {
        texture->destroy();
        return nullptr;
    }
    for (std::size_t level = 0; level < upload.m_levels.size(); ++level) {
        texture->setData(int(level), upload.m_format.pixel, upload.m_format.type,
            upload.m_levels[level].constBits());
    }
    // The render thread binds the texture after this and then sees all of it.
    QOpenGLContext::currentContext()->functions()->glFinish();
    checkGlErrors("TextureUploadThread: upload a texture");
    return texture;
}

} // namespace app::renderer::gl
