// Depends on the host: alone in its file so that tests build it for each form.
#include "plugin/api/documentNameWithoutFile.h"

#include "plugin/host/Suites.h"

namespace api {

#if QV_PLUGIN_HOST_MAJOR >= 25

ai::UnicodeString documentNameWithoutFile()
{
    AIBoolean cloud = kAIFalse;
    if (sAIDocument->IsCloudDocument(&cloud) != kNoErr || !cloud)
        return {};
    ai::UnicodeString name;
    if (sAIDocument->GetCloudDocumentName(name) != kNoErr || name.empty())
        return ai::UnicodeString::FromUTF8("Cloud Document");
    return name;
}

#elif QV_PLUGIN_HOST_MAJOR == 24

ai::UnicodeString documentNameWithoutFile()
{
    return ai::UnicodeString::FromUTF8("Cloud Document");
}

#else

ai::UnicodeString documentNameWithoutFile() { return ai::UnicodeString::FromUTF8("Unknown"); }

#endif

} // namespace api
