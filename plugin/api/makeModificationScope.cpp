/*
 * Opens a modification scope with the plug-in reference that MarkerSettings holds at the call; the
 * caller owns the scope.
 */
#include "plugin/api/makeModificationScope.h"

#include "plugin/aux/MarkerSettings.h"

namespace api {

std::unique_ptr<DocumentModificationScope> makeModificationScope(bool undoable)
{
    return std::make_unique<DocumentModificationScope>(
        aux::MarkerSettings::instance().pluginRef(), undoable);
}

} // namespace api
