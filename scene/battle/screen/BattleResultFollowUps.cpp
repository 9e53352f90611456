// The result screen's steps between the tallies: the defeated opponent's
// roster place, the style follow-up and the special battles' restore.
#include <algorithm>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/ExpSystem.h"
#include "host/FriendWindow.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/IconDisplay.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "host/SkillNotice.h"
#include "host/Sound.h"
#include "host/StyleTable.h"
#include "host/TextCodes.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/BattleResultScreen.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kTextJoined = 0x5ACA203A;
constexpr uint32_t kTextRosterFull = 0x5ACA203F;
constexpr uint32_t kFollowUpGiveUp = 0x5ACA203C;
constexpr uint32_t kTextStyleQuestion = 0xDBE6BDE2;
constexpr uint32_t kTextStyleChanged = 0xDBE6BDE1;
constexpr uint32_t kTextRestore = 0x54C5AFF6;
// The window style the restore message opens with.
constexpr uint32_t kRestoreStyle = 0xBE9C2489;
constexpr uint32_t kRosterCaption = 0x2371C366;
constexpr int kJoinedCue = 30;
constexpr size_t kNameField = 0x05C;
// The field runs up to 0x16C, which makes 272 bytes: a name keeps at most 271 of them, and the
// last is the terminator.
constexpr size_t kNameFieldSize = 0x16C - 0x05C;

MessageWindow* FollowUpWindow() { return GetMessageWindow(); }

// A message text used as a format: filled by hostcore's formatter, never printf.
void OpenFormatted(int id, uint32_t key, const char* value, bool question) {
    char text[256];
    WideSnprintf(text, sizeof text, MessageTable::GetText(key), {value});
    if (question)
        FollowUpWindow()->OpenQuestion(id, 0, 0, 0, text, 1);
    else
        FollowUpWindow()->OpenMessage(id, 0, 0, text, 1);
}
}  // namespace

// Lays out the roster entry for the fighter in start slot `slot`. Fields that StartFighter names
// come from the struct, the others by byte offset from its serialised copy. The buffer is cleared
// first, so a slot out of range or a missing battle gives a record of zeros, and bytes not set
// below stay zero.
void BattleResultScreen::BuildRosterRecord(int slot, uint8_t out[kRosterRecordSize]) {
    std::memset(out, 0, kRosterRecordSize);
    BattleManager* m = BattleManager::Instance();
    if (!m || !m->startInfo || slot < 0 || slot >= BattleStartInfo::kSlotCount) return;
    uint8_t record[StartFighter::kSize];
    m->startInfo->fighters[slot].Write(record);
    auto word = [&](size_t at) { return ReadS32LE(record + at); };
    const StartFighter& f = m->startInfo->fighters[slot];
    WriteS32LE(out + 0x000, word(0));
    WriteS32LE(out + 0x004, word(4));
    WriteS32LE(out + 0x008, f.styleId);
    WriteS32LE(out + 0x00C, f.styleLevel);
    for (int i = 0; i < 5; ++i) WriteS32LE(out + 0x010 + 4 * i, f.styleParts[i]);
    int skills[7];
    for (int i = 0; i < 7; ++i) skills[i] = f.freeSkills[i];
    // The fifth skill comes from the record's word at 120; without one it is
    // the average of the other six.
    skills[4] = word(120);
    if (skills[4] == 0) {
        int sum = 0;
        for (int i = 0; i < 7; ++i)
            if (i != 4) sum += skills[i];
        // The sum leaves out the empty fifth place, and the division drops the remainder: six
        // skills that add up to 100 give 16.
        skills[4] = sum / 6;
    }
    for (int i = 0; i < 7; ++i) WriteS32LE(out + 0x024 + 4 * i, skills[i]);
    for (int i = 0; i < 2; ++i) WriteS32LE(out + 0x040 + 4 * i, f.vanish[i]);
    // The member's maximum health from its style, level and health inputs
    // (the start record's seven words from byte 176).
    int inputs[7];
    for (int i = 0; i < 7; ++i) inputs[i] = word(176 + 4 * size_t(i));
    const float health = float(ComputeFighterHealth(PlayerDataPtr, skills[6], f.styleId, f.styleLevel, inputs, 7));
    WriteS32LE(out + 0x048, int(health));
    const char* name = BattleSetup::GetCharacterName(word(4));
    std::strncpy(reinterpret_cast<char*>(out + kNameField), name ? name : "", kNameFieldSize - 1);
    out[kNameField + kNameFieldSize - 1] = 0;
    GameRecord* setup = BattleSetupPtr;
    const int enemyA = setup ? setup->U16(BattleSetup::kEnemyIdA) : 0;
    // A first enemy id of 0, or no setup at all, is stored as 811. The second id keeps just its
    // low byte and may be 0.
    WriteU16LE(out + 0x17A, uint16_t(enemyA == 0 ? 811 : enemyA));
    out[0x17C] = setup ? uint8_t(setup->U16(BattleSetup::kEnemyIdB)) : 0;
    out[0x17F] = uint8_t(word(16));
    // Eight words, at bytes 20 to 48 of the start record, shrink to one byte apiece, so a value
    // above 255 loses its upper part.
    for (int i = 0; i < 8; ++i) out[0x180 + i] = uint8_t(word(20 + 4 * size_t(i)));
    out[0x188] = record[232];
    out[0x189] = 1;
}

