#pragma once

#include <QString>

#include <optional>

namespace svgparser {

// SVG lengths as attributes and style properties write them: a number directly followed by
// its unit ("210mm", "4", "50%"). Free functions, any thread.

struct sLength
{
    double value = 0.0;
    QString unit; // as written: empty, "%" or letters
};

// The length `text` (white space around it allowed), or none when it is no finite number
// followed by nothing, "%" or a unit of letters.
std::optional<sLength> parseLength(const QString &text);

// Points in one `unit` for the physical units: mm, cm, in, pt and pc (1 in = 72 pt, any
// letter case); none for every other unit, "px" and the empty unit among them.
std::optional<double> pointsPerUnit(const QString &unit);

} // namespace svgparser
