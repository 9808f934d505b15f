// The camera panel of the main window's page: the camera fields, the grid and the background
// colours, and what the preview shows of them.

#include "tests/app/support/MainWindowPage.h"

#include <gtest/gtest.h>
