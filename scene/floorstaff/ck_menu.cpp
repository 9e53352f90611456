// The floor-staff game's screens: the difficulty menu, the rank page, the
// manual and the information window, the result and rank screens, and the
// texts of the suspend window.
#include <string>

#include "host/GameData.h"
#include "host/Pad.h"
#include "host/ParamTable.h"
#include "host/PlayRecords.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/floorstaff/ck_game.h"
#include "scene/floorstaff/ck_layer.h"

namespace {
namespace M = MiniGameRecords;

// Bit masks for the Pad calls. CursorKeys tests them for repeat and press, and ck_Menu_Update
// tests them for hold to re-arm the edge wrap.
constexpr uint32_t kUp = 0x10, kDown = 0x40;
// This table and the two below share one index, the menu row from 0 to 4, and hold part numbers
// inside CK_L_LEVEL_MENU. The cursor indexes this table directly, so it has to stay in 0 to 4.
// ck_HideAllParts in ck_picture.cpp lists the same fifteen numbers and must change with them.
const int kRowParts[5] = {16, 17, 31, 38, 45};
const int kStarParts[5] = {106, 124, 138, 155, 175};
const int kNewParts[5] = {200, 201, 204, 207, 210};

void MenuPlay(FloorstaffGame* g, int slot, int part, const char* anim) { Util_CsePlay(ck_Slot(g, slot), part, anim); }
void MenuHide(FloorstaffGame* g, int slot, int part) { Util_CseSetPartHidden(ck_Slot(g, slot), part, 1); }
bool MenuDone(FloorstaffGame* g, int slot, int part) { return Util_CseIsDone(ck_Slot(g, slot), part); }
// Steps are numbered in playing order so that this +1 lands on the next case. A case inserted into
// ck_Result_Update or ck_Rank_Update shifts the numbers after it, including those the draw methods
// compare with.
void MenuNext(FloorstaffGame* g) { ck_GotoStep(g, ck_Step(g) + 1); }

// Read from the records on each call, so after a promotion has been saved this gives the new rank.
// ck_Rank_Draw uses g->startRank instead where it needs the old one.
int Rank() { return MiniGameRecordsPtr->S32(M::kFloorstaffRank); }
// openRows is a count and row is zero-based: with openRows at 3, rows 0, 1 and 2 are open.
bool RowOpen(const FloorstaffGame* g, int row) { return row <= g->openRows - 1; }

void RowMarks(FloorstaffGame* g) {
    for (int r = 0; r < 5; ++r) {
        // Open rows show their stars steadily with "on". Once the raised menu's notice has been
        // started (peakPlayed), they enter with "in" instead, so ck_Menu_Update sets peakPlayed
        // before it calls this again.
        const char* anim = RowOpen(g, r) ? (g->raised && g->peakPlayed ? "in" : "on") : "non";
        MenuPlay(g, CK_L_LEVEL_MENU, kStarParts[r], anim);
    }
    // The marks are consecutive four-byte records, so row 2 is read at offset 8. A zero record
    // leaves its part untouched here; hiding is left to ck_Menu_Hide.
    for (int r = 0; r < 5; ++r)
        if (MiniGameRecordsPtr->S32(M::kFloorstaffNewMarks + 4 * size_t(r)))
            MenuPlay(g, CK_L_LEVEL_MENU, kNewParts[r], "loop");
}

void MoveCursor(FloorstaffGame* g, int to) {
    // Staying on the same row makes no sound and does not restart the row's animation.
    if (to == g->cursor) return;
    // The row being left has to be reset while g->cursor still names it.
    MenuPlay(g, CK_L_LEVEL_MENU, kRowParts[g->cursor], "DefaultAnim");
    g->cursor = to;
    MenuPlay(g, CK_L_LEVEL_MENU, kRowParts[to], "select");
    Util_PlaySystemSe(2);
}

// The cursor's auto-repeat with its edge rules (UP shown; DOWN mirrors it).
void CursorKeys(FloorstaffGame* g) {
    // Press is read beside repeat because the two edge rows treat a fresh press and a held key
    // differently.
    const bool upRepeat = Pad::IsRepeated(kUp), upPress = Pad::IsPressed(kUp);
    const bool downRepeat = Pad::IsRepeated(kDown), downPress = Pad::IsPressed(kDown);
    // UP is tested first, so it wins when both directions repeat in one frame.
    if (upRepeat) {
        if (g->cursor == 0) {
            // Wrapping from the top to the bottom needs a repeat that is not a new press, and a
            // key released since the last disarm. Holding UP from row 2 goes 1, 0 and stops there,
            // because the middle rows disarm it. Released and held again on row 0, it wraps to 4
            // and stops once more.
            if (!upPress && g->upArmed) {
                g->upArmed = 0;
                MoveCursor(g, 4);
            }
        } else if (g->cursor == 4) {
            // After a wrap upArmed is 0, so the cursor rests on row 4 until the key is let go. If
            // row 4 was reached another way, UP is still armed and moves on to row 3.
            if (g->upArmed) MoveCursor(g, 3);
        } else {
            // Disarming on a middle row is what makes a long hold stop at the edge instead of
            // circling through the list.
            g->upArmed = 0;
            MoveCursor(g, g->cursor - 1);
        }
    } else if (downRepeat) {
        if (g->cursor == 4) {
            if (!downPress && g->downArmed) {
                g->downArmed = 0;
                MoveCursor(g, 0);
            }
        } else if (g->cursor == 0) {
            if (g->downArmed) MoveCursor(g, 1);
        } else {
            g->downArmed = 0;
            MoveCursor(g, g->cursor + 1);
        }
    }
}

void OpenPage(FloorstaffGame* g, int* page) {
    *page = 0;
    // Part 176 stays up for both pages, while part 0 is page 0 and part 274 is page 1. Opening
    // starts on page 0 whatever page was showing at the last close.
    MenuPlay(g, CK_L_MANUAL, 176, "DefaultAnim");
    MenuPlay(g, CK_L_MANUAL, 0, "DefaultAnim");
    MenuPlay(g, CK_L_MENU_BAR, 0, "DefaultAnim");
}

// One frame of the manual or the information window: 1 when closed.
int UpdatePages(FloorstaffGame* g, int* page) {
    // Closing is tested before paging, so a direction pressed in the same frame is ignored. Both
    // page parts are hidden without asking which one was up.
    if (Util_IsPressedSelect() || Util_IsPressedCross()) {
        Util_PlaySystemSe(4);
        MenuHide(g, CK_L_MANUAL, 176);
        MenuHide(g, CK_L_MANUAL, 0);
        MenuHide(g, CK_L_MANUAL, 274);
        MenuHide(g, CK_L_MENU_BAR, 0);
        return 1;
    }
    // The pages do not wrap: RIGHT on page 1 or LEFT on page 0 leaves the target equal to the
    // page, with no sound and no replay. If both are pressed, LEFT is tested last and wins.
    int to = *page;
    if (Util_IsPressedRight()) to = 1;
    if (Util_IsPressedLeft()) to = 0;
    if (to != *page) {
        Util_PlaySystemSe(2);
        // The old page's part is chosen from *page, so the hide has to come before *page is
        // overwritten.
        MenuHide(g, CK_L_MANUAL, *page ? 274 : 0);
        MenuPlay(g, CK_L_MANUAL, to ? 274 : 0, "DefaultAnim");
        *page = to;
    }
    return 0;
}

void PlayStars(FloorstaffGame* g) {
    // Undoes the sum made in ck_Menu_Update to get the chosen row, counted from 1. Row 2 on a
    // raised menu (raised 1) gives difficulty 3, and 3 - 1 + 1 names the animation "3". The string
    // is a local so that its characters stay valid for both plays below.
    const std::string anim = std::to_string(g->difficulty - g->raised + 1);
    MenuPlay(g, CK_L_RESULT, 82, anim.c_str());
    // A raised menu gets a second star part that plays the same numbered animation.
    if (g->raised) MenuPlay(g, CK_L_RESULT, 93, anim.c_str());
}

// Ranks run from 1 to 5 and their texts are consecutive from CK_T_RANK1. Outside that range the
// result is null, so a caller that builds a string from it must have a rank in range.
const char* RankName(int rank) { return rank >= 1 && rank <= 5 ? ck_Text(CK_T_RANK1 + rank - 1) : nullptr; }

// The format itself comes from the text table, so the number and order of args must fit the text
// id. size is the full size of out; the callers pass sizeof of their local buffer and draw the
// line before reusing it.
void Format(char* out, int size, int text, std::initializer_list<WideArg> args) {
    WideSnprintf(out, size, ck_Text(text), args);
}

}  // namespace

