// The module manager: the current and previous module ids, the module table
// that runs them and the name table that says where the loop ends.
#pragma once
#include <cstdint>

struct ModuleState {
    char magic[4];  // "PMMG"
    int32_t previous;
    int32_t current;
    int32_t reserved;
};

typedef int32_t (*ModuleMain)(int32_t, int32_t);
struct ModuleEntry {
    int32_t id;
    ModuleMain entry;
};
struct ModuleName {
    int32_t id;
    int32_t endFlag;
    const char* name;
};

constexpr int32_t kMdlBack = -2;
constexpr int32_t kMdlStay = -1;
constexpr int32_t kMdlRoot = 0;
constexpr int32_t kMdlSlot = 1;
constexpr int32_t kMdlExit = 43;

// The 38 rows of the simulator's modules.
extern const ModuleEntry g_mdlTable[];
extern const int32_t g_mdlTableRows;

// 0 with no saved state (or one without "PMMG": refused), 1 when restored.
int32_t mdlInitState(const ModuleState* saved);
void mdlSetNext(int32_t id);
void mdlBack();
int32_t mdlExecCurrent(const ModuleEntry* table, int32_t rows);
int32_t mdlRun(const ModuleEntry* table, int32_t rows, int32_t endFlag, void (*frame)());
int32_t mdlGetNameCount();
const ModuleName* mdlGetNameEntry(int32_t id);
const char* mdlGetName(int32_t id);
int32_t mdlGetCurrent();
int32_t mdlGetPrevious();
