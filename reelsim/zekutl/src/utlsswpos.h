// Positions of named objects in ssw movies: read once from movie data, or
// every frame from a movie a screen plays.
#pragma once
#include <cstdint>

struct SswMovie;
struct SswObject;
struct SswScreen;

constexpr int16_t kSswPosMissingX = 480;
constexpr int16_t kSswPosMissingY = 272;

struct SswPosEntry {
    const char* name;  // null when not found
    SswObject* object;
    int16_t x, y;
};
struct SswPosTable {
    uint32_t count;
    SswPosEntry* entries;
    SswMovie* movie;
    void* memory;  // the work of a movie opened here; null while reading a playing one
};
struct SswPosGroup {
    const char* const* names;
    uint32_t count;
    uint32_t slot;
};
struct SswPosGroupOut {
    int16_t (*positions)[2];
    uint32_t count;
};
struct SswPosTracker {
    int16_t x0, y0, x, y;
    uint32_t started;
};
using SswPosCallback = void (*)(int16_t dx, int16_t dy);

SswPosTable* utlSswPosCreate(const void* movie, uint32_t movieSize, const char* const* names, uint32_t count);
SswPosTable* utlSswPosCreateFromScreen(SswScreen* screen, const char* const* names, uint32_t count);
void utlSswPosDelete(SswPosTable* table);
int16_t utlSswPosGetX(const SswPosTable* table, uint32_t n);
int16_t utlSswPosGetY(const SswPosTable* table, uint32_t n);
bool utlSswPosHasObject(const SswPosTable* table, uint32_t n);
bool utlSswPosRefresh(SswPosTable* table, uint32_t n);
void utlSswPosTrack(SswScreen* screen, const char* const* names, uint32_t count, SswPosTracker* tracker,
                    SswPosCallback callback);
void utlSswPosTrackReset(SswPosTracker* tracker);
int16_t (*utlSswPosLoadGroups(SswPosGroupOut* out, const void* movie, uint32_t movieSize, const SswPosGroup* groups,
                              uint32_t groupCount))[2];
void utlSswPosFreeGroups(int16_t (*positions)[2]);
