/*
 * Runs the stray-cat hunt one frame at a time: Update checks district, play mode and hunt state,
 * then hands over to the current step of search, approach, crouch or timing game. Neighbouring
 * spots with the same cat id form a run, and a run of two or more is one cat that moves between
 * them, its current place kept in CatRecord. Setup must come first, since it supplies the spot
 * table that the searches walk run by run. The game is created by the script listener OnScriptEnd,
 * not by Update. A find goes through CatFound, which stores it, moves the reward flags and
 * rebuilds the markers.
 */
#include "scene/city/world/ActionNyanko.h"

#include <cmath>
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/CatLounge.h"
#include "host/ClubState.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/MapPointList.h"
#include "host/MessageWindow.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CitizenChatManager.h"
#include "scene/city/ui/CCityMap.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/ui/NyankoGame.h"
#include "scene/city/world/CityActions.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr uint32_t kWhite = 0xFFFFFFFFu, kMultiSpot = 0xFFF08080u;

// Bounds a pack entry by its own size: eight header bytes, then the records. The stored count is
// cut to what fits and to the limit, so indexing below it stays inside the entry. For example, 100
// bytes of 8-byte records hold at most (100 - 8) / 8 = 11. The result is null with a count of 0
// both for a missing entry and for an empty table.
const uint8_t* Table(const void* entry, uint32_t size, uint32_t recordSize, uint32_t limit, uint32_t* count,
                     const char* what) {
    *count = 0;
    // The size test also keeps the unsigned subtraction below from wrapping.
    if (!entry || size < 8) return nullptr;
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    uint32_t n = ReadU32LE(p);
    const uint32_t fits = (size - 8) / recordSize;
    const uint32_t most = fits < limit ? fits : limit;
    if (n > most) {
        HostError("city: %s table holds %u records, %u used", what, n, most);
        n = most;
    }
    *count = n;
    return n ? p + 8 : nullptr;
}
}  // namespace

ActionNyanko::~ActionNyanko() {
    if (game) {
        game->Unload();
        SceneDelete(game);
    }
}

// The accessors do not check the index: callers keep it in 0..spotCount - 1. Fields are read as
// signed values, so negative coordinates work.
int ActionNyanko::SpotX(int i) const { return ReadS16LE(spots + i * kSpotSize); }
int ActionNyanko::SpotZ(int i) const { return ReadS16LE(spots + i * kSpotSize + 2); }
int ActionNyanko::SpotChapter(int i) const { return int8_t(spots[i * kSpotSize + 4]); }
int ActionNyanko::SpotGroup(int i) const { return int8_t(spots[i * kSpotSize + 5]); }
int ActionNyanko::SpotCat(int i) const { return int8_t(spots[i * kSpotSize + 6]); }

int ActionNyanko::RunStart(int i) const {
    while (i > 0 && SpotCat(i - 1) == SpotCat(i)) --i;
    return i;
}

// Any spot of a run gives the full length, because the count begins at the run's start. It is at
// least 1, which is what lets the loops stepping by RunLength finish. With cats 1, 2, 2, 2, 3,
// spot 3 gives 3.
int ActionNyanko::RunLength(int i) const {
    const int start = RunStart(i);
    int n = 1;
    while (start + n < spotCount && SpotCat(start + n) == SpotCat(start)) ++n;
    return n;
}

// With cats 1, 2, 2, 2, 3, spot 3 is in run 2: the walk visits starts 0 and 1, then stops at 4.
int ActionNyanko::RunNumber(int i) const {
    if (i < 0 || i >= spotCount) return 0;
    int run = 0;
    for (int s = 0; s <= i; s += RunLength(s)) ++run;
    return run;
}

// With the same five spots, spots 1 to 3 give 1 and the two single spots give 0. This number is
// the key for the choices stored in CatRecord.
int ActionNyanko::MultiRunNumber(int i) const {
    if (i < 0 || i >= spotCount || RunLength(i) < 2) return 0;
    const int target = RunStart(i);
    int run = 0;
    for (int s = 0; s <= target; s += RunLength(s))
        if (RunLength(s) >= 2) ++run;
    return run;
}

