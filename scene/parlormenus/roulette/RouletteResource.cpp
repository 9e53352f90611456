/*
 * Loads what the roulette table needs, keeps its bets and chips, draws the winning number and pays
 * it out. Init fills the members in dependency order and Release takes them down again. The states
 * change the board through PlaceBet, RepeatBet and RemoveBet, which move chips between the
 * player's count and a spot's bet. DrawResult then fixes the number that GetWinnings and Settle
 * work from, so it has to run before either of them. The spot table decides both which numbers a
 * bet covers and how much it pays.
 */
#include "scene/parlormenus/roulette/RouletteResource.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/CasinoSession.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "scene/common/StaticInit.h"
#include "scene/parlormenus/roulette/SceneRoulette.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The first two are archive entry numbers. The third is a spot number, used by GetCategory to tell
// the two colours apart.
constexpr int kSpotEntry = 40;
constexpr int kHelpEntry = 41;
constexpr int kColourSpot = 157;

// Copies an entry of exactly `size` bytes into `out`; another size is
// reported and leaves `out` as it was.
bool CopyEntry(ParlorArchive* archive, int entry, void* out, uint32_t size) {
    JobEntry e = {nullptr, 0};
    if (archive) archive->GetEntry(entry, &e, 1);
    // The size must match exactly because the tables are read at fixed offsets; a shorter entry
    // would leave records half filled.
    if (e.data && e.size == size) {
        std::memcpy(out, e.data, size);
        return true;
    }
    HostPrintf("roulette: parlour entry %d holds %u bytes, not %u; its table stays empty\n", entry, unsigned(e.size),
               unsigned(size));
    return false;
}
}  // namespace

// --- the parameter file

RouletteParameterFile::RouletteParameterFile() {
    // Zeroed tables make a failed load harmless to the readers: such a spot covers no number, has
    // count 0 and has no neighbours.
    std::memset(spots, 0, sizeof(spots));
    std::memset(help, 0, sizeof(help));
}

bool RouletteParameterFile::Load(RouletteResource* res) {
    ParlorArchive* archive = res ? res->GetArchive() : nullptr;
    // Both results are taken before they are combined, so a refused spot table does not stop the
    // help table from being read. The copies are finished before the temporary heap is reset.
    const bool spotsRead = CopyEntry(archive, kSpotEntry, spots, kSpotBytes);
    const bool helpRead = CopyEntry(archive, kHelpEntry, help, kHelpBytes);
    GetTempHeap()->Reset();
    return spotsRead && helpRead;
}

const uint8_t* RouletteParameterFile::GetSpot(unsigned s) const {
    // Spots count from 1, so spot 1 starts at byte 0 and spot 161 at byte 1760. A negative spot
    // cast to unsigned becomes huge and also gives null.
    return s >= 1 && s <= unsigned(kSpotCount) ? spots + (s - 1) * kSpotSize : nullptr;
}

bool RouletteParameterFile::SpotCovers(int spot, unsigned n) const {
    const uint8_t* r = GetSpot(unsigned(spot));
    if (!r || n < 1 || n > 38) return false;
    // The mask begins at byte 6 of the record, lowest bit first. Number 10 is index 9, so it is
    // bit 1 of byte 7; number 38 is bit 5 of byte 10.
    return (r[6 + (n - 1) / 8] >> ((n - 1) % 8) & 1) != 0;
}

int RouletteParameterFile::Count(int spot) const {
    const uint8_t* r = GetSpot(unsigned(spot));
    return r ? r[5] : 0;
}

// --- the resource

RouletteResource::RouletteResource(SceneRoulette* scene) : ParlormenusResource(scene) {}
RouletteResource::~RouletteResource() {}

