#pragma once

#include <QString>

namespace quorvel {
struct Fold;
} // namespace quorvel

// The crease label: a fold's angle, name and animation packed into the one text that the
// Illustrator plug-in's link messages and SVG dielines carry for a crease, e.g.
// "90 Dust flap @@ 0:0 1:90". Stateless; any thread.
namespace aux {

// The angle in degrees (six significant digits, C locale), then a blank and the trimmed name
// unless it is empty or an integer, then " @@ " and the trimmed animation unless it is empty.
// A name containing "@@" is written as it is, so it reads back split at its last "@@".
QString formatCreaseLabel(const quorvel::Fold &fold);

// Sets the angle and name of `fold` from `label`, and its animation when the label holds one
// after "@@"; the segments are left alone. Lenient: a decimal comma and a unit after the
// number ("90°") are accepted; a label without a readable angle is the name of a 90 degree
// fold. Pass a fold whose name and animation are empty.
void parseCreaseLabel(QString label, quorvel::Fold &fold);

} // namespace aux