// Takes the last fighter on the judge's defeated list and tries to add it to the roster. False
// means the roster is full and sends StepRoster to its question. True covers both an opponent that
// joined and one that did not; rosterFlag tells the two apart.
bool BattleResultScreen::TryRegisterOpponent() {
    opponentName = nullptr;
    BattleManager* m = BattleManager::Instance();
    BattleJudge* judge = m ? m->judge : nullptr;
    int last = -1;
    // The list ends at its first -1 or at kMaxEvents. Without a judge the loop does not run and
    // last stays -1, which also keeps the line below from reading judge.
    for (int i = 0; judge && i < BattleJudge::kMaxEvents && judge->defeatedIds[i] != -1; ++i)
        last = judge->defeatedIds[i];
    Fighter* fighter = last != -1 ? judge->FindFighter(last) : nullptr;
    if (!fighter) {
        rosterFlag = false;
        return true;
    }
    uint8_t record[kRosterRecordSize];
    BuildRosterRecord(fighter->slot, record);
    // The name is set before the member count is checked, because the give-up question of a full
    // roster shows it too.
    opponentName = BattleSetup::GetCharacterName(ReadS32LE(record + 4));
    if (NetTeam::GetMemberCount(NetTeamPtr) >= NetTeam::kMaxMembers) return false;
    // Announced as joined only when the roster took the record.
    rosterFlag = NetTeam::AddMember(NetTeamPtr, record);
    return true;
}

