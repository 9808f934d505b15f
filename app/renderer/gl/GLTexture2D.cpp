/*
 * Holds a 2D texture that can be filled at once or in small steps, so that a large image does not
 * stall rendering. `setImage` prepares the image and its mip levels and resets the load state.
 * Repeated calls of `uploadStep` then make a preview, and either adopt a texture from the upload
 * thread or allocate storage and send the levels from smallest to largest. Until loading
 * completes, readers get the preview or, without staged loading, the partly filled texture. The
 * mutex guards the state shared by loading and reading, and replaced textures are handed on for
 * destruction elsewhere.
 */
#include "app/renderer/gl/GLTexture2D.h"

#include "app/common/MessageDispatcher.h"
#include "app/common/Settings.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/pixelUploads.h"
#include "app/renderer/gl/textureLimits.h"

#include <QOpenGLContext>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace app::renderer::gl {

namespace {

// Levels wider or taller than this go up in strips of at most kStripPixels pixels.
constexpr int kStripThreshold = 1024;
// At a width of 4096 this makes strips of 256 rows, or 4 MiB each with four bytes per pixel.
constexpr int kStripPixels = 1048576;
// Levels smaller than this on their larger side are uploaded back to back in one step.
constexpr int kSmallLevel = 512;
// A preview comes from the first level whose sides both fit within this.
constexpr int kPreviewSize = 512;

// Nanoseconds on the steady clock, so idle times are not disturbed when the system time is
// changed.
std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The power of two nearest to `value`, ties going up at 1.5 times the lower one.
int roundToPowerOfTwo(int value)
{
    int p = 1;
    while (p + p / 2 < value)
        p *= 2;
    return p;
}

} // namespace

GLTexture2D::GLTexture2D(GLBackend *backend)
    : m_backend(backend)
    , m_lastAccess(now())
{ }

// The textures are handed over rather than deleted here, so the backend must still exist when this
// runs.
GLTexture2D::~GLTexture2D()
{
    replaceFull(nullptr);
    replacePreview(nullptr);
}

// Returns null when the backend has no upload thread, and the levels then go up through
// `uploadStep`. The callback captures the backend and not this object, so it stays usable if the
// texture is destroyed while the upload runs.
std::shared_ptr<TextureUploadThread::Upload> GLTexture2D::startUpload(
    const std::vector<QImage> &levels, const sPreparedImage &prepared) const
{
    TextureUploadThread *uploads = m_backend->textureUploads();
    if (!uploads)
        return nullptr;
    GLBackend *backend = m_backend;
    return uploads->start(levels, previewSource(levels),
        { prepared.textureFormat, prepared.pixelFormat, prepared.pixelType }, [backend] {
            MessageDispatcher::instance()->send(
                QString::fromLatin1(Quorvel::kPreviewUdate), backend);
        });
}

void GLTexture2D::setAnisotropy(QOpenGLTexture &texture) const
{
    // A software rasteriser pays for every extra sample, and Mesa's llvmpipe also filters
    // magnified textures anisotropically, which blurs even a one-to-one copy. Its cost per pixel
    // has no bound next to a face seen edge-on (minutes for one frame), so what the driver says
    // its renderer is decides, whichever tier's profiles run on it.
    if (m_backend->capabilities().probedTier != eHardwareTier::Software
        && QOpenGLTexture::hasFeature(QOpenGLTexture::AnisotropicFiltering))
        texture.setMaximumAnisotropy(8.f);
}

void GLTexture2D::touch() const { m_lastAccess = now(); }

// Picks the texture readers may use now, or null. Callers hold `m_mutex`, since loading swaps both
// pointers and the stage.
QOpenGLTexture *GLTexture2D::displayable() const
{
    // Without staged loading there is no preview: the full texture shows the levels uploaded
    // so far.
    if (m_stage == eLoadStage::Complete || !m_backend->canLoadTextures())
        return m_full.get();
    return m_preview.get();
}

bool GLTexture2D::isValid() const
{
    touch();
    const std::lock_guard lock(m_mutex);
    return displayable() != nullptr;
}

bool GLTexture2D::hasMipmaps() const
{
    touch();
    const std::lock_guard lock(m_mutex);
    const QOpenGLTexture *texture = displayable();
    return texture && texture->mipLevels() > 1;
}

QSize GLTexture2D::size() const
{
    touch();
    const std::lock_guard lock(m_mutex);
    const QOpenGLTexture *texture = displayable();
    return texture ? QSize(texture->width(), texture->height()) : QSize();
}