// ---- difficulty menu

void ck_Menu_Open(FloorstaffGame* g) {
    MenuPlay(g, CK_L_LEVEL_MENU, 52, "DefaultAnim");
    for (int part : kRowParts) MenuPlay(g, CK_L_LEVEL_MENU, part, "DefaultAnim");
    MenuPlay(g, CK_L_INFO, 0, "DefaultAnim");
    MenuPlay(g, CK_L_LEVEL_MENU, 55, "DefaultAnim");
    MenuPlay(g, CK_L_MENU_BAR, 0, "DefaultAnim");
    // Must follow the loop over kRowParts, which puts the cursor's row back to its default look as
    // well.
    MenuPlay(g, CK_L_LEVEL_MENU, kRowParts[g->cursor], "select");
    RowMarks(g);
    // Step 0 is choosing and step 1 is waiting for the chosen row's push. Without this reset a
    // reopened menu could start in the wait and take no input.
    ck_GotoStep(g, 0);
}

void ck_Menu_Hide(FloorstaffGame* g) {
    MenuHide(g, CK_L_LEVEL_MENU, 52);
    for (int part : kRowParts) MenuHide(g, CK_L_LEVEL_MENU, part);
    // Stars and new marks are hidden for all five rows, whether or not they were played.
    for (int part : kStarParts) MenuHide(g, CK_L_LEVEL_MENU, part);
    for (int part : kNewParts) MenuHide(g, CK_L_LEVEL_MENU, part);
    MenuHide(g, CK_L_INFO, 0);
    MenuHide(g, CK_L_LEVEL_MENU, 55);
    // The bar is also used by the rank page and the page windows, so a caller that goes on to one
    // of them has to play it again.
    MenuHide(g, CK_L_MENU_BAR, 0);
}

