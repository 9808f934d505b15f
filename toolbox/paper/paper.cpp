/*
 * Wraps a length in a QVariant and takes it out again, relying on the metatype declarations in the
 * header.
 */
#include "toolbox/paper/paper.h"

#include <QVariant>

namespace toolbox::paper {

QVariant variantFromUniversal(const universal_t &value) { return QVariant::fromValue(value); }

universal_t qvariantToUniversal(const QVariant &value) { return qvariant_cast<universal_t>(value); }

} // namespace toolbox::paper
