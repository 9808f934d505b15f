#pragma once

#include "plugin/sdk/AITypes.h"
#include "plugin/sdk/AIUnicodeString.h"

// How the changes of the current application context are recorded for undo.

constexpr const char *kAIUndoSuite = "AI Undo Suite";

struct AIUndoSuite
{
    // true: the changes of the current context leave no undo step.
    AIErr (*SetSilent)(AIBoolean silent);
    // The menu texts of the undo step the current context makes.
    AIErr (*SetUndoTextUS)(const ai::UnicodeString &undoText, const ai::UnicodeString &redoText);
    // Takes back every change made in the current context so far.
    AIErr (*UndoChanges)();
};
