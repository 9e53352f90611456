#include "host/ExecLink.h"

#include <cstdio>
#include <cstring>

#include "common/execlink/ProgramLoader.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/PlayerMoney.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/ExecLinkControl.h"
#include "hostcore/control/GraphicsControl.h"

namespace {
ExecLinkState g_execLinkState;
bool g_made = false;
ExecLinkControl::BeforeExecHook g_beforeExec = nullptr;
bool g_execAllowed = false;
int g_lastRefusal = 0;

void ResetExecLink() {
    g_made = false;
    ExecLinkClear(&g_execLinkState);
    g_lastRefusal = 0;
}
StandIn::Module g_execLinkModule("ExecLink", &ResetExecLink);

// A block at `offset` of video memory, when video memory holds it.
uint8_t* Block(uint32_t offset, uint32_t size) {
    if (GraphicsControl::MemorySize() < offset + size) return nullptr;
    return reinterpret_cast<uint8_t*>(Graphics::GetVramAddress()) + offset;
}
}  // namespace

namespace ExecLinkRecord {
uint8_t* BootBlock(GameRecord* record) { return record->Bytes(kBootBlock, ExecLinkFormat::kParamSize); }
int GetSlotSetting(GameRecord* record) {
    return HOST_RETURN(int(record->S32(kBootBlock + ExecLinkFormat::Param::kSetting)));
}
void SetSlotSetting(GameRecord* record, int setting) {
    HOST_CALL(setting);
    record->SetS32(kBootBlock + ExecLinkFormat::Param::kSetting, setting);
}
int GetInfoPicture(GameRecord* record) { return HOST_RETURN(record->S32(kInfoPicture)); }
void AfterInfoPicture(GameRecord* record) {
    HOST_CALL();
    const int n = record->S32(kInfoPicture);
    record->SetS32(kInfoPicture, n >= 0 && n < 2 ? n + 1 : 0);
}
void Prepare(GameRecord* record) {
    HOST_CALL();
    using namespace ExecLinkFormat::Param;
    uint8_t* path = record->Bytes(kBootBlock + kBootBinFilePath, kBootBinFilePathSize);
    std::memset(path, 0, kBootBinFilePathSize);
    std::memcpy(path, kGameBootProgram, sizeof kGameBootProgram);
    record->SetS32(kBootBlock + kMoney1, GetMoney(PlayerDataPtr));
}
}  // namespace ExecLinkRecord

ExecLinkState* ExecLinkInstance() {
    if (!g_made) {
        ExecLinkInit(&g_execLinkState);
        g_made = true;
    }
    return &g_execLinkState;
}

void* ExecLinkGetBlockA(ExecLinkState*) { return Block(ExecLinkFormat::kBlockAOffset, ExecLinkFormat::kPayloadSize); }
void* ExecLinkGetBlockB(ExecLinkState*) { return Block(ExecLinkFormat::kBlockBOffset, ExecLinkFormat::kParamSize); }

// The blocks are as large as the formats; a larger copy would run past them.
void ExecLinkPutBlockA(ExecLinkState* state, const void* src, uint32_t size) {
    HOST_CALL(size);
    if (size > ExecLinkFormat::kPayloadSize) size = ExecLinkFormat::kPayloadSize;
    if (void* block = ExecLinkGetBlockA(state)) std::memcpy(block, src, size);
    state->sizeA = size;
}
void ExecLinkPutBlockB(ExecLinkState* state, const void* src, uint32_t size) {
    HOST_CALL(size);
    if (size > ExecLinkFormat::kParamSize) size = ExecLinkFormat::kParamSize;
    if (void* block = ExecLinkGetBlockB(state)) std::memcpy(block, src, size);
    state->sizeB = size;
}

void ExecLinkBeforeExec(ExecLinkState*) { HOST_CALL(); }

int ExecLinkBoot(ExecLinkState* state, const char* path) {
    HOST_CALL(path ? path : "");
    char args[ExecLinkFormat::kArgsCapacity];
    const uint32_t length = ExecLinkBuildArgs(state, args);
    // The table as the disc is read (a --disc-file mapping included).
    const std::string table = DiskControl::Resolve(ProgramLoader::kTableName);
    int r = 0;
    ProgramLoader::FindProgram(DiskControl::Root(), path, &r, table);
    if (r == 0 && !g_execAllowed) {
        // Tests run overlays inside their own process: the loader only checks.
        r = ProgramLoader::kErrorExec;
    } else if (r == 0) {
        if (g_beforeExec) g_beforeExec();
        r = ProgramLoader::LoadExec(DiskControl::Root(), path, args, length,
                                    reinterpret_cast<const void*>(Graphics::GetVramAddress()),
                                    GraphicsControl::MemorySize(), table);
    }
    g_lastRefusal = r;
    std::fprintf(stderr, "hostcore: the loader refused %s (%d: %s)\n", path ? path : "(none)", r,
                 ProgramLoader::Describe(r));
    // The game goes on without the visit, but a disc whose loader table or
    // program is missing or damaged is a damaged disc: the run fails.
    if (ProgramLoader::IsDiscFault(r))
        HostError("ExecLink: the slot simulator cannot start: %s", ProgramLoader::Describe(r));
    return r;
}

namespace ExecLinkControl {
void AllowExec(BeforeExecHook beforeExec) {
    g_execAllowed = true;
    g_beforeExec = beforeExec;
}
int LastRefusal() { return g_lastRefusal; }

void TakeReturnedBlock(const uint8_t* blockB) {
    using namespace ExecLinkFormat::Param;
    uint8_t* block = ExecLinkRecord::BootBlock(ExecLinkPtr);
    std::memcpy(block, blockB, ExecLinkFormat::kParamSize);
    // Both figures are the simulator's words: their difference is bounded to
    // the purse's range first (never wrapped); AddMoney keeps the purse in it.
    const int64_t spent = int64_t(ReadS32LE(block + kMoney1)) - int64_t(ReadS32LE(block + kMoney2));
    const int64_t bounded = spent > PlayerMoney::kMax    ? PlayerMoney::kMax
                            : spent < -PlayerMoney::kMax ? -PlayerMoney::kMax
                                                         : spent;
    if (bounded != 0) AddMoney(PlayerDataPtr, int(-bounded));
}
}  // namespace ExecLinkControl
