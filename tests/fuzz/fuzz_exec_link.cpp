// The hand-over's outside input on arbitrary bytes: the first byte picks the
// argument block (the strings a started program receives) or a game-data
// image of part 1 or 2 (what comes back in video memory). Arguments connect
// only with sizes the blocks hold; an image either reads back or changes no
// record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/execlink/ExecLinkFormat.h"
#include "host/GameData.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(exec_link) {
    if (size < 1) return 0;
    const uint8_t pick = data[0] % 3;
    const uint8_t* rest = data + 1;
    const uint32_t length = uint32_t(size - 1);
    if (pick == 0) {
        const std::vector<std::string> args = ExecLinkFormat::SplitArgs(reinterpret_cast<const char*>(rest), length);
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        ExecLinkState s;
        ExecLinkParseArgs(&s, int(argv.size()), argv.data());
        if (s.connected && (s.sizeA > ExecLinkFormat::kPayloadSize || s.sizeB > ExecLinkFormat::kParamSize))
            __builtin_trap();
        if (!s.connected && (s.sizeA || s.sizeB)) __builtin_trap();
        return 0;
    }
    // A word of the part's first record stands for all of them.
    GameRecord* first = GameDataInstance.records[pick == 1 ? 0 : 12];
    first->SetU32(0, 0xA5A5A5A5u);
    const bool ok =
        pick == 1 ? GameDataInstance.DeserializePart1(rest, length) : GameDataInstance.DeserializePart2(rest, length);
    if (!ok && first->U32(0) != 0xA5A5A5A5u) __builtin_trap();
    return 0;
}