void ck_Menu_Update(FloorstaffGame* g) {
    // A raised menu first plays its notice, once, guarded by peakPlayed. The return leaves the
    // test for its end to later frames.
    if (g->raised && !g->peakPlayed) {
        ck_PlaySe(CK_SE_NOTICE);
        MenuPlay(g, CK_L_PEAK, 116, "inout");
        g->peakPlayed = 1;
        return;
    }
    if (g->raised && !g->rowsAnimated) {
        // Until the notice has finished no key is read and the arm flags stay as they are, so the
        // menu cannot be operated underneath it.
        if (!MenuDone(g, CK_L_PEAK, 116)) return;
        // ck_Menu_Open may have drawn the stars with "on" before the notice. This second call
        // replays them with "in", and rowsAnimated keeps it from happening each frame.
        RowMarks(g);
        ck_PlaySe(CK_SE_DECIDE);
        g->rowsAnimated = 1;
    }
    // Letting a key go is what arms its edge wrap again. This runs before the push and button
    // tests, so a release is noticed in those frames too.
    if (!Pad::IsHeld(kUp)) g->upArmed = 1;
    if (!Pad::IsHeld(kDown)) g->downArmed = 1;
    if (ck_Step(g) == 1) {  // the chosen row's push
        // Input is ignored while the push plays; state 6 follows when it ends.
        if (MenuDone(g, CK_L_LEVEL_MENU, kRowParts[g->cursor])) ck_Goto(g, 6);
        return;
    }
    if (Util_IsPressedCircle()) {
        // A closed row can hold the cursor but not be chosen: it answers with sound 1 and the menu
        // stays as it was.
        if (!RowOpen(g, g->cursor)) {
            Util_PlaySystemSe(1);
            return;
        }
        // A raised menu shifts all five rows up: with raised at 1, row 0 is difficulty 1 and row 4
        // is difficulty 5. ck_Menu_Draw looks up the pay with the same sum, so the amount shown
        // belongs to the difficulty chosen.
        g->difficulty = g->cursor + g->raised;
        MenuPlay(g, CK_L_LEVEL_MENU, kRowParts[g->cursor], "push");
        FloorstaffGame_ClearNewMark(g);
        Util_PlaySystemSe(4);
        ck_GotoStep(g, 1);
        return;
    }
    if (Util_IsPressedSelect()) {
        Util_PlaySystemSe(4);
        ck_Menu_Hide(g);
        // ck_Menu_Hide has just hidden the bar along with the menu, so it is started again for the
        // rank page.
        MenuPlay(g, CK_L_MENU_BAR, 0, "DefaultAnim");
        // State 7 is the rank page's opening frame, handled at the top of ck_RankInfo_Update.
        ck_Goto(g, 7);
        return;
    }
    CursorKeys(g);
}

void ck_Menu_Draw(FloorstaffGame* g) {
    const CkTextPos* row = ck_TextPos(13);
    const CkTextPos* label = ck_TextPos(14);
    const CkTextPos* pay = ck_TextPos(15);
    for (int r = 0; r < 5; ++r) {
        // Only entry 13 supplies the vertical position and row spacing; from entries 14 and 15
        // just the x is used. This keeps label and pay on the row's line.
        const int y = row->y + r * row->height;
        // Closed rows are drawn at half brightness.
        const int c = RowOpen(g, r) ? 255 : 128;
        gs_Util_DrawTextEx(row->x, y, 0, 255, c, c, c, ck_Text(CK_T_DIFFICULTY));
        gs_Util_DrawTextEx(label->x, y, 0, 255, c, c, c, ck_Text(CK_T_AVERAGE_PAY));
        FloorstaffText_DrawNumberColored(pay->x, y, 255, c, c, c,
                                         ParamTable::GetFloorstaffAveragePay(GetParamTable(), uint8_t(g->raised + r)));
    }
    for (int i = 0; i < 3; ++i) {
        // Three consecutive texts from CK_T_CHOOSE go with positions 16, 17 and 18.
        const CkTextPos* p = ck_TextPos(16 + i);
        gs_Util_DrawText(p->x, p->y, ck_Text(CK_T_CHOOSE + i));
    }
    FloorstaffText_DrawTitle(0);
}

// ---- rank information page

