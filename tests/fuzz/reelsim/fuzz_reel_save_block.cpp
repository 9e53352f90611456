// Save blocks as read back from the memory card: checked within the bytes
// read; a block that passes still passes after its check is rewritten.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zekos/src/ossavedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    std::vector<uint8_t> block(data, data + size);
    uint8_t* payload = osSaveVerify(block.data(), uint32_t(block.size()));
    if (payload && payload != block.data() + 24) std::abort();
    if (block.size() >= 24) {
        osSaveSetCheck(block.data(), uint32_t(block.size()));
        if (!osSaveVerify(block.data(), uint32_t(block.size()))) std::abort();
    }
    return 0;
}
