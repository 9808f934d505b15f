#pragma once

#include "plugin/sdk/AIArt.h"

// Host actions, the selected art and the memory handles it comes in.

typedef struct _t_AIMdMemory *AIMdMemoryHandle;
typedef struct _t_AIActionParamValue *AIActionParamValueRef;

// Play an action without asking the user.
constexpr std::int32_t kDialogNone = 0;

constexpr const char *kAIActionManagerSuite = "AI Action Manager Suite";
constexpr const char *kAIMatchingArtSuite = "AI Matching Art Suite";
constexpr const char *kAIMdMemorySuite = "AI MdMemory Suite";

struct AIActionManagerSuite
{
    AIErr (*PlayActionEvent)(
        const char *eventName, std::int32_t dialogStatus, AIActionParamValueRef parameters);
};

struct AIMatchingArtSuite
{
    // The selected art of the current document, as a memory handle of `count` art handles.
    AIErr (*GetSelectedArt)(AIMdMemoryHandle *store, std::int32_t *count);
};

struct AIMdMemorySuite
{
    AIErr (*MdMemoryDisposeHandle)(AIMdMemoryHandle handle);
    // The block a handle holds.
    AIErr (*MdMemoryLockHandle)(AIMdMemoryHandle handle, void **block);
};
