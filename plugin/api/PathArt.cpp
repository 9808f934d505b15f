/*
 * Reads a path's style, guide state and geometry from the host on each call, keeping no copy; a
 * host error throws.
 */
#include "plugin/api/PathArt.h"

#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

bool PathArt::isDashed() const
{
    AIPathStyle style;
    raiseOnError(sAIPathStyle->GetPathStyle(handle(), &style, nullptr),
        "AIPathStyleSuite::GetPathStyle() failed in PathArt::isDashed()");
    // The length counts the entries of the dash array; 0 means a solid stroke.
    return style.stroke.dash.length != 0;
}

bool PathArt::isGuide() const
{
    AIBoolean guide = kAIFalse;
    raiseOnError(sAIPath->GetPathGuide(handle(), &guide),
        "sAIPathSuite::GetPathGuide() failed in PathArt::isGuide()");
    return guide != kAIFalse;
}

short PathArt::segmentCount() const
{
    short count = 0;
    raiseOnError(sAIPath->GetPathSegmentCount(handle(), &count),
        "sAIPathSuite::GetPathSegmentCount() failed in PathArt::segmentCount()");
    return count;
}

AIRealBezier PathArt::segmentAt(short index) const
{
    AIRealBezier bezier;
    // The index is passed on without a range check here, so one the host refuses surfaces as an
    // exception.
    raiseOnError(sAIPath->GetPathBezier(handle(), index, &bezier),
        "sAIPathSuite::GetPathBezier() failed in PathArt::segmentAt()");
    return bezier;
}

} // namespace api
