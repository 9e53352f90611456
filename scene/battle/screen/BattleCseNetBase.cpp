/*
 * Fills and runs the layouts for an ad hoc fight's result table and for a team series' score
 * between rounds. Start resets the shared state, then calls the derived class's Open, which writes
 * names, outcomes and totals into layout nodes by numeric id and prepares the button guide. Update
 * moves the state from stamp to press to guide fade while a countdown runs beside it, and returns
 * false when either has ended. Create has to load the layout before Start, as Open fills nothing
 * without one.
 */
#include "scene/battle/screen/BattleCseNetBase.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Sound.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/screen/BattleNetRecordDisplay.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
typedef BattleNetRecordDisplay Records;

// Layout node ids for one table row. The last two belong to the row's empty state: FillSingle
// hides them when no fighter stands in that row.
struct ResultRowNodes {
    int place, name, outcome, character, marker, emptyA, emptyB;
};
constexpr ResultRowNodes kRowNodes[4] = {
    {422, 423, 99, 322, 496, 418, 36},
    {474, 475, 479, 480, 498, 469, 476},
    {486, 487, 273, 323, 500, 481, 270},
    {493, 494, 277, 324, 502, 488, 274},
};
// Each line lists the first team's two slots, then the other team's. Arrangement 1 sets slots 0
// and 2 against 1 and 3.
constexpr int kTeamSlots[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
// Indexed by round with five entries, so the loops over BattleJudge::kRounds rely on that constant
// being at most 5.
constexpr int kSeriesOutcome[5] = {644, 650, 656, 662, 668};
constexpr int kSeriesCharacter[5] = {645, 651, 657, 663, 669};
// Summary texts by mode (single, team, series).
constexpr uint32_t kText443[3] = {0x5941CF94, 0xDC97A8C5, 0xDC97A8CB};
constexpr uint32_t kText461[3] = {0x5941CF95, 0xDC97A8C4, 0xDC97A8CA};
constexpr uint32_t kGuide5[3] = {0xA17F9510, 0xA17F9513, 0xA17F9512};
constexpr uint32_t kGuide6[3] = {0xA17F9517, 0xA17F9515, 0xA17F9514};
// Progress rows: outcome, character and last-round marker per round and team.
constexpr int kProgressRounds[2][5][3] = {
    {{99, 322, 510}, {273, 323, 515}, {277, 324, 520}, {282, 325, 525}, {286, 326, 530}},
    {{475, 476, 541}, {480, 481, 543}, {485, 486, 545}, {490, 491, 547}, {495, 496, 549}},
};
constexpr int kProgressLabel[2] = {422, 470};
constexpr int kProgressName[2] = {423, 471};
constexpr int kProgressTotal[2] = {428, 501};
constexpr int kProgressLoops[4] = {278, 464, 502, 540};

// Turns one side's outcome into the other side's: 0 and 1 change places, while a draw (2) or an
// unplayed round (-1) stays as it is.
int Swapped(int outcome) { return outcome == 0 ? 1 : outcome == 1 ? 0 : outcome; }

// The slot's name in the set-up, and its character name (the slot's own name
// when it has no character).
const char* SlotName(int slot) {
    BattleManager* m = BattleManager::Instance();
    if (!m || !m->startInfo || slot < 0 || slot >= BattleStartInfo::kSlotCount) return "";
    return m->startInfo->adhocNames[slot];
}
const char* CharacterName(int slot) {
    BattleManager* m = BattleManager::Instance();
    // Slots beyond the set-up's records show the fallback name.
    if (!m || !m->startInfo || slot < 0 || slot >= BattleStartInfo::kSlotCount) return SlotName(0);
    const int id = m->startInfo->fighters[slot].recordId;
    return id != 0 ? Records::GetCharacterName(id) : SlotName(slot);
}

// Null when there is no manager or judge, so callers must test it before indexing a round.
const BattleJudge::Round* Rounds() {
    BattleManager* m = BattleManager::Instance();
    return m && m->judge ? m->judge->rounds : nullptr;
}
}  // namespace

