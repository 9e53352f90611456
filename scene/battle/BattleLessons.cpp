/*
 * Runs the scripted teaching battles: the rows of one lesson are read from a table, and each step
 * is introduced, opened to the player, watched for its success events and paid for. Select has to
 * come before LoadSteps, which needs the lesson number, and Init brings the panel and the delays
 * taken from it. From then on Update drives the lesson: it updates the panel, runs one state of
 * RunScript once the panel is idle, then charges the time limit. The state member is the hub:
 * UnlockForStep, RunStep, Complete, Fail and Advance steer the lesson by writing it.
 */
#include "scene/battle/BattleLessons.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/screen/BattleLessonPanel.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
// Ties a battle number to a lesson counted from 0. The same four lessons appear twice in the
// table, and fromDojo tells the two ways in apart: battles 10110 and 39820 both give lesson 1, but
// only the second sets the flag.
struct LessonId {
    int battleId;
    int lesson;
    bool fromDojo;
};
constexpr LessonId kLessonIds[] = {
    {10100, 0, false}, {10110, 1, false}, {10200, 2, false}, {10210, 3, false},
    {39810, 0, true},  {39820, 1, true},  {39830, 2, true},  {39840, 3, true},
};

// Panel pictures of the step kinds 13..16, the failure and the final layout.
constexpr int kFailurePicture = 3;
constexpr int kFinalLayout = 4;
constexpr int kKindPictureBase = 7;  // kinds 13..16 take pictures 7..10
constexpr int kTalkPicture = 5;

constexpr float kSpacedGap = 0.8f;  // kind 6: successes at least this far apart

Fighter* LessonPlayer() {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
}

// A fighter whose slot is -1 counts as absent and gives null, so callers may ask for a slot that
// this battle does not fill.
Fighter* LessonSlotFighter(int slot) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return nullptr;
    Fighter* f = m->fighters->FighterGet(slot);
    return f && f->slot != -1 ? f : nullptr;
}

// False when there is no battle or no flag array, or when the index is out of range, so the step
// checks need no guards of their own.
bool Event(int index) {
    BattleManager* m = BattleManager::Current();
    return m && m->eventFlags && index >= 0 && index < kBattleEventFlagCount && m->eventFlags[index];
}

// The events that count a success, by step kind.
bool StepEvent(int kind) {
    // Kinds may share events: event 9 satisfies both kind 1 and kind 2. A kind above 16 has no
    // event, so its step can never count a success.
    switch (kind) {
        case 0:
            return Event(1);
        case 1:
            return Event(4) || Event(5) || Event(6) || Event(7) || Event(8) || Event(9);
        case 2:
            return Event(9);
        case 3:
            return Event(10) || Event(11) || Event(12) || Event(24);
        case 4:
            return Event(21) || Event(22);
        case 5:
            return Event(20) || Event(25);
        case 6:
            return Event(13);
        case 7:
            return Event(14);
        case 8:
            return Event(17);
        case 9:
            return Event(18);
        case 10:
            return Event(15);
        case 11:
            return Event(16);
        case 12:
            return Event(26);
        case 13:
            return Event(30);
        case 14:
            return Event(27);
        case 15:
            return Event(28);
        case 16:
            return Event(29);
        default:
            return false;
    }
}

// For these kinds RunStep adds up the seconds during which the event is set, and the row's count
// is a number of seconds. For the others the count is a number of separate successes.
bool IsHoldingKind(int kind) { return kind == 7 || kind == 9; }

void SetTime(bool show, int seconds) {
    BattleManager* m = BattleManager::Current();
    if (m && m->timeDisplay) m->timeDisplay->Set(show, seconds, true, false);
}

void FreezeCrowd(bool frozen) {
    BattleManager* m = BattleManager::Current();
    if (m && m->crowd) m->crowd->SetFrozen(frozen);
}

MessageWindow* Window() { return GetMessageWindow(); }
}  // namespace

