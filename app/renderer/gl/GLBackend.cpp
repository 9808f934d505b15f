/*
 * Runs the renderer on an OpenGL context: makes its resources and shader programs, binds samplers
 * and render state, clears, copies framebuffers and draws full-screen passes. The constructor
 * probes the context before it builds the helpers that take this backend. Textures to be released
 * go into a list guarded by a mutex, and processPendingWork destroys them and advances the texture
 * loader, so it has to be called regularly with the context current. Input the backend can't
 * handle mostly ends in a std::runtime_error.
 */
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/glErrors.h"

#include "app/common/ImageLoader.h"
#include "app/common/MessageDispatcher.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/gl/AttributeArrays.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/gl/GLFramebufferFormat.h"
#include "app/renderer/gl/GLLines3D.h"
#include "app/renderer/gl/GLLines3DNative.h"
#include "app/renderer/gl/GLMesh3D.h"
#include "app/renderer/gl/GLPrimitiveDrawer.h"
#include "app/renderer/gl/GLRenderState.h"
#include "app/renderer/gl/GLShaderProgram.h"
#include "app/renderer/gl/GLTexture2D.h"
#include "app/renderer/gl/GLTextureLoader.h"
#include "app/renderer/gl/ImageProcessor.h"
#include "app/renderer/gl/TextureUploadThread.h"
#include "app/renderer/gl/textureLimits.h"
#include "app/renderer/shaders/ShaderCache.h"
#include "toolbox/error/exception.h"
#include "toolbox/logger/logstream.h"

#include <QCoreApplication>
#include <QFile>
#include <QHashFunctions>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace app::renderer::gl {