int ActionNyanko::CandidateOf(int start) const {
    const int n = RunLength(start);
    if (n < 2) return start;
    const int choice = CatRecord::GetSpotChoice(CatLoungePtr, MultiRunNumber(start));
    // A stored choice outside the run falls back to its first spot, so the result is a spot of
    // this run.
    return start + (choice >= 0 && choice < n ? choice : 0);
}

void ActionNyanko::Setup(const void* spotEntry, uint32_t spotsSize, const void* rewardEntry, uint32_t rewardsSize) {
    uint32_t n = 0;
    // Spot counts live in 8 bits, and at most 10 multi-spot runs have a
    // choice in the cat record: the table is cut at the first spot past either.
    spots = Table(spotEntry, spotsSize, kSpotSize, 255, &n, "stray-cat spot");
    // The limit of 255 passed above makes this narrowing lossless.
    spotCount = uint8_t(n);
    int multi = 0;
    for (int s = 0; s < spotCount; s += RunLength(s)) {
        if (RunLength(s) < 2) continue;
        if (++multi > kMaxRuns) {
            HostError("city: stray-cat spots hold more than %d runs, %d spots used", kMaxRuns, s);
            spotCount = uint8_t(s);
            break;
        }
    }
    rewards = Table(rewardEntry, rewardsSize, kRewardSize, 0xFFFFu, &n, "stray-cat reward");
    rewardCount = int(n);
    // Taken after the cut, so groups found only in dropped spots do not count. IsLevelComplete and
    // the level flags depend on this value.
    highestGroup = 0;
    for (int i = 0; i < spotCount; ++i)
        if (SpotGroup(i) > highestGroup) highestGroup = uint8_t(SpotGroup(i));
    CatRecord::SetGroupCount(CatLoungePtr, highestGroup);
    state = kSearch;
}

float ActionNyanko::Range() const { return BalanceTable::StrayCatRange(BalanceTablePtr) * 10.0f; }

// A non-null controller implies a non-null owner and player, so the later tests can use owner
// directly. Approach relies on this check before it measures the distance.
bool ActionNyanko::Ready() const {
    const PlayerCtrlPc* ctrl = owner && owner->player ? owner->player->Controller() : nullptr;
    return ctrl && ctrl->IsControllable() && owner->sequenceManager && owner->sequenceManager->IsIdle();
}

float ActionNyanko::DistanceToChosen() const {
    const Vector3& p = owner->player->Position();
    const float dx = p.x - float(SpotX(chosen)), dz = p.z - float(SpotZ(chosen));
    return std::sqrt(dx * dx + dz * dz);
}

// Returns the first match in table order, which need not be the nearest. Cat ids in the table
// start at 1 and the record's at 0, hence the subtraction.
int ActionNyanko::FindNear(float x, float z, float range, int huntState) const {
    const int chapter = GetStoryChapter();
    for (int s = 0; s < spotCount; s += RunLength(s)) {
        // The table is ordered by chapter: a later one hides the rest.
        if (SpotChapter(s) > chapter) break;
        const int c = CandidateOf(s);
        if (!CatRecord::IsFound(CatLoungePtr, SpotCat(c) - 1)) {
            const float dx = x - float(SpotX(c)), dz = z - float(SpotZ(c));
            if (std::sqrt(dx * dx + dz * dz) < range) return c;
        }
        // Placed after the test, so in hunt state 1 the first run is still examined; once its cat
        // is found, the search gives -1.
        if (huntState == 1) break;  // the first cat only
    }
    return -1;
}