// Steps 24 to 29: try to register the opponent, ask what to do about a full roster, open the
// member list or give up, then leave for nextPhase and nextStep. Nothing moves while the message
// window is busy, so no step reads a choice or opens a second message before the first has
// finished.
void BattleResultScreen::StepRoster(int nextPhase, int nextStep, float) {
    MessageWindow* w = FollowUpWindow();
    if (w->IsBusy()) return;
    GuideOverlay* guide = GetGuideOverlay();
    switch (step) {
        case 24:
            if (!TryRegisterOpponent()) {
                SetButtons(false);
                step = 25;
            } else if (!rosterFlag) {
                // Nobody joined, so the step ends at once with no message.
                phase = nextPhase;
                step = nextStep;
            } else {
                OpenFormatted(kMsgJoined, kTextJoined, opponentName, false);
                GetSePlayer()->PlayCue(HashName("sound/se_battle.sgd"), kJoinedCue, 0);
                SetButtons(false);
                step = 29;
            }
            break;
        case 25:
            w->OpenQuestion(kMsgRosterFull, 0, 0, 0, MessageTable::GetText(kTextRosterFull), 1);
            step = 26;
            break;
        case 26:
            // The window is shared, so its choice counts only while it carries this question's id.
            // Choice 0 opens the member list, choice 1 asks whether to give up, and another value
            // keeps waiting.
            if (w->GetId() != kMsgRosterFull) break;
            if (w->GetChoice() == 0) {
                w->Close();
                guide->Suspend();
                rosterWindow = new FriendWindow;
                rosterWindow->Setup(0, nullptr);
                rosterWindow->useFlag = 1;
                rosterWindow->title = MessageTable::GetText(kRosterCaption);
                rosterWindow->Open(1);
                step = 28;
            } else if (w->GetChoice() == 1) {
                w->Close();
                OpenFormatted(kMsgGiveUp, kFollowUpGiveUp, opponentName, true);
                step = 27;
            }
            break;
        case 27:
            if (w->GetId() != kMsgGiveUp) break;
            // Choice 0 confirms and leaves without the opponent. Choice 1 returns to step 25,
            // which asks the full-roster question again.
            if (w->GetChoice() == 0) {
                w->Close();
                phase = nextPhase;
                step = nextStep;
            } else if (w->GetChoice() == 1) {
                w->Close();
                step = 25;
            }
            break;
        case 28:
            // Draw updates the member list while step is above 27, so this step just waits for it
            // to close. The result must be read before the window is deleted. Nonzero goes back to
            // step 24, which builds the record anew and tries again; zero leaves through step 29.
            if (rosterWindow && !rosterWindow->IsOpen()) {
                const bool removed = rosterWindow->result != 0;
                rosterWindow->Release();
                delete rosterWindow;
                rosterWindow = nullptr;
                guide->Resume();
                step = removed ? 24 : 29;
            }
            break;
        case 29:
            w->Close();
            SetButtons(true);
            phase = nextPhase;
            step = nextStep;
            break;
        default:
            break;
    }
}

