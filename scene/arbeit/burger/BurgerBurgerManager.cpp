/*
 * Runs one customer's order at a time over five lanes of reusable ingredients. NewOrder draws the
 * wanted kinds and their counts, and StartServing sets the travel times and opens the phase in
 * which Update spawns waves and Catch takes ingredients out. The catch that brings the remaining
 * count to zero moves the phase to kOrderDone. ClearOrder then sends off what is still moving, and
 * Update goes back to kIdle and adjusts the level once every item is free. Init has to come first,
 * because these steps read their tuning through resource.
 */
#include "scene/arbeit/burger/BurgerBurgerManager.h"

#include <algorithm>
#include <cstdlib>

#include "host/Random.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum Cue { kCueGrade3 = 168, kCueGrade2 = 169, kCueGrade1 = 170, kCueCaught = 171, kCueWrong = 172 };
enum KindStatus { kUnset = 0, kWanted = 1, kNotWanted = 2 };

// [start, end] of a catch window `from` seconds ahead, for an ingredient of
// travel time `duration` that has run `elapsed` seconds.
struct Span {
    float start, end;
};
// The window is a fraction of the travel time turned into seconds from now. With a window start of
// 0.8, a margin of 0.1, a duration of 4 and 1 second elapsed, start is 0.7 * 4 - 1 = 1.8. The
// margin widens only the early side, and a start already behind comes out negative.
Span CatchSpan(float duration, float elapsed, float margin) {
    return Span{(BurgerItemModelBurger::kWindowStart - margin) * duration - elapsed,
                BurgerItemModelBurger::kWindowEnd * duration - elapsed};
}
}  // namespace

BurgerBurgerManager::BurgerBurgerManager()
    : phase(kIdle),
      spawnTimer(0.0f),
      ordersLeft(1),
      lastWantedLane(-1),
      spawnInterval(1.0f),
      flawless(true),
      levelUpShown(false),
      levelDownShown(false),
      frozen(false),
      resource(nullptr) {
    for (KindSlot& k : kinds) k = KindSlot{0, kUnset};
}

BurgerBurgerManager::~BurgerBurgerManager() {}

void BurgerBurgerManager::Init(BurgerResource* res) {
    resource = res;
    for (int lane = 0; lane < kLanes; ++lane)
        for (BurgerItemModelBurger& item : items[lane]) {
            item.Init(res);
            item.SetLane(lane);
        }
    // Without a resource there are no orders to serve, which replaces the constructor's 1.
    ordersLeft = res ? res->params.GetOrderCount() : 0;
}

void BurgerBurgerManager::Release() {
    for (auto& lane : items)
        for (BurgerItemModelBurger& item : lane) item.Release();
}

void BurgerBurgerManager::Draw() {
    for (auto& lane : items)
        for (BurgerItemModelBurger& item : lane) item.Draw();
}

// Steps of a thousandth with both ends reachable: for 1 to 3, a remainder of 250 gives 1.5.
float BurgerBurgerManager::RandomFloat(float a, float b) {
    return a + (b - a) * float(GetRandom()->Raw() % 1001u) / 1000.0f;
}

uint8_t BurgerBurgerManager::RandomRange(uint8_t a, uint8_t b) {
    // The data keeps b >= a; a reversed pair gives a.
    if (b < a) return a;
    // Both ends are included: for 2 to 4 a raw value of 7 gives 2 + 7 % 3 = 3. The sum is done in
    // int, so a full range of 0 to 255 does not wrap.
    return uint8_t(a + GetRandom()->Raw() % uint32_t(b - a + 1));
}

// Fills order with a random permutation by drawing again whenever a kind is already taken. The
// redraw ends because at least one kind is still free on each pass.
void BurgerBurgerManager::ShuffleKinds(int order[kKinds]) {
    bool taken[kKinds] = {false};
    for (int n = 0; n < kKinds; ++n) {
        int k;
        do k = int(GetRandom()->Raw() % kKinds);
        while (taken[k]);
        taken[k] = true;
        order[n] = k;
    }
}

void BurgerBurgerManager::NewOrder() {
    const BurgerParameterFile& p = resource->params;
    const uint8_t level = resource->level;
    spawnInterval = RandomFloat(p.GetSpawnMin(level), p.GetSpawnMax(level));
    for (KindSlot& k : kinds) k = KindSlot{0, kUnset};
    int order[kKinds];
    ShuffleKinds(order);
    int n = p.GetKindCount(level);
    // One count is drawn for the whole order, so the wanted kinds all start with the same number,
    // held to 1..9.
    const int c = std::min(std::max(int(RandomRange(p.GetCountMin(level), p.GetCountMax(level))), 1), 9);
    // The first n kinds of the shuffled order are wanted and the rest become decoys. With n = 2, a
    // count of 3 and an order starting 4, 1, kinds 4 and 1 get 3 each and the other four are
    // kNotWanted.
    for (int k : order) {
        if (n > 0) {
            kinds[k] = KindSlot{uint8_t(c), kWanted};
            --n;
        } else {
            kinds[k].status = kNotWanted;
        }
    }
}