void ActionNyanko::Update(ActionContext* context, float dt) {
    if (!owner || !owner->player || ::CityState::GetDistrict(CityStatePtr) != 0 || GetPlayMode(PlayerDataPtr) != 0)
        return;
    const int h = CatRecord::GetHuntState(CatLoungePtr);
    if (h == 3) return;
    // The frame that starts the hunt does nothing else; searching begins on a later update.
    if (h == 0) {
        if (GameFlagTest(kHuntFlag)) CatRecord::StartHunt(CatLoungePtr);
        return;
    }
    // The hunt freezes while a place is pending or loading, keeping its state and timer.
    if (context->pendingPlace > 0 || (owner->placeLoader && owner->placeLoader->GetState() != 0)) return;
    const int l = CatRecord::GetLevel(CatLoungePtr);
    if (l != level) {
        // Stored before the refresh because RefreshMarkers filters spots by this member.
        level = uint8_t(l);
        RefreshMinimap();
    }
    switch (state) {
    case kSearch: Search(context); break;
    case kApproach: Approach(context, dt); break;
    case kWaitCrouch: WaitCrouch(); break;
    case kPlayGame: PlayGame(dt); break;
    default: break;
    }
}

void ActionNyanko::Draw() {
    if (game) game->Draw();
}

void ActionNyanko::Search(ActionContext* context) {
    if (!Ready() || context->claimed || spotCount == 0) return;
    const Vector3& p = owner->player->Position();
    const int found = FindNear(p.x, p.z, Range(), CatRecord::GetHuntState(CatLoungePtr));
    if (found < 0) return;
    // Fits in 8 bits, as spotCount is at most 255.
    chosen = uint8_t(found);
    state = kApproach;
    timer = 0.0f;
    claimed = false;
    ShowBalloon();
}

void ActionNyanko::ShowBalloon() {
    HostTrace::Event("ActionNyanko::Meow", uint32_t(SpotX(chosen)), uint32_t(SpotZ(chosen)));
    if (!owner || !owner->chat || !owner->player) return;
    const Vector3 spot{float(SpotX(chosen)), 0.0f, float(SpotZ(chosen))};
    owner->chat->Show(kMeowChat, owner->player->Position(), spot, 3, 20.0f);
}

void ActionNyanko::Approach(ActionContext* context, float dt) {
    // Walking out of range or losing control abandons the approach, and the next meow starts from
    // a fresh search.
    if (!Ready() || DistanceToChosen() >= Range()) {
        Reset();
        return;
    }
    ActionWindow* window = owner->actionWindowA;
    // The prompt is held back for two seconds. The update that crosses the mark shows the second
    // balloon and still returns, so the prompt comes one update later and the balloon does not
    // repeat.
    if (timer < 2.0f) {
        timer += dt;
        if (timer >= 2.0f) ShowBalloon();
        return;
    }
    // The window is set up only once, when the claim is first won; afterwards the claim is renewed
    // on the context at each update.
    if (!claimed && !context->claimed) {
        if (window) {
            window->SetIndex(kPromptVariant);
            window->SetHoldFrames(0);
        }
        claimed = true;
    }
    if (claimed) context->claimed = true;
    // CIRCLE counts only while the window still shows this prompt, so a press meant for another
    // prompt does not catch the cat.
    if (!window || window->CurrentIndex() != kPromptVariant || !Pad::IsPressed(kActionCircle)) return;
    if (RunLength(chosen) >= 2) {
        // Set before the script starts, because OnScriptEnd accepts the end of the announcement
        // only in this state.
        state = kWaitCrouch;
        Announce(1);
        return;
    }
    // Must precede Announce, which reads the found count to pick the label for the first cat or a
    // later one.
    CatFound(SpotCat(chosen) - 1, false);
    Announce(0);
    Reset();
}

// Scripts other than the game's announcement are ignored, and an existing game blocks a second
// start.
void ActionNyanko::OnScriptEnd(void* self, CitySequenceManager* scripts, bool) {
    ActionNyanko* me = static_cast<ActionNyanko*>(self);
    if (me->state == kWaitCrouch && !me->game && scripts && uint32_t(scripts->currentLabel) == kLabelGame)
        me->StartGame();
}

// Looping is turned off so that WaitCrouch can follow the crouch from its beginning; it is turned
// on again when play begins.
void ActionNyanko::StartGame() {
    PlayerTypeBMale* player = owner->player;
    player->StandBy();
    player->ChangeMotion(kCrouchMotion, true);
    player->motion.loop = 0;
    game = SceneNew<NyankoGame>();
    game->Load();
}

