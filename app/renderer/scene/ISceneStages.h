#pragma once

#include <cstdint>
#include <memory>

namespace app::renderer {

class IBackend;
struct sRenderingParams;

// Advanced by the update worker between frames.
class IUpdatable
{
public:
    virtual ~IUpdatable() = default;

    // `elapsed`: milliseconds since the previous tick. True when a redraw is needed.
    virtual bool update(std::int64_t elapsed) = 0;
};

// Prepared once per frame before any scene pass, on the GUI thread.
class IRenderPreparationStage
{
public:
    virtual ~IRenderPreparationStage() = default;

    virtual void prepare(std::shared_ptr<sRenderingParams> params) = 0;
};

// Makes GPU resources on a backend and is told when a backend is, again, available.
class IBackendDependable
{
public:
    virtual ~IBackendDependable() = default;

    // `reload` is passed on unchanged; each implementation decides what it means.
    virtual void onBackendChanged(std::shared_ptr<IBackend> backend, bool reload) = 0;
};

} // namespace app::renderer
