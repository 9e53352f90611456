/*
 * Runs a memory game: a list of dish orders is shown, and the player then serves it by pressing
 * the matching buttons before a time bar runs out. FloorstaffGame_Init sets up the game, and
 * FloorstaffGame_Update drives each frame: it keeps the chatter sound going, handles the two pause
 * windows, applies the requested state and step, and lets RunState hand control to one State
 * function. Those functions are numbered steps that start an effect in one frame and poll it in
 * later ones. Each new round keeps the earlier orders and adds one. A miss, a time-up, the quota
 * or the order limit ends the shift.
 */
#include "scene/floorstaff/ck_game.h"

#include <cstring>

#include "host/Console.h"
#include "host/GameData.h"
#include "host/Pad.h"
#include "host/ParamTable.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/floorstaff/ck_layer.h"

namespace {

// Dish ids 1..6: button mask, button-panel part, press-mark animation.
struct Dish {
    uint32_t mask;
    int part;
    const char* mark;
    int firstGlyph, glyphs;  // the dish name in the glyph sheets
};
// Indexed directly by dish id, so the empty row 0 has to stay. The glyph runs do not overlap: dish
// 1 covers 70 to 75 and dish 4 covers 76 to 79. FlashDishButton relies on this, since it knows a
// dish by its first glyph alone.
const Dish kDishes[7] = {
    {0, 0, "", 0, 0},
    {0x2000, 15, "maru", 70, 6},
    {0x4000, 25, "batu", 80, 3},
    {0x1000, 8, "sankaku", 65, 5},
    {0x8000, 20, "sikaku", 76, 4},
    {0x100, 30, "l", 54, 6},
    {0x200, 35, "r", 60, 5},
};
// Buttons in the order a frame's press is looked for.
const int kPressOrder[6] = {1, 2, 3, 4, 5, 6};

// perOrder is the number of dishes in one order; kinds is how many entries from the front of
// kDrawOrder can be drawn.
struct Difficulty {
    int perOrder, kinds;
};
// Indexed by difficulty 0 to 5. Rows 4 and 5 are equal here, but quota and pay factor are looked
// up by the difficulty itself, not through this table.
const Difficulty kDifficulties[6] = {{1, 2}, {1, 4}, {1, 6}, {2, 4}, {2, 6}, {2, 6}};
// kinds cuts this list from the front: 2 kinds give dishes 1 and 2, 4 kinds give 1, 2, 4 and 3,
// and dishes 5 and 6 need all 6 kinds.
const int kDrawOrder[6] = {1, 2, 4, 3, 5, 6};

constexpr int kGlyphEnd = 34;
constexpr int kGlyphContinue = 35;
// Ten glyphs in a row, 36 to 45, so a digit is added to this base: 7 becomes glyph 43. The run
// ends just before the order words at 46.
constexpr int kGlyphDigit0 = 36;
constexpr int kOrderWords = 46;  // the fixed words of an order line, 8 glyphs
constexpr int kOrderWordCount = 8;

// Both ends are included: 70 to 75 writes six entries, and nothing is written when `to` is below
// `from`. The returned position is one past the last entry, so calls can be chained and the length
// found by subtraction. The caller must provide enough room.
int16_t* Range(int16_t* out, int from, int to) {
    for (int g = from; g <= to; ++g) *out++ = int16_t(g);
    return out;
}

void Play(FloorstaffGame* g, int slot, int part, const char* anim) { Util_CsePlay(ck_Slot(g, slot), part, anim); }
void Hide(FloorstaffGame* g, int slot, int part) { Util_CseSetPartHidden(ck_Slot(g, slot), part, 1); }
bool Done(FloorstaffGame* g, int slot, int part) { return Util_CseIsDone(ck_Slot(g, slot), part); }

// Asks for the step after the current one. The State functions use it for plain progress and
// ck_GotoStep for jumps.
void Next(FloorstaffGame* g) { ck_GotoStep(g, ck_Step(g) + 1); }

// Counts g->wait down from `frames` (armed in the step before); 1 when over.
bool WaitOver(FloorstaffGame* g) { return --g->wait <= 0; }

// "start cue 4 once, unless `CueSuppressFlag` is set": what that flag is and
// who sets it is told nowhere, so it counts as never set and the chatter
// always starts.
void EnsureChatter(FloorstaffGame* g) {
    // StopChatter does not clear this flag, so the chatter starts from here once per game. Later
    // restarts call ck_PlaySe directly, as in StatePresent and StateSettle.
    if (g->chatterStarted) return;
    g->chatter = ck_PlaySe(CK_SE_GAYA);
    g->chatterStarted = 1;
}

// The handle must become -1 as well; otherwise UpdateSoundProc would find the sound stopped and
// start it again on the next frame.
void StopChatter(FloorstaffGame* g) {
    ck_StopSe(CK_SE_GAYA);
    g->chatter = -1;
}

// Makes the chatter loop by starting it again whenever its handle is no longer playing; a handle
// of -1 means the chatter is meant to be silent.
void UpdateSoundProc(FloorstaffGame* g) {
    if (g->chatter == -1 || ck_IsSePlaying(g->chatter)) return;
    const int handle = ck_PlaySe(CK_SE_GAYA);
    // On a negative result the old, finished handle is kept, so the next frame tries again.
    // Storing a -1 here would switch the loop off.
    if (handle >= 0) g->chatter = handle;
    HostPrintf("UpdateSoundProc() reset\n");
}

// Picks a random cue counted from CK_SE_MOJI1, so the moji cues must have consecutive ids.
void PlayMojiSound() { ck_PlaySe(CK_SE_MOJI1 + gs_Util_RandomUpTo(3)); }

// The moji-sound run: `due` sounds, one every 3 frames from the second frame.
void StartMojiRun(FloorstaffGame* g, int due) {
    g->mojiDue = due;
    g->mojiPlayed = 0;
    g->mojiFrames = 0;
    g->mojiReload = 3;
    // A delay of 1 makes the first StepMojiRun call play at once, and the reload of 3 then spaces
    // the rest. The sounds fall on calls 1, 4, 7 and so on, so a run of 8 ends on call 22.
    g->mojiDelay = 1;
}
void StepMojiRun(FloorstaffGame* g) {
    if (g->mojiPlayed >= g->mojiDue) return;
    ++g->mojiFrames;
    if (--g->mojiDelay > 0) return;
    g->mojiDelay = g->mojiReload;
    PlayMojiSound();
    ++g->mojiPlayed;
}

// Glyph messages.
void StartMessage(FloorstaffGame* g, int from1, int to1, int from2, int to2) {
    int16_t l1[CK_GLYPH_LINE], l2[CK_GLYPH_LINE] = {};
    // The length is how far Range moved the pointer: 132 to 146 gives 15 glyphs. A from2 of 0
    // means there is no second line and its length is 0.
    const int n1 = int(Range(l1, from1, to1) - l1);
    const int n2 = from2 ? int(Range(l2, from2, to2) - l2) : 0;
    ck_Text_Start(&g->text, l1, n1, l2, n2, 5, 0);
}

// Builds the first line from fixed words with the quota's digits set between them: five glyphs,
// the digits, then seven words, the continue mark and two more. A three-digit quota therefore
// gives 18 glyphs. The second line is fixed at five.
void StartQuotaMessage(FloorstaffGame* g) {
    int16_t l1[CK_GLYPH_LINE], l2[CK_GLYPH_LINE];
    int16_t* p = Range(l1, 101, 105);
    int digits[10];
    const int n = gs_Util_SplitDigits(digits, g->quota);
    // The digits are stored lowest first, so they are walked backwards: a quota of 250 gives
    // glyphs 122, 125 and 120. This message has its own digit glyphs from 120, apart from
    // kGlyphDigit0.
    for (int i = n - 1; i >= 0; --i) *p++ = int16_t(120 + digits[i]);
    p = Range(p, 106, 112);
    *p++ = kGlyphContinue;
    p = Range(p, 113, 114);
    Range(l2, 115, 119);
    ck_Text_Start(&g->text, l1, int(p - l1), l2, 5, 5, 1);
}

// Message steps: `start` starts it, the next step types it until confirmed.
bool MessageStep(FloorstaffGame* g, int start, void (*begin)(FloorstaffGame*)) {
    // The caller must route both `start` and `start + 1` here, because Next moves on to the second
    // one, where the text is typed. Only the second step can return true, and the caller then
    // chooses where to go.
    if (ck_Step(g) == start) {
        begin(g);
        Next(g);
        return false;
    }
    ck_Text_Update(&g->text);
    return g->text.done != 0;
}

// The blinds move in FloorstaffGame_Update, before the State functions run, so a step that waits
// here sees this frame's result.
bool BlindsDone(const FloorstaffGame* g) { return !g->blinds.running; }

// ---- top states

void StateMenu(FloorstaffGame* g) {
    switch (ck_State(g)) {
        case 0:
            Play(g, CK_L_MASK, 0, "DefaultAnim");
            ck_Goto(g, 4);
            break;
        case 4:
            g->cursor = 0;
            ck_Menu_Open(g);
            ck_Goto(g, 5);
            break;
        case 5:
            EnsureChatter(g);
            // State 5 has no exit of its own here; it lasts until ck_Menu_Update asks for another
            // state.
            ck_Menu_Update(g);
            break;
        case 6:
            if (ck_Step(g) == 0) {
                // The quota is looked up from g->difficulty, so this has to wait until the menu is
                // done.
                FloorstaffGame_SetQuota(g);
                ck_GotoStep(g, 10);
            } else if (ck_Step(g) == 10) {
                ck_Menu_Hide(g);
                if (FloorstaffGame_IsFirstPlay()) {
                    // Cleared before the manual opens at state 23, so a later game goes straight
                    // to 26. Both paths meet at 26.
                    MiniGameRecordsPtr->SetS32(MiniGameRecords::kFloorstaffFirstPlay, 0);
                    ck_Goto(g, 23);
                } else {
                    ck_Goto(g, 26);
                }
            }
            break;
        default:
            break;
    }
}

// Plays three short scenes with the same pattern: open the blinds on a picture, wait, type a
// message, close, wait. They occupy steps 1 to 8, 10 to 17 and 19 to 26. Step numbers without a
// case fall to the default and take one frame each, so they act as small pauses. The cases are
// grouped by action, so follow the numbers and not the text order.
void StateOpeningTalk(FloorstaffGame* g) {
    const int step = ck_Step(g);
    if (step < 14) EnsureChatter(g);
    switch (step) {
        case 0:
            Next(g);
            break;
        case 1:
            ck_Blinds_Open(&g->blinds, CK_PIC_TALK0);
            Next(g);
            break;
        case 10:
            ck_Blinds_Open(&g->blinds, CK_PIC_TALK1);
            Next(g);
            break;
        case 19:
            ck_Blinds_Open(&g->blinds, CK_PIC_TALK2);
            Next(g);
            break;
        case 2:
        case 11:
        case 20:
        case 8:
        case 17:
        case 26:
            if (BlindsDone(g)) Next(g);
            break;
        case 4:
        case 5:
            if (MessageStep(g, 4, [](FloorstaffGame* q) { StartMessage(q, 132, 146, 0, 0); })) Next(g);
            break;
        case 13:
        case 14:
            if (MessageStep(g, 13, StartQuotaMessage)) Next(g);
            break;
        case 22:
        case 23:
            if (MessageStep(g, 22, [](FloorstaffGame* q) { StartMessage(q, 147, 161, 162, 173); })) Next(g);
            break;
        case 7:
            ck_Blinds_Close(&g->blinds, CK_PIC_TALK0);
            Next(g);
            break;
        case 16:
            ck_Blinds_Close(&g->blinds, CK_PIC_TALK1);
            Next(g);
            break;
        case 25:
            ck_Blinds_Close(&g->blinds, CK_PIC_TALK2);
            Next(g);
            break;
        case 27:
            // The chatter ends here, before the wipe, and the background music starts in the next
            // step once the wipe is done.
            StopChatter(g);
            Play(g, CK_L_WIPE1, 0, "in");
            Next(g);
            break;
        case 28:
            if (Done(g, CK_L_WIPE1, 0)) {
                FloorstaffSound_PlayBgm();
                Next(g);
            }
            break;
        case 37:
            ck_Goto(g, 28);
            break;
        default:
            Next(g);
            break;  // the empty steps
    }
}

void BuildOrderLine(FloorstaffGame* g, int order) {
    int16_t* line = g->orderLine[0];
    for (int i = 0; i < 32; ++i) g->orderLine[0][i] = g->orderLine[1][i] = -1;
    int digits[10];
    const int n = gs_Util_SplitDigits(digits, order + 1);
    int16_t* p = line;
    for (int i = n - 1; i >= 0; --i) *p++ = int16_t(kGlyphDigit0 + digits[i]);
    p = Range(p, kOrderWords, kOrderWords + kOrderWordCount - 1);
    const Dish& d = kDishes[g->dishes[order][0]];
    p = Range(p, d.firstGlyph, d.firstGlyph + d.glyphs - 1);
    *p++ = g->dishCount[order] > 1 ? kGlyphContinue : kGlyphEnd;
    ck_Counter_Start(&g->typing[0], int(p - line), 2);
}

// The names of dishes 2 onward, each followed by the continue mark, the last
// by the end mark; empty (its typing ends at once) for a one-dish order.
void BuildDishLine(FloorstaffGame* g, int order) {
    int16_t* p = g->orderLine[1];
    for (int k = 1; k < g->dishCount[order]; ++k) {
        const Dish& d = kDishes[g->dishes[order][k]];
        p = Range(p, d.firstGlyph, d.firstGlyph + d.glyphs - 1);
        *p++ = k + 1 < g->dishCount[order] ? kGlyphContinue : kGlyphEnd;
    }
    ck_Counter_Start(&g->typing[1], int(p - g->orderLine[1]), 2);
}

// Lights the button of a dish when the first glyph of its name is typed. Digits, order words and
// later letters match no row, so they light nothing.
void FlashDishButton(FloorstaffGame* g, int glyph) {
    for (int id = 1; id <= 6; ++id)
        if (kDishes[id].firstGlyph == glyph) Play(g, CK_L_BUTTONS, kDishes[id].part, "call");
}

// One frame of typing line `which`: returns the step to go to (or -1 to stay).
int TypeLine(FloorstaffGame* g, int which, int pauseStep, int endStep) {
    FloorstaffFrameCounter& c = g->typing[which];
    if (c.running && ck_Counter_Step(&c)) {
        const int glyph = g->orderLine[which][c.count - 1];
        g->lastGlyph = glyph;
        // The last glyph of a line is typed without a sound.
        if (c.count < c.length) PlayMojiSound();
        // The continue mark sends the caller to a pause step, which later returns to the typing
        // step. The counter is left as it is, so typing goes on from the same place.
        if (glyph == kGlyphContinue) return pauseStep;
        FlashDishButton(g, glyph);
    }
    return c.running ? -1 : endStep;
}

// Shows the whole order list, one order at a time. Steps 14 to 27 loop per order: 15 to 17 type
// the first line, 21 to 24 the remaining dishes, and 27 moves to the next order. After the last
// one, steps 28 to 45 fade the picture out, stop the music, show a message and hand over to
// serving at state 32.
void StatePresent(FloorstaffGame* g) {
    const int step = ck_Step(g);
    switch (step) {
        case 0:
            HostPrintf("InitCrossFade\n");
            ck_CrossFade_Reset(&g->fade);
            g->ordersPresented = 0;
            // Combo and marks restart here in each round, so a combo never carries over from the
            // round before.
            g->combo = 0;
            g->marks = 0;
            Next(g);
            break;
        case 1:
            if (!BlindsDone(g)) break;
            // In the first round StateOpeningTalk has already shown its talk, stopped the chatter
            // and started the music, so steps 2 to 12 are skipped.
            if (!g->firstRoundDone) {
                g->firstRoundDone = 1;
                ck_GotoStep(g, 13);
            } else {
                Next(g);
            }
            break;
        case 2:
        case 3:
            if (MessageStep(g, 2, [](FloorstaffGame* q) { StartMessage(q, 225, 238, 162, 173); })) ck_GotoStep(g, 10);
            break;
        case 10:
            StopChatter(g);
            Play(g, CK_L_WIPE1, 0, "in");
            Next(g);
            break;
        case 11:
            if (Done(g, CK_L_WIPE1, 0)) {
                FloorstaffSound_PlayBgm();
                Next(g);
            }
            break;
        case 12:
            Next(g);
            break;
        case 13:
            g->presenting = 0;
            g->ordersPresented = 0;
            Next(g);
            break;
        case 14: {
            ck_ResetButtonPanel(g);
            BuildOrderLine(g, g->presenting);
            ck_CrossFade_Start(&g->fade, g->pictures[g->presenting]);
            HostPrintf("StartCrossFade front %d back %d\n", g->fade.front, g->fade.back);
            Next(g);
            break;
        }
        case 15:
        case 22: {
            ck_CrossFade_Update(&g->fade);
            const int to = TypeLine(g, step == 15 ? 0 : 1, step + 1, step == 15 ? 18 : 25);
            if (to >= 0) {
                // Set for both exits, since the pause steps 17 and 24 and the end steps 19 and 26
                // all count the same field down. With 20, WaitOver returns true on its 20th call.
                g->wait = 20;
                ck_GotoStep(g, to);
            }
            break;
        }
        case 16:
        case 23:
            ck_CrossFade_Update(&g->fade);
            Next(g);
            break;
        case 17:
        case 24:
            ck_CrossFade_Update(&g->fade);
            if (WaitOver(g)) ck_GotoStep(g, step - 2);
            break;
        case 18:
            ck_CrossFade_Update(&g->fade);
            Next(g);
            break;
        case 19:
            ck_CrossFade_Update(&g->fade);
            if (WaitOver(g)) Next(g);
            break;
        case 20:
            Next(g);
            break;
        case 21:
            BuildDishLine(g, g->presenting);
            Next(g);
            break;
        case 25:
            Next(g);
            break;
        case 26:
            if (WaitOver(g)) {
                g->typing[0] = FloorstaffFrameCounter{};
                g->typing[1] = FloorstaffFrameCounter{};
                Next(g);
            }
            break;
        case 27:
            // The picture just shown becomes the front one, and the back place is emptied with -1
            // before the next order's fade starts.
            g->fade.front = g->fade.back;
            g->fade.back = -1;
            ++g->ordersPresented;
            ++g->presenting;
            if (g->presenting < g->orderCount) {
                ck_GotoStep(g, 14);
            } else {
                for (int i = 0; i < 32; ++i) g->orderLine[0][i] = g->orderLine[1][i] = -1;
                Hide(g, CK_L_BUTTONS, 0);
                Next(g);
            }
            break;
        case 28:
            ck_CrossFade_FadeOut(&g->fade);
            Next(g);
            break;
        case 29:
            ck_CrossFade_Update(&g->fade);
            if (!g->fade.running) Next(g);
            break;
        case 30:
            ck_Blinds_Close(&g->blinds, CK_PIC_TALK2);
            Next(g);
            break;
        case 31:
        case 38:
        case 44:
            if (BlindsDone(g)) Next(g);
            break;
        case 34:
            Util_StopBgm();
            Play(g, CK_L_WIPE1, 0, "out");
            Next(g);
            break;
        case 35:
            if (Done(g, CK_L_WIPE1, 0)) {
                // Started directly, because EnsureChatter does nothing after its first start.
                // Storing the handle lets UpdateSoundProc keep it looping.
                g->chatter = ck_PlaySe(CK_SE_GAYA);
                Next(g);
            }
            break;
        case 37:
            ck_Blinds_Open(&g->blinds, CK_PIC_TALK1);
            Next(g);
            break;
        case 40:
        case 41:
            if (MessageStep(g, 40, [](FloorstaffGame* q) { StartMessage(q, 201, 213, 0, 0); })) Next(g);
            break;
        case 43:
            ck_Blinds_Close(&g->blinds, CK_PIC_TALK0);
            Next(g);
            break;
        case 45:
            ck_Goto(g, 32);
            break;
        default:
            Next(g);
            break;
    }
}

// Shows a staff picture and times it with typing[0], the counter that types order lines in
// StatePresent. The two uses never overlap, because the counters are cleared when one use ends.
void StartStaff(FloorstaffGame* g, int picture, int frames) {
    g->staffPicture = picture;
    ck_Counter_Start(&g->typing[0], frames, 5);
}

// Longer by one frame from a combo of 9 up: 8 + 1 is below 10 and gives 7, 9 + 1 gives 8.
int StaffFrames(const FloorstaffGame* g) { return g->combo + 1 >= 10 ? 8 : 7; }

// Plays the serving part of a round. Steps 4 and 5 run the count-in, and step 8 is the play
// itself, repeated each frame until the round is decided. Success goes through 9 to 17 and failure
// through 21 to 26; both meet at 27, where the picture closes. Step 30 then clears the screen and
// leaves for state 35.
void StateServe(FloorstaffGame* g) {
    const int step = ck_Step(g);
    switch (step) {
        case 0:
            Play(g, CK_L_SERVE_IF, 0, "DefaultAnim");
            g->bar.position = 0;
            g->staffPicture = CK_PIC_STAFF;
            Next(g);
            break;
        case 1:
            ck_Blinds_Open(&g->blinds, CK_PIC_STAFF);
            Next(g);
            break;
        case 2:
            if (BlindsDone(g)) Next(g);
            break;
        case 4:
            StartMojiRun(g, 8);
            Play(g, CK_L_COUNT, 0, "DefaultAnim");
            Next(g);
            break;
        case 5:
            StepMojiRun(g);
            if (Done(g, CK_L_COUNT, 0)) Next(g);
            break;
        case 7:
            g->bar.position = 0;
            g->bar.running = 1;
            StartStaff(g, CK_PIC_STAFF, StaffFrames(g));
            Play(g, CK_L_COUNT, 23, "DefaultAnim");
            ck_PlaySe(CK_SE_START_ACCENT);
            Next(g);
            break;
        case 8: {
            ck_HideFinishedComboParts(g);
            if (g->bar.running) {
                g->bar.position += g->bar.step;
                if (g->bar.position >= g->bar.end) {
                    g->bar.running = 0;
                    g->bar.position = g->bar.step;
                }
            }
            // Input is read after the bar moves, so a press in the very frame the bar ends still
            // counts. If it serves the last order, allServed is true below and the round is won,
            // not timed out.
            FloorstaffGame_ServeInput(g);
            ck_Counter_Step(&g->typing[0]);
            // A correct or miss picture falls back to the normal one when its counter ends. A
            // press in this frame has just restarted the counter, so its picture stays.
            if (!g->typing[0].running && g->staffPicture != CK_PIC_STAFF) StartStaff(g, CK_PIC_STAFF, StaffFrames(g));
            const bool allServed = g->serving >= g->orderCount;
            // finishReason records how the round ended: 1 for a miss, 2 for time-up, 0 for all
            // served. RoundFailed treats any value but 0 as the end of the shift.
            if (g->miss) {
                HostPrintf("miss\n");
                g->finishReason = 1;
                ck_GotoStep(g, 21);
            } else if (!allServed && !g->bar.running) {
                HostPrintf("timeup\n");
                g->finishReason = 2;
                ck_GotoStep(g, 21);
            } else if (allServed) {
                HostPrintf("all correct\n");
                g->finishReason = 0;
                // Counted only for a fully served round, so it holds the dish total of the longest
                // list served.
                Util_UpdateMax(&g->longestRun, FloorstaffGame_CountDishes(g));
                g->points = Util_AddCapped(g->points, FloorstaffGame_OrderPoints(g), CK_POINTS_CAP);
                // The gain equals the dishes per order in kDifficulties: 1 for difficulties 0 to 2
                // and 2 for 3 to 5.
                g->progress = Util_AddCapped(g->progress, g->difficulty >= 3 ? 2 : 1, CK_PROGRESS_CAP);
                HostTrace::Event("Floorstaff::RoundServed", g->orderCount, g->points, g->progress);
                Next(g);
            }
            break;
        }
        case 9:
            StartStaff(g, g->staffPicture, 5);
            Next(g);
            break;
        case 21:
            StartStaff(g, g->staffPicture, 7);
            Next(g);
            break;
        case 10:
        case 22:
            ck_Counter_Step(&g->typing[0]);
            if (!g->typing[0].running) Next(g);
            break;
        case 12:
            ck_PlaySe(CK_SE_ALL_COMPLETE);
            Play(g, CK_L_ANSWER_END, 0, "DefaultAnim");
            Next(g);
            break;
        case 13:
            if (Done(g, CK_L_ANSWER_END, 0)) Next(g);
            break;
        case 15:
            g->wait = 5;
            Next(g);
            break;
        case 16:
            if (!WaitOver(g)) break;
            // Raises the shown number by one every 5 frames until it matches progress. From 0 to 2
            // it steps on the 5th and 10th calls and moves on at the 15th.
            if (g->shownProgress < g->progress) {
                ++g->shownProgress;
                g->wait = 5;
            } else {
                Next(g);
            }
            break;
        case 17:
            ck_GotoStep(g, 27);
            break;
        case 24:
            ck_PlaySe(CK_SE_SHIPPAI);
            Play(g, CK_L_ANSWER_END, 5, "DefaultAnim");
            Next(g);
            break;
        case 25:
            if (Done(g, CK_L_ANSWER_END, 5)) Next(g);
            break;
        case 26:
            ck_GotoStep(g, 27);
            break;
        case 27:
            g->typing[0] = FloorstaffFrameCounter{};
            g->typing[1] = FloorstaffFrameCounter{};
            ck_Blinds_Close(&g->blinds, g->staffPicture);
            Next(g);
            break;
        case 28:
            if (BlindsDone(g)) Next(g);
            break;
        case 30:
            if (g->finishReason == 0) ck_Blinds_Open(&g->blinds, CK_PIC_TALK0);
            ck_Goto(g, 35);
            Hide(g, CK_L_BUTTONS, 0);
            Hide(g, CK_L_SERVE_IF, 0);
            for (int i = 0; i < CK_MAX_MARKS; ++i) Hide(g, CK_L_MARK0 + i, 0);
            break;
        default:
            Next(g);
            break;
    }
}

bool RoundFailed(const FloorstaffGame* g) { return g->finishReason != 0; }

// Decides whether another round follows. If the shift goes on, steps 4 and 5 show a message and
// step 13 returns to state 30 for a new order, with no closing blinds. If it ends, steps 7 to 12
// show another message and close the blinds, and steps 14 and 15 wipe the screen and go to state
// 38.
void StateBetweenRounds(FloorstaffGame* g) {
    const int step = ck_Step(g);
    switch (step) {
        case 0:
            Next(g);
            break;
        case 1:
            ck_Blinds_Open(&g->blinds, CK_PIC_TALK1);
            Next(g);
            break;
        case 2:
            if (BlindsDone(g)) Next(g);
            break;
        case 3:
            // Step 13 asks the same question again, using CK_MAX_ORDERS where this one has 39
            // written out. Both must give the same answer, or the message would not fit the path
            // taken.
            if (RoundFailed(g) || FloorstaffGame_IsQuotaReached(g) || g->orderCount > 39)
                ck_GotoStep(g, 7);
            else
                Next(g);
            break;
        case 4:
        case 5:
            if (MessageStep(g, 4, [](FloorstaffGame* q) { StartMessage(q, 214, 224, 0, 0); })) ck_GotoStep(g, 13);
            break;
        case 7:
        case 8:
            if (MessageStep(g, 7, [](FloorstaffGame* q) { StartMessage(q, 174, 180, 183, 200); })) ck_GotoStep(g, 11);
            break;
        case 11:
            ck_Blinds_Close(&g->blinds, CK_PIC_TALK1);
            Next(g);
            break;
        case 12:
            if (BlindsDone(g)) Next(g);
            break;
        case 13:
            if (RoundFailed(g) || FloorstaffGame_IsQuotaReached(g) || g->orderCount >= CK_MAX_ORDERS)
                Next(g);
            else
                ck_Goto(g, 30);
            break;
        case 14:
            ck_PlaySe(CK_SE_ORDER_WALK);
            Play(g, CK_L_WIPE0, 0, "in");
            Next(g);
            break;
        case 15:
            if (Done(g, CK_L_WIPE0, 0)) ck_Goto(g, 38);
            break;
        default:
            Next(g);
            break;
    }
}

void StateShiftEnd(FloorstaffGame* g) {
    const int step = ck_Step(g);
    switch (step) {
        case 0:
            Play(g, CK_L_WIPE0, 0, "out");
            Next(g);
            break;
        case 1:
        case 11:
            if (Done(g, CK_L_WIPE0, 0)) {
                // Steps 1 and 11 share the wait for the wipe: the first opens the shift-end
                // screen, the second leaves it for state 41.
                if (step == 11)
                    ck_Goto(g, 41);
                else
                    Next(g);
            }
            break;
        case 2:
            ck_Blinds_Open(&g->blinds, CK_PIC_END);
            Next(g);
            break;
        case 3:
        case 9:
            if (BlindsDone(g)) Next(g);
            break;
        case 4:
            Play(g, CK_L_SERVE_TXT, 0, "DefaultAnim");
            // The 18 sounds end on the 52nd frame of step 5, well inside the 120 frames it lasts.
            StartMojiRun(g, 18);
            g->wait = 120;
            Next(g);
            break;
        case 5:
            StepMojiRun(g);
            if (!WaitOver(g)) break;
            // The quota animation in steps 6 and 7 is skipped when the quota was missed.
            if (FloorstaffGame_IsQuotaReached(g)) {
                Next(g);
            } else {
                ck_GotoStep(g, 8);
            }
            break;
        case 6:
            Util_PlaySystemSe(10);
            Play(g, CK_L_QUOTA, 0, "DefaultAnim");
            Next(g);
            break;
        case 7:
            if (Done(g, CK_L_QUOTA, 0)) Next(g);
            break;
        case 8:
            ck_Blinds_Close(&g->blinds, CK_PIC_END);
            Next(g);
            break;
        case 10:
            Play(g, CK_L_WIPE0, 0, "in");
            Next(g);
            break;
        default:
            Next(g);
            break;
    }
}

// Covers states 38 to 66, where each state does the work of one step; only state 40 uses the step
// counter, through StateShiftEnd. A state without a case just moves on to the next number.
void StateEnding(FloorstaffGame* g) {
    const int state = ck_State(g);
    switch (state) {
        case 38:
            g->typing[0] = FloorstaffFrameCounter{};
            g->typing[1] = FloorstaffFrameCounter{};
            ck_Goto(g, 39);
            break;
        case 39:
            Hide(g, CK_L_BG2, 52);
            Play(g, CK_L_BG1, 52, "DefaultAnim");
            ck_Goto(g, 40);
            break;
        case 40:
            StateShiftEnd(g);
            break;
        case 41:
            Hide(g, CK_L_BG1, 52);
            Hide(g, CK_L_SERVE_TXT, 0);
            Hide(g, CK_L_MONEY, 34);
            Hide(g, CK_L_MONEY, 47);
            Play(g, CK_L_BG2, 52, "DefaultAnim");
            Play(g, CK_L_WIPE0, 0, "out");
            ck_Goto(g, 51);
            break;
        case 51:
            if (!Done(g, CK_L_WIPE0, 0)) break;
            // These parts are hidden again because RunState can jump from 36 straight to 51
            // without passing through 41.
            Hide(g, CK_L_SERVE_TXT, 0);
            Hide(g, CK_L_MONEY, 34);
            Hide(g, CK_L_MONEY, 47);
            Hide(g, CK_L_SERVE_IF, 0);
            Hide(g, CK_L_BUTTONS, 0);
            for (int i = 0; i < 5; ++i) Hide(g, CK_L_MISS0 + i, 0);
            HostPrintf("end Init\n");
            ck_Goto(g, 52);
            break;
        case 52:
            Util_PlaySystemSe(5);
            if (FloorstaffGame_IsQuotaReached(g))
                Play(g, CK_L_END, 270, "clear_inout");
            else
                Play(g, CK_L_END2, 65, "end_inout");
            ck_Goto(g, 53);
            break;
        case 53: {
            // The same quota test as in state 52, so the animation that is polled and hidden is
            // the one that was started.
            const bool clear = FloorstaffGame_IsQuotaReached(g);
            if (clear ? Done(g, CK_L_END, 270) : Done(g, CK_L_END2, 65)) {
                clear ? Hide(g, CK_L_END, 270) : Hide(g, CK_L_END2, 65);
                ck_Goto(g, 54);
            }
            break;
        }
        case 54:
            ck_Goto(g, 55);
            break;
        case 55:
            ck_Blinds_Open(&g->blinds, CK_PIC_TALK0);
            ck_Goto(g, 56);
            break;
        case 56:
        case 65:
            if (BlindsDone(g)) ck_Goto(g, state + 1);
            break;
        case 58:
            StartMessage(g, 239, 248, 249, 254);
            ck_Goto(g, 59);
            break;
        case 59:
            ck_Text_Update(&g->text);
            if (g->text.done) ck_Goto(g, 60);
            break;
        case 64:
            ck_Blinds_Close(&g->blinds, CK_PIC_TALK0);
            ck_Goto(g, 65);
            break;
        default:
            ck_Goto(g, state + 1);
            break;  // 57, 60..63, 66
    }
}

void StateSettle(FloorstaffGame* g) {
    switch (ck_State(g)) {
        case 67:
            // This state is also entered when the player leaves through the suspend window, so any
            // part of the game may still be on screen.
            ck_HideAllParts(g);
            Play(g, CK_L_BG2, 52, "DefaultAnim");
            Play(g, CK_L_MASK, 0, "DefaultAnim");
            // A silent chatter means the music may be running, so the music is stopped and the
            // chatter brought back. If the chatter is already playing, both are left alone.
            if (g->chatter == -1 || !ck_IsSePlaying(g->chatter)) {
                Util_StopBgm();
                g->chatter = ck_PlaySe(CK_SE_GAYA);
            }
            g->resultShown = 1;
            // "quota reached" / "quota not reached"
            HostPrintf("%s\n", ck_Text(FloorstaffGame_IsQuotaReached(g) ? CK_T_QUOTA_MET : CK_T_QUOTA_MISSED));
            // State 67 leaves in the same frame, so the shift is settled once. State 68, which
            // repeats, only updates the result screen.
            FloorstaffGame_SettleShift(g);
            ck_Goto(g, 68);
            break;
        case 68:
            ck_Result_Update(g);
            break;
        case 69:
            // At the top rank with no promotion in this shift, the rank screen at 73 and 74 is
            // skipped.
            ck_Goto(g, FloorstaffGame_IsTopRank() && !g->promoted ? 76 : 73);
            break;
        case 73:
            g->resultShown = 1;
            ck_Goto(g, 74);
            break;
        case 74:
            ck_Rank_Update(g);
            break;
        case 75:
            ck_Goto(g, 76);
            break;
        case 76:
            Util_StopBgm();
            // State 76 has no exit and repeats on further updates. Setting the handle to -1 keeps
            // UpdateSoundProc from starting the chatter again.
            StopChatter(g);
            g->finished = 1;
            break;
        default:
            break;
    }
}

// Sends the current state to its handler, and deals with short states such as 29, 30 and 33 here.
// The order of the tests matters, because the last else takes whatever is left: 67 and up, and
// also 11 to 22, for which StateSettle does nothing.
void RunState(FloorstaffGame* g) {
    const int state = ck_State(g);
    if (state <= 6) {
        StateMenu(g);
    } else if (state <= 10) {
        ck_RankInfo_Update(g);
    } else if (state == 23) {
        ck_Manual_Open(g);
        ck_Goto(g, 24);
    } else if (state == 24) {
        if (ck_Manual_Update(g)) ck_Goto(g, 25);
    } else if (state == 25 || state == 26) {
        ck_Goto(g, state + 1);
    } else if (state == 27) {
        StateOpeningTalk(g);
    } else if (state == 28) {
        ck_Goto(g, 29);
    } else if (state == 29) {
        if (!Done(g, CK_L_WIPE0, 0)) return;
        // The order list is emptied here, once at the start of a shift. State 30, where each later
        // round re-enters, only adds an order.
        FloorstaffGame_ClearOrders(g);
        Play(g, CK_L_MONEY, 34, "DefaultAnim");
        Play(g, CK_L_MONEY, 47, "DefaultAnim");
        g->finishReason = 0;
        ck_Goto(g, 30);
    } else if (state == 30) {
        Play(g, CK_L_MONEY, 34, "DefaultAnim");
        Play(g, CK_L_MONEY, 47, "DefaultAnim");
        FloorstaffGame_NewOrder(g);
        ck_Goto(g, 31);
    } else if (state == 31) {
        StatePresent(g);
    } else if (state == 32) {
        ck_Goto(g, 33);
    } else if (state == 33) {
        // Serving starts again from order 0 in every round, while the order list itself stays.
        g->serving = 0;
        g->servedDishes = 0;
        std::memset(g->served, 0, sizeof g->served);
        ck_ResetButtonPanel(g);
        ck_Goto(g, 34);
    } else if (state == 34) {
        StateServe(g);
    } else if (state == 35) {
        ck_Goto(g, 36);
    } else if (state == 36) {
        // A failed first round leaves progress at 0 and goes straight to 51, skipping the talk and
        // the shift-end screen. After at least one served round, a failure still goes through 37.
        ck_Goto(g, g->finishReason == 0 || g->progress > 0 ? 37 : 51);
    } else if (state == 37) {
        StateBetweenRounds(g);
    } else if (state >= 38 && state <= 66) {
        StateEnding(g);
    } else {
        StateSettle(g);
    }
}

}  // namespace

