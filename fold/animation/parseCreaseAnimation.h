#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dielines {

// One keyframe of a crease: time in fold steps (a crease of order n folds from n - 1 to n),
// angle in degrees.
using CreaseKeyframe = std::pair<float, float>;
using CreaseKeyframes = std::vector<CreaseKeyframe>;

// Reads the fold-animation text of a crease whose fold angle is `angle` (degrees):
//   blank text     the default animation, (0, 0) and (1, angle);
//   "n"            fold order n > 0, (n - 1, 0) and (n, angle);
//   "t:a t:a ..."  keyframes in the order written (neither sorted nor merged).
// A rejected text gives an empty list and, when `error` is given, the reason: "invalid order",
// "colon missed", "negative keyframe" or "invalid number". Never throws; any thread.
CreaseKeyframes parseCreaseAnimation(
    double angle, const std::string &text, std::string *error = nullptr);

// The same for a crease record with `angle` and `animation` members (quorvel::Fold and the
// engine's crease records).
template <typename Crease>
CreaseKeyframes parseCreaseAnimation(const Crease &crease, std::string *error = nullptr)
{
    return parseCreaseAnimation(crease.angle, crease.animation, error);
}

} // namespace dielines