BattleLessons::BattleLessons()
    : panel(nullptr),
      active(0),
      fromDojo(0),
      lesson(-1),
      rows(nullptr),
      rewards(nullptr),
      rowCount(0),
      current(0),
      firstStep(0),
      firstStepDelay(0),
      restTime(0),
      successPause(0),
      stepDelay(0),
      failurePause(0) {
    // Reset copies firstStep and walks rewards up to rowCount, so the initialiser list has to give
    // all three a value first.
    Reset();
}

// A battle that is not in the table leaves active at 0 and lesson at -1, which makes LoadSteps
// refuse and Update do nothing. Battle 39830 gives lesson 2 with fromDojo set.
void BattleLessons::Select(int battleId) {
    active = 0;
    fromDojo = 0;
    lesson = -1;
    for (const LessonId& id : kLessonIds) {
        if (id.battleId != battleId) continue;
        lesson = id.lesson;
        active = 1;
        fromDojo = id.fromDojo ? 1 : 0;
    }
}

// The entry starts with a 32-bit row count and a 32-bit row size, and the rows follow from byte 8.
// Once a lesson is selected, each failure clears active, so the battle runs on without the lesson
// script.
bool BattleLessons::LoadSteps(const uint8_t* data, uint32_t size, int practiceWord) {
    if (lesson < 0) return false;
    // Both arrays were allocated with rowCount elements, so they are released with that length
    // before it is set to zero.
    SceneDeleteArray(rows, rowCount);
    SceneDeleteArray(rewards, rowCount);
    rowCount = 0;
    // The entry is disc data: its count and row size must agree with its length.
    if (!data || size < 8 || ReadU32LE(data + 4) != kRowSize || ReadU32LE(data) > (size - 8) / kRowSize) {
        // The count is compared with a quotient instead of being multiplied by the row size, so a
        // huge count cannot overflow the check. An entry of 72 bytes has room for (72 - 8) / 32 =
        // 2 rows.
        HostError("lesson step table: pack entry of %u bytes does not hold its rows of 32 bytes", unsigned(size));
        active = 0;
        return false;
    }
    const uint32_t total = ReadU32LE(data);
    const uint8_t* first = nullptr;
    uint32_t count = 0;
    for (uint32_t i = 0; i < total; ++i) {
        const uint8_t* p = data + 8 + i * kRowSize;
        // Byte 28 counts lessons from 1 while the lesson member counts from 0, so lesson 0 takes
        // the rows marked 1.
        if (p[28] != lesson + 1) continue;
        if (!first) first = p;
        ++count;
    }
    // rowCount is stored in eight bits, so a larger count would wrap when it is narrowed below.
    if (count > 255) count = 255;
    if (!first || count == 0) {
        HostPrintf("BattleLessons: lesson %d has no steps\n", int(lesson));
        active = 0;
        return false;
    }
    // The lesson's rows lie together from its first one; a run cut by the
    // table's end keeps what there is.
    const uint32_t firstIndex = uint32_t(first - (data + 8)) / kRowSize;
    if (count > total - firstIndex) count = total - firstIndex;
    rows = SceneNewArray<Row>(count);
    rewards = SceneNewArray<int32_t>(count);
    // If either allocation fails both arrays are given back, and rowCount is still 0 from above,
    // so no later loop walks them.
    if (!rows || !rewards) {
        SceneDeleteArray(rows, count);
        SceneDeleteArray(rewards, count);
        active = 0;
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = first + i * kRowSize;
        Row& r = rows[i];
        r.titleKey = ReadU32LE(p);
        r.textKey = ReadU32LE(p + 4);
        r.instructionKey = ReadU32LE(p + 8);
        r.hintKey = ReadU32LE(p + 12);
        // The reward follows a gap: bytes 16 to 23 of the row are not read.
        r.reward = ReadU16LE(p + 24);
        r.timeLimit = ReadU16LE(p + 26);
        r.lessonNo = p[28];
        r.stepNo = p[29];
        r.kind = p[30];
        r.count = p[31];
        rewards[i] = 0;
    }
    rowCount = uint8_t(count);
    firstStep = 0;
    // From the dojo only one kind is practised, so the lesson starts at the row of that kind. If
    // several rows match, the last one wins; if none does, it starts at row 0.
    if (fromDojo)
        for (uint32_t i = 0; i < count; ++i)
            if (rows[i].kind == practiceWord) firstStep = uint8_t(i);
    current = firstStep;
    return true;
}

