#pragma once

namespace app::model {

// Makes the document model's value types and store classes known to Qt's meta-type system
// (after the toolbox's own): the fold-engine enumerations and the transform matrix with their
// stream operators, and each store class under "<class>*", "<class>Ptr" and "<class>ConstPtr"
// so documents can build them by name. Call once at start-up, before any document exists.
void registerModelTypes();

} // namespace app::model