void ck_RankInfo_Update(FloorstaffGame* g) {
    const bool top = Rank() >= 5;
    // State 7 lasts one frame: it starts the layouts and moves to state 8, where the page waits
    // for a button.
    if (ck_State(g) == 7) {
        MenuPlay(g, CK_L_CLASS, 0, "DefaultAnim");
        MenuPlay(g, CK_L_MENU_BAR, 0, "DefaultAnim");
        // The mask is taken away for the page and must be put back when it closes.
        MenuHide(g, CK_L_MASK, 0);
        if (top) {
            MenuPlay(g, CK_L_RANK_CLEAR, 208, "in");
            MenuPlay(g, CK_L_RANK_CLEAR, 213, "in");
        }
        // On this page blink is a flag, 0 while the top-rank parts play "in" and 1 once they loop.
        // ck_Rank_Update uses the same field as a frame counter, so it has to be cleared on entry.
        g->blink = 0;
        ck_Goto(g, 8);
        return;
    }
    // Part 208 is the one waited on, and both parts switch to "loop" together. The flag keeps the
    // loop from being restarted each frame.
    if (top && !g->blink && MenuDone(g, CK_L_RANK_CLEAR, 208)) {
        MenuPlay(g, CK_L_RANK_CLEAR, 208, "loop");
        MenuPlay(g, CK_L_RANK_CLEAR, 213, "loop");
        g->blink = 1;
    }
    if (Util_IsPressedSelect() || Util_IsPressedCross()) {
        Util_PlaySystemSe(4);
        MenuHide(g, CK_L_CLASS, 0);
        MenuHide(g, CK_L_MENU_BAR, 0);
        MenuHide(g, CK_L_RANK_CLEAR, 208);
        MenuHide(g, CK_L_RANK_CLEAR, 213);
        MenuPlay(g, CK_L_MASK, 0, "DefaultAnim");
        // Opening the menu plays the menu bar again, so it has to come after the hides above.
        ck_Menu_Open(g);
        ck_Goto(g, 5);
    }
}

void ck_RankInfo_Draw(FloorstaffGame* g) {
    (void)g;
    // Two black side panels, x 0 to 150 and 330 to 480, leave the middle 180 free.
    // FloorstaffGame_Draw fills the same areas before the layouts; here they cover the layouts so
    // that the texts stand on black.
    FloorstaffDraw_FillRect(0, 0, 150, 272, 255, 0, 0, 0);
    FloorstaffDraw_FillRect(330, 0, 150, 272, 255, 0, 0, 0);
    const int rank = Rank();
    const ParamTable* table = GetParamTable();
    auto at = [](int e) { return ck_TextPos(e); };
    gs_Util_DrawText(at(20)->x, at(20)->y, ck_Text(CK_T_RANK));
    gs_Util_DrawText(at(21)->x, at(21)->y, ck_Text(CK_T_CURRENT_RANK));
    gs_Util_DrawText(at(22)->x, at(22)->y, RankName(rank));
    gs_Util_DrawText(at(23)->x, at(23)->y, ck_Text(CK_T_HISTORY));
    // The two headings stay at the top rank; what is under them goes.
    gs_Util_DrawText(at(25)->x, at(25)->y, ck_Text(CK_T_PROMOTION));
    gs_Util_DrawText(at(29)->x, at(29)->y, ck_Text(CK_T_ACHIEVED));
    if (rank < 5) {
        // The promotion tables count from 0: rank 3 reads entry 2, and a rank below 1 falls back
        // to entry 0. The test above keeps the index at 3 or less.
        const uint8_t r = uint8_t(rank >= 1 ? rank - 1 : 0);
        const int target = ParamTable::GetFloorstaffComboTarget(table, r);
        char line[96];
        gs_Util_DrawText(at(24)->x, at(24)->y, ck_Text(CK_T_HIGHEST));
        gs_Util_DrawText(at(26)->x, at(26)->y, ck_Text(CK_T_EITHER));
        Format(line, sizeof line, CK_T_INFO_COND1, {target, ParamTable::GetFloorstaffComboCount(table, r)});
        gs_Util_DrawText(at(27)->x, at(27)->y, line);
        Format(line, sizeof line, CK_T_INFO_COND2, {ParamTable::GetFloorstaffClearCount(table, r)});
        gs_Util_DrawText(at(28)->x, at(28)->y, line);
        // The progress lines repeat the target of the first condition, then show the counts saved
        // in the records.
        Format(line, sizeof line, CK_T_INFO_DONE1, {target, MiniGameRecordsPtr->S32(M::kFloorstaffCondition1)});
        gs_Util_DrawText(at(30)->x, at(30)->y, line);
        Format(line, sizeof line, CK_T_INFO_DONE2, {MiniGameRecordsPtr->S32(M::kFloorstaffCondition2)});
        gs_Util_DrawText(at(31)->x, at(31)->y, line);
    }
    // The five ranks from the top; those above the current one unnamed.
    for (int i = 0; i < 5; ++i) {
        // Runs 5, 4, 3, 2, 1 down the column, 18 apart. At rank 3 the first two lines are
        // CK_T_UNKNOWN and the other three are named.
        const int r = 5 - i;
        gs_Util_DrawText(at(20)->x + 180, at(20)->y + i * 18, r > rank ? ck_Text(CK_T_UNKNOWN) : RankName(r));
    }
    FloorstaffText_DrawTitle(1);
}

