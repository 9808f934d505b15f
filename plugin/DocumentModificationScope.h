#pragma once

#include "plugin/sdk/AITypes.h"

#include <string>

// The frame of every document change the plug-in makes while it answers a request: makes the
// plug-in's application context current and decides how the host records the changes inside.
// Silent: they leave no undo step. Undoable: they form one undo step, and are taken back when
// the scope ends without `commit`, also when an exception unwinds it. Without the host's
// context suite the scope does nothing. Never throws. Scopes may nest. Main thread.
class DocumentModificationScope
{
public:
    DocumentModificationScope(SPPluginRef pluginRef, bool undoable);
    ~DocumentModificationScope();
    DocumentModificationScope(const DocumentModificationScope &) = delete;
    DocumentModificationScope &operator=(const DocumentModificationScope &) = delete;

    // The menu texts of the undo step (UTF-8); only for an undoable scope not yet committed
    // whose state token was taken.
    void setUndoText(const std::string &undoText, const std::string &redoText);
    // Keeps the changes.
    void commit();

private:
    SPPluginRef m_pluginRef;
    AIAppContextHandle m_appContext = nullptr;
    AIStateToken m_stateToken = nullptr;
    bool m_undoable;
    bool m_tokenTaken = false;
};