BattleCseNetBase::BattleCseNetBase(BattleNetRecordDisplay* r) : layout(nullptr), records(r) { Reset(); }

BattleCseNetBase::~BattleCseNetBase() { Destroy(); }

// Leaves layout and records alone, so a screen can be started again without another Create.
void BattleCseNetBase::Reset() {
    shown = false;
    waitForGuideFade = true;
    state = 0;
    countdown = kCountdown;
}

// Clearing the pointer lets the destructor run after an explicit Destroy without deleting the
// layout twice.
void BattleCseNetBase::Destroy() {
    delete layout;
    layout = nullptr;
}

// Reset has to come before Open, because the team progress screen's Open overrides state and
// waitForGuideFade.
void BattleCseNetBase::Start(bool show) {
    Reset();
    shown = show;
    if (show) Open();
}

void BattleCseNetBase::SetNodeText(int id, const char* text) {
    if (layout) layout->GetNodeById(id)->SetText(text);
}

void BattleCseNetBase::ShowNode(int id, bool show) {
    // The node call takes 0 for visible and 1 for hidden, the reverse of the bool passed in.
    if (layout) layout->GetNodeById(id)->SetVisible(show ? 0 : 1);
}

// Rebuilds the shared guide overlay from a reset. Parts 5 and 6 get the screen's own texts; part 8
// is left to Update, which writes the countdown there each frame.
void BattleCseNetBase::SetupGuide(uint32_t part5, uint32_t part6) {
    GuideOverlay* guide = GetGuideOverlay();
    guide->Reset(0);
    guide->SetPartHidden(0, 2, 3);
    guide->AddButton(kPadCircle, kLeaveLabel, 0);
    guide->SetButtonPressed(kPadCircle, 0);
    guide->SetPartVisible(5, 6, 4);
    guide->SetPartText(5, MessageTable::GetText(part5));
    guide->SetPartText(6, MessageTable::GetText(part6));
}

bool BattleCseNetBase::Update() {
    if (!shown) return true;
    BattleManager* m = BattleManager::Instance();
    // frameTicks counts sixtieths of a second, so one tick gives 1/60 s. Without a manager one
    // tick per call is assumed.
    const float dt = (m ? m->frameTicks : 1.0f) / 60.0f;
    GuideOverlay* guide = GetGuideOverlay();
    if (layout) layout->Update(dt);
    guide->Update(dt);
    // The countdown runs in every state, so it can end the screen even while the stamp is still
    // playing.
    if (countdown > 0.0f) countdown -= dt;
    // The fraction is cut off: from 31.0 the first one-tick update leaves about 30.98 and shows
    // 30. Below 1.0 the value becomes 0 and the last line returns false, so the screen lasts about
    // thirty seconds.
    const int left = countdown > 0.0f ? int(countdown) : 0;
    // Two digits with a leading zero, so 9 is shown as 09.
    char digits[3] = {char('0' + (left / 10) % 10), char('0' + left % 10), 0};
    guide->SetPartText(8, digits);
    switch (state) {
        case 0:
            // Without a record display there is no stamp to wait for, and the screen accepts
            // CIRCLE from the next update.
            if (!records || !records->Update()) state = 1;
            break;
        case 1:
            if (Pad::IsPressed(kPadCircle)) {
                guide->SetButtonPressed(kPadCircle, 1);
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundDecide);
                state = 2;
            }
            break;
        case 2:
            // The fade starts only after the guide has finished showing the button press.
            if (!guide->IsButtonBusy(kPadCircle)) {
                guide->FadeOut(0.2f);
                // The result screen waits in state 3 for the guide to fade out; the progress
                // screen, which clears waitForGuideFade, goes straight to finished.
                state = waitForGuideFade ? 3 : 4;
            }
            break;
        case 3:
            if (guide->Fade() <= 0.0f) state = 4;
            break;
        // State 4 is reported here, one call after it was set, because the call that sets it still
        // returns through the countdown test.
        default:
            return false;
    }
    return left != 0;
}

