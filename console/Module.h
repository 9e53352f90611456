// Stand-in for the console's module manager: loading a module file from a
// device (the file must be there: a missing disc or file fails as the disc
// does), starting, stopping and unloading it, and the utility's loader of the
// built-in sound and video modules. Every call is recorded; failures of the
// next calls can be scripted (console/Control.h).
#pragma once

namespace console {

enum : int {
    kModuleErrorNoSuchModule = int(0x8002012E),
    kModuleErrorAlreadyStopped = int(0x80020135),
    kModuleErrorNotStopped = int(0x80020136),
    kModuleErrorStartFailed = int(0x80020137),
};

// Answers the module id (> 0) or an error: the drive's error while the disc is
// out or not ready, kIoErrorNotFound for a missing file.
int ModuleLoad(const char* path, int flags, const void* option);
int ModuleStart(int id, unsigned argSize, const void* argp, int* status, const void* option);
int ModuleStop(int id, unsigned argSize, const void* argp, int* status, const void* option);
int ModuleUnload(int id);

// The system's own sound and video modules (0x300...).
int UtilityLoadAvModule(int module);
int UtilityUnloadAvModule(int module);

}  // namespace console
