/*
 * Tracks four nested levels by request and sync, counts play time in frames, and supplies integer
 * and random helpers. A Set call stores a request and zeroes those of the deeper levels; the Sync
 * call for a level later logs a difference and copies it into cur.
 */
#include "scene/common/gallery/Mhscene.h"

#include <cmath>

#include "host/Console.h"
#include "host/Random.h"

namespace {
void SyncLevel(Mhscene* s, int level) {
    if (s->cur[level] == s->req[level]) return;
    // Console lines are UTF-8, as the parlour writes its texts; only the texts
    // the games draw are Shift-JIS.
    HostPrintf("Mhscene : scene%d change %d → %d\n", level + 1, s->cur[level], s->req[level]);
    s->cur[level] = s->req[level];
}
}  // namespace

void Mhscene_SetScene1(Mhscene* s, int v) {
    s->req[0] = v;
    s->req[1] = s->req[2] = s->req[3] = 0;
}
void Mhscene_SetScene2(Mhscene* s, int v) {
    s->req[1] = v;
    s->req[2] = s->req[3] = 0;
}
void Mhscene_SetScene3(Mhscene* s, int v) {
    s->req[2] = v;
    s->req[3] = 0;
}
void Mhscene_SyncScene1(Mhscene* s) { SyncLevel(s, 0); }
void Mhscene_SyncScene2(Mhscene* s) { SyncLevel(s, 1); }
void Mhscene_SyncScene3(Mhscene* s) { SyncLevel(s, 2); }
void Mhscene_SyncScene4(Mhscene* s) { SyncLevel(s, 3); }

void gs_PlayTimer_Init(GsPlayTimer* t) { *t = GsPlayTimer{0, 0, 0, 0}; }
void gs_PlayTimer_Start(GsPlayTimer* t) { t->running = 1; }

void gs_PlayTimer_Update(GsPlayTimer* t) {
    if (!t->running) return;
    if (++t->frames < 60) return;
    t->frames = 0;
    if (++t->seconds < 60) return;
    t->seconds = 0;
    if (++t->minutes < 60) return;
    // Reached one second after 59:59 first shows; the carry has zeroed the seconds, so both fields
    // are put back.
    t->minutes = 59;
    t->seconds = 59;
    t->running = 0;
}

int Util_UpdateMax(int* best, int value) {
    if (value <= *best) return 0;
    *best = value;
    return 1;
}

int gs_Util_CountDigits(int n) {
    // Negating as unsigned also covers INT_MIN, where -n would overflow.
    unsigned u = n < 0 ? 0u - unsigned(n) : unsigned(n);
    int count = 1;
    while (u >= 10) {
        u /= 10;
        ++count;
    }
    return count;
}

int gs_Util_SplitDigits(int* out, int n) {
    unsigned u = n < 0 ? 0u - unsigned(n) : unsigned(n);
    int count = 0;
    // The body runs before the test, so 0 still yields one digit; 305 is stored as 5, 0, 3.
    do {
        out[count++] = int(u % 10);
        u /= 10;
    } while (u != 0);
    return count;
}

int gs_Util_SwapElements(int* array, int count, int i, int j) {
    if (i < 0 || i >= count) return 1;
    if (j < 0 || j >= count) return 2;
    const int t = array[i];
    array[i] = array[j];
    array[j] = t;
    return 0;
}

void Util_Shuffle(int* array, int count) {
    for (int i = 0; i < count; ++i) gs_Util_SwapElements(array, count, i, CRandom_Next() % (i + 1));
}

int gs_Util_EaseCos(int amplitude, int t, int duration) {
    // Eases in from 0 to the amplitude: 100 over 60 gives 100 - 70 = 30 at t = 30. duration must
    // not be 0.
    return amplitude - int(amplitude * std::cos(t * (M_PI / 2.0) / duration));
}

void Util_SeedRandom(uint32_t seed) { CRandom_Seed(seed); }

int gs_Util_RandomUpTo(int n) {
    if (n < 0) n = 0;
    // The sum is unsigned so that n = INT_MAX does not overflow.
    return int(unsigned(CRandom_Next()) % (unsigned(n) + 1u));
}
