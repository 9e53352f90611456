// System modules loaded from the disc root, with the disc waits: a load is
// retried while the disc is out or not ready; a module missing for good is
// tried a few times, reported and the call fails.
#pragma once

int osModuleLoad(const char* path);
int osModuleLoadStart(int* id, const char* name, const void* startOptions, unsigned argSize, const void* argp);
int osModuleStopUnload(int id);
