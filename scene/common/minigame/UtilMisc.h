// The rest of the mini-game kit: wrappers over the host's CSE layouts, the
// two counting numbers of the parlour menus (1 money, 2 points), small
// integer maths, the calendar clock and the empty hooks the games call at
// fixed points.
#pragma once
#include <cstdint>

#include "host/Layout.h"

// Layout parts by node id.
void Util_CsePlay(const CseRef& layout, int part, const char* anim);
void Util_CsePlayAt(const CseRef& layout, int part, int x, int y, const char* anim);
bool Util_CseIsDone(const CseRef& layout, int part);
void Util_CseUpdate(const CseRef& layout);
void Util_CseDraw(const CseRef& layout);

// Count-ups: set (shown, target), start, update once a frame, read.
void Util_CountUpSet(int shown, int target);
void Util_CountUpStart();
void Util_CountUpUpdate();
int Util_CountUpValue();
int Util_CountUpIsDone();
void Util_CountUp2Set(int shown, int target);
void Util_CountUp2Start();
void Util_CountUp2Update();
int Util_CountUp2Value();
int Util_CountUp2IsDone();

// Small maths.
int Util_UpdateMin(int* best, int value);
int Util_Percent(int total, int part);
void Util_SetBit(uint32_t* bits, int n);
void Util_ClearBit(uint32_t* bits, int n);
bool Util_TestBit(uint32_t bits, int n);
// value + 1 while below cap, else cap; value + amount held at cap.
int Util_IncCapped(int value, int cap);
int Util_AddCapped(int value, int amount, int cap);
// b at t = 0, a at t = total (total > 0).
int Util_Lerp(int a, int b, int total, int t);
// amplitude * sin(t * pi / 2 / duration), truncated (duration > 0).
int Util_EaseSine(int amplitude, int t, int duration);
// The calendar time in seconds (also into *t when t is not null).
int64_t Util_GetTime(int64_t* t);

// Hooks with nothing to do.
void Util_TaskStartHook();
void Util_TaskEndHook();
void Util_RequestHook(int, int);
int Util_IsRequestDone();
void Util_ReleaseHook(int n);
