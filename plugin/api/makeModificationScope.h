#pragma once

#include "plugin/DocumentModificationScope.h"

#include <memory>

namespace api {

// A modification scope for the plug-in of the request's settings: undoable (taken back unless
// committed) or silent (no undo step). It ends when released.
std::unique_ptr<DocumentModificationScope> makeModificationScope(bool undoable);

} // namespace api
