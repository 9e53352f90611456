// The engine's seeded generator and its trace log.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_engine.h"

void mahjong_srand(int32_t seed);
int32_t mahjong_get_seed();
int32_t _rand_x(int32_t* state);
int32_t mahjong_rand();
int32_t mahjong_rand_range(int32_t n);
void mahjong_shuffle(int32_t* array, int n);
// mahjong_shuffle from a given state word, the generator left as it is
// (nothing logged or counted): the state after the shuffle is returned.
int32_t mahjong_shuffle_from(int32_t state, int32_t* array, int n);
// The state word one draw after `state`.
int32_t mahjong_rand_ahead(int32_t state);

// Silent unless a callback is installed; nothing in the game installs one.
void mahjong_set_log_callback(MahjongLogFunc func);
void mahjong_log_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line for the log: nothing is formatted (nor are the arguments worked
// out) while no callback is installed, which spares the variadic call its
// register saves on every engine step.
#define mahjong_log(...) (g_mahjong.log_callback ? mahjong_log_format(__VA_ARGS__) : void())
void mahjong_log_putc(int c);
// Formats at pos (never past end) and returns the position after the text.
char* mahjong_sprintf_append(char* pos, const char* end, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool mahjong_log_enabled();

// Log-only dumps.
void mahjongDumpTable();
void mahjongPrintKaten();
