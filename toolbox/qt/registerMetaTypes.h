#pragma once

namespace toolbox::qt {

// Makes the toolbox value and object types known to Qt's meta-type system: names, aliases,
// text converters, stream operators and comparators. Call it at start-up, on the GUI thread,
// before any document exists; later calls return at once.
void registerMetaTypes();

} // namespace toolbox::qt
