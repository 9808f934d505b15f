#pragma once

#include "app/renderer/core/IBackend.h"
#include "app/renderer/gl/driverAcceleration.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObjectFormat>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

class QOpenGLContext;

namespace app::renderer {
class ShaderCache;
} // namespace app::renderer

namespace app::renderer::gl {

class GLPrimitiveDrawer;
class GLTextureLoader;
class TextureUploadThread;
class ImageProcessor;

// The graphics backend over one OpenGL context, through Qt's OpenGL classes. Made on the
// thread where the context is current (the Qt Quick render thread for the preview) and used
// only there, except `scheduleTextureDestruction`, which textures may call from a loader
// thread. Owned by the preview manager or the final renderer; textures it makes keep a plain
// pointer back to it and must not outlive it. It is the sender of its redraw messages.
class GLBackend : public QObject, public IBackend
{
    Q_OBJECT

public:
    struct sCapabilities
    {
        QByteArray glVersion; // as the driver reports them
        QByteArray glslVersion;
        // The tier the preview's profiles and techniques follow: the probed one, or the tests'
        // override of it.
        eHardwareTier tier = eHardwareTier::Hardware;
        // What the driver says its renderer is, whatever the override: costs that grow without
        // bound on a software rasteriser are decided from it.
        eHardwareTier probedTier = eHardwareTier::Hardware;
        bool desktopGL = false;
        bool multipleRenderTargets = false;
        bool framebufferBlit = false;
    };

    // Tests reach the paths of other tiers on any driver: a tier number (0, 1 or 2) in this
    // environment variable replaces the probed tier.
    static constexpr const char *kTierVariable = "QUORVEL_TEST_HARDWARE_TIER";

    // Where staged textures are made.
    enum class eTextureUploads { OnUploadThread, OnRenderThread };

    // Takes the context current on the calling thread when `context` is null. Throws when the
    // screen program or a blend program can't be built.
    explicit GLBackend(QOpenGLContext *context = nullptr,
        eTextureUploads uploads = eTextureUploads::OnUploadThread);
    ~GLBackend() override;

    // The tier of a renderer: software when its driver says so, or, when the driver has no word
    // for it, when its text (GL_RENDERER) names a software rasteriser (llvmpipe, softpipe,
    // SwiftShader, Software Rasterizer, Microsoft Basic, in any letter case); else translated
    // for "Direct3D9" in the text exactly, else hardware.
    static eHardwareTier tierOf(const QString &renderer, eDriverAcceleration acceleration);
    // The tier `kTierVariable` names instead of `probed`, with a warning in the log. `probed`
    // when the variable is not set, or, with a warning, when it holds anything but 0, 1 or 2.
    static eHardwareTier withTierOverride(eHardwareTier probed);
    // What the preview's target framebuffer is made with: a depth buffer without stencil,
    // Qt's defaults otherwise.
    static QOpenGLFramebufferObjectFormat defaultFramebufferFormat();

    TexturePtr colorTexture(const QColor &color) override;
    void applyGlobalUniforms(IBindable *bindable) override;
    eBackendType backendType() const override;
    PrimitiveDrawerPtr primitiveDrawer() override;
    void setGlobalUniform(const QString &name, const QVariant &value) override;
    FramebufferFormatPtr createFramebufferFormat() override;
    ePixelFormat compatiblePixelFormat(ePixelFormat format) const override;
    Mesh3DPtr createMesh(const MeshDataConstPtr &meshData) override;
    Lines3DPtr createLines(
        const std::vector<glm::vec3> &points, eLineTopology topology, eLineRenderer kind) override;
    FramebufferPtr createFramebuffer(const QSize &size, const FramebufferPtr &reuse,
        const FramebufferFormatPtr &format) override;
    // Blits framebuffer attachment 0 (or a multisampled attachment) when the driver can blit;
    // draws textures, other attachments and everything without blit support.
    void copyFramebufferColorData(
        const Sampler &source, const FramebufferPtr &destination) override;
    ShaderProgramPtr createShaderProgram(const sShaderRequest &request) override;
    TexturePtr createTexture() override;
    TexturePtr createTexture(const QImage &image) override;
    TexturePtr createTexture(const ImageLoader &floatImage) override;
    TextureLoaderPtr textureLoader() override;
    ImageProcessorPtr imageProcessor() override;
    eHardwareTier hardwareTier() const override;
    bool hasFeature(eBackendFeature feature) const override;
    void applyRenderState(const RenderStatePtr &state) override;
    void clear(const QColor &color, eClearFlags flags) override;
    void clear(const glm::vec4 &rgba, eClearFlags flags) override;
    // Feeds the program's "in_Position" and, when it has one, "in_TexCoord" from one triangle
    // that covers the viewport; leaves depth test and culling off and depth writes masked.
    void drawScreenQuad(const ShaderProgramPtr &program) override;
    // Frees released textures, then runs the loader's upload step and, when it did work, sends
    // "Quorvel::kPreviewUdate" so that another frame follows.
    void processPendingWork() override;
    void finish() override;

    const sCapabilities &capabilities() const { return m_capabilities; }
    QOpenGLContext *context() const { return m_context; }
    QOpenGLFunctions *functions() const;
    QOpenGLExtraFunctions *extraFunctions() const;
    bool isES() const;
    // Whether textures may be loaded in stages: the texture loader's answer.
    bool canLoadTextures() const;
    // Where staged textures are made off the render thread; null on OpenGL ES, for a backend
    // made off the GUI thread and when asked so: the render thread then uploads them.
    TextureUploadThread *textureUploads() const { return m_textureUploads.get(); }
    // The texture is freed on the render thread in the next `processPendingWork`. Any thread.
    void scheduleTextureDestruction(std::shared_ptr<QOpenGLTexture> texture);
    // Binds what the sampler shows to texture unit `unit` with its parameters resolved against
    // the program's `hint`, and returns its size. Throws std::runtime_error for an empty
    // sampler, objects of another backend and unsupported parameters.
    QSize bindSampler(const Sampler &sampler, int unit, const SamplerParamsPtr &hint);
    // The OpenGL texture of what a sampler (with resolved parameters) shows, and its size.
    std::pair<GLuint, QSize> samplerGLTexture(const Sampler &sampler);

    // The linked program of an OpenGL shader program; null for null. Throws
    // std::runtime_error for a program of another backend.
    static std::shared_ptr<QOpenGLShaderProgram> toGLProgram(const ShaderProgramPtr &program);
    // With "precision mediump float;" in front on OpenGL ES.
    static QString prependPrecision(const QString &text, bool isES);

private:
    struct ColorHash
    {
        size_t operator()(const QColor &color) const;
    };

    void probeCapabilities();
    void drawCopy(const Sampler &source, const FramebufferPtr &destination);

    QOpenGLContext *m_context;
    // First, so that it goes last: textures it made need its context until they are freed.
    std::unique_ptr<TextureUploadThread> m_textureUploads;
    sCapabilities m_capabilities;
    std::shared_ptr<GLPrimitiveDrawer> m_primitiveDrawer;
    std::unordered_map<QColor, TexturePtr, ColorHash> m_colorTextures;
    QMap<QString, QVariant> m_globalUniforms;
    std::unique_ptr<ShaderCache> m_shaderCache;
    std::shared_ptr<GLTextureLoader> m_textureLoader;
    std::shared_ptr<ImageProcessor> m_imageProcessor;
    ShaderProgramPtr m_screenProgram;
    std::mutex m_pendingMutex;
    QList<std::shared_ptr<QOpenGLTexture>> m_pendingDestruction;
};

} // namespace app::renderer::gl
