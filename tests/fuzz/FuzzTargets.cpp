// The fuzz program's side of libFuzzer: the target named by the program's
// name (fuzz_<target>), its default flags, and every input handed to it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace {
struct Target {
    const char* name;
    FuzzTargets::Entry entry;
    const char* flags;
};

// Filled by the targets' static initialisers, before libFuzzer starts.
std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

FuzzTargets::Entry g_entry = nullptr;

const Target* Find(const std::string& program) {
    const std::string base = program.substr(program.rfind('/') + 1);
    if (base.rfind("fuzz_", 0) != 0) return nullptr;
    for (const Target& t : Targets())
        if (base.compare(5, std::string::npos, t.name) == 0) return &t;
    return nullptr;
}
}  // namespace

bool FuzzTargets::Add(const char* name, Entry entry, const char* flags) {
    for (const Target& t : Targets())
        if (std::strcmp(t.name, name) == 0) {
            std::fprintf(stderr, "fuzz target %s is defined twice\n", name);
            std::abort();
        }
    Targets().push_back({name, entry, flags});
    return true;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const Target* target = Find(*argc > 0 ? (*argv)[0] : "");
    if (!target) {
        std::vector<std::string> names;
        for (const Target& t : Targets()) names.push_back(t.name);
        std::sort(names.begin(), names.end());
        std::fprintf(stderr, "%s: run it as fuzz_<target> (a link to it); the targets:\n",
                     *argc > 0 ? (*argv)[0] : "fuzzers");
        for (const std::string& n : names) std::fprintf(stderr, "  %s\n", n.c_str());
        std::exit(2);
    }
    g_entry = target->entry;

    // The target's own flags go before the corpus folders, after the program
    // name, unless the command line sets the same flag.
    static std::vector<std::string> own;
    static std::vector<char*> args;
    for (const char* p = target->flags; *p;) {
        const char* end = p + std::strcspn(p, " ");
        if (end > p) {
            const std::string flag(p, end);
            const size_t eq = flag.find('=');
            const std::string key = eq == std::string::npos ? flag : flag.substr(0, eq + 1);
            bool set = false;
            for (int i = 1; i < *argc; ++i) set = set || std::string((*argv)[i]).rfind(key, 0) == 0;
            if (!set) own.push_back(flag);
        }
        p = *end ? end + 1 : end;
    }
    if (own.empty()) return 0;
    args.assign(*argv, *argv + *argc);
    for (size_t i = 0; i < own.size(); ++i) args.insert(args.begin() + 1 + i, &own[i][0]);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return g_entry(data, size); }