GLuint GLTexture2D::glTexture() const
{
    touch();
    const std::lock_guard lock(m_mutex);
    const QOpenGLTexture *texture = displayable();
    return texture ? texture->textureId() : 0;
}

// Unlike `isValid`, this does not call `touch`, so asking does not make an idle texture look used.
// The same goes for `loadStage` and `loadProgress`.
bool GLTexture2D::hasDisplayableTexture() const
{
    const std::lock_guard lock(m_mutex);
    return displayable() != nullptr;
}

GLTexture2D::eLoadStage GLTexture2D::loadStage() const
{
    const std::lock_guard lock(m_mutex);
    return m_stage;
}

// Converts nanoseconds to whole milliseconds, rounding down: 2,500,000 gives 2.
std::int64_t GLTexture2D::idleMilliseconds() const { return (now() - m_lastAccess) / 1000000; }

// The share of levels already sent: with 12 levels and 3 still pending it is 0.75. Without a level
// count, as after `completeWith`, the result is 1.
double GLTexture2D::loadProgress() const
{
    const std::lock_guard lock(m_mutex);
    if (m_levelCount <= 0)
        return 1.0;
    // The upload thread's levels count as left until its texture is taken.
    const std::size_t left = m_upload ? std::size_t(m_levelCount) : m_pending.size();
    return 1.0 - double(left) / double(m_levelCount);
}

void GLTexture2D::release(GLTexturePtr texture, bool uploaded) const
{
    if (!texture)
        return;
    // Freeing a texture's memory makes the render thread wait while the upload thread maps
    // or unmaps a large one: what the upload thread made, it frees.
    TextureUploadThread *uploads = m_backend->textureUploads();
    // If the upload thread did not make the texture, no longer exists or refuses it, the backend
    // destroys it instead.
    if (!uploaded || !uploads || !uploads->dispose(texture))
        m_backend->scheduleTextureDestruction(std::move(texture));
}

// The old texture must be released with its own origin flag, so the flag is overwritten only
// afterwards. A null texture clears the flag too.
void GLTexture2D::replaceFull(GLTexturePtr texture, bool uploaded)
{
    release(std::move(m_full), m_fullUploaded);
    m_full = std::move(texture);
    m_fullUploaded = m_full && uploaded;
}

void GLTexture2D::replacePreview(GLTexturePtr texture, bool uploaded)
{
    release(std::move(m_preview), m_previewUploaded);
    m_preview = std::move(texture);
    m_previewUploaded = m_preview && uploaded;
}

// Installs a finished full texture and drops whatever staged load was under way, so later
// `uploadStep` calls return 0 at once. The caller holds `m_mutex`. The preview is not touched
// here.
void GLTexture2D::completeWith(GLTexturePtr full, bool uploaded)
{
    replaceFull(std::move(full), uploaded);
    m_upload.reset();
    m_pending.clear();
    m_levelCount = 0;
    m_currentLevel = -1;
    m_currentStrip = -1;
    m_ready = true;
    m_stage = eLoadStage::Complete;
}

void GLTexture2D::setImageNow(const QImage &image)
{
    auto texture = makeImageTexture(image, QOpenGLTexture::GenerateMipMaps);
    texture->setAutoMipMapGenerationEnabled(true);
    setAnisotropy(*texture);
    // The lock is taken after the GL work, so readers wait just for the swap.
    const std::lock_guard lock(m_mutex);
    completeWith(std::move(texture));
}

void GLTexture2D::setPixelData(int width, int height, ePixelFormat format, const void *data)
{
    struct sFormats
    {
        QOpenGLTexture::TextureFormat texture;
        QOpenGLTexture::PixelFormat pixel;
        QOpenGLTexture::PixelType type;
    };
    // Indexed by the value of `ePixelFormat`, so the order of the rows must match that enum. A
    // value outside the table throws before any texture is made, and the old one stays.
    static const sFormats kFormats[] = {
        { QOpenGLTexture::RGB8_UNorm, QOpenGLTexture::RGB, QOpenGLTexture::UInt8 },
        { QOpenGLTexture::RGBA8_UNorm, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8 },
        { QOpenGLTexture::RGB32F, QOpenGLTexture::RGB, QOpenGLTexture::Float32 },
        { QOpenGLTexture::RGBA32F, QOpenGLTexture::RGBA, QOpenGLTexture::Float32 },
        { QOpenGLTexture::R8_UNorm, QOpenGLTexture::Red, QOpenGLTexture::UInt8 },
    };
    const int index = int(format);
    if (index < 0 || index > 4)
        throw std::runtime_error("Unsupported Framebuffer pixel format.");
    const sFormats &formats = kFormats[index];
    auto texture = std::make_shared<QOpenGLTexture>(QOpenGLTexture::Target2D);
    texture->setFormat(formats.texture);
    texture->setSize(width, height);
    texture->allocateStorage(formats.pixel, formats.type);
    {
        // The rows of `data` have no padding. An RGB row of 5 pixels is 15 bytes, where GL's
        // default alignment of 4 would step 16 and skew the picture.
        const ScopedUnpackRows tightRows(1);
        texture->setData(formats.pixel, formats.type, data);
    }
    const std::lock_guard lock(m_mutex);
    completeWith(std::move(texture));
}

