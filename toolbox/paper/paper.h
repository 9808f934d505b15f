#pragma once

#include "toolbox/physical/multi_unit.h"

#include <QMetaType>

class QVariant;

namespace toolbox::paper {

// The length of every model value: one value in the unit it was entered in.
using universal_t = physical::multi_unit<long double, false>;
// A length that may hold a value in each unit at once.
using multi_t = physical::multi_unit<long double, true>;

QVariant variantFromUniversal(const universal_t &value);
// The held length, else the variant converted (a text is parsed and may throw), else the
// empty length.
universal_t qvariantToUniversal(const QVariant &value);

} // namespace toolbox::paper

// Declared under their full names: that is the name saved with each length in binary files.
Q_DECLARE_METATYPE(toolbox::paper::universal_t)
Q_DECLARE_METATYPE(toolbox::paper::multi_t)
