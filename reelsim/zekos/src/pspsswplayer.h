// The ssw vector-movie player: movies load from their bytes into one memory
// block, step their timelines against the 60 Hz display, run their actions,
// draw through the 2D layer and exchange values with the program.
#pragma once
#include <cstdint>
#include <string>

#include "zekos/src/os2d.h"

struct SswMovie;
struct SswObject;

// How the program reads and writes a movie variable. Types: 0 none, 1 integer,
// 2 float, 3 string.
struct SswTypedValue {
    const char* name;
    int32_t type;
    union {
        int32_t i;
        float f;
        const char* s;
    } value;
};
using SswVariableCallback = void (*)(SswMovie* movie, SswTypedValue* value);

// Program integer <-> movie variable. Modes: 0 program to movie, 1 movie to
// program, 2 and 3 the same once, 4 like 0 once and then like 1; -1 spent.
struct SswValueBinding {
    SswValueBinding* next;
    const char* name;
    int32_t* value;
    int32_t mode;
};

struct SswPlayer {
    SswMovie* movie;
    uint32_t movieSize;
    uint8_t* buffers[2];
    uint32_t fill[2];
    uint32_t bufferSize;
    uint32_t textureCount;
    Os2dTexture* textures;
    Os2dGroup* group;
    uint32_t depth;
    uint32_t memoryKind;  // 1 video memory, else heap 0
    uint32_t current;     // draw buffer in use
    uint32_t extraFlags;
    SswValueBinding* bindings;
};

// Key word bits (the movie's key codes 8, 13, 37..40 and 48..57).
enum : uint32_t {
    kSswKeyEnter = 0x1,
    kSswKeyBackspace = 0x2,
    kSswKeyUp = 0x10,
    kSswKeyDown = 0x20,
    kSswKeyLeft = 0x40,
    kSswKeyRight = 0x80,
    kSswKeyDigit0 = 0x10000,
};

// Movie: every operation that reads the movie's bytes is bounded by dataSize.
int32_t sswMovieSize(const void* data, uint32_t dataSize);
SswMovie* sswMovieLoad(const void* data, uint32_t dataSize, void* memory, uint32_t size);
void sswMovieRelease(SswMovie* movie);
// What keeps the bytes of an ssw movie from playing whole ("" when nothing):
// its header, a trial load of its definitions, and its texture blocks.
std::string sswMovieProblem(const void* data, uint32_t size);
// Why the last load or step on this thread failed ("" when none said).
const char* sswLastProblem();
void sswNoteProblem(const char* what);
int sswMovieUpdate(SswMovie* movie);
int sswRender(SswMovie* movie);
SswObject* sswGetRoot(SswMovie* movie);
SswObject* sswFindChild(SswMovie* movie, SswObject* parent, const char* name);
// Walking the display tree: first child, next sibling, instance name (null for none).
SswObject* sswGetFirstChild(SswMovie* movie, SswObject* object);
SswObject* sswGetNextSibling(SswMovie* movie, SswObject* object);
const char* sswGetName(SswMovie* movie, SswObject* object);
SswObject* sswFindObject(SswMovie* movie, SswObject* start, const char* path);
// Counts every insertion, removal and renaming of an object: a lookup kept
// while it is unchanged still holds.
uint32_t sswGetTreeChanges(const SswMovie* movie);
int sswGotoFrame(SswMovie* movie, SswObject* object, int frame);
int sswGotoLabel(SswMovie* movie, SswObject* object, const char* label);
void sswObjectPlay(SswMovie* movie, SswObject* object);
void sswObjectStop(SswMovie* movie, SswObject* object);
int sswGetCurrentFrame(SswMovie* movie, SswObject* object, int* out);
void sswMovieSetVisible(SswMovie* movie, SswObject* object, int visible);
int sswIsVisible(SswMovie* movie, SswObject* object, int* out);
// Setters and visibility take the object's own movie: its next update and
// render learn of the change through it.
void sswSetX(SswMovie* m, SswObject* o, float v);
void sswSetY(SswMovie* m, SswObject* o, float v);
void sswSetXScale(SswMovie* m, SswObject* o, float v);
void sswSetYScale(SswMovie* m, SswObject* o, float v);
void sswSetAlpha(SswMovie* m, SswObject* o, float v);
void sswSetRotation(SswMovie* m, SswObject* o, float v);
void sswGetX(SswMovie* m, SswObject* o, float* v);
void sswGetY(SswMovie* m, SswObject* o, float* v);
void sswGetXScale(SswMovie* m, SswObject* o, float* v);
void sswGetYScale(SswMovie* m, SswObject* o, float* v);
void sswGetAlpha(SswMovie* m, SswObject* o, float* v);
void sswGetRotation(SswMovie* m, SswObject* o, float* v);
bool sswIsKeyDown(SswMovie* movie, int code);
void sswMovieSetKey(SswMovie* movie, uint32_t bits);
void sswSetFrameRate(SswMovie* movie, int rate);
int sswQueueCommand(SswMovie* movie, const char* command, const char* argument);
void sswSetVariableCallback(SswMovie* movie, SswVariableCallback callback);
// The commands of the last update: count, and entry n's command and argument.
int sswGetCommandCount(const SswMovie* movie);
bool sswGetCommand(const SswMovie* movie, int n, const char** command, const char** argument);
// The owner's word (the screen controller keeps its screen there).
void sswSetOwner(SswMovie* movie, void* owner);
void* sswGetOwner(const SswMovie* movie);
// Read-only facts about a loaded movie.
int sswMovieFrameRate(const SswMovie* movie);
int sswObjectFlags(const SswObject* object);
const char* sswObjectName(const SswMovie* movie, const SswObject* object);

// Top-level variables.
int sswSetVariable(SswMovie* movie, const SswTypedValue* value);
int sswGetVariable(SswMovie* movie, SswTypedValue* value);
int sswGetVariableAt(SswMovie* movie, int n, SswTypedValue* value);
int sswSetVariableInt(SswMovie* movie, const char* name, int32_t value);
int sswSetVariableFloat(SswMovie* movie, const char* name, float value);
int sswSetVariableString(SswMovie* movie, const char* name, const char* value);

// Player. sswLoadFile reads a movie file whole and checks it (sswMovieProblem):
// a file missing, cut short or damaged is the file's fault (osFileFault), null.
void* sswLoadFile(const char* path, int* size);
int sswPlayerCreate(SswPlayer* player, const void* data, uint32_t dataSize, uint32_t memoryKind, Os2dGroup* group);
int sswPlayerRelease(SswPlayer* player);
void sswPlayerUpdate(SswPlayer* player, int n, int buffer);
void sswPlayerStep(SswPlayer* player);
void sswPlayerSetKey(SswPlayer* player, uint32_t bits);
void sswPlayerClearSlot(SswPlayer* player, int buffer);
int sswPlayerDraw(SswPlayer* player, int buffer);
int sswPlayerLoadTextures(SswPlayer* player);
// Fills a texture record from a GIM picture's first image (false when it has none).
bool sswTextureFromGim(Os2dTexture* texture, const void* data, uint32_t size);

// The interpreter's shared state goes back to the start (tests and start-up).
void sswResetShared();
// Records one action block may run before it fails (0: the default, 100,000).
// A fuzzer lowers it: a looping movie then costs little per input.
void sswSetBlockBudget(uint32_t records);