// ---- manual and information window

void ck_Manual_Open(FloorstaffGame* g) {
    OpenPage(g, &g->manualPage);
    MenuHide(g, CK_L_MASK, 0);
}

int ck_Manual_Update(FloorstaffGame* g) {
    // Returns 1 in the closing frame alone, and the mask that ck_Manual_Open took away comes back
    // in that same frame.
    if (!UpdatePages(g, &g->manualPage)) return 0;
    MenuPlay(g, CK_L_MASK, 0, "DefaultAnim");
    return 1;
}

void ck_InfoWindow_Open(FloorstaffGame* g) {
    // The two flags are set and cleared together. FloorstaffGame_Draw uses info.open to take the
    // title from info.page instead of manualPage. The mask is left alone here, unlike in the
    // manual.
    g->info.open = 1;
    g->windowOpen = 1;
    OpenPage(g, &g->info.page);
}

void ck_InfoWindow_Update(FloorstaffGame* g) {
    if (!UpdatePages(g, &g->info.page)) return;
    g->info.open = 0;
    g->windowOpen = 0;
}

void ck_Suspend_Draw(FloorstaffGame* g) {
    // This adds just the three texts; they appear with the question flag and go with it.
    if (!g->suspend.questionShown) return;
    FloorstaffText_DrawCentered(ck_TextPos(7)->x, ck_TextPos(7)->y, ck_Text(CK_T_QUIT));
    FloorstaffText_DrawCentered(ck_TextPos(8)->x, ck_TextPos(8)->y, ck_Text(CK_T_YES));
    FloorstaffText_DrawCentered(ck_TextPos(9)->x, ck_TextPos(9)->y, ck_Text(CK_T_NO));
}

// ---- result screen

void ck_Result_Update(FloorstaffGame* g) {
    // Steps 0 and 1 bring the panel in, 2 counts the rows up, 3 changes the button hint, 4 waits
    // for CIRCLE and 5 plays the panel out. rowCount is what ties this to ck_Result_Draw: the draw
    // shows each row whose number it has reached.
    switch (ck_Step(g)) {
        case 0:
            MenuPlay(g, CK_L_RESULT, 0, "in");
            MenuNext(g);
            break;
        case 1:
            if (!MenuDone(g, CK_L_RESULT, 0)) break;
            Util_PlaySystemSe(23);
            MenuPlay(g, CK_L_RESULT, 0, "stop");
            MenuPlay(g, CK_L_INFO, 18, "DefaultAnim");
            g->rowCount = 0;
            // wait is lowered before it is tested, so the first row appears in the 30th frame of
            // step 2. All 14 rows take 420 frames if nobody presses.
            g->wait = 30;
            MenuNext(g);
            break;
        case 2:
            if (Util_IsPressedCircle()) {
                // Past the last row's number, so the draw shows everything at once and the test
                // below leaves the step in this same frame.
                g->rowCount = 15;
                PlayStars(g);
                if (g->newBestPay) MenuPlay(g, CK_L_RESULT, 81, "loop");
                Util_PlaySystemSe(2);
            } else if (--g->wait <= 0) {
                g->wait = 30;
                ++g->rowCount;
                const int n = g->rowCount;
                // Sound 13 marks the rows that bring an amount: 3, 7, 10, 12 and 14 are the
                // DrawNumber thresholds for the right column in ck_Result_Draw. The other rows get
                // sound 14. A row moved there has to move here too.
                Util_PlaySystemSe(n == 3 || n == 7 || n == 10 || n == 12 || n == 14 ? 13 : 14);
                if (n == 1) PlayStars(g);
                // Row 13 is the best-pay label, so the mark starts one row before the amount
                // itself.
                if (n == 13 && g->newBestPay) MenuPlay(g, CK_L_RESULT, 81, "loop");
            }
            if (g->rowCount > 13) MenuNext(g);
            break;
        case 3:
            // INFO part 18 is up while the rows count, and part 10 replaces it while the screen
            // waits for CIRCLE.
            MenuHide(g, CK_L_INFO, 18);
            MenuPlay(g, CK_L_INFO, 10, "DefaultAnim");
            // Every row is up: what the screen shows, as the rows read.
            HostTrace::Event("Floorstaff::Result", g->points, FloorstaffGame_RunBonus(g), FloorstaffGame_ClearBonus(g),
                             g->pay > 0 ? g->pay : 0, MiniGameRecordsPtr->S32(M::kFloorstaffBestPay));
            MenuNext(g);
            break;
        case 4:
            if (!Util_IsPressedCircle()) break;
            Util_PlaySystemSe(2);
            MenuHide(g, CK_L_INFO, 18);
            MenuHide(g, CK_L_INFO, 10);
            MenuHide(g, CK_L_RESULT, 81);
            MenuHide(g, CK_L_RESULT, 82);
            MenuHide(g, CK_L_RESULT, 93);
            // Stops ck_Result_Draw at once, so the texts do not hang over the panel as it plays
            // "out".
            g->resultShown = 0;
            MenuPlay(g, CK_L_RESULT, 0, "out");
            MenuNext(g);
            break;
        case 5:
            if (MenuDone(g, CK_L_RESULT, 0)) ck_Goto(g, 69);
            break;
        default:
            break;
    }
}

