// Depends on the host: alone in its file so that tests build it for each form.
#include "plugin/api/documentScale.h"

#include "plugin/host/Suites.h"

namespace api {

#if QV_PLUGIN_HOST_MAJOR >= 25

double documentScale()
{
    AIReal scale = 1;
    if (sAIDocument->GetDocumentScale(&scale) != kNoErr || !(scale > 0))
        return 1;
    return scale;
}

#else

double documentScale() { return 1; }

#endif

} // namespace api