namespace {

// Marked noreturn so that helpers with a return value may end in it.
[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

GLint minFilter(TextureFilter minification, TextureFilter mipmap)
{
    // The first filter picks the texels within a level, the second how levels are combined: Linear
    // with a mipmap filter of Nearest gives GL_LINEAR_MIPMAP_NEAREST. None as mipmap filter reads
    // the base level alone, so the texture needs no mipmaps then.
    const bool nearest = minification == TextureFilter::Nearest;
    if (!nearest && minification != TextureFilter::Linear)
        fail(QStringLiteral("Unsupported TextureFilter mode provided (Min filter)."));
    switch (mipmap) {
    case TextureFilter::None:
        return nearest ? GL_NEAREST : GL_LINEAR;
    case TextureFilter::Nearest:
        return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    default:
        return nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    }
}

GLint magFilter(TextureFilter magnification)
{
    switch (magnification) {
    case TextureFilter::Nearest:
        return GL_NEAREST;
    case TextureFilter::Linear:
        return GL_LINEAR;
    default:
        fail(QStringLiteral("Unsupported TextureFilter mode provided (Mag filter)."));
    }
}

GLint wrapMode(TextureWrap wrap)
{
    switch (wrap) {
    case TextureWrap::Clamp:
        return GL_CLAMP_TO_EDGE;
    case TextureWrap::Repeat:
        return GL_REPEAT;
    }
    fail(QStringLiteral("Unsupported TextureWrap mode provided."));
}

GLFramebuffer &toGLFramebuffer(const FramebufferPtr &framebuffer)
{
    // A null pointer fails the cast too and throws the same message. The reference returned
    // doesn't keep the framebuffer alive; the caller's pointer does.
    auto *glFramebuffer = dynamic_cast<GLFramebuffer *>(framebuffer.get());
    if (!glFramebuffer)
        fail(QStringLiteral("GLBackend received non-OpenGL framebuffer."));
    return *glFramebuffer;
}

} // namespace

size_t GLBackend::ColorHash::operator()(const QColor &color) const
{
    // QColor holds colours of different specs to be unequal even when they look the same, so the
    // spec is mixed into the hash.
    return qHash(color.rgba64()) ^ qHash(int(color.spec()));
}

// A null context means the one current on this thread. Without OnUploadThread, on OpenGL ES or off
// the GUI thread, m_textureUploads stays null, which the destructor allows for.
GLBackend::GLBackend(QOpenGLContext *context, eTextureUploads uploads)
    : m_context(context ? context : QOpenGLContext::currentContext())
{
    Q_ASSERT_X(m_context, "GLBackend::GLBackend", "make a context current first");
    probeCapabilities();
    probeTextureLimits(*m_context);
    // Its surface must be made on the GUI thread.
    if (uploads == eTextureUploads::OnUploadThread && !isES()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        m_textureUploads = std::make_unique<TextureUploadThread>(m_context);
    // createShaderProgram dereferences this cache, so it must exist before the first shader is
    // requested.
    m_shaderCache = std::make_unique<ShaderCache>(*this);
    m_textureLoader = std::make_shared<GLTextureLoader>(*this);
    m_primitiveDrawer = std::make_shared<GLPrimitiveDrawer>();
    m_imageProcessor = std::make_shared<ImageProcessor>(*this);
    m_screenProgram = loadUnifiedShader(QStringLiteral("texture-screen"));
}

GLBackend::~GLBackend()
{
    m_imageProcessor.reset();
    m_primitiveDrawer.reset();
    m_textureLoader.reset();
    // Uploads finishing for nobody hand their textures to the list below.
    if (m_textureUploads)
        m_textureUploads->stop();
    m_shaderCache.reset();
    // Goes before the lock below: a texture that hands its GL object to scheduleTextureDestruction
    // on release needs the same mutex, and its entry must be in the list before that is cleared.
    m_colorTextures.clear();
    m_globalUniforms.clear();
    // Released textures still listed go without an explicit destroy.
    const std::lock_guard lock(m_pendingMutex);
    m_pendingDestruction.clear();
}

void GLBackend::probeCapabilities()
{
    QOpenGLFunctions *gl = functions();
    m_capabilities.desktopGL = !m_context->isOpenGLES();
    m_capabilities.multipleRenderTargets
        = gl->hasOpenGLFeature(QOpenGLFunctions::MultipleRenderTargets);
    m_capabilities.framebufferBlit = QOpenGLFramebufferObject::hasOpenGLFramebufferBlit();
    // glGetString gives null on an error, which QByteArray and QString::fromLatin1 turn into an
    // empty string.
    m_capabilities.glVersion
        = QByteArray(reinterpret_cast<const char *>(gl->glGetString(GL_VERSION)));
    m_capabilities.glslVersion
        = QByteArray(reinterpret_cast<const char *>(gl->glGetString(GL_SHADING_LANGUAGE_VERSION)));
    m_capabilities.probedTier
        = tierOf(QString::fromLatin1(reinterpret_cast<const char *>(gl->glGetString(GL_RENDERER))),
            driverAcceleration(*m_context));
    // The probed tier is kept beside the effective one, so an override doesn't hide what the
    // hardware reported.
    m_capabilities.tier = withTierOverride(m_capabilities.probedTier);
    checkGlErrors("GLBackend::probeCapabilities");
}

eHardwareTier GLBackend::tierOf(const QString &renderer, eDriverAcceleration acceleration)
{
    // Only for drivers that can't say: the names software rasterisers report.
    static const char *const kSoftwareNames[]
        = { "llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "Microsoft Basic" };
    const auto named = [&renderer](const char *name) {
        return renderer.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    // The driver's own answer wins over the name: a renderer called "llvmpipe" is Software when
    // the acceleration is Unknown, but if the driver reports acceleration the name list isn't
    // consulted.
    if (acceleration == eDriverAcceleration::Software
        || (acceleration == eDriverAcceleration::Unknown
            && std::any_of(std::begin(kSoftwareNames), std::end(kSoftwareNames), named)))
        return eHardwareTier::Software;
    // Tested after the software check, so a software rasteriser behind Direct3D9 still counts as
    // Software.
    if (renderer.contains(QLatin1String("Direct3D9"), Qt::CaseSensitive))
        return eHardwareTier::Translated;
    return eHardwareTier::Hardware;
}

eHardwareTier GLBackend::withTierOverride(eHardwareTier probed)
{
    if (!qEnvironmentVariableIsSet(kTierVariable))
        return probed;
    const QByteArray value = qgetenv(kTierVariable);
    bool isNumber = false;
    const int tier = value.toInt(&isNumber);
    // An empty value or one such as "fast" is no number, and "3" is out of range; both keep the
    // probed tier. The cast at the end relies on this check.
    if (!isNumber || tier < 0 || tier > 2) {
        toolbox::logger::warningLine()
            << kTierVariable << " is '" << value.constData()
            << "', not 0, 1 or 2: the probed hardware tier " << int(probed) << " stays.";
        return probed;
    }
    toolbox::logger::warningLine() << kTierVariable << " replaces the probed hardware tier "
                                   << int(probed) << " with " << tier << ".";
    return eHardwareTier(tier);
}

QOpenGLFramebufferObjectFormat GLBackend::defaultFramebufferFormat()
{
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    return format;
}

QOpenGLFunctions *GLBackend::functions() const { return m_context->functions(); }

QOpenGLExtraFunctions *GLBackend::extraFunctions() const { return m_context->extraFunctions(); }

bool GLBackend::isES() const { return m_context->isOpenGLES(); }

bool GLBackend::canLoadTextures() const
{
    // False as well when there is no loader, as during destruction once it has been reset.
    return m_textureLoader && m_textureLoader->canLoadTextures();
}

TexturePtr GLBackend::colorTexture(const QColor &color)
{
    // Entries stay until the destructor, so repeated requests for a colour share one texture.
    // Alpha is part of the key: red and half-transparent red get two textures with the same opaque
    // pixels.
    const auto cached = m_colorTextures.find(color);
    if (cached != m_colorTextures.end())
        return cached->second;
    // RGB32 keeps no alpha: colour textures are opaque.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    auto texture = std::make_shared<GLTexture2D>(this);
    texture->setImageNow(image);
    m_colorTextures.emplace(color, texture);
    return texture;
}

void GLBackend::applyGlobalUniforms(IBindable *bindable)
{
    // Bindables other than shader programs take no globals and are passed over.
    auto *program = dynamic_cast<IShaderProgram *>(bindable);
    if (!program)
        return;
    const QMap<QString, QString> &globals = program->parsedData().globals;
    for (auto it = globals.cbegin(); it != globals.cend(); ++it) {
        // Values are read at the moment of the call, so a later setGlobalUniform reaches the
        // program when this runs again. An undefined global is logged and the uniform is left as
        // it was.
        const auto value = m_globalUniforms.constFind(it.key());
        if (value != m_globalUniforms.cend())
            program->setUniform(it.key(), value.value());
        else
            toolbox::logger::infoLine()
                << "Shader requested global uniform '" << it.key() << "' that isn't defined.'";
    }
}

eBackendType GLBackend::backendType() const { return eBackendType::OpenGL; }

PrimitiveDrawerPtr GLBackend::primitiveDrawer() { return m_primitiveDrawer; }

void GLBackend::setGlobalUniform(const QString &name, const QVariant &value)
{
    m_globalUniforms.insert(name, value);
}

FramebufferFormatPtr GLBackend::createFramebufferFormat()
{
    return std::make_shared<GLFramebufferFormat>(QOpenGLFramebufferObjectFormat());
}

ePixelFormat GLBackend::compatiblePixelFormat(ePixelFormat format) const
{
    // On OpenGL ES a request for RGBFloat comes back as RGBA, which is not a float format, so
    // callers have to lay out their data by the result and not by the request.
    if (isES()
        && (format == ePixelFormat::RGB || format == ePixelFormat::RGBFloat
            || format == ePixelFormat::R8))
        return ePixelFormat::RGBA;
    return format;
}

Mesh3DPtr GLBackend::createMesh(const MeshDataConstPtr &meshData)
{
    return std::make_shared<GLMesh3D>(meshData);
}

Lines3DPtr GLBackend::createLines(
    const std::vector<glm::vec3> &points, eLineTopology topology, eLineRenderer kind)
{
    switch (kind) {
    case eLineRenderer::Quads:
        return std::make_shared<GLLines3D>(points, topology);
    case eLineRenderer::Native:
        return std::make_shared<GLLines3DNative>(points, topology);
    }
    fail(QStringLiteral("Unknow line renderer type."));
}

FramebufferPtr GLBackend::createFramebuffer(
    const QSize &size, const FramebufferPtr &reuse, const FramebufferFormatPtr &format)
{
    // An empty size is no error but gives null, which callers must check:
    // copyFramebufferColorData, for one, throws on a null destination.
    if (size.width() < 1 || size.height() < 1)
        return nullptr;
    // The same object is handed back with its old contents, so a caller that needs an empty
    // framebuffer has to clear it.
    if (reuse && reuse->size(0) == size && reuse->matchesFormat(format))
        return reuse;
    QOpenGLFramebufferObjectFormat qtFormat;
    if (format) {
        qtFormat = toGLFramebufferFormat(format);
    } else {
        qtFormat.setAttachment(QOpenGLFramebufferObject::Depth);
        qtFormat.setMipmap(false);
        qtFormat.setTextureTarget(GL_TEXTURE_2D);
    }
    return std::make_shared<GLFramebuffer>(
        std::make_shared<QOpenGLFramebufferObject>(size, qtFormat));
}

void GLBackend::copyFramebufferColorData(const Sampler &source, const FramebufferPtr &destination)
{
    if (!destination)
        fail(QStringLiteral("Framebuffer copy needs a destination framebuffer."));
    // With blitting available, attachment 0 is blitted and attachment 2 is drawn, unless the
    // source is multisampled: then attachment 2 is blitted as well. Without blitting,
    // single-sampled sources are drawn and multisampled ones throw.
    const bool blit = QOpenGLFramebufferObject::hasOpenGLFramebufferBlit();
    if (!source.isFramebuffer()) {
        // A texture has no framebuffer to blit from: it is always drawn.
        drawCopy(source, destination);
        return;
    }
    const int samples = toGLFramebuffer(source.framebuffer()).format()->samples();
    // A blit reads one attachment; drawing samples it and can't read multisampled ones.
    if (blit && (samples > 0 || source.attachment() <= 0)) {
        QOpenGLFramebufferObject *target = toGLFramebuffer(destination).object();
        QOpenGLFramebufferObject *from = toGLFramebuffer(source.framebuffer()).object();
        // Copies the whole source over the whole target, so different sizes are scaled with
        // nearest filtering; for a multisampled source OpenGL demands equal sizes. A negative
        // attachment reads the first one, and the target's first attachment is written.
        QOpenGLFramebufferObject::blitFramebuffer(target, QRect(QPoint(), target->size()), from,
            QRect(QPoint(), from->size()), GL_COLOR_BUFFER_BIT, GL_NEAREST,
            std::max(0, source.attachment()), 0);
        return;
    }
    if (samples > 0)
        fail(QStringLiteral("Cann't copy multi-sampled buffer without GL blitter supprted."));
    drawCopy(source, destination);
}

void GLBackend::drawCopy(const Sampler &source, const FramebufferPtr &destination)
{
    // The lambda holds the source by reference, so it must run before process returns.
    m_imageProcessor->process(
        destination, m_screenProgram, [&] { m_screenProgram->setSampler("uTexture", source); });
}

ShaderProgramPtr GLBackend::createShaderProgram(const sShaderRequest &request)
{
    auto program = std::make_shared<QOpenGLShaderProgram>();
    // One resource file holds both stages: the name "texture-screen" becomes
    // ":/shaders/texture-screen.shader".
    const QString path = QStringLiteral(":/shaders/%1.shader").arg(request.name);
    if (!QFile::exists(path))
        fail(QStringLiteral("Requested shader file '%1' not found").arg(path));
    const sUnifiedShader shader = m_shaderCache->load(path, request.header);
    // The stages are compiled one after the other and the first failure throws, so the log in the
    // message belongs to the stage it names.
    if (!program->addShaderFromSourceCode(
            QOpenGLShader::Vertex, prependPrecision(shader.vertexSource, isES())))
        throw toolbox::error::exception(
            QStringLiteral("Failed to compile vertex portion of unified shader '%1', log:\n%2")
                .arg(path, program->log())
                .toStdString(),
            false);
    if (!program->addShaderFromSourceCode(
            QOpenGLShader::Fragment, prependPrecision(shader.fragmentSource, isES())))
        throw toolbox::error::exception(
            QStringLiteral("Failed to compile fragment portion of unified shader '%1', log:\n%2")
                .arg(path, program->log())
                .toStdString(),
            false);
    if (!program->link())
        fail(QStringLiteral("Failed to link shader program: %1").arg(path));
    return std::make_shared<GLShaderProgram>(program, *shader.data);
}

TexturePtr GLBackend::createTexture() { return std::make_shared<GLTexture2D>(this); }

TexturePtr GLBackend::createTexture(const QImage &image)
{
    auto texture = std::make_shared<GLTexture2D>(this);
    texture->setImageNow(image);
    return texture;
}

TexturePtr GLBackend::createTexture(const ImageLoader &floatImage)
{
    // The loader keeps blue, green, red, alpha; the texture takes red first.
    const std::vector<float> &bgra = floatImage.pixels();
    std::vector<float> rgba(bgra.size());
    // Swaps the first and third channel: (0.1, 0.2, 0.3, 1) becomes (0.3, 0.2, 0.1, 1). Adding to
    // i instead of subtracting from the unsigned size keeps the test right for an empty image, and
    // an incomplete last pixel is not read.
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        rgba[i] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i];
        rgba[i + 3] = bgra[i + 3];
    }
    auto texture = std::make_shared<GLTexture2D>(this);
    // The converted pixels live until this function returns, so the upload must not keep the
    // pointer.
    texture->setFloatImage(rgba.data(), floatImage.width(), floatImage.height(), isES());
    return texture;
}

TextureLoaderPtr GLBackend::textureLoader() { return m_textureLoader; }

ImageProcessorPtr GLBackend::imageProcessor() { return m_imageProcessor; }

eHardwareTier GLBackend::hardwareTier() const { return m_capabilities.tier; }

bool GLBackend::hasFeature(eBackendFeature feature) const
{
    switch (feature) {
    case eBackendFeature::DesktopGL:
        return m_capabilities.desktopGL;
    case eBackendFeature::MultipleRenderTargets:
        return m_capabilities.multipleRenderTargets;
    case eBackendFeature::FramebufferBlit:
        return m_capabilities.framebufferBlit;
    }
    // Reached by values outside the enum; an unknown feature counts as absent.
    return false;
}

void GLBackend::applyRenderState(const RenderStatePtr &state)
{
    // A null state applies the defaults instead of leaving whatever the last draw set. The
    // namespace is spelled out because this method hides the free function of the same name.
    gl::applyRenderState(*functions(), state ? *state : *sShaderRenderState::defaultState());
}

void GLBackend::clear(const QColor &color, eClearFlags flags)
{
    clear(glm::vec4(float(color.redF()), float(color.greenF()), float(color.blueF()),
              float(color.alphaF())),
        flags);
}

void GLBackend::clear(const glm::vec4 &rgba, eClearFlags flags)
{
    // Works on the context current on the calling thread, not on the stored one, and clears the
    // framebuffer bound there.
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glClearColor(rgba.r, rgba.g, rgba.b, rgba.a);
    // A render state that masked writes must not keep the clear from reaching them.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Both masks stay open after the clear, so a later draw that wants masked writes has to apply
    // its own render state. With the depth mask closed, glClear would leave the depth buffer as it
    // was.
    gl->glDepthMask(GL_TRUE);
    GLbitfield bits = 0;
    if (flags & eClearFlags::Color)
        bits |= GL_COLOR_BUFFER_BIT;
    if (flags & eClearFlags::Depth)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & eClearFlags::Stencil)
        bits |= GL_STENCIL_BUFFER_BIT;
    gl->glClear(bits);
    checkGlErrors("GLBackend::clear");
}

void GLBackend::drawScreenQuad(const ShaderProgramPtr &program)
{
    // One triangle reaching past the screen covers it without a diagonal seam. Its corners lie at
    // -1 and 3 while the texture coordinates run from 0 to 2, so the right edge at x = 1 gets u =
    // 1 and the visible part shows the texture exactly once.
    static const GLfloat kPositions[] = { -1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1 };
    static const GLfloat kTexCoords[] = { 0, 0, 2, 0, 0, 2 };
    // The program must not be null: toGLProgram passes null through and the result is dereferenced
    // below.
    const std::shared_ptr<QOpenGLShaderProgram> glProgram = toGLProgram(program);
    // Declared before the arrays and so destroyed after them: the attributes are disabled while
    // the program is still bound.
    const BindingPtr binding = makeBinding(this, program);
    QOpenGLFunctions *gl = functions();
    // From client memory; not every screen program reads a texture coordinate.
    AttributeArrays arrays(*gl, *glProgram, 0);
    arrays.enable("in_Position", 4, kPositions);
    arrays.enable("in_TexCoord", 2, kTexCoords);
    // These settings are not restored: after the pass, depth test, culling and depth writes are
    // off until the next render state is applied. Blending is left as the caller set it.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glDepthMask(GL_FALSE);
    gl->glDrawArrays(GL_TRIANGLES, 0, 3);
    checkGlErrors("GLBackend::drawScreenQuad");
}

void GLBackend::processPendingWork()
{
    QList<std::shared_ptr<QOpenGLTexture>> released;
    {
        const std::lock_guard lock(m_pendingMutex);
        // The list is swapped out under the lock and destroyed after it, so threads that schedule
        // textures don't wait for the GL calls.
        released.swap(m_pendingDestruction);
    }
    for (const auto &texture : released)
        texture->destroy();
    // A true result from the loader's step sends the message that asks for a new preview frame.
    if (m_textureLoader->processUploadStep())
        MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kPreviewUdate), this);
}

