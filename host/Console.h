// hostcore's console: the printf replacement the scenes report through.
#pragma once

int HostPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A fault the run cannot go on from (a resource the scene needs is missing
// or damaged, a start file that does not parse): printed on the normal
// output as "error: <text>" and kept; the runner ends the run with a failure
// at the end of the frame.
void HostError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// hostcore's debug switch (0 in play; the runner's --debug-level): the
// character editor's debug level, and above 0 the town's fog adjuster.
extern int EditorDebugLevel;