// `rgba` must hold four floats per pixel even though desktop storage keeps three; GL drops the
// alpha. A row is a multiple of 16 bytes, so the default row alignment fits. Sampling wraps around
// horizontally and stops at the top and bottom edges.
void GLTexture2D::setFloatImage(const float *rgba, int width, int height, bool isES)
{
    auto texture = std::make_shared<QOpenGLTexture>(QOpenGLTexture::Target2D);
    texture->setFormat(isES ? QOpenGLTexture::RGBAFormat : QOpenGLTexture::RGB32F);
    texture->setSize(width, height);
    texture->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::Repeat);
    texture->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::ClampToEdge);
    texture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
    texture->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::Float32);
    texture->setData(QOpenGLTexture::RGBA, QOpenGLTexture::Float32, rgba);
    const std::lock_guard lock(m_mutex);
    completeWith(std::move(texture));
}

// Clamps the setting to 512 to 16384 and then to what the device supports, which has the last
// word. A setting of 100000 on a device with a limit of 8192 gives 8192, and text that is not a
// number counts as 0 and gives 512.
int GLTexture2D::previewTextureLimit(int maxTextureSize)
{
    const Settings settings;
    int limit = settings.get(QStringLiteral("MaxPreviewTextureSize"), 4096).toInt();
    limit = std::min(limit, 16384);
    if (limit <= 512)
        limit = 512;
    return std::min(limit, maxTextureSize);
}

GLTexture2D::sPreparedImage GLTexture2D::prepareImage(const QImage &image, int limit, bool npot)
{
    sPreparedImage prepared;
    // A null image becomes one white pixel, so the code after this has a real size and format to
    // work with.
    if (image.isNull()) {
        prepared.image = QImage(1, 1, QImage::Format_RGBA8888);
        prepared.image.fill(Qt::white);
    } else {
        prepared.image = image;
    }
    QImage &source = prepared.image;

    int width = source.width();
    int height = source.height();
    // Shrinks the longer side to the limit and keeps the proportions: 8192 by 4096 with a limit of
    // 4096 becomes 4096 by 2048. The second check uses the width already reduced by the first.
    if (width > limit) {
        height = int(double(height) * limit / width);
        width = limit;
    }
    if (height > limit) {
        width = int(double(width) * limit / height);
        height = limit;
    }
    // A long thin image would truncate its short side to nothing.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!npot) {
        width = roundToPowerOfTwo(width);
        height = roundToPowerOfTwo(height);
    }
    if (QSize(width, height) != source.size()) {
        const QImage::Format format = source.format();
        source = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Smooth scaling can return a 32-bit image, so one-channel formats are restored. Otherwise
        // a grey image would miss its one-byte branch below.
        if (format == QImage::Format_Alpha8 || format == QImage::Format_Grayscale8)
            source = source.convertToFormat(format);
    }

    switch (source.format()) {
    case QImage::Format_RGB888:
        prepared.textureFormat = QOpenGLTexture::RGB8_UNorm;
        prepared.pixelFormat = QOpenGLTexture::RGB;
        prepared.pixelType = QOpenGLTexture::UInt8;
        break;
    case QImage::Format_Grayscale8:
        prepared.textureFormat = QOpenGLTexture::R8_UNorm;
        prepared.pixelFormat = QOpenGLTexture::Red;
        prepared.pixelType = QOpenGLTexture::UInt8;
        break;
    default:
        // Also RGB32 and ARGB32: drivers store RGBA, and levels in their own order are a plain
        // copy, where a software driver spends a frame's time swizzling a strip.
        source = source.convertToFormat(QImage::Format_RGBA8888);
        prepared.textureFormat = QOpenGLTexture::RGBA8_UNorm;
        prepared.pixelFormat = QOpenGLTexture::RGBA;
        prepared.pixelType = QOpenGLTexture::UInt8;
        break;
    }
    return prepared;
}

