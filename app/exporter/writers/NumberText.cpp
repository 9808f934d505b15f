/*
 * Turns numbers into text through one shared append, to which the public functions pass their
 * style and precision, so the finiteness check and the formatting sit in one place. requireFinite
 * makes the same check without producing text.
 */
#include "app/exporter/writers/NumberText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace app::exporter::writers {

namespace {

constexpr const char *kNotFinite = "The model holds a number that is not finite";

void append(QByteArray &out, double value, std::chars_format style, int precision)
{
    if (!std::isfinite(value))
        throw std::invalid_argument(kNotFinite);
    // std::to_chars never consults the locale and rounds as printf does.
    char text[400];
    // The result's error code is not needed: the longest double in fixed form has a sign, 309
    // digits, a point and six decimals, 317 characters in all, which fits the buffer.
    const auto result = std::to_chars(text, text + sizeof(text), value, style, precision);
    out.append(text, int(result.ptr - text));
}

QByteArray format(double value, std::chars_format style, int precision)
{
    QByteArray text;
    append(text, value, style, precision);
    return text;
}

} // namespace

void requireFinite(std::initializer_list<float> values)
{
    for (const float value : values) {
        if (!std::isfinite(value))
            throw std::invalid_argument(kNotFinite);
    }
}

QByteArray fixed6(double value) { return format(value, std::chars_format::fixed, 6); }

void appendFixed6(QByteArray &out, double value)
{
    append(out, value, std::chars_format::fixed, 6);
}

QByteArray fixed3(double value) { return format(value, std::chars_format::fixed, 3); }

QByteArray general6(double value) { return format(value, std::chars_format::general, 6); }

} // namespace app::exporter::writers