// A second call does nothing while a panel exists. Without a panel the delays keep the zeros from
// the constructor.
void BattleLessons::Init(BattleResource2D* resources) {
    if (panel || !resources) return;
    panel = SceneNew<BattleLessonPanel>();
    if (!panel) return;
    panel->Create(*resources);
    // The screen reads only its own timings of the record; the lessons'
    // delays follow them in it.
    firstStepDelay = panel->timing[kFirstStepDelay];
    restTime = panel->timing[kRestTime];
    successPause = panel->timing[kSuccessPause];
    stepDelay = panel->timing[kStepDelay];
    failurePause = panel->timing[kFailurePause];
}

void BattleLessons::Release() {
    SceneDelete(panel);
    SceneDeleteArray(rows, rowCount);
    SceneDeleteArray(rewards, rowCount);
    rowCount = 0;
}

// Goes back to the first step but keeps the selection, the loaded rows and firstStep, so the
// lesson can start over without Select or LoadSteps. State 0 makes the script wait for its opening
// event again.
void BattleLessons::Reset() {
    current = firstStep;
    state = 0;
    timer = 0.0f;
    successes = 0;
    timeLeft = 0.0f;
    holdTime = 0.0f;
    retries = 0;
    timing = 0;
    // Starting at the full gap lets the first success of a spaced step count at once.
    lastSuccess = kSpacedGap;
    stepsDone = 0;
    if (rewards)
        for (int i = 0; i < rowCount; ++i) rewards[i] = 0;
}

// The sum covers whatever each step has earned so far, including the doubling for a step done
// without a retry. Dojo practice pays nothing.
int BattleLessons::GetRewardExperience() const {
    if (!active || fromDojo || !rewards) return 0;
    int sum = 0;
    for (int i = 0; i < rowCount; ++i) sum += rewards[i];
    return sum;
}

// While this is true Update does not run the script, so a state that opens a panel message can
// simply set the next state and return.
bool BattleLessons::IsBusy() const { return panel && panel->MainState() != 0; }

// Holds the fighters and the crowd between steps. Release2 clears the same option bits, so the two
// masks have to stay equal; it does not bring back the knockout guard dropped here.
void BattleLessons::Freeze() {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    m->SetOptionAll(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x100 | 0x200, true);
    m->ClearKnockoutGuardAll();
    FreezeCrowd(true);
}

void BattleLessons::Release2() {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    m->SetOptionAll(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x100 | 0x200, false);
    FreezeCrowd(false);
}

// Argument 2 splits the enemies: the player's target gets mode 10 and, with two enemies, the other
// one gets mode 1. With the target in slot 2, slot 1 is the one put in mode 1. Any other argument
// is passed on as the mode of each enemy.
void BattleLessons::SetOpponentModes(int argument) {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    const bool twoEnemies = m->startInfo && m->startInfo->vsMode != 0;
    if (argument == 2) {
        // The player's current target (lock-on may have switched it) is the
        // one to practise on; the other enemy stands by.
        const Fighter* player = LessonPlayer();
        Fighter* target = player ? player->opponent : nullptr;
        m->SetLessonMode(10, target);
        if (twoEnemies)
            m->SetLessonMode(1, target == LessonSlotFighter(2) ? LessonSlotFighter(1) : LessonSlotFighter(2));
        return;
    }
    m->SetLessonMode(argument, LessonSlotFighter(1));
    if (twoEnemies) m->SetLessonMode(argument, LessonSlotFighter(2));
}

