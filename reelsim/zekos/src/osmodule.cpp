/*
 * Loads, starts and unloads modules; osModuleLoadStart puts the root path before the name and goes
 * through the retry loop of osModuleLoad.
 */
#include "zekos/src/osmodule.h"

#include <cstdio>
#include <string>

#include "console/Io.h"
#include "console/Kernel.h"
#include "console/Module.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ossync.h"

namespace {
bool DiscTrouble(int error) {
    // Whatever the error code, a failure counts as disc trouble while the drive state lacks the
    // ready bit.
    return error == console::kUmdErrorNoDisc || error == console::kUmdErrorNotReady ||
           error == console::kIoErrorNotReady || !(console::UmdGetDriveState() & console::kUmdReady);
}
}  // namespace

int osModuleLoad(const char* path) {
    for (int tries = 0;;) {
        osUmdWaitReady();
        osUmdLock();
        int id = console::ModuleLoad(path, 0, nullptr);
        osUmdUnlock();
        if (id > 0) return id;
        console::ThreadDelay(1000000);
        if (DiscTrouble(id)) {
            osUmdRecover(uint32_t(id));  // waits for the disc; these tries do not count
            continue;
        }
        if (++tries >= kFileTries) {
            std::printf("osModule: cannot load %s (0x%08X)\n", path ? path : "", unsigned(id));
            // An id of 0 is a failure too and becomes -1, so the result is never 0.
            return id < 0 ? id : -1;
        }
    }
}

int osModuleLoadStart(int* id, const char* name, const void* startOptions, unsigned argSize, const void* argp) {
    char root[256];
    std::string path = std::string(osFileGetRoot(root) ? root : "") + (name ? name : "");
    int m = osModuleLoad(path.c_str());
    if (m <= 0) return -1;
    // Stored before the start, so a caller whose start fails still has the id to unload.
    if (id) *id = m;
    int status = 0;
    return console::ModuleStart(m, argSize, argp, &status, startOptions) < 0 ? -1 : 0;
}

int osModuleStopUnload(int id) {
    int status = 0;
    int r = console::ModuleStop(id, 0, nullptr, &status, nullptr);
    // A module that had already stopped is still unloaded; any other stop error leaves it loaded.
    if (r < 0 && r != console::kModuleErrorAlreadyStopped) return -1;
    return console::ModuleUnload(id) < 0 ? -1 : 0;
}
