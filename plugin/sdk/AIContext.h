#pragma once

#include "plugin/sdk/AITypes.h"

// The application context a plug-in works in while it changes documents outside the host's
// own messages. The host treats everything between the outermost push and its pop as one
// change of the current document, recorded as one undo step unless the undo suite made it
// silent.

constexpr const char *kAIContextSuite = "AI Context Suite";
constexpr std::int32_t kAIContextSuiteVersion = 1010;

struct AIContextSuite
{
    AIErr (*PushAppContext)(SPPluginRef plugin, AIAppContextHandle *context);
    AIErr (*PopAppContext)(AIAppContextHandle context);
    // Saves the current document's state, before changes, in `token`.
    AIErr (*TakeStateToken)(AIStateToken *token);
    // Brings `document` back to the state `token` saved, and releases the token.
    AIErr (*RestoreStateToken)(AIDocumentHandle document, AIStateToken token);
};
