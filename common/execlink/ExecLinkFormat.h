// The hand-over formats of the game and the slot simulator, compiled into
// both programs: the argument block the program loader carries, the 356-byte
// parameter block (block B) and the 66,568-byte payload (block A) that wait
// in video memory while the other program runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ExecLinkFormat {

// Both programs must agree on it: it marks a start by the other program.
constexpr uint32_t kHandOverNumber = 0x51A7C0DEu;
constexpr char kConnect[] = "CONNECT";

// Where the blocks wait, as offsets from the base of video memory.
constexpr uint32_t kBlockAOffset = 0x88000;
constexpr uint32_t kBlockBOffset = 0xA8000;
constexpr uint32_t kPayloadSize = 66568;
constexpr uint32_t kParamSize = 356;

// The payload: two length-prefixed parts of the game's serialised state.
constexpr uint32_t kPart1LengthAt = 0;
constexpr uint32_t kPart1At = 4;
constexpr uint32_t kPart1Size = 10240;
constexpr uint32_t kPart2LengthAt = 10244;
constexpr uint32_t kPart2At = 10248;
constexpr uint32_t kPart2Size = 56320;

// The parameter block's fields (little-endian words).
namespace Param {
constexpr uint32_t kSize = 0x000;
constexpr uint32_t kType = 0x004;
constexpr uint32_t kSDKVersion = 0x008;
constexpr uint32_t kBootBinFilePath = 0x010;
constexpr uint32_t kBootBinFilePathSize = 256;
constexpr uint32_t kBootSceneId = 0x110;
constexpr uint32_t kBootParam1 = 0x114;
constexpr uint32_t kBootParam2 = 0x118;
constexpr uint32_t kBootParam3 = 0x11C;
constexpr uint32_t kParlor = 0x120;
constexpr uint32_t kSetting = 0x124;
constexpr uint32_t kNumber = 0x128;
constexpr uint32_t kFlags = 0x12C;
constexpr uint32_t kMoney1 = 0x130;
constexpr uint32_t kMoney2 = 0x134;
constexpr uint32_t kMedal1 = 0x138;
constexpr uint32_t kMedal2 = 0x13C;
constexpr uint32_t kGameCount1 = 0x140;
constexpr uint32_t kGameCount2 = 0x144;
constexpr uint32_t kBBCount1 = 0x148;
constexpr uint32_t kBBCount2 = 0x14C;
constexpr uint32_t kRBCount1 = 0x150;
constexpr uint32_t kRBCount2 = 0x154;
constexpr uint32_t kVTCount1 = 0x158;
constexpr uint32_t kVTCount2 = 0x15C;
constexpr uint32_t kBonusInterval = 0x160;
constexpr uint32_t kReturnSDKVersion = 0x06060010;
}  // namespace Param

// The argument block: at most 255 bytes (the loader refuses more).
constexpr uint32_t kArgsCapacity = 255;

}  // namespace ExecLinkFormat

// The hand-over state of one program.
struct ExecLinkState {
    uint8_t connected;
    uint32_t sizeA;
    uint32_t sizeB;
};

void ExecLinkInit(ExecLinkState* state);
void ExecLinkClear(ExecLinkState* state);
// Connected only for the game's form: argc 4, "CONNECT", the hand-over number
// (decimal or 0x-hexadecimal) and two sizes. Sizes larger than the blocks
// the receiver keeps, or not numbers at all, make it a direct boot: the sizes
// drive the copies out of video memory.
void ExecLinkParseArgs(ExecLinkState* state, int argc, const char* const* argv);
int ExecLinkIsConnected(const ExecLinkState* state);
uint32_t ExecLinkGetSizeA(const ExecLinkState* state);
uint32_t ExecLinkGetSizeB(const ExecLinkState* state);
// The argument block for the recorded sizes: four NUL-terminated strings in
// `out` (kArgsCapacity bytes); returns the argument length (the text's
// length before the separators became NULs).
uint32_t ExecLinkBuildArgs(const ExecLinkState* state, char* out);

namespace ExecLinkFormat {
// The strings of an argument block of `length` bytes, as the loader hands
// them to the program (a missing final NUL ends the last string).
std::vector<std::string> SplitArgs(const char* block, uint32_t length);
// Whether the block's boot path ends (NUL) within its 256 bytes.
bool BootPathTerminated(const uint8_t* param);
}  // namespace ExecLinkFormat