// Builds the table in order: the archive must be loaded before anything reads an entry, and the
// HUD must exist before the chips and highlights, which use its parts.
void RouletteResource::Init() {
    GetTempHeap()->SetActive(1);
    ScreenEffect* effect = GetScreenEffect();
    effect->SetSwitch(1);
    effect->SetAmount(0.1f);
    effect->SetLevel(0.6f);
    effect->EnableMode(6);
    archive.Load();
    JobEntry motionPack = {nullptr, 0};
    archive.GetEntry(35, &motionPack, 1);
    // The motion pack is handed over before the temporary heap is reset on the next line; keep
    // that order.
    motions.LoadPack(motionPack.data, motionPack.size, 0, -1);
    GetTempHeap()->Reset();
    params.Load(this);
    // Slot 13 is the layout of the states' operation guide and slot 5 that of the spin's cut-in.
    for (int slot : {4, 0, 5, 12, 13, 1, 2}) LoadCse(slot);
    // Animation rows in the order of the HUD indices the states use. Row 32 appears twice because
    // the tens and units of the result are two sprites with the same look.
    static const int kHudRows[kHudCount] = {45, 22, 23, 24, 26, 27, 29, 31, 32, 32, 36};
    for (int i = 0; i < kHudCount; ++i) {
        hud[i] = new ParlormenusSprite(this);
        hud[i]->SetAnimation(kHudRows[i]);
    }
    for (int s = 0; s < kSpots; ++s) {
        chipSprites[s] = new ParlormenusSprite(this);
        chipSprites[s]->SetAnimation(30);
        chipSprites[s]->SetHidden(true);
        Vector3 at;
        // Part 542 + s of the board sprite marks spot s + 1, so spot 1 takes its place from part
        // 542. The bet cursor uses the same parts.
        hud[1]->GetPartPosition(542 + s, &at);
        chipSprites[s]->SetPosition(&at);
    }
    betWindow.Create(this);
    resultWindow.Create(this);
    spotInfoFormat = GetMessage("GZ6_0001");
    // The HUD starts with no number lit and the timer at 0.
    ShowHighlights(0);
    // The kept digits start at -1, so these first calls write all ten parts of a group instead of
    // trusting the layout's own state.
    ShowDigit(3, 329, 802, 0, &timerDigits[0]);
    ShowDigit(3, 340, 813, 0, &timerDigits[1]);
    ShowDigit(8, 517, 528, 0, &resultDigits[0]);
    ShowDigit(9, 517, 528, 0, &resultDigits[1]);
    camera.Setup();
    // The table runs without its room when the stage cannot be made: the
    // states skip the stage while it is null.
    stage = ArbeitResource::LoadStage(31, 32);
    skeletons.Load(this, 33, 34);
    machine.Init(this);
    LoadAudio();
    GetSceneManager()->BeginLoading();
    sound.PlayStream("sound/amb_casino_LR.sgd");
}

// The machine is released before the skeletons and motions. Sprite pointers are set to null after
// deletion because the update and draw loops test them.
void RouletteResource::Release() {
    sound.StopStream();
    betWindow.Release();
    resultWindow.Release();
    for (auto& s : hud) {
        delete s;
        s = nullptr;
    }
    for (auto& s : chipSprites) {
        delete s;
        s = nullptr;
    }
    ReleaseAllCse();
    params.Release();
    ReleaseAudio();
    archive.Unload();
    camera.Release();
    ReleaseStage(stage);
    stage = nullptr;
    machine.Release();
    skeletons.Unload();
    motions.Clear();
    QwTextureManager::Clear(GetTextureManager());
}

// Only records the request; the scene reads it through RequestedStateId. The previous id lets the
// betting state recognise a return from the items.
void RouletteResource::SetState(int id) {
    previousStateId = stateId;
    stateId = id;
}

void RouletteResource::UpdateStage(float dt) {
    if (!stage) return;
    stage->Advance(30.0f, dt);
    stage->Update(dt);
}

void RouletteResource::DrawStage() {
    if (stage) stage->Draw();
}

void RouletteResource::UpdateChipSprites(float dt) {
    for (ParlormenusSprite* s : chipSprites)
        if (s) s->Update(dt);
}

