#pragma once

#include "app/renderer/core/TextureLoaderBase.h"

#include <QThreadPool>

#include <atomic>

namespace app::renderer::gl {

class GLBackend;

// The OpenGL texture loader. `load` queues a request and starts one task on the loader's own
// thread pool (never the global one); the task decodes the image, scales it and builds its
// levels (`ITexture::setImage`), moves the request to the ready queue and sends
// "Quorvel::kPreviewUdate". The render thread then serves one ready request per call of
// `processUploadStep`, the backend's once per frame. Requests pass through three queues:
// pending (not started), preparing (a loader thread works on it), ready (waiting for uploads).
// Made and destroyed with the backend on the render thread.
class GLTextureLoader : public TextureLoaderBase
{
public:
    explicit GLTextureLoader(GLBackend &backend);
    // Waits for running and queued tasks, which then drop their requests; releases every
    // request still queued.
    ~GLTextureLoader() override;
    GLTextureLoader(const GLTextureLoader &) = delete;
    GLTextureLoader &operator=(const GLTextureLoader &) = delete;

    TexturePtr createTexture() override;
    void finishAll() override;
    void load(const TexturePtr &texture,
        const std::shared_ptr<toolbox::qt::model::ImageObject> &image) override;
    void dropTextureRequestsFor(const TexturePtr &texture) override;

    // Always true: the OpenGL loader accepts work.
    bool canLoadTextures() const;
    // Serves the first ready request whose texture is not still being made on the upload
    // thread: upload steps until one leaves work for a later frame, which puts the request
    // back and re-sorts the ready queue. True when a request was served. A failing upload step
    // propagates and its request is not put back. Render thread.
    bool processUploadStep();
    // True once destruction began; tasks that start then drop their request.
    bool isStopping() const { return m_stopping; }

protected:
    bool hasDisplayableTexture(const ITexture &texture) const override;

private:
    // One pool task: prepares the first pending request.
    void decodeNext();
    void prepare(const OrderPtr &order);

    GLBackend &m_backend;
    const bool m_singleLevel; // OpenGL ES uploads the image without a mip chain
    std::atomic<bool> m_stopping { false };
    QThreadPool m_pool;
    OrderQueue m_pending;
    OrderQueue m_preparing;
    OrderQueue m_ready;
};

} // namespace app::renderer::gl
