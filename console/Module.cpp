/*
 * Keeps a table of loaded modules by id, a log of calls and the scripted failures, all under one
 * mutex. A load asks the script, then the drive, then opens the file, and only after that enters
 * the module, stopped. Start and stop flip its flag, and an unload is refused while the flag is
 * set. The utility's modules are logged only, so they never count as loaded.
 */
#include "console/Module.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "console/Control.h"
#include "console/Io.h"

namespace console {
namespace {

struct Loaded {
    std::string path;
    bool started = false;
};
// A scripted failure: the next `count` calls whose path contains `part` answer `error`.
struct Rule {
    std::string part;
    int count;
    int error;
};

std::mutex g_module_mutex;
std::map<int, Loaded> g_modules;
int g_moduleNextId = 0x100;
std::vector<std::string> g_events;
std::vector<Rule> g_loadRules, g_startRules;

// Called with g_module_mutex held. The first matching rule with count left answers and is used up
// by one: after a rule with count 2, two matching calls fail and the third gets 0, unless a later
// rule matches.
int Scripted(std::vector<Rule>& rules, const std::string& path) {
    for (auto& r : rules)
        if (r.count > 0 && path.find(r.part) != std::string::npos) {
            --r.count;
            return r.error;
        }
    return 0;
}

}  // namespace

int ModuleLoad(const char* path, int, const void*) {
    std::string p = path ? path : "";
    {
        // The lock covers only the log and the script, so other module calls can go on while the
        // drive and the file are asked.
        std::lock_guard<std::mutex> lock(g_module_mutex);
        g_events.push_back("load " + p);
        if (int e = Scripted(g_loadRules, p)) return e;
    }
    // Searching backwards from position 0 matches a prefix only; paths on other devices skip the
    // drive check.
    if (p.rfind("disc0:", 0) == 0) {
        int state = UmdGetDriveState();
        if (state & kUmdNoDisc) return kUmdErrorNoDisc;
        if (!(state & kUmdReady)) return kUmdErrorNotReady;
    }
    // Opening the file only proves that it is there; nothing is read from it.
    int fd = IoOpen(p.c_str(), kIoRead, 0);
    if (fd < 0) return fd;
    IoClose(fd);
    std::lock_guard<std::mutex> lock(g_module_mutex);
    int id = g_moduleNextId++;
    g_modules[id] = Loaded{p, false};
    return id;
}

int ModuleStart(int id, unsigned, const void*, int* status, const void*) {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    auto it = g_modules.find(id);
    if (it == g_modules.end()) return kModuleErrorNoSuchModule;
    g_events.push_back("start " + it->second.path);
    // The attempt is already logged here, so a scripted failure shows in the events too, while the
    // started flag stays as it was.
    if (int e = Scripted(g_startRules, it->second.path)) return e;
    it->second.started = true;
    if (status) *status = 0;
    return id;
}

int ModuleStop(int id, unsigned, const void*, int* status, const void*) {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    auto it = g_modules.find(id);
    if (it == g_modules.end()) return kModuleErrorNoSuchModule;
    g_events.push_back("stop " + it->second.path);
    if (!it->second.started) return kModuleErrorAlreadyStopped;
    it->second.started = false;
    if (status) *status = 0;
    return 0;
}

int ModuleUnload(int id) {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    auto it = g_modules.find(id);
    if (it == g_modules.end()) return kModuleErrorNoSuchModule;
    if (it->second.started) return kModuleErrorNotStopped;
    // Logged only once the unload goes through, unlike start and stop, which log refused attempts
    // on a known id.
    g_events.push_back("unload " + it->second.path);
    g_modules.erase(it);
    return 0;
}

int UtilityLoadAvModule(int module) {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    g_events.push_back("av load " + std::to_string(module));
    return 0;
}

int UtilityUnloadAvModule(int module) {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    g_events.push_back("av unload " + std::to_string(module));
    return 0;
}

namespace control {

void FailModuleLoads(const std::string& pathPart, int count, int error) {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    g_loadRules.push_back({pathPart, count, error});
}

void FailModuleStarts(const std::string& pathPart, int count, int error) {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    g_startRules.push_back({pathPart, count, error});
}

std::vector<std::string> ModuleEvents() {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    return g_events;
}

int LoadedModuleCount() {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    return int(g_modules.size());
}

// The id counter goes on, so an id from before the reset is not found afterwards.
void ResetModules() {
    std::lock_guard<std::mutex> lock(g_module_mutex);
    g_modules.clear();
    g_events.clear();
    g_loadRules.clear();
    g_startRules.clear();
}

}  // namespace control
}  // namespace console
