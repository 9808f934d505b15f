#pragma once

#include "plugin/sdk/AIArt.h"

// The anchor points of path art.

// A cubic Bézier from p0 to p3 with control points p1 and p2.
struct AIRealBezier
{
    AIRealPoint p0;
    AIRealPoint p1;
    AIRealPoint p2;
    AIRealPoint p3;
};

// One anchor point with its incoming and outgoing control points.
struct AIPathSegment
{
    AIRealPoint p;
    AIRealPoint in;
    AIRealPoint out;
    AIBoolean corner = kAITrue;
};

constexpr const char *kAIPathSuite = "AI Path Suite";

struct AIPathSuite
{
    AIErr (*GetPathSegmentCount)(AIArtHandle path, short *count);
    // The curve from anchor `index` to the next one (the first again on a closed path). On an
    // open path the last index has no next anchor: all four points are that anchor.
    AIErr (*GetPathBezier)(AIArtHandle path, short index, AIRealBezier *bezier);
    AIErr (*GetPathGuide)(AIArtHandle path, AIBoolean *isGuide);
    // Replaces anchors from `segNumber` on with `count` new ones, growing the path as needed.
    AIErr (*SetPathSegments)(
        AIArtHandle path, short segNumber, short count, const AIPathSegment *segments);
    AIErr (*SetPathClosed)(AIArtHandle path, AIBoolean closed);
};