void GLBackend::finish()
{
    // glFinish blocks until the GPU has carried out all earlier commands, so calling this in every
    // frame costs speed.
    functions()->glFinish();
    functions()->glFlush();
    checkGlErrors("GLBackend::finish");
}

void GLBackend::scheduleTextureDestruction(std::shared_ptr<QOpenGLTexture> texture)
{
    // Makes no GL call, so a thread without a current context may release a texture; it is
    // destroyed at the next processPendingWork.
    const std::lock_guard lock(m_pendingMutex);
    m_pendingDestruction.append(std::move(texture));
}

QSize GLBackend::bindSampler(const Sampler &sampler, int unit, const SamplerParamsPtr &hint)
{
    // The parameters are resolved on a copy, so the caller's sampler stays as it was.
    Sampler resolved = sampler;
    resolved.setParams(resolveSamplerParams(sampler, *this, hint));
    // Resolved before the texture unit is touched: a sampler that is empty or not from OpenGL
    // throws with the bindings unchanged.
    const auto [texture, size] = samplerGLTexture(resolved);
    const sSamplerParams &params = *resolved.params();
    QOpenGLFunctions *gl = functions();
    gl->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    // Filters and wraps belong to the texture, not to the unit: if one texture is bound to two
    // units with different parameters, the later call decides for both. The filter array holds
    // minification, magnification and mipmap, in that order.
    gl->glTexParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter(params.filter[0], params.filter[2]));
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter(params.filter[1]));
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(params.wrap[0]));
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(params.wrap[1]));
    // OpenGL ES 2 has no GL_TEXTURE_WRAP_R and would report an error.
    if (!isES())
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, wrapMode(params.wrap[2]));
    checkGlErrors("GLBackend::bindSampler");
    return size;
}

