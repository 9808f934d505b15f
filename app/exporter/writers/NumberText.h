#pragma once

#include <QByteArray>

#include <initializer_list>

namespace app::exporter::writers {

// Numbers of the text export formats, always with a point as the decimal mark whatever the
// process locale (printf and std::to_string follow LC_NUMERIC). A NaN or an infinity has no
// place in a model file: every function throws std::invalid_argument for one. Any thread.

// Six decimals, as "%f": 1.500000.
QByteArray fixed6(double value);
// Three decimals, as "%.3f": 0.500.
QByteArray fixed3(double value);
// The same, appended to `out`; for the bulk of a file, without a string per number.
void appendFixed6(QByteArray &out, double value);

// Throws std::invalid_argument unless every value is finite.
void requireFinite(std::initializer_list<float> values);
// Six significant digits, the shorter of fixed and exponent form, as "%g": 0.5, 2, 1e+07.
QByteArray general6(double value);

} // namespace app::exporter::writers
