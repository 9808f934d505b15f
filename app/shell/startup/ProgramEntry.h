#pragma once

#include <functional>

// The outermost exception barrier of the program: runs `body` and returns its exit code, or
// reports whatever escaped as an error event and returns -1; a hand-over to a running
// instance ends with the code it carries. Never throws. Main thread.
int runGuarded(const std::function<int()> &body);

// The whole program: start-up, then the mode that the command line selects.
int runProgram(int &argc, char **argv);
