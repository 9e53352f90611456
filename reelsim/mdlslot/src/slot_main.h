// The simulator's start-up and shut-down around the module manager, and the
// hand-over with the game: the blocks received at the start, returned at the end.
#pragma once
#include <cstdint>

struct ModuleState;

struct AppLinkStateRecord {
    int32_t connected;
    void* blockA;
    uint32_t sizeA;
    void* blockB;
    uint32_t sizeB;
};
extern AppLinkStateRecord AppLinkState;

int AppMain(int argc, char** argv);
void AppReceiveFromGame(int argc, char** argv);
void AppRegisterExitCallback();
int AppExitCallback(int, int, void*);
int AppMainThread(unsigned, void*);
void AppRun(const ModuleState* saved, const struct ModuleEntry* table, int32_t rows, int32_t endFlag, int32_t startId,
            void (*frame)());
int32_t AppInit(const ModuleState* saved);
void AppTerm();
void AppFrameCallback();
void AppReturnToGame();

// The simulator's own copies: the parameter block all its parts read and
// write, and the payload it hands back unchanged.
uint8_t* AppParam();
uint8_t* AppPayload();
bool AppIsConnected();
// The stand-in's disc: without the packed file system's index only the plain
// devices are mounted (osFsInit's flags; 5 on the console).
void AppSetFileSystemFlags(uint32_t flags);
// The module a start without saved module state begins with (1 unless the runner says).
void AppSetStartModule(int32_t id);
