#include "mdlslot/src/slot_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Kernel.h"
#include "console/Utility.h"
#include "mdlslot/src/execlink.h"
#include "mdlslot/src/mdlmanager.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"

AppLinkStateRecord AppLinkState;

namespace {
uint32_t g_fsFlags = 5;
int32_t g_startId = kMdlSlot;
// Set when the return boot of the game was refused: the program then fails.
bool g_returnRefused = false;
uint8_t g_payload[ExecLinkFormat::kPayloadSize];
uint8_t g_param[ExecLinkFormat::kParamSize];

struct FieldName {
    uint32_t offset;
    const char* name;
};
const FieldName kFields[] = {
    {ExecLinkFormat::Param::kSize, "Size"},
    {ExecLinkFormat::Param::kType, "Type"},
    {ExecLinkFormat::Param::kSDKVersion, "SDKVersion"},
    {ExecLinkFormat::Param::kBootSceneId, "BootSceneId"},
    {ExecLinkFormat::Param::kBootParam1, "BootParam1"},
    {ExecLinkFormat::Param::kBootParam2, "BootParam2"},
    {ExecLinkFormat::Param::kBootParam3, "BootParam3"},
    {ExecLinkFormat::Param::kParlor, "Parlor"},
    {ExecLinkFormat::Param::kSetting, "Setting"},
    {ExecLinkFormat::Param::kNumber, "Number"},
    {ExecLinkFormat::Param::kFlags, "Flags"},
    {ExecLinkFormat::Param::kMoney1, "Money1"},
    {ExecLinkFormat::Param::kMoney2, "Money2"},
    {ExecLinkFormat::Param::kMedal1, "Medal1"},
    {ExecLinkFormat::Param::kMedal2, "Medal2"},
    {ExecLinkFormat::Param::kGameCount1, "GameCount1"},
    {ExecLinkFormat::Param::kGameCount2, "GameCount2"},
    {ExecLinkFormat::Param::kBBCount1, "BBCount1"},
    {ExecLinkFormat::Param::kBBCount2, "BBCount2"},
    {ExecLinkFormat::Param::kRBCount1, "RBCount1"},
    {ExecLinkFormat::Param::kRBCount2, "RBCount2"},
    {ExecLinkFormat::Param::kVTCount1, "VTCount1"},
    {ExecLinkFormat::Param::kVTCount2, "VTCount2"},
    {ExecLinkFormat::Param::kBonusInterval, "BonusInterval"},
};

void PrintParam() {
    for (const FieldName& f : kFields) {
        std::printf("%s: %u\n", f.name, unsigned(ReadU32LE(g_param + f.offset)));
        if (f.offset == ExecLinkFormat::Param::kSDKVersion) {
            char path[ExecLinkFormat::Param::kBootBinFilePathSize + 1] = {};
            std::memcpy(path, g_param + ExecLinkFormat::Param::kBootBinFilePath, sizeof path - 1);
            std::printf("BootBinFilePath: %s\n", path);
        }
    }
}

// The runner's --verbose without --quiet-scenes.
bool DumpHandOver() { return std::getenv("HS_VERBOSE") && !std::getenv("HS_QUIET_SCENES"); }
}  // namespace

void AppSetFileSystemFlags(uint32_t flags) { g_fsFlags = flags; }
void AppSetStartModule(int32_t id) { g_startId = id; }
uint8_t* AppParam() { return g_param; }
uint8_t* AppPayload() { return g_payload; }
bool AppIsConnected() { return AppLinkState.connected != 0; }

void AppReceiveFromGame(int argc, char** argv) {
    g_returnRefused = false;
    ExecLinkState* state = ExecLinkInstance();
    ExecLinkParseArgs(state, argc, argv);
    // The dump of the hand-over is for a runner that shows the scenes'
    // console lines (--verbose without --quiet-scenes).
    const bool quiet = !DumpHandOver();
    if (!quiet) std::printf("-------- FROM --------\n");
    ExecLinkBeforeExec(state);
    if (!quiet) std::printf("----------------------\n");
    AppLinkState.connected = ExecLinkIsConnected(state) != 0;
    AppLinkState.blockA = ExecLinkGetBlockA(state);
    AppLinkState.sizeA = ExecLinkGetSizeA(state);
    AppLinkState.blockB = ExecLinkGetBlockB(state);
    AppLinkState.sizeB = ExecLinkGetSizeB(state);
    if (AppLinkState.connected) {
        // The sizes are at most the blocks' (a larger one was a direct boot).
        std::memcpy(g_payload, AppLinkState.blockA, AppLinkState.sizeA);
        std::memcpy(g_param, AppLinkState.blockB, AppLinkState.sizeB);
        ExecLinkClear(state);
        if (!quiet) PrintParam();
        return;
    }
    using namespace ExecLinkFormat::Param;
    const uint32_t defaults[][2] = {{kParlor, 1},         {kSetting, 4},       {kNumber, 101},  {kFlags, 0},
                                    {kMoney1, 1000},      {kMoney2, 1000},     {kMedal1, 3},    {kMedal2, 3},
                                    {kGameCount1, 3000},  {kGameCount2, 3000}, {kBBCount1, 10}, {kBBCount2, 5},
                                    {kRBCount1, 10},      {kRBCount2, 5},      {kVTCount1, 5},  {kVTCount2, 5},
                                    {kBonusInterval, 500}};
    for (const auto& d : defaults) WriteU32LE(g_param + d[0], d[1]);
    std::printf("Direct Boot\n");
}

