/*
 * Turns SVG number text into doubles and points. One scanner cuts the longest run that can be a
 * number, and a separate conversion then decides whether that run is a finite value. The list
 * readers build on both and throw InvalidParameterException for bad text, whereas the conversion
 * itself just returns none. The caller's position moves past whatever was consumed, so successive
 * calls walk through a string.
 */
#include "app/dieline/svg/parser/NumberListParser.h"

#include "app/common/Exception.h"

#include <cmath>

namespace svgparser {

namespace {

// Collects by shape alone, so "-" or "1e" can come back and must still be converted. An empty
// result leaves `pos` where it was.
template <typename CharAt> QString collectNumber(CharAt charAt, int &pos)
{
    QString text;
    bool point = false;
    bool exponent = false;
    for (;;) {
        const char c = charAt(pos);
        if (c >= '0' && c <= '9') {
        } else if (c == '+' || c == '-') {
            // A sign belongs to the number only at its start or right after the exponent letter:
            // "1e-5" stays whole, while "10-5" stops after "10" and leaves "-5" for the next call.
            const QChar last = text.isEmpty() ? QChar() : text.back();
            if (!text.isEmpty() && last != QLatin1Char('e') && last != QLatin1Char('E'))
                break;
        } else if (c == '.') {
            // A second point starts a new number, so "0.5.5" reads as "0.5" and then ".5".
            if (point || exponent)
                break;
            point = true;
        } else if (c == 'e' || c == 'E') {
            if (exponent)
                break;
            exponent = true;
        } else {
            break;
        }
        text.append(QLatin1Char(c));
        ++pos;
    }
    return text;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r');
}

} // namespace

std::optional<double> toFiniteDouble(const QString &text)
{
    // QString::toDouble also takes "inf" and "nan"; neither is a coordinate.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<double> ParseNumbers(const QStringList &p)
{
    std::vector<double> numbers;
    numbers.reserve(p.size());
    for (int i = 0; i < p.size(); ++i) {
        const std::optional<double> value = toFiniteDouble(p[i]);
        if (!value)
            throw InvalidParameterException(QStringLiteral("ParseNumbers"), QStringLiteral("p"),
                QStringLiteral("Can't convert %1 parameter (%2) to double").arg(i).arg(p[i]));
        numbers.push_back(*value);
    }
    return numbers;
}

QString GetNumberText(const QString &str, int &pos)
{
    // Characters outside ASCII end a number, so they read as 0 here.
    return collectNumber(
        [&str](int i) { return i >= 0 && i < str.size() ? str[i].toLatin1() : '\0'; }, pos);
}

QString GetNumberText(const char *str, int &pos)
{
    if (!str)
        return QString();
    // No length check is needed, as the terminating zero ends the scan, but `pos` must start
    // within the string.
    return collectNumber([str](int i) { return str[i]; }, pos);
}

std::optional<sPointListToken> GetNextNumberFromString(const QString &str, int &pos)
{
    while (pos < str.size() && isBlank(str[pos]))
        ++pos;
    if (pos >= str.size())
        return std::nullopt;
    // A comma is a token of its own, leaving it to the caller to judge where commas may stand.
    if (str[pos] == QLatin1Char(',')) {
        ++pos;
        return sPointListToken { true, 0.0 };
    }
    const QString text = GetNumberText(str, pos);
    if (text.isEmpty())
        throw InvalidParameterException(QStringLiteral("GetNextNumberFromString"),
            QStringLiteral("str"), QStringLiteral("Can't get next number from a non-empty string"));
    const std::optional<double> value = toFiniteDouble(text);
    if (!value)
        throw InvalidParameterException(QStringLiteral("GetNextNumberFromString"),
            QStringLiteral("str"), QStringLiteral("Can't parse number in SVG path"));
    return sPointListToken { false, *value };
}

std::vector<QPointF> ParsePointsString(const QString &str)
{
    std::vector<double> numbers;
    int pos = 0;
    while (pos < str.size()) {
        const std::optional<sPointListToken> token = GetNextNumberFromString(str, pos);
        if (!token)
            break;
        // Commas are dropped, so "1,2 3,4" and "1 2 3 4" give the same two points.
        if (!token->comma)
            numbers.push_back(token->value);
    }
    std::vector<QPointF> points;
    points.reserve(numbers.size() / 2);
    // Steps in pairs and ignores an unpaired last number: five numbers give two points. Writing i
    // + 1 on the left avoids unsigned wraparound when the list is empty.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(numbers[i], numbers[i + 1]);
    return points;
}

} // namespace svgparser