// Hands control to the player for one step. Freeze comes first so that the option bits start out
// the same whatever the previous step left, and then only what this step needs is opened.
void BattleLessons::UnlockForStep(const Row& row) {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    Freeze();
    Fighter* player = LessonPlayer();
    // Kind 0 is a real fight, so the options are fully released and the opponents get mode 0.
    if (row.kind == 0) {
        Release2();
        m->LockHealth(player);
        if (fromDojo) m->LockValues(player);
        SetOpponentModes(0);
    } else {
        m->UnlockInputAll();
        m->UnlockValuesAll();
        m->LockValues(player);
        // Health is opened for this kind, so the knockout guard goes on along with it, and the
        // fighters in the slots from 1 up are put at low health.
        if (row.kind == 16) {
            m->UnlockHealthAll();
            m->SetKnockoutGuardAll();
            for (int slot = 1; slot < BattleFighterManager::kCount; ++slot) m->SetLowHealth(LessonSlotFighter(slot));
        }
        if (row.lessonNo == 2 && row.stepNo >= 4) m->UnlockStaminaAll();
        // lessonNo counts from 1, so heat stays locked only in the first lesson's steps before
        // number 4.
        if (row.lessonNo >= 2 || row.stepNo >= 4) m->UnlockHeatAll();
        SetOpponentModes(row.kind >= 10 && row.kind <= 12 ? 2 : 1);
    }
    // A retry comes through here too, so the points of the failed attempt are dropped and not
    // added to the new one's.
    rewards[current] = 0;
    successes = 0;
    holdTime = 0.0f;
    lastSuccess = kSpacedGap;
    timing = 1;
    // Each kind gets its own running state: kind 0 runs in 100 and kind 16 in 260. Those are the
    // bounds that RunScript and Update test, so a further kind would need both of them widened.
    state = 100 + 10 * row.kind;
    timer = 0.0f;
    m->ClearLessonBusy();
    FreezeCrowd(false);
}

void BattleLessons::ShowTalk(uint32_t key) {
    if (panel) panel->ShowMessage(nullptr, MessageTable::GetText(key));
}

// Leaves the current step, either to repeat it or to go on. A repeat keeps current and raises
// retries, which costs the step its doubled reward; going on clears retries for the next row.
void BattleLessons::Advance(bool retry) {
    BattleManager* m = BattleManager::Current();
    if (m) m->LockInputAll();
    SetTime(false, 0);
    if (retry) {
        ++retries;
        Freeze();
        timer = stepDelay;
        state = 1;
        return;
    }
    // The kind has to be read before current moves on, because CurrentRow then gives the next row.
    // Kinds 1, 3 and 9 pass through a talk or a rest before the next step is introduced.
    const int kind = CurrentRow() ? CurrentRow()->kind : -1;
    ++current;
    retries = 0;
    if (fromDojo) {
        Freeze();
        state = 3000;
    } else if (kind == 1) {
        state = 550;
    } else if (kind == 3) {
        state = 560;
    } else if (kind == 9) {
        state = 500;
    } else {
        Freeze();
        timer = stepDelay;
        state = 1;
    }
}

// Pays the row's reward for each success, so a row with count 3 and reward 50 earns 150. The
// number left to do is held at zero when the successes pass the count.
void BattleLessons::Succeed(bool last) {
    const Row* row = CurrentRow();
    if (!row) return;
    ++successes;
    if (panel) {
        panel->ShowPoints(row->reward, last);
        panel->ShowStep(row->count > successes ? row->count - successes : 0, IsHoldingKind(row->kind));
    }
    rewards[current] += row->reward;
}

void BattleLessons::Complete() {
    BattleManager* m = BattleManager::Current();
    // Update looks at timing after the script has run, so a step completed in the very frame its
    // time would run out still counts as done.
    timing = 0;
    if (m && m->timeDisplay) m->timeDisplay->ShowTrueHundredths();
    if (m) m->LockInputAll();
    if (CurrentRow() && CurrentRow()->kind == 4 && m) m->SetPlayerHeatLevel(0);
    ++stepsDone;
    HostPrintf("lesson: step %d done (%d successes)\n", int(current), int(successes));
    state = 1000;
}

// timeLeft is set to zero because Update passes it to the display right after this call, and it
// may have gone below zero.
void BattleLessons::Fail() {
    BattleManager* m = BattleManager::Current();
    timeLeft = 0.0f;
    timing = 0;
    if (m) m->LockInputAll();
    state = 1010;
}