// ---- tracker

int ck_State(const FloorstaffGame* g) { return g->scene.cur[0]; }
int ck_Step(const FloorstaffGame* g) { return g->scene.cur[1]; }
void ck_Goto(FloorstaffGame* g, int state) { Mhscene_SetScene1(&g->scene, state); }
void ck_GotoStep(FloorstaffGame* g, int step) { Mhscene_SetScene2(&g->scene, step); }

// Brings the requested state and steps into scene.cur, which ck_State and ck_Step read, and traces
// a change of state. FloorstaffGame_Update calls it before RunState, so a handler works on settled
// values.
void FloorstaffGame_ApplyStates(FloorstaffGame* g) {
    const int before = g->scene.cur[0];
    Mhscene_SyncScene1(&g->scene);
    Mhscene_SyncScene2(&g->scene);
    Mhscene_SyncScene3(&g->scene);
    if (g->scene.cur[0] != before) HostTrace::Event("Floorstaff::State", g->scene.cur[0]);
}

const CseRef& ck_NoSlot() {
    // One shared empty reference, created on the first call, so the returned reference stays valid
    // for the whole program.
    static const CseRef kNone;
    return kNone;
}

// ---- entry points

void FloorstaffGame_Init(FloorstaffGame* g, FloorstaffLayoutSlot* layouts, int count) {
    // Also puts state and step at 0, where StateMenu begins. It must come first, since it would
    // wipe out the list and the non-zero defaults set below.
    std::memset(static_cast<void*>(g), 0, sizeof *g);
    ck_MhList_InitList(&g->list);
    g->bar = FloorstaffTimeBar{72, 35, 335, 20, 0, 5, 3, 1, 332, 0};
    g->cursor = 0;
    g->upArmed = g->downArmed = 1;
    for (int i = 0; i < 32; ++i) g->orderLine[0][i] = g->orderLine[1][i] = -1;
    ck_Text_Clear(&g->text);
    ck_CrossFade_Reset(&g->fade);
    gs_SuspendWindow_Reset(&g->suspend);
    g->info = FloorstaffInfoWindow{0, 0};
    // Only the pointer is kept, so the array must live as long as the game. It is stored before
    // ck_HideAllParts and Play, which work on the layouts through g.
    g->layouts = layouts;
    g->layoutCount = count;
    ck_HideAllParts(g);
    Play(g, CK_L_BG2, 52, "DefaultAnim");
    const int rank = MiniGameRecordsPtr->S32(MiniGameRecords::kFloorstaffRank);
    HostPrintf("curRank = %d\n", rank);
    g->openRows = rank;
    g->startRank = rank;
    g->chatter = -1;
    g->chatterStarted = 0;
}

