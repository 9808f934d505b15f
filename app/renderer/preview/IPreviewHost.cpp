/*
 * Keeps the one installed host as a plain, unowned pointer, null until setPreviewHost() is called.
 */
#include "app/renderer/preview/IPreviewHost.h"

namespace app::renderer {

namespace {

IPreviewHost *&hostPointer()
{
    static IPreviewHost *host = nullptr;
    return host;
}

} // namespace

IPreviewHost *previewHost() { return hostPointer(); }

void setPreviewHost(IPreviewHost *host) { hostPointer() = host; }

} // namespace app::renderer
