// The simulator's pad script (--pad FILE) on arbitrary text: a script is
// parsed whole or refused naming its line, never past a million samples,
// and a parsed one drives the pad read by read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/Control.h"
#include "console/Ctrl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(reel_pad_script) {
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint32_t> script;
    std::string error;
    if (!console::control::ParsePadScript(text, &script, &error)) {
        if (error.rfind("line ", 0) != 0 && error != "holds no pad reads") __builtin_trap();
        return 0;
    }
    if (script.empty() || script.size() > console::control::kMaxPadReads) __builtin_trap();
    console::control::Reset();
    console::control::SetPadScript(script);
    console::CtrlData pad{};
    for (size_t i = 0; i < script.size() && i < 64; ++i) {
        console::CtrlReadBufferPositive(&pad, 1);
        if (pad.buttons != script[i]) __builtin_trap();
    }
    return 0;
}
