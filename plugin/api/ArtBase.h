#pragma once

#include "plugin/api/ArtAny.h"
#include "plugin/host/Suites.h"

namespace api {

// Art of one host type only: a handle of another type, or one whose type cannot be read,
// leaves the wrapper empty (and owning nothing).
template <short ArtType> class ArtBase : public ArtAny
{
public:
    ArtBase() = default;
    explicit ArtBase(AIArtHandle handle, bool owned = false)
        : ArtBase(handle, owned, ofType(handle))
    { }

private:
    ArtBase(AIArtHandle handle, bool owned, bool matches)
        : ArtAny(matches ? handle : nullptr, owned && matches)
    { }

    static bool ofType(AIArtHandle handle)
    {
        short type = kUnknownArt;
        return handle && sAIArt->GetArtType(handle, &type) == kNoErr && type == ArtType;
    }
};

} // namespace api
