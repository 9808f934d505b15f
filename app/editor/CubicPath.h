#pragma once

#include "app/editor/CubicSegment.h"

#include <utility>
#include <vector>

namespace app::editor {

// One cut or crease of the editor: its segments in drawing order. A path parameter t in [0, 1]
// is spread evenly over the segments by count, not by length: with n segments, segment k
// covers [k/n, (k+1)/n). The path functions expect non-empty paths and parameters in [0, 1]
// with t0 <= t1. Any thread.
using CubicPath = std::vector<CubicSegment>;

glm::vec2 evaluatePath(const CubicPath &path, float t);
// Sum of the segment lengths; builds each segment's table.
float pathLength(CubicPath &path);
// (left, right); t = 0 gives an empty left path, t = 1 an empty right one.
std::pair<CubicPath, CubicPath> splitPath(const CubicPath &path, float t);
CubicPath subPath(const CubicPath &path, float t0, float t1);
CubicPath reversedPath(const CubicPath &path);
// lerp(a[i], b[i], t) for every segment of a; b has as many segments as a.
CubicPath lerpPaths(const CubicPath &a, const CubicPath &b, float t);
CubicPath translatedPath(const CubicPath &path, glm::vec2 offset);

} // namespace app::editor