void BattleLessons::RunStep(const Row& row, float seconds) {
    BattleManager* m = BattleManager::Current();
    // This kind skips Complete and Advance: one success ends the lesson through state 2001, and
    // its reward is not doubled.
    if (row.kind == 0) {
        if (!StepEvent(0)) return;
        // The fight won in the last step ends the lesson.
        if (m) {
            m->SetLessonBusy();
            m->StopFlow();
        }
        timing = 0;
        rewards[current] += row.reward;
        ++successes;
        ++stepsDone;
        HostPrintf("lesson: step %d done (%d successes)\n", int(current), int(successes));
        state = 2001;
        return;
    }
    // Heat is topped up in each frame, so the player cannot run out of it before the step is done.
    // Complete takes it back to 0.
    if (row.kind == 4 && m && m->GetPlayerHeatLevel() == 0) m->SetPlayerHeatLevel(1);
    if (IsHoldingKind(row.kind)) {
        if (!StepEvent(row.kind)) return;
        // Time is added only while the event is set, but letting go does not clear it. Two holds
        // of 1.5 seconds therefore fill a count of 3.
        holdTime += seconds;
        // Whole seconds are counted, and the loop catches up when one long frame crosses several.
        // With holdTime at 2.1 successes becomes 2, and it never passes the row's count.
        while (successes < int(holdTime) && successes < row.count) {
            ++successes;
            if (panel) panel->ShowStep(row.count - successes, true);
            // The cue is left out on the last second: with a count of 3 it sounds at 1 and 2, and
            // the finished hold shows its points instead.
            if (holdTime < float(row.count)) GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], kCountingCue, 0);
        }
        if (holdTime >= float(row.count)) {
            if (panel) panel->ShowPoints(row.reward, true);
            // A hold pays its reward once for the whole step, not once per second.
            rewards[current] += row.reward;
            Complete();
        }
        return;
    }
    // The gap grows in each frame, before the event is tested, so it measures the time since the
    // last counted success.
    lastSuccess += seconds;
    if (!StepEvent(row.kind)) return;
    if (row.kind == 6) {
        // A success that comes too early is ignored without restarting the gap. After one at 0
        // seconds, another at 0.5 is dropped and one at 0.9 counts.
        if (lastSuccess < kSpacedGap) return;
        lastSuccess = 0.0f;
    }
    // Succeed raises successes itself, so whether this is the last one is worked out beforehand
    // with one added.
    Succeed(successes + 1 >= row.count);
    if (successes >= row.count) Complete();
}

