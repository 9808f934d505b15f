#pragma once

#include <memory>

namespace app::renderer {

class IBackend;

// The world around the models for one preview frame: the environment texture that foil
// reflects and the frame's switches. Render thread.
class IEnvironment
{
public:
    virtual ~IEnvironment() = default;

    // The frame renders a final image offscreen: no selection, no gizmos, no grid.
    virtual bool isOffscreen() const = 0;
    virtual void setOffscreen(bool offscreen) = 0;
    // The colour pass clears to transparent instead of painting the background.
    virtual bool isTransparentBackground() const = 0;
    virtual void setTransparentBackground(bool transparent) = 0;
    // The ground grid is wanted.
    virtual bool drawGrid() const = 0;
    virtual void setDrawGrid(bool draw) = 0;
    // Makes the environment texture the global uniform "uEnvironment" of the backend.
    virtual void apply(std::shared_ptr<IBackend> backend) = 0;
};

using EnvironmentPtr = std::shared_ptr<IEnvironment>;

} // namespace app::renderer
