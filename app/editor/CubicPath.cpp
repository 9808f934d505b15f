/*
 * Evaluates, measures, cuts and rebuilds paths made of cubic segments. evaluatePath, splitPath and
 * subPath let locate turn the path parameter into a segment index and a fraction, then leave the
 * curve work to that segment. The remaining functions go through the path segment by segment.
 * pathLength alone changes its argument, by filling the segments' length tables; the others return
 * new values.
 */
#include "app/editor/CubicPath.h"

#include <QtGlobal>

#include <cmath>

namespace app::editor {

namespace {

// The fraction is in [0, 1) except at the end of the last segment, where it is 1.
struct sPathPosition
{
    int segment = 0;
    float fraction = 0.f;
};

// The segment that covers t and the parameter inside it. Just below 1, n·t may round up to n
// in single precision: that is the end of the last segment, never a segment past it.
sPathPosition locate(const CubicPath &path, float t)
{
    const int n = int(path.size());
    // With 4 segments t = 0.625 gives x = 2.5: segment 2, fraction 0.5.
    const float x = float(n) * t;
    const float whole = std::floor(x);
    if (whole >= float(n))
        return { n - 1, 1.f };
    return { int(whole), x - whole };
}

} // namespace

glm::vec2 evaluatePath(const CubicPath &path, float t)
{
    Q_ASSERT_X(!path.empty(), "evaluatePath", "pass a path with at least one segment");
    if (t == 1.f)
        return path.back().p3();
    const sPathPosition at = locate(path, t);
    return path[at.segment].evaluate(at.fraction);
}

float pathLength(CubicPath &path)
{
    float length = 0.f;
    for (CubicSegment &segment : path)
        length += segment.length();
    return length;
}

std::pair<CubicPath, CubicPath> splitPath(const CubicPath &path, float t)
{
    Q_ASSERT_X(!path.empty(), "splitPath", "pass a path with at least one segment");
    if (t == 0.f)
        return { CubicPath(), path };
    if (t == 1.f)
        return { path, CubicPath() };
    const sPathPosition at = locate(path, t);
    CubicPath left(path.begin(), path.begin() + at.segment);
    CubicPath right;
    // A cut exactly between two segments splits neither. With 2 segments and t = 0.5 the fraction
    // is 0, so segment 0 goes left and segment 1 goes right whole, without a zero-length piece.
    if (at.fraction != 0.f) {
        auto halves = path[at.segment].split(at.fraction);
        left.push_back(std::move(halves.first));
        right.push_back(std::move(halves.second));
    } else {
        right.push_back(path[at.segment]);
    }
    right.insert(right.end(), path.begin() + at.segment + 1, path.end());
    return { std::move(left), std::move(right) };
}

CubicPath subPath(const CubicPath &path, float t0, float t1)
{
    Q_ASSERT_X(!path.empty(), "subPath", "pass a path with at least one segment");
    const int n = int(path.size());
    const sPathPosition end = t1 < 1.f ? locate(path, t1) : sPathPosition { n - 1, 1.f };
    const sPathPosition start = locate(path, t0);
    // Both ends in one segment need a single cut; the code below would add the tail of the first
    // segment and the head of the last as separate pieces.
    if (start.segment == end.segment)
        return { path[start.segment].subSegment(start.fraction, end.fraction) };

    CubicPath result;
    result.push_back(path[start.segment].subSegment(start.fraction, 1.f));
    // The whole segments in between; the range is empty when the two end segments are neighbours.
    result.insert(result.end(), path.begin() + start.segment + 1, path.begin() + end.segment);
    // With 2 segments, t0 = 0.25 and t1 = 0.75 give the second half of segment 0 and the first
    // half of segment 1. With t1 = 0.5 the end fraction is 0 and segment 1 adds nothing.
    if (end.fraction == 1.f)
        result.push_back(path[end.segment]);
    else if (end.fraction > 0.f)
        result.push_back(path[end.segment].subSegment(0.f, end.fraction));
    return result;
}

CubicPath reversedPath(const CubicPath &path)
{
    CubicPath result;
    result.reserve(path.size());
    // Both the order and each segment are reversed; doing one alone would break the joints between
    // neighbours.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        result.push_back(it->reversed());
    return result;
}

CubicPath lerpPaths(const CubicPath &a, const CubicPath &b, float t)
{
    // The assertion is gone in release builds, while the loop indexes `b` by the size of `a`, so
    // callers must ensure equal sizes.
    Q_ASSERT_X(a.size() == b.size(), "lerpPaths", "pass paths with as many segments");
    CubicPath result;
    result.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        result.push_back(CubicSegment::lerp(a[i], b[i], t));
    return result;
}

CubicPath translatedPath(const CubicPath &path, glm::vec2 offset)
{
    CubicPath result;
    result.reserve(path.size());
    for (const CubicSegment &segment : path)
        result.push_back(segment.translated(offset));
    return result;
}

} // namespace app::editor