// Runs one state per call. States 0 to 20 open the lesson and introduce a step, 100 to 260 run it,
// 1000 and 1010 begin its success and failure, the 500s are talks and rests, the 2000s close the
// lesson and 3000 leaves the scene. The row is fetched before the switch, so it is out of date
// once Advance has moved current.
void BattleLessons::RunScript(float seconds) {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    MessageWindow* window = Window();
    const Row* row = CurrentRow();
    switch (state) {
        case 0:
            if (!Event(0)) return;
            m->SetLessonBusy();
            Freeze();
            // Only a lesson outside the dojo can be declined. Choice 0 takes it; any other choice
            // skips it.
            if (!fromDojo && window && rowCount) {
                window->OpenQuestion(0, 0, 0, 0, MessageTable::GetTextByLabel("BTL_LESSON_ASK"), 0);
                state = 20;
            } else {
                timer = firstStepDelay;
                state = 1;
            }
            return;
        case 20:
            if (!window || window->IsBusy()) return;
            if (window->GetChoice() == 0) {
                timer = 0.0f;
                state = 1;
            } else {
                Release2();
                // Skipping pays a flat 400. The other entries are still zero, so this is the whole
                // sum that GetRewardExperience gives. The negative state then keeps Update from
                // running the script again.
                if (rewards && rowCount) rewards[0] = 400;
                state = -1;
                m->ClearLessonBusy();
            }
            window->Close();
            return;
        case 1:
            timer -= seconds;
            // The timer must fall below zero, so a timer of 0 still waits for a frame of some
            // length.
            if (timer >= 0.0f || !row) return;
            m->ClearPlayerTired();
            if (!fromDojo && OnLastRow()) {
                // The last row is introduced by the lesson's own closing talk instead of the usual
                // message, so lesson 2 goes to state 530. These chains rejoin the common path at
                // state 10.
                static constexpr int kClosingTalks[] = {510, 520, 530, 540};
                if (lesson >= 0 && lesson < 4) {
                    state = kClosingTalks[lesson];
                    return;
                }
            }
            state = 10;
            if (!OnLastRow() && panel)
                panel->ShowMessage(MessageTable::GetText(row->titleKey), MessageTable::GetText(row->textKey));
            // Kind 14 takes picture 7 + 14 - 13 = 8.
            if (row->kind >= 13 && row->kind <= 16 && panel) panel->ShowKind(kKindPictureBase + row->kind - 13);
            if (row->kind == 13) state = 2;
            return;
        case 2:
            if (row) ShowTalk(row->textKey);
            state = 10;
            return;
        case 10:
            if (!row) return;
            if (panel) {
                panel->ShowMessageLow(MessageTable::GetText(row->titleKey), MessageTable::GetText(row->instructionKey));
                if (OnLastRow()) {
                    panel->ShowKind(kFinalLayout);
                } else {
                    panel->ShowStep(row->count, IsHoldingKind(row->kind));
                    panel->SetCaption(MessageTable::GetText(row->hintKey));
                }
            }
            // A limit of 0 means the step is not timed; Update makes the same test before it
            // counts down.
            if (row->timeLimit) {
                SetTime(true, row->timeLimit);
                timeLeft = float(row->timeLimit);
            }
            state = 11;
            return;
        case 11:
            // UnlockForStep picks the next state. Because this is a state of its own, control is
            // handed over only after the panel has finished with the instruction.
            if (row) UnlockForStep(*row);
            return;
        // The closing talks: a chain of panels, then the last row's instruction.
        case 510:
        case 511:
        case 513:
        case 530:
            if (row) ShowTalk(row->textKey);
            // Stepping by one makes the chains: 510, 511, 512, 513, 514 and then 10 for lesson 0,
            // and 530, 531 and then 10 for lesson 2. Renumbering one of these states would break
            // its chain.
            ++state;
            return;
        case 512:
            if (panel) panel->ShowKind(kTalkPicture);
            if (row) ShowTalk(row->textKey);
            state = 513;
            return;
        case 514:
        case 520:
        case 531:
        case 540:
            if (row && state != 514) ShowTalk(row->textKey);
            state = 10;
            return;
        case 500:
            m->SetPlayerTired();
            // The rest is counted in ticks of a sixtieth of a second, the unit of frameTicks, so a
            // restTime of 3 gives 180.
            timer = restTime * 60.0f;
            state = 501;
            return;
        case 501:
            timer -= m->frameTicks;
            if (timer >= 0.0f) return;
            Freeze();
            timer = stepDelay;
            state = 502;
            return;
        case 502:
            timer -= seconds;
            if (timer >= 0.0f) return;
            if (row) ShowTalk(row->textKey);
            state = 503;
            return;
        case 503:
        case 550:
        case 560:
            if (row) ShowTalk(row->textKey);
            timer = stepDelay;
            state = 1;
            return;
        case 1000:
        case 1010:
            m->SetLessonBusy();
            timing = 0;
            // The delay and the tired pose depend on whether this is 1000 or 1010, so both are
            // settled before the shared increment leads to 1001 or 1011.
            timer = state == 1000 ? successPause : failurePause;
            m->LockInputAll();
            m->SetPlayerPutAway();
            if (state == 1010) m->SetPlayerTired();
            FreezeCrowd(true);
            ++state;
            return;
        case 1001:
            timer -= seconds;
            if (timer >= 0.0f || !row) return;
            m->LockHeatAll();
            // A step done at the first try is worth double: 150 points are handed to the panel as
            // 150 and then stored as 300. After a retry they stay 150. The test has to come before
            // Advance, which clears retries.
            if (retries == 0) {
                if (panel) panel->ShowScore(MessageTable::GetText(row->titleKey), rewards[current]);
                rewards[current] *= 2;
            } else if (panel) {
                panel->ShowScoreOnly(rewards[current]);
            }
            Advance(false);
            return;
        case 1011:
            timer -= seconds;
            if (timer >= 0.0f) return;
            m->LockHeatAll();
            if (panel) panel->ShowKind(kFailurePicture);
            state = 1012;
            return;
        case 1012:
            if (row) ShowTalk(row->textKey);
            state = 1013;
            return;
        case 1013:
            // The retry question names the step by its title.
            if (window && row)
                window->OpenQuestionFormatted(0, 0, 0, 0, MessageTable::GetTextByLabel("BTL_LESSON_RETRY"),
                                              MessageTable::GetText(row->titleKey), nullptr);
            state = 1014;
            return;
        case 1014:
            if (window && window->IsBusy()) return;
            m->ClearPlayerTired();
            // Choice 0 repeats the step and any other goes on to the next; without a window the
            // step is repeated. The choice is read before the window is closed.
            Advance(!window || window->GetChoice() == 0);
            if (window) window->Close();
            return;
        case 2001:
            HostTrace::Event("BattleLessons::Summary", int(stepsDone), GetRewardExperience());
            if (fromDojo) {
                timer = 1.0f;
            } else {
                if (panel) panel->ShowValueList(rewards, rowCount);
                timer = 0.5f;
            }
            state = 2002;
            return;
        case 2002:
            timer -= seconds;
            if (timer >= 0.0f) return;
            m->ResumeFlow();
            // Lesson 1 teaches the finishing move: the player needs heat for
            // it, and the prompt is highlighted until the closing talk ends.
            if (lesson == 1) {
                if (m->GetPlayerHeatLevel() == 0) m->SetPlayerHeatLevel(1);
                if (m->choicePrompt) m->choicePrompt->finish.SetHighlight(true);
            }
            state = 2003;
            return;
        case 2003:
            // For the other lessons the script comes to rest here, and the battle goes on without
            // it.
            if (lesson != 1 || !Event(3)) return;
            timer = 2.0f;
            state = 2004;
            return;
        case 2004:
            timer -= seconds;
            if (timer >= 0.0f) return;
            // The battle is paused for the talks of states 2004 to 2006, and state 2007 resumes
            // it. State 2008 has no case, so the script ends there.
            m->RequestPause();
            if (row) ShowTalk(row->textKey);
            state = 2005;
            return;
        case 2005:
        case 2006:
            if (row) ShowTalk(row->textKey);
            ++state;
            return;
        case 2007:
            if (m->choicePrompt) m->choicePrompt->finish.SetHighlight(false);
            m->RequestResume();
            state = 2008;
            return;
        case 3000:
            // Asked again in each frame until no scene change is under way. State 3001 has no
            // case, so EndScene is called only once.
            if (SceneManager* sm = GetSceneManager())
                if (!sm->IsChanging()) {
                    sm->EndScene(3);
                    state = 3001;
                }
            return;
        default:
            if (state >= 100 && state <= 260 && row) RunStep(*row, seconds);
            return;
    }
}

