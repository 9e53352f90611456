// The shooting gallery's state tracker (four levels, changes taken over at
// the next sync), its play timer and the integer helpers both mini-games of
// the venue share.
#pragma once
#include <cstdint>

struct Mhscene {
    int32_t cur[4];  // levels 1..4
    int32_t req[4];
};

void Mhscene_SetScene1(Mhscene* s, int v);
void Mhscene_SetScene2(Mhscene* s, int v);
void Mhscene_SetScene3(Mhscene* s, int v);
void Mhscene_SyncScene1(Mhscene* s);
void Mhscene_SyncScene2(Mhscene* s);
void Mhscene_SyncScene3(Mhscene* s);
void Mhscene_SyncScene4(Mhscene* s);

struct GsPlayTimer {
    int32_t frames;   // 0..59
    int32_t seconds;  // 0..59
    int32_t minutes;  // 0..59
    int32_t running;
};

void gs_PlayTimer_Init(GsPlayTimer* t);
void gs_PlayTimer_Start(GsPlayTimer* t);
// 60 frames a second; stops for good at 59:59.
void gs_PlayTimer_Update(GsPlayTimer* t);

int Util_UpdateMax(int* best, int value);
int gs_Util_CountDigits(int n);
// Digits of |n|, least significant first; returns their count (at most 10).
int gs_Util_SplitDigits(int* out, int n);
int gs_Util_SwapElements(int* array, int count, int i, int j);
void Util_Shuffle(int* array, int count);
int gs_Util_EaseCos(int amplitude, int t, int duration);
void Util_SeedRandom(uint32_t seed);
// 0..n (a negative n counts as 0).
int gs_Util_RandomUpTo(int n);
