// A deliberate signed overflow on the input "overflow": with every sanitizer
// report fatal, the run must stop here (scripts/fuzz checks that it does).
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size != 8 || std::memcmp(data, "overflow", 8) != 0) return 0;
    volatile int big = 0x7FFFFFFF;
    volatile int sum = big + int(size);
    (void)sum;
    return 0;
}
