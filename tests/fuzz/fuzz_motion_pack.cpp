// A motion library loading arbitrary bytes as a motion pack: a damaged pack
// is refused, and every motion a pack lists is found with a positive length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "host/Motion.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(motion_pack) {
    Console::Clear();
    const std::vector<uint8_t> bytes(data, data + size);
    MotionLibrary library;
    library.LoadPack(bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()), 0, -1);
    PackReader pack;
    if (bytes.size() >= PackFormat::kHeaderSize && pack.Attach(bytes.data(), uint32_t(bytes.size()))) {
        for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
            MotionRef motion;
            if (!MotionLibrary::Find(&library, &motion, pack.EntryKeyAt(i)) || !motion) __builtin_trap();
            if (motion->GetFrameCount() <= 0) __builtin_trap();
        }
    }
    library.Clear();
    return 0;
}
