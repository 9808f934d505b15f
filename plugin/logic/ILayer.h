#pragma once

#include "plugin/logic/Bounds.h"
#include "plugin/logic/INamedObject.h"

namespace plugin::logic {

// A top-level layer of the document.
class ILayer : public INamedObject
{
public:
    virtual bool visible() const = 0;
    // The bounds of all art on the layer (pt); empty when it has none.
    virtual Bounds findArtworkBounds() const = 0;
};

} // namespace plugin::logic
