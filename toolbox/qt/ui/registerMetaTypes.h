#pragma once

namespace toolbox::qt::ui {

// Makes the pointer types of the long operations known to Qt's meta-type system, for QML and
// queued signals. Call it at start-up on the GUI thread, after toolbox::qt::registerMetaTypes;
// later calls return at once.
void registerMetaTypes();

} // namespace toolbox::qt::ui