// The stamp is drawn last so that it lies over the table and the guide.
void BattleCseNetBase::Draw() {
    if (!shown) return;
    if (layout) layout->Draw();
    GetGuideOverlay()->Draw();
    if (records) records->Draw();
}

BattleCseNetResult::BattleCseNetResult(BattleNetRecordDisplay* r) : BattleCseNetBase(r), mode(0) {}

void BattleCseNetResult::Create(BattleResource2D* resources) {
    if (!resources) return;
    // A repeated Create replaces the earlier layout; with null resources the function has already
    // returned and the old one stays.
    delete layout;
    layout = new CSE;
    resources->LoadLayout(layout, kLayoutKey);
}

const int* BattleCseNetResult::TeamRowSlots(int arrangement) {
    return kTeamSlots[arrangement >= 0 && arrangement <= 2 ? arrangement : 0];
}

void BattleCseNetResult::Open() {
    if (!layout) return;
    // Nodes are addressed by position here, while the fillers use ids. Visibility is set first
    // because the fillers then hide the parts their mode does not use.
    for (int i = 0; i <= 4; ++i) {
        layout->PlayAnimation(i, i < 4 ? ScreenKeys::kAnimIn : ScreenKeys::kAnimLoop);
        layout->GetNodeAt(i)->SetVisible(0);
    }
    // A mode outside 0..2 is treated as a single battle, here and in FillSummary, which keeps the
    // three-entry text tables in range.
    const int m = mode >= 0 && mode <= 2 ? mode : 0;
    SetupGuide(kGuide5[m], kGuide6[m]);
    if (m == 0)
        FillSingle();
    else if (m == 1)
        FillTeam();
    else
        FillSeries();
}

// Row chooses the nodes and slot chooses the fighter; they differ in team battles. Slot 2 gets the
// rank text for 3 whichever row it is shown in.
void BattleCseNetResult::FillRow(int row, int slot, int outcome) {
    const ResultRowNodes& n = kRowNodes[row];
    SetNodeText(n.place, Records::GetRankText(slot + 1));
    SetNodeText(n.name, SlotName(slot));
    ShowNode(n.name, true);
    SetNodeText(n.outcome, Records::GetResultText(outcome));
    ShowNode(n.outcome, true);
    SetNodeText(n.character, CharacterName(slot));
    ShowNode(n.marker, false);
}

void BattleCseNetResult::FillSummary(const char* playTime, const char* count, int triple) {
    char text[Records::kTextSize];
    const int m = mode >= 0 && mode <= 2 ? mode : 0;
    SetNodeText(437, MessageTable::GetText(0xDC97A8C2));
    SetNodeText(399, MessageTable::GetText(0xDC97A8C1));
    SetNodeText(401, playTime);
    SetNodeText(407, MessageTable::GetText(0xDC97A8C0));
    SetNodeText(408, count);
    SetNodeText(443, MessageTable::GetText(kText443[m]));
    SetNodeText(448, MessageTable::GetText(0xDC97A8C7));
    SetNodeText(454, MessageTable::GetText(0xDC97A8C6));
    SetNodeText(461, MessageTable::GetText(kText461[m]));
    const uint8_t* net = PlayRecords_GetNetRecord(PlayRecordsPtr, 0);
    // The record holds triples of little-endian 32-bit wins, losses and fights played, 12 bytes
    // each. Triple 2 (single battle) starts at byte 24, triple 1 (team) at 12 and triple 0
    // (series) at 0. Without a record the three figures are 0.
    const uint8_t* t = net ? net + 12 * size_t(triple) : nullptr;
    const unsigned wins = t ? ReadU32LE(t) : 0, losses = t ? ReadU32LE(t + 4) : 0, played = t ? ReadU32LE(t + 8) : 0;
    SetNodeText(449, Records::FormatWinLossWide(text, wins, losses));
    SetNodeText(455, Records::FormatWinRate(text, wins, losses));
    SetNodeText(462, Records::FormatCount(text, played));
}