void FloorstaffGame_Update(FloorstaffGame* g) {
    // Runs before any early return, so the chatter keeps looping while a window is open.
    UpdateSoundProc(g);
    const int state = ck_State(g);
    // The windows can be opened in states 27 to 50, from the opening talk to the shift-end screen,
    // and not while one is already open. Start is tested first and wins if both buttons are
    // pressed.
    if (state > 26 && state <= 50 && !g->suspend.open && !g->info.open) {
        if (Util_IsPressedStart()) {
            HostPrintf("suspend window start\n");
            gs_SuspendWindow_Start(&g->suspend, ck_Slot(g, CK_L_COMMON_MENU), &g->windowOpen);
            Util_PlaySystemSe(23);
            return;
        }
        if (Util_IsPressedSelect()) {
            HostPrintf("suspendplayinfo window start\n");
            ck_InfoWindow_Open(g);
            Util_PlaySystemSe(4);
            return;
        }
    }
    if (g->suspend.open) {
        gs_SuspendWindow_Step(&g->suspend, ck_Slot(g, CK_L_COMMON_MENU), &g->windowOpen);
        // While a window is open, the function returns before states, blinds and handlers run, so
        // the time bar and all waits stand still. When the suspend window closes, the game goes on
        // in the same frame.
        if (g->suspend.open) return;
        if (g->suspend.result == 0) ck_Goto(g, 67);  // leaving still settles the shift
    } else if (g->info.open) {
        ck_InfoWindow_Update(g);
        return;
    }
    FloorstaffGame_ApplyStates(g);
    ck_Blinds_Update(&g->blinds);
    RunState(g);
}