// Steps 11 to 19: announce a raised style level, show the unlocked entries one after another,
// offer the last of them as the new style and apply it if the player accepts. Each path ends in
// step 19, which hands over to nextPhase and nextStep.
void BattleResultScreen::StepStyleFollowUp(int nextPhase, int nextStep, float) {
    GameRecord* player = PlayerDataPtr;
    StyleTable* table = GetStyleTable();
    MessageWindow* w = FollowUpWindow();
    const int style = GetStyle(player);
    switch (step) {
        case 11:
            if (styleLevelRose) {
                // styleBase still holds the experience from before the tally, so the two levels
                // passed here are the old one and the one reached.
                expDisplay->ShowStyleLevelUp(style, table->GetLevelOfExp(styleBase),
                                             table->GetLevelOfExp(GetStyleExpOf(player, style)), 0);
                SetButtons(false);
                step = 12;
            } else {
                step = 13;
            }
            Node(679)->SetVisible(IsStyleMaxed(player, style) ? 0 : 1);
            break;
        case 12:
            if (!expDisplay->IsBusy(1)) step = 13;
            break;
        case 13:
            table->CollectUnlocks(0);
            if (NetState::IsNetworkMode(NetStatePtr)) table->CollectNetworkUnlocks();
            noticesLeft = std::max(0, int(table->unlockCount));
            if (noticesLeft < 1) {
                step = 19;
            } else {
                step = 14;
                SetButtons(false);
            }
            break;
        case 14: {
            if (noticesLeft == 0) {
                step = 16;
                break;
            }
            const int count = std::min(int(table->unlockCount), int(StyleTable::kUnlockMax));
            int entry = -1;
            while (noticesLeft > 0) {
                // Counting noticesLeft down walks the list forwards: with two unlocks, 2 gives
                // index 0 and 1 gives index 1. If unlockCount exceeds kUnlockMax, the first
                // indices come out negative and are passed over, as are entries of -1.
                const int index = count - noticesLeft;
                entry = index >= 0 && index < count ? table->unlocks[index] : -1;
                if (entry != -1) break;
                --noticesLeft;
            }
            // The remaining places held no entry, so the step ends without a style question.
            if (entry == -1) {
                step = 19;
                break;
            }
            --noticesLeft;
            skillNotice->Show(entry, 0);
            step = 15;
            break;
        }
        case 15:
            if (!skillNotice->IsBusy(1)) step = 14;
            break;
        case 16: {
            const int count = std::min(int(table->unlockCount), int(StyleTable::kUnlockMax));
            // Step 14 comes here only after showing the entry at count - 1, so count is at least 1
            // and the offered style is not -1.
            offeredStyle = table->unlocks[count - 1];
            OpenFormatted(kMsgStyleQuestion, kTextStyleQuestion, MessageTable::GetTextByLabel(GetStyleNameOf(offeredStyle)),
                          true);
            step = 17;
            break;
        }
        case 17:
            if (w->IsBusy()) break;
            if (w->GetId() == kMsgStyleQuestion && w->GetChoice() == 0) {
                // Both factors and the percentage are taken before SetStyle, while the record
                // still stands on the old style. The new style is reckoned at level 1 and without
                // health inputs.
                const float oldFactor =
                    table->GetHealthFactor(style, GetStyleLevel(player, style), GetHealthInputs(player), 7);
                const float newFactor = table->GetHealthFactor(offeredStyle, 1, nullptr, 0);
                const int percent = GetHealthPercent(player);
                SetStyle(player, offeredStyle);
                MarkStyleOwned(player, offeredStyle);
                RecalcPlayerStats(player);
                // The ratio of the factors carries damage over to the new style: 450 health with
                // factors 1.5 and 2.0 becomes 600. A player at full health gets the new maximum
                // itself, with no rounding. RefreshHealthGauge writes healthShown into the record,
                // so it has to come after this line.
                healthShown = percent < 100 ? int(float(GetHealth(player)) / oldFactor * newFactor + 0.5f)
                                            : GetMaxHealth(player);
                RefreshHealthGauge();
                // From here the bar counts the new style. styleMeter still holds the gain of the
                // old one, and passing false keeps RefreshStyleBar from adding that to the new
                // style's experience.
                styleBase = GetStyleExp(player);
                styleGained = 0;
                RefreshStyleBar(false);
                Node(679)->SetVisible(IsStyleMaxed(player, offeredStyle) ? 0 : 1);
                SetLayoutText(layout, 584, table->GetLevelName(offeredStyle, GetStyleLevel(player, offeredStyle)));
                w->Close();
                OpenFormatted(kMsgStyleChanged, kTextStyleChanged,
                              MessageTable::GetTextByLabel(GetStyleNameOf(offeredStyle)), false);
                step = 18;
            } else {
                // A refusal, or a window that carries another id by now, leaves the style as it
                // was.
                w->Close();
                step = 19;
            }
            break;
        case 18:
            if (w->IsBusy()) break;
            {
                const bool acknowledged = w->GetId() == kMsgStyleChanged && w->GetChoice() == 0;
                w->Close();
                if (acknowledged) step = 19;
            }
            break;
        case 19:
            phase = nextPhase;
            step = nextStep;
            styleMeter.running = false;
            break;
        default:
            break;
    }
}

// Steps 30 to 33: battle ids from kRestoreFirst to kRestoreLast, both included, get a message and
// a full restore; others go straight on. RestoreParts heals the fighter in one go, then
// StepRestoreCount runs once a frame until the shown numbers have caught up.
void BattleResultScreen::StepRestore(int nextPhase, int nextStep, float dt) {
    MessageWindow* w = FollowUpWindow();
    switch (step) {
        case 30: {
            const int battleId = BattleSetupPtr ? BattleSetupPtr->S32(BattleSetup::kBattleId) : 0;
            if (battleId >= kRestoreFirst && battleId <= kRestoreLast) {
                w->OpenMessage(kMsgRestore, int(kRestoreStyle), 0, MessageTable::GetText(kTextRestore), 1);
                step = 31;
            } else {
                phase = nextPhase;
                step = nextStep;
            }
            break;
        }
        case 31:
            if (w->IsBusy()) break;
            w->Close();
            RestoreParts();
            step = 32;
            break;
        case 32:
            if (StepRestoreCount(dt)) step = 33;
            break;
        case 33:
            // StepRestoreCount left 0.2 seconds in timer, a short hold on the restored values.
            timer -= dt;
            if (timer < 0.0f) {
                phase = nextPhase;
                step = nextStep;
            }
            break;
        default:
            break;
    }
}
