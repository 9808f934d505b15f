#pragma once

#include "plugin/api/HandleObj.h"
#include "plugin/api/deleters.h"
#include "plugin/sdk/AIArt.h"

#include <cstdint>
#include <vector>

namespace api {

// Any art object of the current document. Queries of an empty wrapper that name no shortcut
// pass the empty handle on, and the host's refusal is thrown. Main thread.
class ArtAny : public HandleObj<AIArtHandle, deleters::ArtHandleDeleter>
{
public:
    ArtAny() = default;
    explicit ArtAny(AIArtHandle handle, bool owned = false)
        : HandleObj(handle, owned)
    { }

    // Empty for a layer's top group, and for an empty wrapper.
    ArtAny parent() const;
    ArtAny firstChild() const;
    ArtAny nextSibling() const;
    // First child first.
    std::vector<ArtAny> children() const;
    // The siblings after this art, nearest first.
    std::vector<ArtAny> followingSiblings() const;

    short type() const;
    ai::UnicodeString name() const;
    // Empty when the host calls the name a default name.
    ai::UnicodeString readNonDefaultName() const;
    // A path inside a compound path carries its label on the compound path.
    ai::UnicodeString labelName() const;
    AIRealRect bounds() const;

    // Every bit of `mask` set; false for an empty wrapper.
    bool hasAttributes(std::int32_t mask) const;
    // It or an enclosing group is hidden; false for an empty wrapper.
    bool isHidden() const;
    bool hasFillOrStroke() const;
};

} // namespace api