// The timer starts at zero, so the first wave comes one full spawnInterval later. Travel times are
// set here by lane and level, before Spawn compares them; the level only moves after the order has
// been cleared, so they hold for the whole order.
void BurgerBurgerManager::StartServing() {
    phase = kServing;
    spawnTimer = 0.0f;
    lastWantedLane = -1;
    for (int lane = 0; lane < kLanes; ++lane)
        for (BurgerItemModelBurger& item : items[lane])
            item.duration = resource->params.GetLaneTime(resource->level, lane);
}

void BurgerBurgerManager::ClearOrder() {
    phase = kClearing;
    // Only moving ingredients are ended here. Those already finishing run out by themselves, and
    // Update waits for them too.
    for (auto& lane : items)
        for (BurgerItemModelBurger& item : lane)
            if (item.phase == BurgerItemModelBurger::kMoving) item.Finish(2);
}

void BurgerBurgerManager::Update(float dt) {
    // Freezing stops the time, not the logic: the timer and the items get a step of 0.
    if (frozen) dt = 0.0f;
    if (phase == kServing) {
        // Looks at the items before they advance at the end of this call, so it sees the flags as
        // they stood on entry.
        if (CountMissed() > 0) flawless = false;
        spawnTimer += dt;
        if (spawnTimer >= spawnInterval) {
            // The time beyond the interval is dropped, so one call starts at most one wave, and
            // the next interval is drawn afresh.
            spawnTimer = 0.0f;
            spawnInterval = RandomFloat(resource->params.GetSpawnMin(resource->level),
                                        resource->params.GetSpawnMax(resource->level));
            Spawn();
        }
    } else if (phase == kClearing) {
        bool busy = false;
        for (auto& lane : items)
            for (BurgerItemModelBurger& item : lane) busy = busy || item.phase != BurgerItemModelBurger::kFree;
        // The level moves only when all items are free. The phase turns idle in the same call, so
        // a caller that waits for kIdle finds the new level and banner flags ready.
        if (!busy) {
            phase = kIdle;
            ChangeLevel();
        }
    }
    for (auto& lane : items)
        for (BurgerItemModelBurger& item : lane) item.Update(dt);
}

// A flawless order moves the level up and any other moves it down, within the limits of the chosen
// difficulty. A banner flag is set only when the level really changed, so a table that maps a
// level to itself shows nothing. At most one of the two flags is true afterwards.
void BurgerBurgerManager::ChangeLevel() {
    const BurgerParameterFile& p = resource->params;
    const uint8_t level = resource->level;
    if (flawless) {
        levelDownShown = false;
        if (level == p.GetMaxLevel(resource->difficulty)) {
            levelUpShown = false;
        } else {
            const uint8_t next = p.GetLevelUp(level);
            levelUpShown = next != level;
            resource->level = next;
        }
    } else {
        levelUpShown = false;
        if (level == p.GetMinLevel(resource->difficulty)) {
            levelDownShown = false;
        } else {
            const uint8_t next = p.GetLevelDown(level);
            levelDownShown = next != level;
            resource->level = next;
        }
    }
    // The next order starts with a clean record; until this point the flag still describes the
    // order just finished.
    flawless = true;
}

// Tells whether a wanted ingredient started now would be catchable at the same time as one already
// under way. Decoys are ignored, and windows that merely touch count as overlapping.
bool BurgerBurgerManager::WantedTimesCollide(const BurgerItemModelBurger& fresh, float margin) const {
    const Span a = CatchSpan(fresh.duration, 0.0f, margin);
    for (const auto& lane : items)
        for (const BurgerItemModelBurger& item : lane) {
            if (&item == &fresh || item.phase != BurgerItemModelBurger::kMoving || !IsWanted(item.kind)) continue;
            // The remaining time turned into elapsed time, so both spans are measured in seconds
            // from now.
            const Span b = CatchSpan(item.duration, item.duration - item.remaining, margin);
            if (a.start <= b.end && b.start <= a.end) return true;
        }
    return false;
}

