/*
 * Lets the layer logic read an artboard's name and bounds through an interface.
 */
#pragma once

#include "plugin/logic/Bounds.h"
#include "plugin/logic/INamedObject.h"

namespace plugin::logic {

class IArtboard : public INamedObject
{
public:
    // pt.
    virtual Bounds bounds() const = 0;
};

} // namespace plugin::logic