void ck_Result_Draw(FloorstaffGame* g) {
    if (!g->resultShown) return;
    const int n = g->rowCount;
    const int right = 400;
    auto at = [](int e) { return ck_TextPos(e); };
    char line[64];
    // The thresholds are cumulative: at rowCount 7 rows 1 to 7 are all drawn. ck_Result_Update
    // relies on these numbers for its sounds, for the stars and for the end of the count.
    if (n >= 1) gs_Util_DrawText(at(66)->x, at(66)->y, ck_Text(CK_T_DIFFICULTY));
    if (n >= 2) gs_Util_DrawText(at(67)->x, at(67)->y, ck_Text(CK_T_BASE_PAY));
    if (n >= 3) FloorstaffText_DrawNumber(right, at(67)->y, g->points);
    if (n >= 4) gs_Util_DrawText(at(68)->x, at(68)->y, ck_Text(CK_T_BONUS));
    if (n >= 5) gs_Util_DrawText(at(69)->x, at(69)->y, ck_Text(CK_T_MAX_COMBO));
    if (n >= 6) {
        Format(line, sizeof line, CK_T_TIMES, {g->longestRun});
        const int dishPay = ParamTable::GetFloorstaffDishPay(GetParamTable(), uint8_t(g->difficulty));
        gs_Util_DrawText(at(69)->x + 120, at(69)->y, line);
        // The pay per dish is set 40 beyond the measured end of the combo text, so it shifts with
        // the number of digits in that text.
        FloorstaffText_DrawNumber(at(69)->x + 120 + Util_TextWidth(line) + 40, at(69)->y, dishPay);
    }
    if (n >= 7) FloorstaffText_DrawNumber(right, at(69)->y, FloorstaffGame_RunBonus(g));
    if (n >= 8) gs_Util_DrawText(at(70)->x, at(70)->y, ck_Text(CK_T_CLEAR_BONUS));
    if (n >= 9) {
        Format(line, sizeof line, CK_T_ORDERS, {g->progress});
        gs_Util_DrawText(at(71)->x, at(71)->y, line);
    }
    if (n >= 10) FloorstaffText_DrawNumber(right, at(71)->y, FloorstaffGame_ClearBonus(g));
    if (n >= 11) gs_Util_DrawTextEx(at(72)->x, at(72)->y, 0, 255, 248, 8, 104, ck_Text(CK_T_TOTAL));
    // A negative total is shown as 0, the same clamp the trace in ck_Result_Update applies.
    if (n >= 12) FloorstaffText_DrawNumberColored(right, at(72)->y, 255, 248, 8, 104, g->pay > 0 ? g->pay : 0);
    if (n >= 13) gs_Util_DrawText(at(73)->x, at(73)->y, ck_Text(CK_T_BEST_PAY));
    if (n >= 14) FloorstaffText_DrawNumber(right, at(73)->y, MiniGameRecordsPtr->S32(M::kFloorstaffBestPay));
}

// ---- rank screen

namespace {
// Shared ending for both ways out of the rank screen: step 4 without a promotion and step 10 after
// one. It jumps to step 12, which waits for "out" and leaves.
void EndRankScreen(FloorstaffGame* g) {
    MenuHide(g, CK_L_INFO, 18);
    MenuHide(g, CK_L_INFO, 10);
    for (int part : {82, 93, 109, 118}) MenuHide(g, CK_L_RESULT, part);
    g->resultShown = 0;
    MenuPlay(g, CK_L_RESULT, 39, "out");
    ck_GotoStep(g, 12);
}
// The long screen, with the promotion conditions, has 14 rows and the short one 5. ck_Rank_Update
// and ck_Rank_Draw compare the result with 14 to tell them apart, so the number is also a switch.
int RankRows(const FloorstaffGame* g) { return FloorstaffGame_IsHighestDifficulty(g) ? 14 : 5; }
}  // namespace

