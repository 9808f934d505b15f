/*
 * Runs a frame in a fixed order and serves shader programs by id. `render` applies the environment
 * and prepares the scene, then alternates the hooks that derived pipelines fill in with scene
 * passes drawn straight into the same target. `shaderProgram` asks the virtual
 * `createShaderProgram` for a prototype and hands out clones.
 */
#include "app/renderer/preview/RendererBase.h"

#include "app/renderer/core/IShaderProgram.h"
#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/scene/IEnvironment.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/UtilityDrawer.h"

namespace app::renderer {

RendererBase::RendererBase()
    : m_utilityDrawer(std::make_shared<UtilityDrawer>())
{ }

std::shared_ptr<IShaderProgram> RendererBase::shaderProgram(const char *shaderId)
{
    // A null id becomes a null string, which the map treats as equal to an empty one.
    const QString id = shaderId ? QString::fromUtf8(shaderId) : QString();
    auto found = m_programs.constFind(id);
    if (found == m_programs.cend())
        found = m_programs.insert(id, createShaderProgram(id));
    return found.value() ? cloneAs<IShaderProgram>(found.value()) : nullptr;
}

void RendererBase::setup(std::shared_ptr<IBackend>) { }

void RendererBase::render(std::shared_ptr<sRenderingParams> params)
{
    params->environment->apply(params->backend);
    params->scene->prepare(params);
    renderPipeline(params);
    // Lines come after the pipeline's passes, so image effects run there leave them untouched.
    drawToFramebuffer(
        params->target, params, [&] { params->scene->render(2, params, nullptr); }, false);
    renderOverlays(params);
    drawToFramebuffer(
        params->target, params, [&] { params->scene->render(4, params, nullptr); }, false);
}

void RendererBase::renderPipeline(std::shared_ptr<sRenderingParams>) { }

void RendererBase::renderOverlays(std::shared_ptr<sRenderingParams>) { }

} // namespace app::renderer
