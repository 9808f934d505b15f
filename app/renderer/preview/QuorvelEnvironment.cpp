#include "app/renderer/preview/QuorvelEnvironment.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/Sampler.h"

namespace app::renderer {

void QuorvelEnvironment::apply(std::shared_ptr<IBackend> backend)
{
    // Without a texture the sampler falls back to the program's default texture.
    backend->setGlobalUniform(
        QStringLiteral("uEnvironment"), QVariant::fromValue(Sampler(m_texture)));
}

} // namespace app::renderer
