#pragma once

namespace app::renderer {

class IBackend;

// Everything that is bound for drawing: shader programs, materials, framebuffers. Bind through
// `makeBinding`, which pairs `bind` with `unbind` and applies the backend's global uniforms.
// Render thread.
class IBindable
{
public:
    virtual ~IBindable() = default;

    // `backend` is not owned; it outlives the binding.
    virtual void bind(IBackend *backend) = 0;
    virtual void unbind() = 0;
};

} // namespace app::renderer
