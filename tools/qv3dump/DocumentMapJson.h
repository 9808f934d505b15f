#pragma once

#include <QJsonValue>
#include <QVariant>

namespace qv3dump {

// A decoded document map as JSON for reading by people and scripts: maps become objects,
// lists arrays, numbers, booleans and strings themselves, an unset value null; byte arrays
// and every other type become {"type": name, "value": ...} with the value's text form (a
// transform matrix: its 16 numbers; an enumeration: its number).
QJsonValue toJson(const QVariant &value);

} // namespace qv3dump
