/*
 * Runs the program's modules one after another, each module's return value choosing the next.
 * mdlRun executes the current id through the module table, then applies the result to the shared
 * current and previous ids: kMdlBack swaps them, kMdlStay leaves them, and another value becomes
 * the new current id. The name table then decides whether the loop goes on, by comparing the new
 * module's endFlag with the caller's. The state sets itself up at root on first use, so a saved
 * state has to be passed to mdlInitState before the loop starts.
 */
#include "mdlslot/src/mdlmanager.h"

#include <cstdio>
#include <cstring>

#include "mdlslot/src/mdlslot.h"
#include "mdlslot/src/mdlsystem.h"
#include "mdlslot/src/mdlwarning.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlpdmodule.h"
#include "zekos/src/osmpgmain.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossnd.h"

namespace {
ModuleState g_state;
ModuleState* g_current = nullptr;

// Access goes through here so that the ids are valid even if mdlInitState was never called.
ModuleState* State() {
    if (!g_current) mdlInitState(nullptr);
    return g_current;
}

// mdlGetNameEntry indexes this table directly, so each row must sit at the position of its id. The
// count 44 is repeated there and in mdlGetNameCount.
const ModuleName kNames[44] = {
    {0, 0, "root"},
    {1, 0, "slot simulator"},
    {2, 0, "maker logo"},
    {3, 0, "utl personal data"},
    {4, 0, "utl hall data"},
    {5, 0, "warning"},
    {6, 0, "del simulation"},
    {7, 0, "del utility"},
    {8, 0, "del mini game"},
    {9, 0, "swf test"},
    {10, 0, "information test"},
    {11, 0, "font test"},
    {12, 0, "bpfont"},
    {13, 0, "on screen keyboard"},
    {14, 0, "save date utl"},
    {15, 0, "2D"},
    {16, 0, "sound"},
    {17, 0, "ssw value"},
    {18, 0, "ssw pos"},
    {19, 0, "time"},
    {20, 0, "boot"},
    {21, 0, "debug menu module"},
    {22, 0, "debug menu debug"},
    {23, 0, "module list(full)"},
    {24, 0, "MemoryStickCheck"},
    {25, 0, "Title"},
    {26, 0, "TitleDemo"},
    {27, 0, "MainMenu"},
    {28, 0, "CaseConfig"},
    {29, 0, "OpMovie"},
    {30, 0, "LCDViewer"},
    {31, 0, "mini game"},
    {32, 0, "GameTuto1"},
    {33, 0, "GameTuto2"},
    {34, 0, "DiaryTuto"},
    {35, 0, "AnlyzTuto"},
    {36, 0, "TestTuto"},
    {37, 0, "Product Tuto"},
    {38, 0, "history"},
    {39, 0, "Read Time"},
    {40, 0, "datalink sample"},
    {41, 0, "user"},
    {42, 0, "LCDTest"},
    {43, -1, "exit"},
};

}  // namespace

// Searched by id, so gaps are allowed: 10, 27, 28, 30, 31 and 43 have names but no row here, and
// running one of them leads back to root.
const ModuleEntry g_mdlTable[] = {
    {0, mdlRootMain},         {1, mdlSlotMain},         {2, mdlMakerLogoMain},     {3, mdlUtlPdMain},
    {4, mdlUtlHallMain},      {5, mdlWarningMain},      {6, mdlDelSimulationMain}, {7, mdlDelUtilityMain},
    {8, mdlDelMiniGameMain},  {9, mdlDummyMain},        {11, mdlDummyMain},        {12, mdlDummyMain},
    {13, mdlDummyMain},       {14, mdlDummyMain},       {15, mdlDummyMain},        {16, mdlDummyMain},
    {17, mdlDummyMain},       {18, mdlDummyMain},       {19, mdlDummyMain},        {20, mdlBootMain},
    {21, mdlDebugMenuMain},   {22, mdlDummyMain},       {23, mdlModuleListMain},   {24, mdlDummyMain},
    {25, mdlTitleMain},       {26, mdlTitleDemoMain},   {29, mdlOpMovieMain},      {32, mdlTutoSlot00Main},
    {33, mdlTutoSlot01Main},  {34, mdlTutoDiaryMain},   {35, mdlTutoAnalyzerMain}, {36, mdlTutoMiniGameMain},
    {37, mdlTutoMachineMain}, {38, mdlTutoHistoryMain}, {39, mdlDummyMain},        {40, mdlDummyMain},
    {41, mdlDummyMain},       {42, mdlDummyMain},
};
const int32_t g_mdlTableRows = int32_t(sizeof g_mdlTable / sizeof g_mdlTable[0]);
static_assert(sizeof g_mdlTable / sizeof g_mdlTable[0] == 38, "the module table has 38 rows");

