#pragma once

#include "plugin/sdk/SPBasic.h"

// The record every message to the plug-in starts with.
struct SPMessageData
{
    SPPluginRef self;
    // The plug-in's own pointer, kept by the host between messages: set at start-up.
    void *globals;
    SPBasicSuite *basic;
};
