/*
 * Puts a new record of default sampling parameters on the heap.
 */
#include "app/renderer/core/sSamplerParams.h"

namespace app::renderer {

std::shared_ptr<sSamplerParams> sSamplerParams::create()
{
    return std::make_shared<sSamplerParams>();
}

} // namespace app::renderer