void ActionNyanko::WaitCrouch() {
    // The game stays null until the announcement has ended, so this state covers both the script
    // and the crouch.
    if (!game) return;
    CharacterMotion& m = owner->player->motion;
    // With a motion length of 50, play starts once the position passes 20.
    if (m.position > 0.4f * m.length) {
        m.loop = 1;
        state = kPlayGame;
    }
}

void ActionNyanko::PlayGame(float dt) {
    if (!game) {
        Reset();
        return;
    }
    game->Update(dt);
    if (game->State() != NyankoGame::kFinished) return;
    owner->player->StopMotion();
    // The outcome is read before the game is deleted.
    const bool won = game->Won();
    game->Unload();
    SceneDelete(game);
    game = nullptr;
    if (won) {
        CatFound(SpotCat(chosen) - 1, RunLength(chosen) >= 2);
        Announce(2);
        // The flag is numbered over all runs, single spots included, unlike the number used for
        // spot choices.
        GameFlagSet(NameHashAppendNumber(kRunFlagKey, uint32_t(RunNumber(chosen)), 2));
    } else {
        Rehide();
        Announce(3);
    }
    Reset();
}

// Hides the window only if it shows this prompt, leaving any other prompt alone. The chosen spot
// and the game are not touched.
void ActionNyanko::Reset() {
    ActionWindow* window = owner ? owner->actionWindowA : nullptr;
    if (window && window->CurrentIndex() == kPromptVariant) window->SetIndex(-1);
    state = kSearch;
    timer = 0.0f;
    claimed = false;
}

// Takes the 0-based cat index. A reward row applies only when its count equals the new total
// exactly, so a total between two rows changes no reward flag.
void ActionNyanko::CatFound(int cat, bool viaGame) {
    CatRecord::SetFound(CatLoungePtr, cat, 1, viaGame);
    if (viaGame) GameFlagSet(kFoundByGameFlag);
    const int n = CatRecord::GetFoundCount(CatLoungePtr);
    for (int r = 0; r < rewardCount; ++r) {
        const uint8_t* row = rewards + r * kRewardSize;
        if (ReadS32LE(row) != n) continue;
        // Only the latest reached row's flags stay set. An earlier row that
        // names the same flag is not cleared: that would clear the flag just
        // set and leave the reached reward unset.
        const int a = ReadS32LE(row + 4), b = ReadS32LE(row + 8);
        // The two flag columns are handled separately; kNoFlag in one sets and clears nothing
        // there. Only the first column also raises kRewardFlag.
        if (a != kNoFlag) {
            GameFlagSet(uint32_t(a));
            GameFlagSet(kRewardFlag);
            for (int e = 0; e < r; ++e)
                if (const int ea = ReadS32LE(rewards + e * kRewardSize + 4); ea != kNoFlag && ea != a)
                    GameFlagClear(uint32_t(ea));
        }
        if (b != kNoFlag) {
            GameFlagSet(uint32_t(b));
            for (int e = 0; e < r; ++e)
                if (const int eb = ReadS32LE(rewards + e * kRewardSize + 8); eb != kNoFlag && eb != b)
                    GameFlagClear(uint32_t(eb));
        }
    }
    CatRecord::UpdateProgress(CatLoungePtr);
    ActionWindow* window = owner ? owner->actionWindowA : nullptr;
    if (window && window->CurrentIndex() == kPromptVariant) window->SetIndex(-1);
    // Runs after the record is updated, so the marker of the cat just found is not added again.
    RefreshMinimap();
}

// Moves the cat of each multi-spot run, not only the one that got away.
void ActionNyanko::Shuffle() {
    uint8_t choices[kMaxRuns] = {};
    int run = 0;
    for (int s = 0; s < spotCount && run < kMaxRuns; s += RunLength(s)) {
        const int n = RunLength(s);
        if (n < 2) continue;
        // In a run of three with current choice 1, a draw of 0 gives (0 + 1 + 1) % 3 = 2 and a
        // draw of 1 gives 0.
        const int current = CatRecord::GetSpotChoice(CatLoungePtr, run + 1);
        // Always another spot of the run.
        choices[run] = uint8_t((int(Random::Next(uint32_t(n - 1))) + current + 1) % n);
        ++run;
    }
    CatRecord::SetSpotChoices(CatLoungePtr, choices);
}