void GLTexture2D::setImage(const QImage &image, bool singleLevel)
{
    const sPreparedImage prepared = prepareImage(
        image, previewTextureLimit(textureLimits().maxTextureSize), textureLimits().npotTextures);
    std::vector<QImage> levels { prepared.image };
    if (!singleLevel) {
        // Taking the shorter side keeps it from reaching zero: 4096 by 2048 gets 11 halvings, 12
        // levels in all, ending at 2 by 1. An odd size rounds down, as GL expects of mip levels.
        const int count = int(std::log2(std::min(prepared.image.width(), prepared.image.height())));
        for (int i = 0; i < count; ++i) {
            const QImage &previous = levels.back();
            const QSize next(previous.width() / 2, previous.height() / 2);
            const QImage level = next == previous.size()
                ? previous
                : previous.scaled(next, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(previous.format());
            if (!level.isNull())
                levels.push_back(level);
        }
    }
    std::shared_ptr<TextureUploadThread::Upload> upload
        = singleLevel ? nullptr : startUpload(levels, prepared);

    const std::lock_guard lock(m_mutex);
    m_upload = std::move(upload);
    // Counted before the vector may be moved away on the next statement.
    m_levelCount = int(levels.size());
    // An upload under way holds the levels and frees them on its thread once they are up.
    m_pending = m_upload ? std::vector<QImage>() : std::move(levels);
    m_textureFormat = prepared.textureFormat;
    m_pixelFormat = prepared.pixelFormat;
    m_pixelType = prepared.pixelType;
    // The old full texture is no longer shown; the render thread makes the new one.
    if (!singleLevel)
        replaceFull(nullptr);
    m_currentStrip = -1;
    m_ready = false;
    m_stage = eLoadStage::ImageSet;
    // No level is being uploaded yet, which sends the next `uploadStep` to the preview stage.
    m_currentLevel = -1;
}

// Does one piece of loading and needs a current context. It returns 0 when loading is complete, 1
// while waiting for the upload thread, 2 after a preview stage, a large level or a strip, and 3
// after light work such as allocation, a small level or the switch to strips.
int GLTexture2D::uploadStep()
{
    const std::lock_guard lock(m_mutex);
    if (m_stage == eLoadStage::Complete)
        return 0;
    // On OpenGL ES the prepared levels are not sent one by one: level 0 goes up whole and the
    // driver generates the rest, which finishes the load in this call.
    if (QOpenGLContext::currentContext()->isOpenGLES() && !m_pending.empty()) {
        auto texture = makeImageTexture(m_pending.front(), QOpenGLTexture::GenerateMipMaps);
        texture->setAutoMipMapGenerationEnabled(true);
        setAnisotropy(*texture);
        completeWith(std::move(texture));
        return 0;
    }
    if (m_currentLevel < 0) {
        // Reached after the last level has gone up. The full texture takes over and the preview is
        // released.
        if (m_pending.empty() && !m_upload) {
            m_ready = true;
            m_stage = eLoadStage::Complete;
            replacePreview(nullptr);
            return 0;
        }
        if (m_stage == eLoadStage::ImageSet) {
            if (!m_upload) {
                buildPreview();
            } else if (!m_upload->isPreviewFinished()) {
                return 1;
            } else if (GLTexturePtr preview = m_upload->takePreview()) {
                replacePreview(std::move(preview), true);
            }
            // The stage advances even when there is no preview, as for small images, because
            // `allocateStorage` accepts no other stage.
            m_stage = eLoadStage::PreviewBuilt;
            if (!m_ready)
                m_ready = m_preview != nullptr;
            return 2;
        }
        if (m_upload) {
            if (!m_upload->isFinished())
                return 1;
            if (GLTexturePtr texture = m_upload->take()) {
                setAnisotropy(*texture);
                completeWith(std::move(texture), true);
                replacePreview(nullptr);
                return 0;
            }
            // It could not be made there: the levels go up from here.
            m_pending = m_upload->takeLevels();
            m_upload.reset();
            if (m_pending.empty())
                throw std::runtime_error("Texture levels were lost by the upload thread.");
        }
        allocateStorage();
        // Levels go up from the smallest, at the back, so `m_currentLevel` remains the index of
        // the last pending level.
        m_currentLevel = int(m_pending.size()) - 1;
        m_currentStrip = -1;
        m_stage = eLoadStage::Uploading;
        return 3;
    }
    return uploadLevel();
}

int GLTexture2D::uploadLevel()
{
    // A copy, not a reference: `finishLevel` removes the entry from the vector, and the size is
    // still needed after that. QImage shares the pixels, so copying is cheap.
    const QImage level = m_pending.back();
    m_stage = eLoadStage::Uploading;
    const auto finishLevel = [this] {
        // Limits sampling to the levels that have data, so the texture can be shown at once and
        // sharpens as larger levels arrive.
        m_full->setMipBaseLevel(m_currentLevel);
        m_ready = true;
        m_pending.pop_back();
        --m_currentLevel;
        m_currentStrip = -1;
    };

    if (m_currentStrip < 0) {
        // A large level just switches to strips here; its first pixels go up in the next call.
        if (level.width() > kStripThreshold || level.height() > kStripThreshold) {
            m_currentStrip = 0;
            return 3;
        }
        m_full->setData(m_currentLevel, m_pixelFormat, m_pixelType, level.constBits());
        finishLevel();
        return std::max(level.width(), level.height()) < kSmallLevel || m_pending.empty() ? 3 : 2;
    }

    // For a level of 4096 by 3000, `rows` is 256 and there are 12 strips. The last starts at row
    // 2816 and has the remaining 184 rows. A level wider than the strip limit still moves one row
    // at a time.
    const int rows = std::max(1, kStripPixels / level.width());
    const int firstRow = m_currentStrip * rows;
    const int count = std::min(level.height() - firstRow, rows);
    {
        // The data pointer stays at the start of the image, and the unpack settings skip to the
        // strip's first row. Alignment 4 matches QImage, which pads its rows to four bytes.
        const ScopedUnpackRows strip(4, level.width(), firstRow);
        m_full->setData(0, firstRow, 0, level.width(), count, 1, m_currentLevel, m_pixelFormat,
            m_pixelType, level.constBits());
    }
    ++m_currentStrip;
    if (m_currentStrip == (level.height() + rows - 1) / rows)
        finishLevel();
    return 2;
}

void GLTexture2D::buildPreview()
{
    if (m_stage != eLoadStage::ImageSet)
        throw std::runtime_error(
            "Preview texture must be constructed only within proper loading stage.");
    if (m_pending.empty())
        throw std::runtime_error(
            "Preview texture construction requested, but there is no source to use.");
    const QImage source = previewSource(m_pending);
    if (!source.isNull())
        replacePreview(TextureUploadThread::makePreview(source));
}

// Gives a null image when no preview is wanted: without staged loading, or when either side is
// under 1024. For 4096 by 2048 it picks the 512 by 256 level. If no level is small enough, as with
// a single level, it takes the last one. `levels` must not be empty.
QImage GLTexture2D::previewSource(const std::vector<QImage> &levels) const
{
    const QImage &full = levels.front();
    if (!m_backend->canLoadTextures() || full.width() < kStripThreshold
        || full.height() < kStripThreshold)
        return QImage();
    const auto small = std::find_if(levels.cbegin(), levels.cend(), [](const QImage &level) {
        return level.width() <= kPreviewSize && level.height() <= kPreviewSize;
    });
    return small != levels.cend() ? *small : levels.back();
}

void GLTexture2D::allocateStorage()
{
    if (m_stage != eLoadStage::PreviewBuilt)
        throw std::runtime_error("Texture must be constructed only within proper loading stage.");
    const QImage &level0 = m_pending.front();
    auto texture = std::make_shared<QOpenGLTexture>(QOpenGLTexture::Target2D);
    texture->setFormat(m_textureFormat);
    texture->setSize(level0.width(), level0.height(), 1);
    // The level count has to be set before storage is allocated, because it decides how much is
    // reserved.
    texture->setMipLevels(m_levelCount);
    if (!texture->create())
        throw std::runtime_error("Texture construction failed.");
    setAnisotropy(*texture);
    texture->allocateStorage(m_pixelFormat, m_pixelType);
    if (!texture->isStorageAllocated())
        throw std::runtime_error("Texture allocation failed.");
    // Installed only once its storage exists, so a failure above leaves the previous full texture
    // in place.
    replaceFull(std::move(texture));
}

} // namespace app::renderer::gl