void RouletteResource::DrawChipSprites() {
    for (int s = 0; s < kSpots; ++s)
        if (bets[s] && chipSprites[s]) chipSprites[s]->Draw();
}

void RouletteResource::ShowHighlights(uint64_t mask) {
    ParlormenusSprite* sprite = GetSprite(5);
    if (!sprite) return;
    for (int n = 1; n <= 38; ++n) {
        const uint64_t bit = uint64_t(1) << (n - 1);
        // XOR leaves the bits that differ. Going from numbers 1 and 2 (binary 011) to 2 and 3
        // (binary 110) gives 101, so only parts 707 and 709 are written. The first call has
        // nothing to compare with and writes all 38.
        if (highlightsKnown && !((highlightMask ^ mask) & bit)) continue;
        sprite->SetPartHidden(706 + n, !(mask & bit));
    }
    highlightMask = mask;
    highlightsKnown = true;
}

void RouletteResource::ShowDigit(int index, int firstPart, int twinPart, int d, int8_t* shown) {
    ParlormenusSprite* sprite = GetSprite(index);
    if (!sprite || *shown == d) return;
    for (int k = 0; k <= 9; ++k) {
        // Once a digit is known, just the old and the new one need writing: from 7 to 6, part 7 is
        // hidden and part 6 shown in both groups.
        if (*shown >= 0 && k != *shown && k != d) continue;
        sprite->SetPartHidden(firstPart + k, k != d);
        sprite->SetPartHidden(twinPart + k, k != d);
    }
    *shown = int8_t(d);
}

// --- the board

unsigned RouletteResource::GetBet(unsigned spot) const {
    return spot >= 1 && spot <= unsigned(kSpots) ? bets[spot - 1] : 0;
}

void RouletteResource::SetBet(unsigned spot, int amount) {
    if (spot < 1 || spot > unsigned(kSpots)) return;
    bets[spot - 1] = uint16_t(amount);
    if (chipSprites[spot - 1]) chipSprites[spot - 1]->SetHidden(amount == 0);
}

unsigned RouletteResource::GetTotalBet() const {
    unsigned total = 0;
    for (uint16_t b : bets) total += b;
    return total;
}

void RouletteResource::ClearBets() {
    for (int s = 1; s <= kSpots; ++s) SetBet(unsigned(s), 0);
}

unsigned RouletteResource::GetChips() const { return unsigned(GetCasinoChips(PlayerDataPtr)); }
void RouletteResource::SetChips(int value) { SetCasinoChips(PlayerDataPtr, value, int(kChipCap)); }

unsigned RouletteResource::GetMaxBet() const {
    return CasinoSessionPtr ? unsigned(CasinoSessionPtr->S32(CasinoSession::kMaxBet)) : 0;
}

// With 100 chips, 20 on the spot and 50 confirmed, the count becomes 100 + 20 - 50 = 70.
// Confirming 0 empties the spot but keeps the remembered last bet for RepeatBet.
void RouletteResource::PlaceBet(unsigned amount) {
    const unsigned old = GetBet(cursorSpot);
    if (amount != 0) lastBet = uint16_t(amount);
    SetChips(int(GetChips() + old - amount));
    SetBet(cursorSpot, int(amount));
}

bool RouletteResource::RepeatBet() {
    const unsigned present = GetBet(cursorSpot);
    // The chips already on the spot count as available, because the repeated bet replaces them
    // instead of adding to them.
    if (lastBet == 0 || lastBet >= GetChips() + present) {
        sound.PlaySe(6, -1, 0.0f);
        return false;
    }
    sound.PlaySe(13, -1, 0.0f);
    SetChips(int(GetChips() + present - lastBet));
    SetBet(cursorSpot, lastBet);
    return true;
}

void RouletteResource::RemoveBet() {
    const unsigned bet = GetBet(cursorSpot);
    if (bet == 0) return;
    sound.PlaySe(22, -1, 0.0f);
    SetChips(int(GetChips() + bet));
    SetBet(cursorSpot, 0);
}

