/*
 * Gathers small stateless helpers with two separate count-up objects that live for the whole
 * program. The layout calls look a part up by id and do nothing when the layout or the part is
 * missing. Each count-up is reached through its own group of functions, which share only the
 * routine that loads the values.
 */
#include "scene/common/minigame/UtilMisc.h"

#include <boost/shared_ptr.hpp>
#include <cmath>

#include "host/FrameClock.h"
#include "host/CountUp.h"
#include "host/NameHash.h"

namespace {

CountUp s_countUp1;
CountUp s_countUp2;

CSENode* Node(const CseRef& layout, int part) { return layout ? layout->GetNodeById(part) : nullptr; }

// Loads the values without touching `counting`; Start() is a separate call.
void Set(CountUp* c, int shown, int target) {
    c->shown = shown;
    c->target = target;
    c->flag2 = 1;  // active
}

}  // namespace

void Util_CsePlay(const CseRef& layout, int part, const char* anim) {
    CSENode* node = Node(layout, part);
    if (!node) return;
    node->SetVisible(0);
    layout->PlayAnimationById(part, HashName(anim));
}

void Util_CsePlayAt(const CseRef& layout, int part, int x, int y, const char* anim) {
    Util_CsePlay(layout, part, anim);
    if (CSENode* node = Node(layout, part)) node->SetPosition(float(x), float(y));
}

bool Util_CseIsDone(const CseRef& layout, int part) {
    CSENode* node = Node(layout, part);
    // A missing layout or part reads as not done, so a caller waiting on one keeps waiting.
    return node && node->IsAnimationFinished();
}

void Util_CseUpdate(const CseRef& layout) {
    if (layout) layout->Update(FrameClockPtr->frameSeconds);
}

void Util_CseDraw(const CseRef& layout) {
    if (layout) layout->Draw();
}

void Util_CountUpSet(int shown, int target) { Set(&s_countUp1, shown, target); }
void Util_CountUpStart() { s_countUp1.Start(); }
void Util_CountUpUpdate() { s_countUp1.Update(); }
int Util_CountUpValue() { return s_countUp1.shown; }
int Util_CountUpIsDone() { return s_countUp1.counting ? 0 : 1; }
void Util_CountUp2Set(int shown, int target) { Set(&s_countUp2, shown, target); }
void Util_CountUp2Start() { s_countUp2.Start(); }
void Util_CountUp2Update() { s_countUp2.Update(); }
int Util_CountUp2Value() { return s_countUp2.shown; }
int Util_CountUp2IsDone() { return s_countUp2.counting ? 0 : 1; }

int Util_UpdateMin(int* best, int value) {
    // A tie does not count as a new best.
    if (value >= *best) return 0;
    *best = value;
    return 1;
}

int Util_Percent(int total, int part) { return total == 0 ? 0 : part * 100 / total; }

void Util_SetBit(uint32_t* bits, int n) {
    if (n >= 0 && n < 32) *bits |= 1u << n;
}
void Util_ClearBit(uint32_t* bits, int n) {
    if (n >= 0 && n < 32) *bits &= ~(1u << n);
}
// & binds tighter than &&, so the shift is reached only when n is 0 to 31; shifting 32 bits by
// more is undefined.
bool Util_TestBit(uint32_t bits, int n) { return n >= 0 && n < 32 && (bits >> n) & 1u; }

// Runs backwards from b to a, with the scaled difference truncated towards zero: a = 10, b = 20,
// total = 4, t = 1 gives 10 + 30 / 4 = 17.
int Util_Lerp(int a, int b, int total, int t) { return a + ((b - a) * (total - t)) / total; }

int Util_EaseSine(int amplitude, int t, int duration) {
    // Rises quickly and flattens towards the end: amplitude 100 is already at 70 halfway through.
    return int(amplitude * std::sin(t * (M_PI / 2.0) / duration));
}

int Util_IncCapped(int value, int cap) { return value >= cap ? cap : value + 1; }
int Util_AddCapped(int value, int amount, int cap) {
    // Widened so that the sum cannot overflow before it is compared with cap. Only the upper end
    // is held.
    const long long v = static_cast<long long>(value) + amount;
    return v > cap ? cap : int(v);
}

int64_t Util_GetTime(int64_t* t) { return GetCalendarTime(t); }

void Util_TaskStartHook() {}
void Util_TaskEndHook() {}
void Util_RequestHook(int, int) {}
// Reports done at once, so a caller polling it goes straight on.
int Util_IsRequestDone() { return 1; }
void Util_ReleaseHook(int) {}
