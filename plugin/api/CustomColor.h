#pragma once

#include "plugin/api/HandleObj.h"
#include "plugin/api/deleters.h"
#include "plugin/sdk/AICustomColor.h"

namespace api {

// A named colour of the current document. The plug-in's wrappers never own theirs: colours
// they make stay in the document. Main thread.
class CustomColor : public HandleObj<AICustomColorHandle, deleters::AICustomColorDeleter>
{
public:
    explicit CustomColor(AICustomColorHandle handle)
        : HandleObj(handle, false)
    { }
    // The document's colour of that name; empty, without an error, when it has none.
    explicit CustomColor(const ai::UnicodeString &name);

    // A new four-colour spot colour of that name, values 0..1.
    static CustomColor createSpotColor(
        const ai::UnicodeString &name, double cyan, double magenta, double yellow, double black);
};

} // namespace api
