#pragma once

#include "plugin/api/CustomColor.h"
#include "plugin/sdk/AISwatchList.h"

namespace api {

// A swatch of the current document; it belongs to the document. Main thread.
class Swatch : public HandleObj<AISwatchRef, deleters::NoDeleter>
{
public:
    explicit Swatch(AISwatchRef handle)
        : HandleObj(handle, false)
    { }

    // The swatch shows the full custom colour.
    void setColor(const CustomColor &customColor);
};

} // namespace api