// Starts one wave. The lanes are visited in random order, each at most once, and a lane takes a
// wanted ingredient if the rules allow it, otherwise a decoy. What finds no place is dropped, not
// carried to the next wave.
void BurgerBurgerManager::Spawn() {
    const BurgerParameterFile& p = resource->params;
    const uint8_t level = resource->level;
    const float margin = p.GetLeadMargin(level);
    const int gapMin = p.GetLaneGapMin(level), gapMax = p.GetLaneGapMax(level);
    int decoys = RandomRange(p.GetDecoyMin(level), p.GetDecoyMax(level));
    int wanted = RandomRange(p.GetWantedMin(level), p.GetWantedMax(level));
    bool used[kLanes] = {false};
    for (int attempt = 0; attempt < kLanes; ++attempt) {
        if (wanted == 0 && decoys == 0) break;
        int lane;
        do lane = int(GetRandom()->Raw() % kLanes);
        while (used[lane]);
        used[lane] = true;
        BurgerItemModelBurger* item = nullptr;
        for (BurgerItemModelBurger& candidate : items[lane])
            if (candidate.phase == BurgerItemModelBurger::kFree) {
                item = &candidate;
                break;
            }
        if (!item) continue;
        if (wanted > 0) {
            const int gap = std::abs(lane - lastWantedLane);
            // The distance from the last wanted lane must lie in the level's range. After lane 1,
            // a range of 1 to 2 allows lanes 0, 2 and 3. With -1, at the start of serving, any
            // lane fits.
            const bool gapFits = lastWantedLane < 0 || (gap >= gapMin && gap <= gapMax);
            if (gapFits && !WantedTimesCollide(*item, margin)) {
                lastWantedLane = lane;
                item->Start(PickWantedKind());
                --wanted;
                continue;
            }
        }
        if (decoys > 0) {
            item->Start(PickDecoyKind());
            --decoys;
        }
    }
}

// Counts fall on a catch, not on a spawn, so a kind keeps coming until enough of it has been
// caught. The 0 is the fallback when no kind qualifies.
int BurgerBurgerManager::PickWantedKind() {
    int order[kKinds];
    ShuffleKinds(order);
    for (int k : order)
        if (kinds[k].status == kWanted && kinds[k].count > 0) return k;
    return 0;
}

int BurgerBurgerManager::PickDecoyKind() {
    int order[kKinds];
    ShuffleKinds(order);
    for (int k : order)
        if (kinds[k].status == kNotWanted) return k;
    return 0;
}

void BurgerBurgerManager::PlayCue(int cue) { resource->audio.PlaySe(cue, -1, 0.0f); }

int BurgerBurgerManager::Catch(int lane) {
    if (lane < 0 || lane >= kLanes) return 0;
    BurgerItemModelBurger* caught = nullptr;
    int grade = 0;
    // The first item in array order with a grade above 0 is taken; one press never catches two.
    // Nothing in reach returns 0 and costs nothing.
    for (BurgerItemModelBurger& item : items[lane])
        if ((grade = item.GetGrade()) > 0) {
            caught = &item;
            break;
        }
    if (!caught) return 0;
    if (!IsWanted(caught->kind)) {
        caught->Finish(3);
        PlayCue(kCueWrong);
        flawless = false;
        return -1;
    }
    caught->Finish(1);
    PlayCue(grade == 1 ? kCueGrade1 : grade == 2 ? kCueGrade2 : kCueGrade3);
    PlayCue(kCueCaught);
    KindSlot& slot = kinds[caught->kind];
    // The test for a count above 0 keeps the unsigned count from wrapping. When it reaches 0 the
    // kind stays kWanted, so its other moving ingredients are ended here and cannot go on to count
    // as catches or misses.
    if (slot.count > 0 && --slot.count == 0) {
        for (auto& row : items)
            for (BurgerItemModelBurger& item : row)
                if (item.phase == BurgerItemModelBurger::kMoving && item.kind == caught->kind) item.Finish(2);
    }
    // This was the last ingredient: spawning stops, since Update only spawns in kServing, and the
    // caller can read the new phase straight after the call.
    if (GetRemainingCount() <= 0) {
        phase = kOrderDone;
        ordersLeft = std::max(ordersLeft - 1, 0);
    }
    return grade;
}

bool BurgerBurgerManager::IsWanted(int kind) const {
    return kind >= 0 && kind < kKinds && kinds[kind].status == kWanted;
}

int BurgerBurgerManager::GetKindCount(int kind) const { return IsWanted(kind) ? kinds[kind].count : 0; }

int BurgerBurgerManager::GetRemainingCount() const {
    int sum = 0;
    for (int k = 0; k < kKinds; ++k) sum += GetKindCount(k);
    return sum;
}

// Gives 0 outside kServing, so ingredients sent off while an order is being cleared cost the
// player nothing.
int BurgerBurgerManager::CountMissed() const {
    if (phase != kServing) return 0;
    int n = 0;
    for (const auto& lane : items)
        for (const BurgerItemModelBurger& item : lane) n += item.missed ? 1 : 0;
    return n;
}

bool BurgerBurgerManager::HasMissInLane(int lane) const {
    if (phase != kServing || lane < 0 || lane >= kLanes) return false;
    for (const BurgerItemModelBurger& item : items[lane])
        if (item.missed) return true;
    return false;
}

bool BurgerBurgerManager::GetOrderLine(int line, int* kind, int* count) const {
    int n = 0;
    for (int k = 0; k < kKinds; ++k) {
        if (kinds[k].status != kWanted) continue;
        if (n++ != line) continue;
        if (kind) *kind = k;
        if (count) *count = kinds[k].count;
        return true;
    }
    return false;
}