std::pair<GLuint, QSize> GLBackend::samplerGLTexture(const Sampler &sampler)
{
    switch (sampler.kind()) {
    case Sampler::Texture: {
        const QSize size = sampler.size();
        const auto texture = std::dynamic_pointer_cast<GLTexture2D>(sampler.resolveTexture());
        if (!texture)
            fail(QStringLiteral("GLImageProcessor recieved non-OpenGL texture."));
        return { texture->glTexture(), size };
    }
    case Sampler::Framebuffer: {
        const QSize size = sampler.size();
        QOpenGLFramebufferObject *fbo = toGLFramebuffer(sampler.framebuffer()).object();
        // Zero and negative attachments mean the first texture. With two attachments, 1 gives the
        // second one and 2 throws.
        if (sampler.attachment() <= 0)
            return { fbo->texture(), size };
        const QVector<GLuint> textures = fbo->textures();
        if (sampler.attachment() >= textures.size())
            fail(QStringLiteral("Framebuffer has no colour attachment %1.")
                     .arg(sampler.attachment()));
        return { textures.at(sampler.attachment()), size };
    }
    default:
        fail(QStringLiteral("Sampler can not be empty."));
    }
}

std::shared_ptr<QOpenGLShaderProgram> GLBackend::toGLProgram(const ShaderProgramPtr &program)
{
    // Null stays null, while a program of another backend throws.
    if (!program)
        return nullptr;
    const auto glProgram = std::dynamic_pointer_cast<GLShaderProgram>(program);
    if (!glProgram)
        fail(QStringLiteral("GLImageProcessor recieved non-OpenGL shader."));
    return glProgram->glProgram();
}

QString GLBackend::prependPrecision(const QString &text, bool isES)
{
    return isES ? QStringLiteral("precision mediump float;\n") + text : text;
}

} // namespace app::renderer::gl