void BattleCseNetResult::FillSingle() {
    BattleManager* m = BattleManager::Instance();
    ShowNode(1, true);
    ShowNode(2, false);
    ShowNode(4, false);
    if (records) records->Start(true, m ? m->result : 0);
    const int count = m && m->startInfo ? m->startInfo->fighterCount : 0;
    for (int row = 0; row < 4; ++row) {
        if (row >= count) {
            ShowNode(kRowNodes[row].emptyA, false);
            ShowNode(kRowNodes[row].emptyB, false);
            continue;
        }
        // A fighter with no part in a knockout keeps 2, a draw. If slot 1 knocks out slot 0 and is
        // then knocked out by slot 2, rows 0 and 1 end at 1, row 2 at 0 and row 3 stays at 2.
        int outcome = 2;
        // Later knockouts override earlier ones; a drawn fight has no winner.
        for (int i = 0; m && m->judge && i < m->judge->eventCount && i < BattleJudge::kMaxEvents; ++i) {
            const BattleJudge::Event& e = m->judge->events[i];
            if (!(e.kind & BattleJudge::kEventKnockout)) continue;
            if (e.attackerSlot == row && m->result != 2) outcome = 0;
            // Tested after the attacker, so a fighter who is both in one event counts as knocked
            // out.
            if (e.victimSlot == row) outcome = 1;
        }
        FillRow(row, row, outcome);
    }
    char time[Records::kTextSize], count2[Records::kTextSize];
    // The order is seconds, minutes, hours, as FormatPlayTime is given it.
    const int32_t clock[3] = {m && m->clock ? m->clock->seconds : 0, m && m->clock ? m->clock->minutes : 0,
                              m && m->clock ? m->clock->hours : 0};
    FillSummary(Records::FormatPlayTime(time, clock),
                Records::FormatCount(count2, unsigned(m && m->judge ? m->judge->adhocHeatActions : 0)), 2);
}

void BattleCseNetResult::FillTeam() {
    BattleManager* m = BattleManager::Instance();
    ShowNode(1, true);
    ShowNode(2, false);
    ShowNode(4, false);
    const int result = m ? m->result : 0;
    const int* slots = TeamRowSlots(m && m->startInfo ? m->startInfo->adhocPlacement : 0);
    // The local player's team takes the fight's outcome, the other its reverse.
    const int player = m ? m->playerSlot : 0;
    // Finds which half of the table holds the local player. With arrangement 1 and player slot 3
    // the slots are 0, 2, 1, 3, so this stays false: rows 2 and 3 get the fight's result and rows
    // 0 and 1 the swapped one.
    bool playerFirst = false;
    for (int row = 0; row < 2; ++row) playerFirst = playerFirst || slots[row] == player;
    for (int row = 0; row < 4; ++row) {
        const bool firstTeam = row < 2;
        FillRow(row, slots[row], firstTeam == playerFirst ? result : Swapped(result));
    }
    if (records) records->Start(true, result);
    char time[Records::kTextSize], count[Records::kTextSize];
    const int32_t clock[3] = {m && m->clock ? m->clock->seconds : 0, m && m->clock ? m->clock->minutes : 0,
                              m && m->clock ? m->clock->hours : 0};
    FillSummary(Records::FormatPlayTime(time, clock),
                Records::FormatCount(count, unsigned(m && m->judge ? m->judge->adhocHeatActions : 0)), 1);
}

