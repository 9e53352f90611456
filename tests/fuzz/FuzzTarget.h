// Every fuzz target is one function of a single fuzz program, which runs the
// target its name picks: fuzz_<target> is a link to the program. One link of
// the instrumented libraries serves all targets.
//
//     HS_FUZZ_TARGET(pack) { ...the input at `data`, `size` bytes...; return 0; }
//
// The function is FuzzTarget_<target>, so that a report's stack names it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace FuzzTargets {
using Entry = int (*)(const uint8_t* data, size_t size);
// `flags`: libFuzzer flags, blank-separated, the target runs with unless its
// command line sets them itself.
bool Add(const char* name, Entry entry, const char* flags);
// A promise of the code under test that does not hold: the run stops as a
// crash, which libFuzzer reports with the input.
inline void Require(bool holds) {
    if (!holds) std::abort();
}
}  // namespace FuzzTargets

#define HS_FUZZ_TARGET_WITH_FLAGS(name, flags)                                              \
    static int FuzzTarget_##name(const uint8_t* data, size_t size);                          \
    [[maybe_unused]] static const bool g_fuzzTargetAdded_##name =                            \
        FuzzTargets::Add(#name, &FuzzTarget_##name, flags);                                  \
    static int FuzzTarget_##name(const uint8_t* data, size_t size)

#define HS_FUZZ_TARGET(name) HS_FUZZ_TARGET_WITH_FLAGS(name, "")
