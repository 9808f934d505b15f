#pragma once

#include "plugin/api/ArtBase.h"
#include "plugin/sdk/AIPath.h"

namespace api {

class PathArt : public ArtBase<kPathArt>
{
public:
    using ArtBase::ArtBase;

    bool isDashed() const;
    bool isGuide() const;
    // The number of anchor points.
    short segmentCount() const;
    // The curve from anchor `index` to the next one.
    AIRealBezier segmentAt(short index) const;
};

} // namespace api