int FloorstaffGame_IsFinished(const FloorstaffGame* g) { return g->finished; }

// ---- rounds

void FloorstaffGame_ClearOrders(FloorstaffGame* g) {
    std::memset(g->dishes, 0, sizeof g->dishes);
    // -1 marks an order without a picture; 0 could be taken for a real picture id.
    for (int& p : g->pictures) p = -1;
    std::memset(g->dishCount, 0, sizeof g->dishCount);
    g->orderCount = 0;
    g->roundPresented = 0;
}

// Maps a random draw to a dish id. At difficulty 1, which has 4 kinds, a draw of 6 gives 6 % 4 = 2
// and so dish 4. A difficulty outside 0 to 5 gives 0, the empty dish. The draw must not be
// negative, as the remainder would then index before the array.
int FloorstaffGame_PickDish(int difficulty, int draw) {
    if (difficulty < 0 || difficulty > 5) return 0;
    return kDrawOrder[draw % kDifficulties[difficulty].kinds];
}

// Adds one order to the end of the list and leaves the earlier ones untouched. At CK_MAX_ORDERS it
// returns without a change.
void FloorstaffGame_NewOrder(FloorstaffGame* g) {
    if (g->orderCount >= CK_MAX_ORDERS) return;
    const int order = g->orderCount;
    const Difficulty& d = kDifficulties[g->difficulty >= 0 && g->difficulty <= 5 ? g->difficulty : 0];
    uint32_t seed = uint32_t(Util_GetTime(nullptr));
    for (int k = 0; k < d.perOrder; ++k) {
        Util_SeedRandom(seed);
        g->dishes[order][k] = FloorstaffGame_PickDish(g->difficulty, CRandom_Next());
        Util_SeedRandom(uint32_t(CRandom_Next()));
        // Each dish passes on a new seed, so two dishes made at the same clock time do not come
        // from the same seed. The same dish can still come up twice in an order.
        seed = uint32_t(CRandom_Next());
    }
    // The picture: any of the six but the previous order's.
    int candidates[6];
    int n = 0;
    for (int p = 0; p < 6; ++p)
        if (order == 0 || CK_PIC_ORDER0 + p != g->pictures[order - 1]) candidates[n++] = CK_PIC_ORDER0 + p;
    Util_SeedRandom(seed);
    Util_Shuffle(candidates, n);
    g->pictures[order] = candidates[0];
    g->dishCount[order] = d.perOrder;
    ++g->orderCount;
    HostTrace::Event("Floorstaff::Order", g->orderCount, g->dishes[order][0], g->dishes[order][1], g->pictures[order]);
}

