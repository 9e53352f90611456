// A deliberate signed overflow on the input "overflow": with every sanitizer
// report fatal, the run must stop here (scripts/fuzz checks that it does).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(ubsan_check) {
    if (size != 8 || std::memcmp(data, "overflow", 8) != 0) return 0;
    volatile int big = 0x7FFFFFFF;
    volatile int sum = big + int(size);
    (void)sum;
    return 0;
}