// Quitting through the system's menu ends the program at once: the visit is
// not written back and no module ends.
int AppExitCallback(int, int, void*) {
    console::ExitGame();
    return 0;
}

void AppRegisterExitCallback() {
    const int id = console::CallbackCreate("exit callback", AppExitCallback, nullptr);
    if (id >= 0) console::RegisterExitCallback(id);
}

int AppMain(int argc, char** argv) {
    AppReceiveFromGame(argc, argv);
    console::ImposeSetLanguageMode(0, 0);
    AppRegisterExitCallback();
    osUmdInit(true);
    osUmdRegisterCallback();
    const int id = console::ThreadCreate("main app", AppMainThread, 0x21, 0x20000, console::kThreadVectorUnit);
    if (id < 0 || console::ThreadStart(id, 0, nullptr) < 0) return 1;
    // The console's start thread waits for vertical blanks for good, running
    // the callbacks; the stand-in's program ends with "main app".
    int status = 0;
    console::ThreadWaitEnd(id, &status);
    console::ThreadDelete(id);
    return status == 1 ? 0 : 1;
}

int AppMainThread(unsigned, void*) {
    AppRun(nullptr, g_mdlTable, g_mdlTableRows, 0, g_startId, AppFrameCallback);
    return g_returnRefused ? 2 : 1;
}

void AppRun(const ModuleState* saved, const ModuleEntry* table, int32_t rows, int32_t endFlag, int32_t startId,
            void (*frame)()) {
    osMallocWarmUp();
    const int32_t r = AppInit(saved);
    frame();
    osPadGetHold();
    frame();
    if (r != 1) mdlSetNext(startId);
    mdlRun(table, rows, endFlag, frame);
    AppTerm();
    if (AppLinkState.connected) AppReturnToGame();
}

void AppFrameCallback() {
    osSyncWaitFrame();
    osPadUpdate();
}

int32_t AppInit(const ModuleState* saved) {
    // The heaps first (the bring-up list makes them after the file system):
    // the mount table and the packed devices come from them, and before them
    // every allocation fails, so no packed file could be read.
    osMemInitHeaps();
    osFsInit(g_fsFlags);
    const int32_t r = mdlInitState(saved);
    osPadInit(1, nullptr);
    osPadSetRepeat(0, 0xF0, 15, 3);
    osPadSetRepeat(1, 0x300, 15, 3);
    osPadSetRepeat(2, 0xF000, 15, 3);
    osPadSetRepeat(3, 0xF3F0, 15, 3);
    osFileInit(nullptr);
    osSyncInit(nullptr);
    osGraphSetup();
    osSndInit();
    osParaInit(nullptr);
    os2dInit(0, nullptr);
    osUtilityInit(nullptr);
    osKeyboardInit(nullptr);
    osDialogInit(nullptr);
    osSaveSetGameName("QTVR40817");
    osSavedataInit();
    osVramInit(512, 272, 16);
    osSndLoadBankSys(0);
    osSndLoadBankSys(1);
    osSndLoadBank(2);
    osSndChInit();
    gimSetAllocator(osMemAllocPicture, osMemFreePicture);
    gimSetDmaAllocator(osMemAllocPictureDma, osMemFreePicture);
    return r;
}

void AppTerm() {
    osSndChTerm();
    osSndReleaseBank(1);
    osSndReleaseBank(0);
    osSndReleaseBank(2);
    osSavedataTerm();
    osDialogTerm();
    osKeyboardTerm();
    osUtilityTerm();
    os2dTerm();
    // The stand-in's sound threads are real threads: they end before the
    // program does (or execs).
    osSndTerm();
}

void AppReturnToGame() {
    if (!AppLinkState.connected) {
        std::printf("finish.\n");
        return;
    }
    ExecLinkState* state = ExecLinkInstance();
    using namespace ExecLinkFormat::Param;
    WriteU32LE(g_param + kSize, ExecLinkFormat::kParamSize);
    WriteU32LE(g_param + kType, 0);
    WriteU32LE(g_param + kSDKVersion, kReturnSDKVersion);
    ExecLinkPutBlockA(state, g_payload, AppLinkState.sizeA);
    ExecLinkPutBlockB(state, g_param, ExecLinkFormat::kParamSize);
    const bool quiet = !DumpHandOver();
    if (!quiet) std::printf("-------- TO --------\n");
    ExecLinkBeforeExec(state);
    if (!quiet) std::printf("----------------------\n");
    // A path that does not end within its field is no path.
    if (ExecLinkFormat::BootPathTerminated(g_param)) {
        const int r = ExecLinkBoot(state, reinterpret_cast<const char*>(g_param + kBootBinFilePath));
        std::printf("reelsim: the boot of the game was refused (%d)\n", r);
    } else {
        std::printf("reelsim: the boot path does not end within its 256 bytes\n");
    }
    std::printf("finish.\n");
    // The console would wait here for good; the program ends, and says that
    // the visit's results did not reach the game.
    g_returnRefused = true;
    std::fflush(stdout);
    std::fprintf(stderr, "reelsim: the game could not be started again; the visit's results were not handed back\n");
}
