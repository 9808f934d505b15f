#pragma once

#include "app/renderer/core/ITexture.h"
#include "app/renderer/gl/TextureUploadThread.h"

#include <QImage>
#include <QOpenGLTexture>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace app::renderer::gl {

class GLBackend;

// An OpenGL 2D texture, made at once or loaded in stages. A staged load prepares the image and
// its chain of halved levels on a loader thread (`setImage`), which hands them to the backend's
// upload thread where there is one; the render thread then builds a preview of at most
// 512 x 512 from a reduced level, which stands in until the upload thread's texture is taken
// (`uploadStep`). Without an upload thread, or where it fails, the render thread uploads the
// levels smallest first, a level or a strip of a large level per step. The loader thread only
// makes images: the render thread swaps every OpenGL object in and hands it to the backend for
// destruction, and a mutex guards the state both threads read. Must not outlive the backend
// that made it.
class GLTexture2D : public ITexture
{
public:
    enum class eLoadStage : int {
        Empty = 0,
        ImageSet = 1,
        PreviewBuilt = 2,
        Uploading = 4,
        Complete = 5,
    };

    // An image reduced to the size limit, with the formats it is uploaded in.
    struct sPreparedImage
    {
        QImage image;
        QOpenGLTexture::TextureFormat textureFormat = QOpenGLTexture::RGBA8_UNorm;
        QOpenGLTexture::PixelFormat pixelFormat = QOpenGLTexture::RGBA;
        QOpenGLTexture::PixelType pixelType = QOpenGLTexture::UInt8;
    };

    explicit GLTexture2D(GLBackend *backend);
    ~GLTexture2D() override;
    GLTexture2D(const GLTexture2D &) = delete;
    GLTexture2D &operator=(const GLTexture2D &) = delete;

    bool isValid() const override;
    bool hasMipmaps() const override;
    QSize size() const override;
    void setImageNow(const QImage &image) override;
    // Throws std::runtime_error for an unknown pixel format. `data` holds tightly packed rows.
    void setPixelData(int width, int height, ePixelFormat format, const void *data) override;
    void setImage(const QImage &image, bool singleLevel) override;
    // Throws std::runtime_error when the preview or the storage can't be made; the stage is
    // kept then.
    int uploadStep() override;
    std::int64_t idleMilliseconds() const override;
    double loadProgress() const override;

    // Four floats a pixel in the order red, green, blue, alpha, top row first; repeats along s
    // and clamps along t, as suits a panorama. Render thread.
    void setFloatImage(const float *rgba, int width, int height, bool isES);
    // The OpenGL name of what is shown now, 0 when nothing; counts as a use.
    GLuint glTexture() const;
    bool hasDisplayableTexture() const;
    eLoadStage loadStage() const;

    // The setting "MaxPreviewTextureSize" (default 4096) read through a Settings of the
    // calling thread, used as 512 to 16384 and at most `maxTextureSize`.
    static int previewTextureLimit(int maxTextureSize);
    // The image (one white pixel for a null image) scaled to fit `limit` on both sides, keeping
    // at least one pixel per side; without `npot`, each side rounded to a power of two.
    static sPreparedImage prepareImage(const QImage &image, int limit, bool npot);

private:
    using GLTexturePtr = std::shared_ptr<QOpenGLTexture>;

    // These run with the mutex held.
    QOpenGLTexture *displayable() const;
    // `uploaded`: made on the upload thread, and freed there.
    void release(GLTexturePtr texture, bool uploaded) const;
    void replaceFull(GLTexturePtr texture, bool uploaded = false);
    void replacePreview(GLTexturePtr texture, bool uploaded = false);
    void completeWith(GLTexturePtr full, bool uploaded = false);
    void buildPreview();
    // The level a preview is made of: the first of at most 512 x 512, else the smallest; none
    // when level 0 is narrower or shorter than 1024.
    QImage previewSource(const std::vector<QImage> &levels) const;
    void allocateStorage();
    // The levels made into a texture on the backend's upload thread; empty without one.
    std::shared_ptr<TextureUploadThread::Upload> startUpload(
        const std::vector<QImage> &levels, const sPreparedImage &prepared) const;
    int uploadLevel();
    void touch() const;
    // Maximum anisotropy 8 where the driver has it, except on software rasterisers.
    void setAnisotropy(QOpenGLTexture &texture) const;

    GLBackend *m_backend;
    mutable std::mutex m_mutex;
    GLTexturePtr m_full;
    bool m_fullUploaded = false; // made on the upload thread, freed there
    GLTexturePtr m_preview;
    bool m_previewUploaded = false; // made on the upload thread, freed there
    std::shared_ptr<TextureUploadThread::Upload> m_upload; // of the pending levels
    std::vector<QImage> m_pending; // level 0 first; uploaded from the back
    int m_levelCount = 0;
    eLoadStage m_stage = eLoadStage::Empty;
    int m_currentLevel = -1;
    int m_currentStrip = -1;
    bool m_ready = false;
    QOpenGLTexture::TextureFormat m_textureFormat = QOpenGLTexture::RGBA8_UNorm;
    QOpenGLTexture::PixelFormat m_pixelFormat = QOpenGLTexture::RGBA;
    QOpenGLTexture::PixelType m_pixelType = QOpenGLTexture::UInt8;
    mutable std::atomic<std::int64_t> m_lastAccess; // steady-clock nanoseconds
};

} // namespace app::renderer::gl
