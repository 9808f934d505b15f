#pragma once

#include <memory>

namespace app::renderer {

class IShaderProgram;

// A preview render pipeline. The pipeline compiles one program per shader id (such as
// "Shaders::kSolidColor") and hands each caller a clone of it. Render thread.
class IRenderer
{
public:
    virtual ~IRenderer() = default;

    // A private copy of the program registered for `shaderId`; null when the pipeline's entry
    // is empty. Throws std::runtime_error for an id the pipeline does not know.
    virtual std::shared_ptr<IShaderProgram> shaderProgram(const char *shaderId) = 0;
};

} // namespace app::renderer
