#pragma once

#include "app/renderer/core/sShaderRenderState.h"

#include <QOpenGLFunctions>

namespace app::renderer::gl {

// Sets depth test, colour mask, blending, culling, front face and depth writes from `state`:
// every call every time, nothing compared with the current state. Throws std::runtime_error
// for a code outside its table, with the steps before it already applied. Render thread.
void applyRenderState(QOpenGLFunctions &functions, const sShaderRenderState &state);

} // namespace app::renderer::gl
