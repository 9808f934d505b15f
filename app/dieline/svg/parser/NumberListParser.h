#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace svgparser {

// The small number readers of the SVG reader: number texts of transform items and view boxes,
// the number scanner shared with the path data reader, and "points" lists of polygons and
// polylines. Numbers convert in the C locale; a text that does not convert to a finite double
// throws InvalidParameterException. Free functions, any thread.

// `text` as a double, or none when QString::toDouble rejects it or gives no finite value.
std::optional<double> toFiniteDouble(const QString &text);

// Converts every text, in order.
std::vector<double> ParseNumbers(const QStringList &p);

// The characters of the number that starts at `pos` (digits, one point, one exponent letter,
// a sign at the start or after the exponent letter), or a null QString when none starts there.
// `pos` ends on the first character not taken. The text need not convert.
QString GetNumberText(const QString &str, int &pos);
// The same over a zero-terminated 8-bit text; the terminator ends the number.
QString GetNumberText(const char *str, int &pos);

// A token of a point list: a comma or a number.
struct sPointListToken
{
    bool comma = false;
    double value = 0.0;
};

// The next token of a point list from `pos` (advanced past it); none at the end of the text.
std::optional<sPointListToken> GetNextNumberFromString(const QString &str, int &pos);

// The points of a "points" list; an odd last number is dropped.
std::vector<QPointF> ParsePointsString(const QString &str);

} // namespace svgparser
