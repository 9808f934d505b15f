#pragma once

#include "plugin/sdk/SPTypes.h"

// Types shared by the application suites: results, booleans and opaque handles.

typedef SPErr AIErr;
typedef SPBoolean AIBoolean;

typedef struct _t_AIDocument *AIDocumentHandle;
typedef struct _t_AIAppContext *AIAppContextHandle;
// A saved state of a document, to go back to after changes (see the context suite).
typedef struct _t_AIStateToken *AIStateToken;
typedef struct _t_AINotifier *AINotifierHandle;

constexpr AIErr kNoErr = 0;
constexpr AIErr kCantHappenErr = SPFourCharCode("CANT");
// No document is open.
constexpr AIErr kNoDocumentErr = SPFourCharCode("DOC?");
constexpr AIErr kBadParameterErr = SPFourCharCode("PARM");
// Nothing of that name, or the name is taken.
constexpr AIErr kNameNotFoundErr = SPFourCharCode("NAM?");
constexpr AIErr kNameInUseErr = SPFourCharCode("NAM!");

constexpr AIBoolean kAIFalse = 0;
constexpr AIBoolean kAITrue = 1;