// The served flags belong to the order being served, so the answer is meaningful only for
// g->serving. An order with no dishes counts as served.
int FloorstaffGame_IsOrderServed(const FloorstaffGame* g, int order) {
    if (order < 0 || order >= CK_MAX_ORDERS) return 0;
    for (int k = 0; k < g->dishCount[order] && k < 4; ++k)
        if (!g->served[k]) return 0;
    return 1;
}

int FloorstaffGame_CountDishes(const FloorstaffGame* g) {
    int n = 0;
    for (int i = 0; i < g->orderCount; ++i) n += g->dishCount[i];
    return n;
}

int FloorstaffGame_OrderPoints(const FloorstaffGame* g) {
    const float f = g->difficulty >= 0 && g->difficulty <= 5
                        ? ParamTable::GetFloorstaffPayFactor(GetParamTable(), uint8_t(g->difficulty))
                        : 0.0f;
    if (g->difficulty == 0) HostPrintf("mul %f\n", double(f));
    HostPrintf("mul %f jun %d diff %d\n", double(f), g->orderCount, g->difficulty);
    // Grows with the length of the list: two orders at a factor of 1.25 give 70 * 1.25 = 87.5,
    // which is cut to 87.
    return int(float(g->orderCount * 10 + 50) * f);
}

void FloorstaffGame_SetQuota(FloorstaffGame* g) {
    g->quota = ParamTable::GetFloorstaffQuota(GetParamTable(), uint8_t(g->difficulty));
}