unsigned RouletteResource::DrawNumber() {
    const uint32_t r = GetRandom()->Raw();
    // In single precision the largest draws round up to 38.0: pocket 37.
    const float x = float(r) / 4294967296.0f * 38.0f;
    // A raw value of 0 gives pocket 0 and number 1; half the range, 2147483648, gives 19.0 and
    // number 20.
    const unsigned pocket = x >= 37.0f ? 37u : unsigned(x);
    return pocket + 1;
}

int RouletteResource::GetCategory(unsigned n) const {
    if (n == 0) return 0;
    if (n <= 2) return 1;
    return params.SpotCovers(kColourSpot, n) ? 2 : 3;
}

void RouletteResource::DrawResult() {
    const int item = itemEffect;
    // The item is spent before any branch, so it affects one draw. A caller that needs to know
    // whether an item was in play must look before calling.
    itemEffect = 0;
    if (item == 300) {
        // Numbers 1 and 2 are the two zeros, shown as "00" and "0".
        result = GetRandom()->RandomBool() ? 1 : 2;
        return;
    }
    if (item < 301 || item > 306) {
        result = uint8_t(DrawNumber());
        return;
    }
    // An item's draw keeps only the numbers its target covers: it picks
    // among them directly, so a target covering nothing cannot loop forever
    // (it falls back to a plain draw).
    bool wanted[39] = {};
    int count = 0;
    for (unsigned n = 1; n <= 38; ++n) {
        bool keep = false;
        switch (item) {
            case 301:
                keep = GetCategory(n) == 2;
                break;
            case 302:
                keep = GetCategory(n) == 3;
                break;
            case 303:
                keep = InSpot155(n);
                break;
            case 304:
                keep = InSpot156(n);
                break;
            case 305:
                keep = InSpot153(n);
                break;
            case 306:
                keep = InSpot154(n);
                break;
            default:
                break;
        }
        wanted[n] = keep;
        count += keep ? 1 : 0;
    }
    if (count == 0) {
        if (item >= 301 && item <= 306) HostPrintf("roulette: item %d's target covers no number\n", item);
        result = uint8_t(DrawNumber());
        return;
    }
    // The draw repeated until it hits a wanted number, bounded: a draw that
    // keeps missing takes the wanted numbers in turn from the last draw on.
    unsigned n = DrawNumber();
    // Up to 64 redraws follow the first. If they all miss, the next line steps upward and wraps
    // from 38 to 1; it ends because at least one number is wanted.
    for (int tries = 0; tries < 64 && !wanted[n]; ++tries) n = DrawNumber();
    while (!wanted[n]) n = n % 38 + 1;
    result = uint8_t(n);
}

unsigned RouletteResource::GetWinnings() const {
    unsigned sum = 0;
    for (int s = 1; s <= kSpots; ++s) {
        if (!bets[s - 1]) continue;
        const int count = params.Count(s);
        // The payout factor is a whole-number division: a bet of 10 on a spot with count 18 pays
        // 10 * 2 = 20, and count 5 pays 7 times the bet. The count test also prevents a division
        // by zero.
        if (count > 0 && params.SpotCovers(s, result)) sum += bets[s - 1] * unsigned(36 / count);
    }
    return sum;
}

void RouletteResource::Settle() {
    // The winnings are computed first because ClearBets removes the bets they depend on. The sum
    // is made in 64 bits so it cannot wrap before the cap is applied.
    const unsigned win = GetWinnings();
    PlayRecords_AddValue(PlayRecordsPtr, CasinoPlayRecord::kRoulette, int(win));
    const unsigned long long sum = static_cast<unsigned long long>(GetChips()) + win;
    SetChips(int(sum > kChipCap - 1 ? kChipCap : sum));
    ClearBets();
    PushHistory(result);
}

void RouletteResource::PushHistory(unsigned n) {
    // Shifted from the oldest end, so each value is copied before it is overwritten. The newest
    // number is at index 0.
    history[2] = history[1];
    history[1] = history[0];
    history[0] = uint8_t(n);
}