// `seconds` is the host frame's time; the time limit and the rest run on the
// battle's own (scaled, paused) time.
void BattleLessons::Update(float seconds) {
    BattleManager* m = BattleManager::Current();
    if (!active || !m) return;
    // The open pause menu stops the panel as well as the script, so no delay or hold runs on
    // behind it.
    if (m->pauseInput && (m->pauseInput->state & BattlePauseInput::kMenuBit)) return;
    if (panel) panel->Update(seconds);
    if (IsBusy() || state < 0) return;
    const int32_t before = state;
    RunScript(seconds);
    const Row* row = CurrentRow();
    // The script may have left the running states in this same frame, so the state and the timing
    // flag are tested again before time is charged.
    if (row && row->timeLimit && timing && !IsBusy() && state >= 100 && state <= 260) {
        // frameTicks counts sixtieths of a second: 2 ticks take about 0.033 seconds off the limit.
        timeLeft -= m->frameTicks / 60.0f;
        if (timeLeft <= 0.0f) Fail();
        if (m->timeDisplay) m->timeDisplay->SetValue(timeLeft);
    }
    // The script's way through the lesson: each state it enters (step, state).
    if (state != before) HostTrace::Event("BattleLessons::State", int(current), int(state));
}

void BattleLessons::Draw() {
    if (active && panel) panel->Draw();
}