// Handles one button press against the current order. Orders must be served in sequence, but the
// dishes within one order can be pressed in either order. A wrong dish sets miss, which StateServe
// reads in the same frame.
void FloorstaffGame_Press(FloorstaffGame* g, int dish) {
    if (dish < 1 || dish > 6 || g->serving >= g->orderCount) return;
    const int order = g->serving;
    bool correct = false;
    // There is no break, so one press serves every matching dish: an order of dish 2 twice is done
    // after a single press, and the combo rises by one.
    for (int k = 0; k < 4; ++k) {
        if (k < g->dishCount[order] && g->dishes[order][k] == dish && !g->served[k]) {
            g->served[k] = 1;
            correct = true;
        }
    }
    if (!correct) g->miss = 1;
    Play(g, CK_L_BUTTONS, kDishes[dish].part, "push");
    // Each press leaves its mark where the bar stands at that moment, on its own layer. Once
    // CK_MAX_MARKS is reached, presses still count but leave no mark.
    if (g->marks < CK_MAX_MARKS) {
        Util_CsePlayAt(ck_Slot(g, CK_L_MARK0 + g->marks), 0, g->bar.x + g->bar.position - 14, g->bar.y - 3,
                       kDishes[dish].mark);
        ++g->marks;
    }
    if (correct) {
        ck_PlaySe(CK_SE_ONE_CORRECT);
        ++g->servedDishes;
        if (FloorstaffGame_IsOrderServed(g, order)) {
            ++g->serving;
            g->servedDishes = 0;
            // The flags must be cleared when the next order begins, or its dishes would look
            // served already.
            std::memset(g->served, 0, sizeof g->served);
        }
        g->combo = Util_IncCapped(g->combo, CK_COMBO_CAP);
        HostPrintf("dispComboCnt = %d\n", g->combo);
        StartStaff(g, CK_PIC_CORRECT, 5);
    } else {
        ck_PlaySe(CK_SE_MISS);
        StartStaff(g, CK_PIC_MISS, 7);
        g->combo = 0;
        HostPrintf("dispComboCnt = %d\n", g->combo);
    }
    // Comes last, so it shows the combo after the rise or the reset to 0.
    FloorstaffGame_ShowCombo(g);
}

// Takes at most one dish per frame. If two buttons go down together, the one earlier in
// kPressOrder counts and the other is not looked at.
void FloorstaffGame_ServeInput(FloorstaffGame* g) {
    for (int dish : kPressOrder) {
        if (Pad::IsPressedWithStick(kDishes[dish].mask)) {
            FloorstaffGame_Press(g, dish);
            return;
        }
    }
}

// Returns 1 for a null start, 2 for a null end alone, and otherwise the result of InitGuard, where
// the caller takes 0 as success.
int ck_MhList_InitGuard(MhListNode* start, MhListNode* end) {
    if (!start || !end) {
        HostPrintf("ck_MhList : InitGuard pStart == 0\n");
        return start ? 2 : 1;
    }
    return InitGuard(start, end);
}

void ck_MhList_InitList(MhListHead* list) {
    MhAssertExpr(list != nullptr, "ck_MhList_InitList 1");
    // On failure the count is left as it was; it becomes 0 only after both guards are set up.
    if (ck_MhList_InitGuard(&list->start, &list->end) != 0) {
        HostPrintf("ck_MhList_InitList() InitGuard Failed\n");
        return;
    }
    list->count = 0;
}