void ck_Rank_Update(FloorstaffGame* g) {
    // A 120-frame cycle that runs from the rank-up animation on; ck_Rank_Draw turns it into the
    // fade of the fulfilled condition.
    if (ck_Step(g) >= 6) g->blink = (g->blink + 1) % 120;
    switch (ck_Step(g)) {
        case 0:
            MenuPlay(g, CK_L_RESULT, 39, "in");
            MenuNext(g);
            break;
        case 1:
            if (!MenuDone(g, CK_L_RESULT, 39)) break;
            Util_PlaySystemSe(23);
            MenuPlay(g, CK_L_RESULT, 39, "stop");
            MenuPlay(g, CK_L_INFO, 18, "DefaultAnim");
            g->rowCount = 0;
            g->wait = 30;
            MenuNext(g);
            break;
        case 2: {
            const int rows = RankRows(g);
            const bool highest = rows == 14;
            if (Util_IsPressedCircle()) {
                // Everything the count would show: the stars, and on the
                // short screen the two parts it has not played yet.
                if (!highest && g->rowCount < 3) MenuPlay(g, CK_L_RESULT, 109, "in");
                if (!highest && g->rowCount < 5) MenuPlay(g, CK_L_RESULT, 118, "in");
                // 14 satisfies both screen lengths, so one press ends the count on either.
                g->rowCount = 14;
                PlayStars(g);
            } else if (--g->wait <= 0) {
                g->wait = 30;
                ++g->rowCount;
                Util_PlaySystemSe(14);
                if (g->rowCount == 1) PlayStars(g);
                if (!highest && g->rowCount == 3) MenuPlay(g, CK_L_RESULT, 109, "in");
                if (!highest && g->rowCount == 5) MenuPlay(g, CK_L_RESULT, 118, "in");
            }
            if (g->rowCount >= rows) MenuNext(g);
            break;
        }
        case 3:
            MenuHide(g, CK_L_INFO, 18);
            MenuPlay(g, CK_L_INFO, 10, "DefaultAnim");
            MenuNext(g);
            break;
        case 4:
            if (!Util_IsPressedCircle()) break;
            Util_PlaySystemSe(2);
            // Steps 5 to 10 are the promotion and are skipped without one. With one, the hint is
            // hidden until step 9 plays it again.
            if (!g->promoted) {
                EndRankScreen(g);
            } else {
                MenuHide(g, CK_L_INFO, 10);
                MenuNext(g);
            }
            break;
        case 5:
            MenuPlay(g, CK_L_RANK_UP, 745, "in");
            MenuPlay(g, CK_L_RANK_UP, 434, "in");
            MenuPlay(g, CK_L_RANK_UP, 779, "in");
            ck_PlaySe(CK_SE_LEVEL_UP);
            MenuNext(g);
            break;
        case 6:
            // The three parts start together and 745 alone is watched for the end. 779 is not
            // switched to a loop.
            if (!MenuDone(g, CK_L_RANK_UP, 745)) break;
            MenuPlay(g, CK_L_RANK_UP, 745, "loop");
            MenuPlay(g, CK_L_RANK_UP, 434, "loop");
            // Part 829 is the OK button; its "push" in step 7 gives step 8 something to wait for.
            MenuPlay(g, CK_L_RANK_UP, 829, "DefaultAnim");
            // Restarts the fade from fully transparent as the button appears.
            g->blink = 0;
            MenuNext(g);
            break;
        case 7:
            if (!Util_IsPressedCircle()) break;
            Util_PlaySystemSe(4);
            MenuPlay(g, CK_L_RANK_UP, 829, "push");
            MenuNext(g);
            break;
        case 8:
            if (!MenuDone(g, CK_L_RANK_UP, 829)) break;
            MenuHide(g, CK_L_RANK_UP, 829);
            // The parts leave only after the push is over. ck_Rank_DrawRankUp stops with step 8
            // too, so its text is gone while they play "out".
            for (int part : {745, 434, 779}) MenuPlay(g, CK_L_RANK_UP, part, "out");
            MenuNext(g);
            break;
        case 9:
            if (!MenuDone(g, CK_L_RANK_UP, 745)) break;
            // Hidden once "out" has ended; hiding them earlier would cut the animation short.
            for (int part : {745, 434, 779}) MenuHide(g, CK_L_RANK_UP, part);
            MenuPlay(g, CK_L_INFO, 10, "DefaultAnim");
            MenuNext(g);
            break;
        case 10:
            if (!Util_IsPressedCircle()) break;
            Util_PlaySystemSe(2);
            EndRankScreen(g);
            break;
        case 12:
            if (MenuDone(g, CK_L_RESULT, 39)) ck_Goto(g, 75);
            break;
        default:
            break;
    }
}