int32_t mdlInitState(const ModuleState* saved) {
    g_current = &g_state;
    // A saved state is taken only with its magic: copied unchecked, a damaged
    // one would run whatever ids its words held.
    if (saved && std::memcmp(saved->magic, "PMMG", 4) == 0) {
        std::memcpy(&g_state, saved, sizeof g_state);
        return 1;
    }
    if (saved) std::printf("mdl: saved module state refused (no PMMG)\n");
    std::memset(&g_state, 0, sizeof g_state);
    // The four letters fill the field with no terminator, so compare it by length, not as a
    // string.
    std::memcpy(g_state.magic, "PMMG", 4);
    return 0;
}

void mdlSetNext(int32_t id) {
    ModuleState* s = State();
    s->previous = s->current;
    s->current = id;
}

// Only one step is remembered, so going back twice returns to the start: from previous 0, current
// 1 the first call gives 1 and 0, the second 0 and 1 again.
void mdlBack() {
    ModuleState* s = State();
    const int32_t previous = s->previous;
    s->previous = s->current;
    s->current = previous;
}

int32_t mdlExecCurrent(const ModuleEntry* table, int32_t rows) {
    const int32_t id = State()->current;
    for (int32_t i = 0; i < rows; ++i)
        if (table[i].id == id) {
            const char* name = mdlGetName(id);
            std::printf("mdl: module %d (%s)\n", int(id), name ? name : "?");
            // A module may call mdlSetNext itself and return kMdlStay; mdlRun then keeps that
            // choice.
            return table[i].entry(0, 0);
        }
    // An id with a name but no module, or no name at all: back to root.
    std::printf("mdl: no module %d, back to root\n", int(id));
    // The state is not touched here; mdlRun stores the root id. With current 27 that leaves
    // current 0 and previous 27, so a kMdlBack from root tries 27 once more and lands on root
    // again.
    return kMdlRoot;
}

int32_t mdlRun(const ModuleEntry* table, int32_t rows, int32_t endFlag, void (*frame)()) {
    for (;;) {
        // Repeated before every module, so volumes or disabled sound left by the last one do not
        // carry over.
        osSndSetSeVolume(0x8000);
        osSndSetBgmVolume(0x8000);
        osSndEnableSe();
        osSndEnableStream();
        const int32_t r = mdlExecCurrent(table, rows);
        if (r == kMdlBack)
            mdlBack();
        else if (r != kMdlStay)
            mdlSetNext(r);
        if (frame) frame();
        // The program was told to end (the system's exit; the runner's script
        // used up): no further module starts.
        if (osParaEnded()) break;
        // This looks at the module chosen for the next pass, not the one that just ran. With
        // endFlag 0, a result of 43 finds -1 in its row and ends the loop with 43 still current
        // and never executed.
        const ModuleName* name = mdlGetNameEntry(State()->current);
        if (!name) {
            // No name row either (44 and up, or below -2): root, as for an id without a module.
            std::printf("mdl: no module %d, back to root\n", int(State()->current));
            mdlSetNext(kMdlRoot);
            name = mdlGetNameEntry(kMdlRoot);
        }
        if (name->endFlag != endFlag) break;
    }
    return 0;
}

int32_t mdlGetNameCount() { return 44; }

// The range check also turns kMdlBack and kMdlStay into null, so callers must test the result.
const ModuleName* mdlGetNameEntry(int32_t id) { return id >= 0 && id < 44 ? &kNames[id] : nullptr; }

const char* mdlGetName(int32_t id) {
    const ModuleName* row = mdlGetNameEntry(id);
    return row ? row->name : nullptr;
}

int32_t mdlGetCurrent() { return State()->current; }
int32_t mdlGetPrevious() { return State()->previous; }
