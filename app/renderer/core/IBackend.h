#pragma once

#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/IFramebufferFormat.h"
#include "app/renderer/core/IImageProcessor.h"
#include "app/renderer/core/ILines3D.h"
#include "app/renderer/core/IMesh3D.h"
#include "app/renderer/core/IMeshData.h"
#include "app/renderer/core/IPrimitiveDrawer.h"
#include "app/renderer/core/IShaderProgram.h"
#include "app/renderer/core/IStandardTextureProvider.h"
#include "app/renderer/core/ITexture.h"
#include "app/renderer/core/ITextureLoader.h"
#include "app/renderer/core/sShaderRenderState.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>

#include <glm/glm.hpp>

#include <vector>

class ImageLoader;

namespace app::renderer {

class IBindable;
class Sampler;

enum class eBackendType : int { OpenGL = 0 };

// Callers choose cheaper techniques on the translated and software tiers.
enum class eHardwareTier : int {
    Hardware = 0, // a hardware OpenGL driver
    Translated = 1, // OpenGL translated to Direct3D 9
    Software = 2, // a software rasteriser
};

enum class eBackendFeature : int {
    DesktopGL = 0, // desktop OpenGL rather than OpenGL ES
    MultipleRenderTargets = 1,
    FramebufferBlit = 2,
};

// Buffers to clear, combined with |.
enum class eClearFlags : int { Color = 1, Depth = 2, Stencil = 4 };

constexpr eClearFlags operator|(eClearFlags a, eClearFlags b)
{
    return eClearFlags(int(a) | int(b));
}

constexpr bool operator&(eClearFlags a, eClearFlags b) { return (int(a) & int(b)) != 0; }

// What a shader program is built from: the ".shader" resource name without folder and
// extension ("texture-screen") and the text put in front of the program section (usually
// empty; some files expect a function or a constant from it).
struct sShaderRequest
{
    QString name;
    QString header;
};

// The graphics backend of the preview and the built-in final renderer: everything that
// touches the GPU is made and drawn through it. Every operation, and every operation of the
// objects it hands out, runs on the thread where its graphics context is current.
class IBackend : public IStandardTextureProvider
{
public:
    ~IBackend() override = default;

    // Gives a shader program the values of the global uniforms its file declares; anything
    // else is left alone.
    virtual void applyGlobalUniforms(IBindable *bindable) = 0;
    virtual eBackendType backendType() const = 0;
    // The backend's one primitive drawer.
    virtual PrimitiveDrawerPtr primitiveDrawer() = 0;
    // Stores a global uniform value, replacing an earlier one.
    virtual void setGlobalUniform(const QString &name, const QVariant &value) = 0;
    virtual FramebufferFormatPtr createFramebufferFormat() = 0;
    // The nearest pixel format the backend can render to.
    virtual ePixelFormat compatiblePixelFormat(ePixelFormat format) const = 0;
    // A GPU mesh over the mesh data, which it keeps.
    virtual Mesh3DPtr createMesh(const MeshDataConstPtr &meshData) = 0;
    // Lines through copies of the points. Throws std::runtime_error "Unknow line renderer
    // type." for a kind other than 0 and 1.
    virtual Lines3DPtr createLines(
        const std::vector<glm::vec3> &points, eLineTopology topology, eLineRenderer kind)
        = 0;
    // A framebuffer of `size`, or `reuse` itself when it already has that size and `format`;
    // null when a side is below 1. Without a format: a depth buffer and the default colour.
    virtual FramebufferPtr createFramebuffer(
        const QSize &size, const FramebufferPtr &reuse, const FramebufferFormatPtr &format)
        = 0;
    // Copies colour from a texture or framebuffer attachment into the whole destination.
    virtual void copyFramebufferColorData(const Sampler &source, const FramebufferPtr &destination)
        = 0;
    // Compiles and links a new program from ":/shaders/<name>.shader".
    virtual ShaderProgramPtr createShaderProgram(const sShaderRequest &request) = 0;
    // `createShaderProgram` with the name and an empty header.
    virtual ShaderProgramPtr loadUnifiedShader(const QString &name);
    // An empty texture, to be loaded in stages.
    virtual TexturePtr createTexture() = 0;
    virtual TexturePtr createTexture(const QImage &image) = 0;
    // A floating-point texture of the decoded high-dynamic-range image.
    virtual TexturePtr createTexture(const ImageLoader &floatImage) = 0;
    virtual TextureLoaderPtr textureLoader() = 0;
    virtual ImageProcessorPtr imageProcessor() = 0;
    virtual eHardwareTier hardwareTier() const = 0;
    virtual bool hasFeature(eBackendFeature feature) const = 0;
    // Applies a render state in full; null applies the default state.
    virtual void applyRenderState(const RenderStatePtr &state) = 0;
    // Clears the bound framebuffer; colour components are used as given.
    virtual void clear(const QColor &color, eClearFlags flags) = 0;
    virtual void clear(const glm::vec4 &rgba, eClearFlags flags) = 0;
    // One full-screen pass with the program.
    virtual void drawScreenQuad(const ShaderProgramPtr &program) = 0;
    // Housekeeping once per frame, before rendering: frees released textures and runs the
    // texture loader's upload step, asking for another frame when it did work.
    virtual void processPendingWork() = 0;
    // Waits until the GPU has finished.
    virtual void finish() = 0;
};

using BackendPtr = std::shared_ptr<IBackend>;

} // namespace app::renderer