void ck_Rank_Draw(FloorstaffGame* g) {
    auto at = [](int e) { return ck_TextPos(e); };
    const int step = ck_Step(g);
    if (g->resultShown) {
        const int n = g->rowCount;
        // The rank held at the start picks the requirements, because by now the saved rank may be
        // the promoted one. Rank 2 reads entry 1; a rank outside 1 to 5 reads entry 0.
        const uint8_t r = uint8_t(g->startRank >= 1 && g->startRank <= 5 ? g->startRank - 1 : 0);
        const ParamTable* table = GetParamTable();
        const int target = ParamTable::GetFloorstaffComboTarget(table, r);
        // The condition a promotion came through blinks in cyan from the OK button on.
        const int tri = g->blink < 60 ? g->blink * 255 / 60 : (119 - g->blink) * 255 / 60;
        // Bit 1 of conditions stands for the first condition and bit 2 for the second. Both can be
        // set, and then both blink in step with each other.
        auto alpha = [&](int bit) { return step >= 6 && (g->conditions & bit) ? tri : 255; };
        auto colour = [&](int bit, int* rr, int* gg, int* bb) {
            const bool cyan = step >= 6 && (g->conditions & bit);
            *rr = cyan ? 0 : 255;
            *gg = cyan ? 240 : 255;
            *bb = 255;
        };
        char line[96];
        if (n >= 1) gs_Util_DrawText(at(51)->x, at(51)->y, ck_Text(CK_T_DIFFICULTY));
        if (n >= 2) gs_Util_DrawText(at(52)->x, at(52)->y, ck_Text(CK_T_PROMOTION));
        // Positions 53 onwards serve both screens, so the short one reuses entry 53 for a
        // different text.
        if (RankRows(g) == 14) {
            int cr, cg, cb;
            if (n >= 3) gs_Util_DrawText(at(53)->x, at(53)->y, ck_Text(CK_T_EITHER));
            if (n >= 4) gs_Util_DrawText(at(54)->x, at(54)->y, ck_Text(CK_T_COND1));
            if (n >= 5) {
                Format(line, sizeof line, CK_T_NEED1, {target, ParamTable::GetFloorstaffComboCount(table, r)});
                gs_Util_DrawText(at(55)->x, at(55)->y, line);
            }
            if (n >= 6) gs_Util_DrawText(at(56)->x, at(56)->y, ck_Text(CK_T_COND2));
            if (n >= 7) {
                Format(line, sizeof line, CK_T_NEED2, {ParamTable::GetFloorstaffClearCount(table, r)});
                gs_Util_DrawText(at(57)->x, at(57)->y, line);
            }
            if (n >= 8) gs_Util_DrawText(at(58)->x, at(58)->y, ck_Text(CK_T_THIS_COMBO));
            if (n >= 9) {
                Format(line, sizeof line, CK_T_COMBO, {g->longestRun});
                gs_Util_DrawText(at(59)->x, at(59)->y, line);
            }
            if (n >= 10) gs_Util_DrawText(at(60)->x, at(60)->y, ck_Text(CK_T_ACHIEVED));
            // The colour set here serves rows 11 and 12; it is worked out again for the second
            // condition before rows 13 and 14.
            colour(1, &cr, &cg, &cb);
            if (n >= 11) gs_Util_DrawTextEx(at(61)->x, at(61)->y, 0, alpha(1), cr, cg, cb, ck_Text(CK_T_COND1));
            if (n >= 12) {
                Format(line, sizeof line, CK_T_DONE1, {target, g->keptCondition1});
                gs_Util_DrawTextEx(at(62)->x, at(62)->y, 0, alpha(1), cr, cg, cb, line);
            }
            colour(2, &cr, &cg, &cb);
            if (n >= 13) gs_Util_DrawTextEx(at(63)->x, at(63)->y, 0, alpha(2), cr, cg, cb, ck_Text(CK_T_COND2));
            if (n >= 14) {
                Format(line, sizeof line, CK_T_DONE2, {g->keptCondition2});
                gs_Util_DrawTextEx(at(64)->x, at(64)->y, 0, alpha(2), cr, cg, cb, line);
            }
        } else if (n >= 4) {
            gs_Util_DrawText(at(53)->x, at(53)->y, ck_Text(CK_T_ACHIEVED));
        }
    }
}

// Over the rank-up layout: the rank-up line, from the OK button until its
// push has played.
void ck_Rank_DrawRankUp(FloorstaffGame* g) {
    auto at = [](int e) { return ck_TextPos(e); };
    const int step = ck_Step(g);
    if (step >= 7 && step <= 8 && g->promoted) {
        const int now = Rank();
        // With the saved rank at 3 the line joins the names of ranks 2 and 3. The lower name is
        // held at rank 1 or above. Rank() itself must be 1 to 5 here, since a null name cannot be
        // joined to a string.
        std::string text = std::string(RankName(now - 1 >= 1 ? now - 1 : 1)) + ck_Text(CK_T_FROM) + RankName(now) +
                           ck_Text(CK_T_PROMOTED);
        FloorstaffText_DrawCentered(at(48)->x, at(48)->y, text.c_str());
        if (now >= 5) FloorstaffText_DrawCentered(at(49)->x, at(49)->y, ck_Text(CK_T_TOP_RANK));
        FloorstaffText_DrawCentered(at(50)->x, at(50)->y, ck_Text(CK_T_OK));
    }
}