void BattleCseNetResult::FillSeries() {
    BattleManager* m = BattleManager::Instance();
    ShowNode(2, true);
    ShowNode(1, false);
    ShowNode(4, false);
    const int player = m ? m->playerSlot : 0;
    SetNodeText(638, Records::GetRankText(player + 1));
    SetNodeText(639, SlotName(player));
    const BattleJudge::Round* rounds = Rounds();
    unsigned wins = 0, losses = 0, played = 0, seconds = 0, count = 0;
    for (int r = 0; r < BattleJudge::kRounds; ++r) {
        // Slots alternate between the two sides, so player 1 fields slots 1, 3, 5 and so on, one
        // per round. Past the set-up's last slot the player's own name is used.
        const int slot = player + 2 * r;
        SetNodeText(kSeriesCharacter[r],
                    slot < BattleStartInfo::kSlotCount ? CharacterName(slot) : SlotName(player));
        // -1 marks a round that was not fought; its outcome node is hidden and it counts towards
        // neither wins, losses nor played.
        const int outcome = rounds ? rounds[r].result : -1;
        if (rounds) {
            seconds += unsigned(rounds[r].seconds);
            count += unsigned(rounds[r].heatActions);
        }
        if (outcome == -1) {
            ShowNode(kSeriesOutcome[r], false);
            continue;
        }
        ShowNode(kSeriesOutcome[r], true);
        SetNodeText(kSeriesOutcome[r], Records::GetResultText(outcome));
        wins += outcome == 0;
        losses += outcome == 1;
        ++played;
    }
    char text[Records::kTextSize];
    SetNodeText(674, Records::FormatWinLoss(text, wins, losses));
    // Stamp 3 is kept for three wins in exactly three rounds; two wins and a loss use the judge's
    // match outcome instead.
    const int stamp = played == 3 && wins == 3 ? 3 : (m && m->judge ? m->judge->matchOutcome : 0);
    if (records) records->Start(true, stamp);
    char time[Records::kTextSize], countText[Records::kTextSize];
    FillSummary(Records::FormatSeconds(time, seconds), Records::FormatCount(countText, count), 0);
}

BattleCseNetTeamProgress::BattleCseNetTeamProgress(BattleNetRecordDisplay* r) : BattleCseNetBase(r) {}

void BattleCseNetTeamProgress::Create(BattleResource2D* resources) {
    if (!resources) return;
    delete layout;
    layout = new CSE;
    resources->LoadLayout(layout, kLayoutKey);
}

void BattleCseNetTeamProgress::Open() {
    // There is no stamp on this screen, so the state skips to waiting for CIRCLE. This is done
    // before the layout test, so Update behaves the same without a layout.
    if (records) records->Start(false, 0);
    state = 1;
    waitForGuideFade = false;
    if (!layout) return;
    BattleManager* m = BattleManager::Instance();
    const BattleJudge::Round* rounds = Rounds();
    // Counts rounds up to the first unplayed one. Without a judge it stays 0, and the r >= played
    // branch below then keeps the null rounds pointer from being read.
    int played = 0;
    while (rounds && played < BattleJudge::kRounds && rounds[played].result != -1) ++played;
    // The slot's parity gives the local player's team: player 3 is on team 1, so a round result of
    // 0 appears as 0 in team 1's row and as 1 in team 0's.
    const int player = m ? m->playerSlot : 0;
    for (int t = 0; t < 2; ++t) {
        SetNodeText(kProgressLabel[t], Records::GetRankText(t + 1));
        SetNodeText(kProgressName[t], SlotName(t));
        unsigned wins = 0, losses = 0;
        for (int r = 0; r < BattleJudge::kRounds; ++r) {
            const int* n = kProgressRounds[t][r];
            const int slot = t + 2 * r;
            SetNodeText(n[1], slot < BattleStartInfo::kSlotCount ? CharacterName(slot) : SlotName(t));
            if (r >= played) {
                ShowNode(n[0], false);
                ShowNode(n[2], false);
                continue;
            }
            // Outcomes are the local player's: the other team sees them reversed.
            const int outcome = t != player % 2 ? Swapped(rounds[r].result) : rounds[r].result;
            ShowNode(n[0], true);
            SetNodeText(n[0], Records::GetResultText(outcome));
            // Only the latest round carries the marker: after three rounds it is on index 2.
            ShowNode(n[2], r == played - 1);
            wins += outcome == 0;
            losses += outcome == 1;
        }
        char text[Records::kTextSize];
        SetNodeText(kProgressTotal[t], Records::FormatWinLoss(text, wins, losses));
    }
    for (int id : kProgressLoops) layout->PlayAnimationById(id, ScreenKeys::kAnimLoop);
    SetupGuide(0xA17F9512, 0x2062F76C);
}
