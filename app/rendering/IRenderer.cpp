/*
 * Defines the interface's virtual destructor, so renderers can be deleted through an `IRenderer`
 * pointer.
 */
#include "app/rendering/IRenderer.h"

namespace app::rendering {

IRenderer::~IRenderer() = default;

} // namespace app::rendering