void ActionNyanko::Rehide() {
    Shuffle();
    RefreshMinimap();
}

// Through the minimap: the citizen manager rebuilds the map points, which
// drops a found cat's point, and asks for the cats' points again.
void ActionNyanko::RefreshMinimap() {
    if (owner && owner->minimap)
        owner->minimap->ResetCitizens();
    else
        RefreshMarkers();
}

void ActionNyanko::Announce(int kind) {
    if (!owner || !owner->sequenceManager) return;
    const int n = CatRecord::GetFoundCount(CatLoungePtr);
    const int p = CatRecord::GetPrizeNumber(CatLoungePtr);
    TextVariables* vars = GetTextVariables();
    uint32_t label = kLabelLost;
    switch (kind) {
    case 0:
        label = n == 1 ? kLabelFirst : kLabelFound;
        if (n != 1) TextVariables::Get(vars, 0)->SetNumber(n);
        break;
    case 1: label = kLabelGame; break;
    case 2: {
        label = kLabelWon;
        char name[16];
        // A number of 7 gives "CAT_0007". Even a ten-digit number fits the buffer: 4 + 10
        // characters and the terminator make 15.
        std::snprintf(name, sizeof name, "CAT_%04d", p <= 0 ? 1 : p);
        TextVariables::Get(vars, 0)->SetText(MessageTable::GetTextByLabel(name));
        TextVariables::Get(vars, 1)->SetNumber(n);
        break;
    }
    default: break;
    }
    owner->sequenceManager->StartScriptById(int(kSystemScript), int(label));
}

// Level 0 counts as complete, while the highest group never does, so the level search in
// RefreshMarkers stops there at the latest.
bool ActionNyanko::IsLevelComplete(int l) const {
    if (CatRecord::GetHuntState(CatLoungePtr) != 2) return false;
    if (l == 0) return true;
    if (l >= highestGroup) return false;
    for (int i = 0; i < spotCount; ++i)
        if (SpotGroup(i) == l && !CatRecord::IsFound(CatLoungePtr, SpotCat(i) - 1)) return false;
    return true;
}

void ActionNyanko::RefreshMarkers() {
    if (::CityState::GetDistrict(CityStatePtr) != 0 || IsGrowthLocked(PlayerDataPtr) ||
        CatRecord::GetHuntState(CatLoungePtr) != 2)
        return;
    const int chapter = GetStoryChapter();
    MapPointList* list = GetMapPointList();
    int added = 0;
    for (int s = 0; s < spotCount && added < kMaxMarkers; s += RunLength(s)) {
        // Ends the walk instead of skipping, so it relies on the table being ordered by chapter
        // and group.
        if (SpotChapter(s) > chapter || SpotGroup(s) > level) break;
        if (CatRecord::IsFound(CatLoungePtr, SpotCat(s) - 1) || SpotGroup(s) == 0) continue;
        const int c = CandidateOf(s);
        MapPointList::Add(list, 6, 0, nullptr, RunLength(s) >= 2 ? kMultiSpot : kWhite, float(SpotX(c)),
                          float(SpotZ(c)), 0);
        ++added;
    }
    const int start = CatRecord::GetLevel(CatLoungePtr);
    // Skips past completed levels: from 1, with groups 1 and 2 all found and 3 not, it reaches 3.
    // Nothing changes if that level is beyond the story chapter.
    int l = start;
    while (l < highestGroup && IsLevelComplete(l)) ++l;
    if (l == start || l > highestGroup || l > chapter) return;
    // All level flags are cleared first so that just one of them remains set.
    for (int k = 1; k <= highestGroup; ++k) GameFlagClear(NameHashAppendNumber(CatRecord::kLevelFlagKey, uint32_t(k), 2));
    GameFlagSet(NameHashAppendNumber(CatRecord::kLevelFlagKey, uint32_t(l), 2));
}
}  // namespace city
