#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <memory>

namespace app::renderer {

class IMaterial;
class IShaderProgram;

// What one draw of a mesh, a line set or a primitive batch is made with, besides the frame.
struct sDrawItem
{
    int pass = 0; // the scene's current pass; the drawing operations do not read it
    std::shared_ptr<IMaterial> material;
    glm::mat4 modelMatrix { 1.0f }; // object to world
    // Called with the program actually used, after the standard uniforms and before the draw
    // call, for the caller's extra uniforms.
    std::function<void(const std::shared_ptr<IShaderProgram> &)> setupUniforms;
};

} // namespace app::renderer
