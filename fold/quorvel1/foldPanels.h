#pragma once

#include "fold/quorvel1/GenerationInfo.h"

#include <vector>

namespace quorvel1 {

// Folds the triangulated sheet: triangles joined across edges on no crease form panels; from
// the panel of `start` outwards every panel behind a crease turns about that crease by its
// angle. On success the folded mesh replaces the flat one. 0, 5 (contradicting creases, with
// their ends highlighted; the flat mesh stays) or 7 (folded neighbours that no longer meet).
// Generation thread.
int foldPanels(
    GenerationInfo &info, const std::vector<CreaseLine> &creaseLines, std::uint32_t start);

// 0, or 7 when neighbouring folded triangles no longer meet (filling `brokenPoints`).
// `positions` maps each flat triangle to its triangle in the folded mesh.
int checkBrokenShape(GenerationInfo &info, const std::vector<std::int64_t> &positions);

} // namespace quorvel1
