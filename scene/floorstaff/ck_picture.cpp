// The floor-staff game's picture: the typed glyph messages, the blinds over
// the character pictures, the cross-faded order pictures, the time bar, the
// numbers, the combo counter and the order of everything on screen.
#include "scene/floorstaff/ck_picture.h"

#include <cstring>

#include "host/Console.h"
#include "host/Layout.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/floorstaff/ck_game.h"
#include "scene/floorstaff/ck_layer.h"

namespace {

// These two glyph numbers are the blinking prompts of ck_Text_Draw: one says that another line
// follows, the other that the message ends.
constexpr int kGlyphNextLine = 130;
constexpr int kGlyphEndPrompt = 131;
// Split into ten strips by whole division, 25 rows each, so the blinds cover 250 of the 256 rows.
constexpr int kPictureHeight = 256;

// Combo counter parts of the combo layout.
constexpr int kComboPart = 1264, kComboWord = 1298, kUnits = 1519, kTens = 1457, kHundreds = 1404;

void DrawGlyph(int glyph, int x, int y) {
    // -1 is the empty cell that ck_Text_Clear fills the lines with.
    if (glyph >= 0) ck_DrawSpriteXY(glyph, x, y);
}

void DrawGlyphLine(const int16_t* line, int count, int entry) {
    const CkTextPos* p = ck_TextPos(entry);
    // An empty cell still takes its 16 pixels here. The order lines in FloorstaffGame_Draw close
    // such gaps instead.
    for (int i = 0; i < count; ++i) DrawGlyph(line[i], p->x + 16 * i, p->y);
}

// Each digit place has ten consecutive parts, one for each digit 0 to 9, so a number is shown by
// playing one part per place and keeping the others hidden.
void HideDigits(const CseRef& combo) {
    for (int d = 0; d < 10; ++d) {
        Util_CseSetPartHidden(combo, kUnits + d, 1);
        Util_CseSetPartHidden(combo, kTens + d, 1);
        Util_CseSetPartHidden(combo, kHundreds + d, 1);
    }
}

}  // namespace

// ---- frame counter

void ck_Counter_Start(FloorstaffFrameCounter* c, int length, int delay) {
    *c = FloorstaffFrameCounter{0, length, delay, delay, length > 0 ? 1 : 0};
}

// Returns 1 on the calls that advance the count and 0 otherwise, so callers can act on the tick.
// With delay 2 and length 3 the ticks fall on calls 3, 6 and 9, and the last one stops the
// counter. A length of 0 or less never starts it.
int ck_Counter_Step(FloorstaffFrameCounter* c) {
    if (!c->running) return 0;
    if (c->wait > 0) {
        --c->wait;
        return 0;
    }
    c->wait = c->delay;
    ++c->count;
    if (c->count >= c->length) c->running = 0;
    return 1;
}

// ---- message box

void ck_Text_Clear(FloorstaffGlyphText* t) {
    // Zeroing comes first because the cells need -1 afterwards: glyph 0 is a real sprite number,
    // not an empty one.
    std::memset(t, 0, sizeof *t);
    for (auto& line : t->line)
        for (int16_t& g : line) g = -1;
    // A cleared text counts as finished, so ck_Text_Update leaves it alone.
    t->done = 1;
}

void ck_Text_Start(FloorstaffGlyphText* t, const int16_t* line1, int len1, const int16_t* line2, int len2, int delay,
                   int bothLines) {
    // Everything is wiped before the copy, so line1 and line2 must not point into t. The clear
    // also sets done, which is taken back below.
    ck_Text_Clear(t);
    // Lines too long for the buffer are cut, and the cut length is what typing runs to.
    len1 = len1 < CK_GLYPH_LINE ? len1 : CK_GLYPH_LINE;
    len2 = len2 < CK_GLYPH_LINE ? len2 : CK_GLYPH_LINE;
    for (int i = 0; i < len1; ++i) t->line[0][i] = line1[i];
    for (int i = 0; i < len2; ++i) t->line[1][i] = line2[i];
    t->length[0] = len1;
    t->length[1] = len2;
    t->delay = delay;
    t->wait = delay;
    // phase is the line being typed, counted from 1; update and draw subtract 1 to index the
    // arrays.
    t->phase = 1;
    t->done = 0;
    // When set, both lines are typed before the prompt appears. When clear, the prompt comes after
    // the first line and CIRCLE starts the second.
    t->bothLines = bothLines;
}

void ck_Text_Update(FloorstaffGlyphText* t) {
    // Has to come before anything uses line: a cleared text has phase 0, which would give index
    // -1.
    if (t->done) return;
    const int line = t->phase - 1;
    if (t->prompting) {
        // Counts 30 down to 0 and starts over, a cycle of 31 frames. ck_Text_Draw shows the prompt
        // above 15, so it is on for 15 frames and off for 16.
        t->blink = t->blink > 0 ? t->blink - 1 : 30;
        if (!Util_IsPressedCircle()) return;
        ck_PlaySe(CK_SE_MOJI);
        // Another line is waiting, so CIRCLE goes on to typing it. In the other cases the message
        // is finished and done tells the caller so.
        if (!t->bothLines && t->phase == 1 && t->length[1] > 0) {
            t->phase = 2;
            t->prompting = 0;
            t->wait = t->delay;
        } else {
            t->done = 1;
        }
        return;
    }
    // While typing, CIRCLE fills in the text and brings up the prompt; going on takes a second
    // press.
    if (Util_IsPressedCircle()) {
        t->shown[line] = t->length[line];
        if (t->bothLines) {
            t->shown[1] = t->length[1];
            // Phase moves to the second line as well, so that the end prompt is placed behind that
            // line and not behind the first.
            t->phase = t->length[1] > 0 ? 2 : 1;
        }
        t->prompting = 1;
        t->blink = 30;
        return;
    }
    if (t->wait > 0) {
        --t->wait;
    } else {
        // One glyph appears every delay + 1 calls, because the call that finds wait at 0 does the
        // typing.
        t->wait = t->delay;
        if (t->shown[line] < t->length[line]) {
            ++t->shown[line];
            ck_PlaySe(CK_SE_MOJI1 + gs_Util_RandomUpTo(3));
        }
    }
    // Checked in the same call that typed the last glyph, so the prompt follows without another
    // delay. An empty line passes straight through here on its first update.
    if (t->shown[line] < t->length[line]) return;
    if (t->bothLines && t->phase == 1 && t->length[1] > 0) {
        t->phase = 2;
        t->wait = t->delay;
    } else {
        t->prompting = 1;
        t->blink = 30;
    }
}

void ck_Text_Draw(const FloorstaffGlyphText* t) {
    DrawGlyphLine(t->line[0], t->shown[0], 40);
    DrawGlyphLine(t->line[1], t->shown[1], 41);
    if (!t->prompting || t->blink <= 15) return;
    // The same test as in ck_Text_Update, so the prompt shown agrees with what CIRCLE will do. The
    // next-line glyph stands where the second line will begin.
    if (!t->bothLines && t->phase == 1 && t->length[1] > 0) {
        const CkTextPos* p = ck_TextPos(41);
        DrawGlyph(kGlyphNextLine, p->x, p->y);
    } else {
        const int line = t->phase - 1;
        const CkTextPos* p = ck_TextPos(40 + line);
        // One cell behind the last typed glyph: after 5 glyphs it is 80 pixels from the line's
        // start.
        DrawGlyph(kGlyphEndPrompt, p->x + 16 * t->shown[line], p->y);
    }
}

// ---- blinds

namespace {
void StartBlinds(FloorstaffBlinds* b, int picture, int opening) {
    b->picture = picture;
    b->height = kPictureHeight;
    b->target = kPictureHeight / 10;
    // band is the visible height of each strip: opening grows it from 0 to 25, closing shrinks it
    // from 25 to 0.
    b->band = opening ? 0 : b->target;
    b->delay = 2;
    b->opening = opening;
    b->running = 1;
}
}  // namespace

void ck_Blinds_Open(FloorstaffBlinds* b, int picture) { StartBlinds(b, picture, 1); }
void ck_Blinds_Close(FloorstaffBlinds* b, int picture) { StartBlinds(b, picture, 0); }

void ck_Blinds_Update(FloorstaffBlinds* b) {
    if (!b->running) return;
    if (b->delay > 0) {
        --b->delay;
        return;
    }
    // The band moves on every third call. It needs 13 moves in either direction, so a full opening
    // or closing takes 39 calls.
    b->delay = 2;
    if (b->opening) {
        b->band += 2;
        // 25 is odd and the step is 2, so the band goes from 24 to 26 and has to be pulled back to
        // 25. Closing passes from 1 to -1 in the same way and is set to 0.
        if (b->band >= b->target) {
            b->band = b->target;
            b->running = 0;
        }
    } else {
        b->band -= 2;
        if (b->band <= 0) {
            b->band = 0;
            b->running = 0;
        }
    }
}

void ck_Blinds_Draw(const FloorstaffBlinds* b) {
    if (b->band <= 0) return;
    const CkTextPos* p = ck_TextPos(6);
    const int h = b->height / 10;
    // Each strip takes its rows from the same offset in the picture as on the screen; strip 3
    // begins at row 75 of both. Fully open, the strips meet and the picture is whole.
    for (int i = 0; i < 10; ++i) ck_DrawSpriteRows(b->picture, p->x, p->y + i * h, i * h, b->band, 191);
}

// ---- cross-fade

void ck_CrossFade_Reset(FloorstaffCrossFade* f) { *f = FloorstaffCrossFade{-1, -1, 0, 35, 0, 0, 255, 0}; }

void ck_CrossFade_Start(FloorstaffCrossFade* f, int back) {
    // Only the incoming picture is set; front stays as it was and remains under it during the
    // fade.
    f->back = back;
    f->countdown = 35;
    f->duration = 35;
    f->running = 1;
    f->fadeOut = 0;
}

void ck_CrossFade_FadeOut(FloorstaffCrossFade* f) {
    f->countdown = 35;
    f->duration = 35;
    f->running = 1;
    f->fadeOut = 1;
}

void ck_CrossFade_Update(FloorstaffCrossFade* f) {
    if (!f->running) return;
    // Lowered before the alphas are worked out, so the last running call gives the exact end
    // values, 255 or 0. The first call of a 35-frame fade gives a back alpha of 255 - 247 = 8.
    if (--f->countdown <= 0) {
        f->countdown = 0;
        f->running = 0;
    }
    if (f->fadeOut) {
        // duration is the divisor and must not be 0; both start methods set it to 35. In a
        // fade-out the two pictures share one alpha and vanish together.
        f->frontAlpha = f->backAlpha = f->countdown * 255 / f->duration;
    } else {
        f->frontAlpha = 255;
        f->backAlpha = 255 - f->countdown * 255 / f->duration;
    }
}

void ck_CrossFade_Draw(const FloorstaffCrossFade* f) {
    const CkTextPos* p = ck_TextPos(42);
    // After a finished fade-out nothing is drawn until the next start or reset.
    if (f->fadeOut && !f->running) return;
    // Despite the names, back is drawn second and covers front as its alpha rises. A picture of -1
    // is skipped.
    if (f->front >= 0) ck_DrawSprite(f->front, p->x, p->y, f->frontAlpha, 255, 255, 255);
    if (f->back >= 0) ck_DrawSprite(f->back, p->x, p->y, f->backAlpha, 255, 255, 255);
}

// ---- combo counter

void FloorstaffGame_ShowCombo(FloorstaffGame* g) {
    const CseRef& combo = ck_Slot(g, CK_L_COMBO);
    if (g->combo == 0) {
        HostPrintf(" StartComboCse 0 hide\n");
        Util_CseSetPartHidden(combo, kComboPart, 1);
        HideDigits(combo);
        return;
    }
    Util_CseSetPartHidden(combo, kComboPart, 1);
    Util_CseSetPartHidden(combo, kComboWord, 1);
    // Digits of the previous number would stay beside the new ones: going from 11 to 12, the units
    // part for 1 has to go before the one for 2 plays.
    HideDigits(combo);
    Util_CsePlay(combo, kComboPart, "in-out");
    Util_CsePlay(combo, kComboWord, "in-out");
    const int c = g->combo;
    // Combo 123 plays parts 1522, 1459 and 1405. Places above the number's length stay hidden, so
    // there are no leading zeros, and from 1000 on the last three digits are shown.
    Util_CsePlay(combo, kUnits + c % 10, "in-out");
    if (c >= 10) Util_CsePlay(combo, kTens + c / 10 % 10, "in-out");
    if (c >= 100) Util_CsePlay(combo, kHundreds + c / 100 % 10, "in-out");
    if (c >= 10)
        HostPrintf("StartComboCse combo %d%d \n", c / 10 % 10, c % 10);
    else
        HostPrintf("StartComboCse combo %d \n", c);
}

void ck_HideFinishedComboParts(FloorstaffGame* g) {
    const CseRef& combo = ck_Slot(g, CK_L_COMBO);
    for (int base : {kUnits, kTens, kHundreds})
        for (int d = 0; d < 10; ++d)
            if (Util_CseIsDone(combo, base + d)) Util_CseSetPartHidden(combo, base + d, 1);
}

// ---- layouts the game hides and resets

void ck_HideAllParts(FloorstaffGame* g) {
    // Part 0 is hidden in every loaded slot; the parts listed below are hidden one by one in
    // addition.
    for (int s = 0; s < g->layoutCount; ++s) Util_CseSetPartHidden(ck_Slot(g, s), 0, 1);
    static const int kParts[][2] = {
        {CK_L_BG2, 52},         {CK_L_BG1, 52},         {CK_L_MONEY, 34},     {CK_L_MONEY, 47},
        {CK_L_LEVEL_MENU, 52},  {CK_L_LEVEL_MENU, 55},  {CK_L_INFO, 10},      {CK_L_INFO, 18},
        {CK_L_RESULT, 39},      {CK_L_RESULT, 81},      {CK_L_RESULT, 82},    {CK_L_RESULT, 93},
        {CK_L_RESULT, 109},     {CK_L_RESULT, 118},     {CK_L_MANUAL, 176},   {CK_L_MANUAL, 274},
        {CK_L_RANK_CLEAR, 208}, {CK_L_RANK_CLEAR, 213}, {CK_L_RANK_UP, 745},  {CK_L_RANK_UP, 434},
        {CK_L_RANK_UP, 779},    {CK_L_RANK_UP, 829},    {CK_L_PEAK, 116},     {CK_L_END, 270},
        {CK_L_END2, 65},        {CK_L_COUNT, 23},       {CK_L_ANSWER_END, 5}, {CK_L_COMMON_MENU, 12},
        {CK_L_COMMON_MENU, 15}, {CK_L_COMBO, 1264},     {CK_L_COMBO, 1298}};
    for (const auto& p : kParts) Util_CseSetPartHidden(ck_Slot(g, p[0]), p[1], 1);
    // The row, star and new-mark parts of the difficulty menu, the same numbers as in the three
    // tables of ck_menu.cpp.
    for (int part : {16, 17, 31, 38, 45, 106, 124, 138, 155, 175, 200, 201, 204, 207, 210})
        Util_CseSetPartHidden(ck_Slot(g, CK_L_LEVEL_MENU), part, 1);
    for (int part : {15, 25, 8, 20, 30, 35}) Util_CseSetPartHidden(ck_Slot(g, CK_L_BUTTONS), part, 1);
    HideDigits(ck_Slot(g, CK_L_COMBO));
}

void ck_ResetButtonPanel(FloorstaffGame* g) {
    const CseRef& panel = ck_Slot(g, CK_L_BUTTONS);
    Util_CsePlay(panel, 0, "DefaultAnim");
    // The same six parts that ck_HideAllParts hides, so this brings the whole panel back after it.
    for (int part : {15, 25, 8, 20, 30, 35}) Util_CsePlay(panel, part, "DefaultAnim");
}

// ---- numbers

int ck_PointsSprites(int points, int* out) {
    int n = 0;
    // The number is written in two groups with the ten-thousands mark between them, lowest digit
    // first: 123456 gives 6, 5, 4, 3, mark, 2, 1.
    const int low = points % 10000, high = points / 10000;
    auto digits = [&](int v) {
        int d[10];
        const int count = gs_Util_SplitDigits(d, v);
        for (int i = 0; i < count; ++i) out[n++] = d[i];
    };
    if (high == 0) {
        digits(low);
        return n;
    }
    // An empty lower group is left out, so 20000 becomes the mark and a 2. A lower group with
    // fewer digits is not filled up with zeros.
    if (low != 0) digits(low);
    out[n++] = 10;  // the ten-thousands mark
    digits(high);
    return n;
}

void ck_DrawPoints(const FloorstaffGame* g) {
    const CkTextPos* p = ck_TextPos(36);
    // Spacing and direction come from the distance between entries 36 and 37. The digits arrive
    // lowest first, so the sign of this step decides which way the number reads.
    const int step = ck_TextPos(37)->x - p->x;
    int sprites[24];
    const int n = ck_PointsSprites(g->points, sprites);
    for (int i = 0; i < n; ++i) ck_DrawSpriteXY(sprites[i], p->x + i * step, p->y);
    for (int e : {38, 39}) {
        const CkTextPos* q = ck_TextPos(e);
        int d[10];
        const int count = gs_Util_SplitDigits(d, e == 38 ? g->quota : g->shownProgress);
        // Digit 0 is the lowest and each further one goes a width to the left, so the entry's x is
        // where the ones digit stands.
        for (int i = 0; i < count; ++i) ck_DrawSpriteXY(d[i], q->x - i * q->width, q->y);
    }
}

// ---- serve screen

void ck_DrawServe(const FloorstaffGame* g) {
    for (int i = 0; i < 5; ++i) ck_DrawSpriteXY(19, 72 + 67 * i, 35);
    const int step = ck_Step(g);
    // The marker on the time bar follows bar.position and is gone from step 9 on.
    if (step <= 8) ck_DrawSpriteXY(255, 72 + g->bar.position - 14, 2);
    const CkTextPos* p = ck_TextPos(40);
    int16_t line[16];
    int n = 0;
    if (step == 8 && g->staffPicture == CK_PIC_STAFF) {
        int d[10];
        // The combo is shown one higher than stored. With combo 11 the line begins with glyphs 37
        // and 38 for "12", since digit glyphs start at 36 and SplitDigits returns the lowest digit
        // first.
        const int count = gs_Util_SplitDigits(d, g->combo + 1);
        for (int i = count - 1; i >= 0; --i) line[n++] = int16_t(36 + d[i]);
        // Six glyphs after at most ten digits just fill the 16 cells of line, so a longer phrase
        // needs a larger array.
        for (int gl = 83; gl <= 88; ++gl) line[n++] = int16_t(gl);
    } else if ((step == 8 && g->staffPicture == CK_PIC_CORRECT) || (step >= 9 && step <= 11)) {
        for (int gl = 89; gl <= 93; ++gl) line[n++] = int16_t(gl);
    } else if (step >= 21 && step <= 23) {
        for (int gl = 94; gl <= 100; ++gl) line[n++] = int16_t(gl);
    }
    // The typing counter may be ahead of the phrase, and cells beyond n hold no value, so the
    // smaller of the two is used. With no phrase for the step n is 0 and nothing is drawn.
    const int typed = g->typing[0].count < n ? g->typing[0].count : n;
    for (int i = 0; i < typed; ++i) DrawGlyph(line[i], p->x + 16 * i, p->y);
}

// ---- the frame

namespace {

// Gives the picture behind the blinds for the current state and step, or -1 for none. It must
// agree with the step numbers of the states it names, or a picture shows too early or too long.
int TalkPicture(const FloorstaffGame* g) {
    const int state = ck_State(g), step = ck_Step(g);
    switch (state) {
        case 27:
            return step < 1 ? -1 : step <= 9 ? CK_PIC_TALK0 : step <= 18 ? CK_PIC_TALK1 : CK_PIC_TALK2;
        case 28:
        case 29:
        case 30:
            return CK_PIC_TALK2;
        case 31:
            // Between steps 33 and 37 no picture is shown, which separates one speaker's picture
            // from the next.
            return step <= 33 ? CK_PIC_TALK2 : step >= 37 && step <= 45 ? CK_PIC_TALK1 : -1;
        case 34:
            return g->staffPicture;
        case 37:
            return step >= 1 && step <= 13 ? CK_PIC_TALK1 : -1;
        case 40:
            return step >= 1 && step <= 18 ? CK_PIC_END : -1;
        default:
            return state >= 55 && state <= 66 ? CK_PIC_TALK0 : -1;
    }
}

// The glyph text keeps its contents after it is done, so these step ranges are what takes the
// message off the screen.
bool ShowsMessage(const FloorstaffGame* g) {
    const int state = ck_State(g), step = ck_Step(g);
    switch (state) {
        case 27:
            return (step >= 4 && step <= 6) || (step >= 13 && step <= 15) || (step >= 22 && step <= 24);
        case 31:
            return (step >= 2 && step <= 9) || (step >= 40 && step <= 42);
        case 37:
            return step == 4 || step == 5 || (step >= 7 && step <= 10);
        default:
            return state >= 58 && state <= 63;
    }
}

// Called some 74 times a frame: the slot is checked here, not through ck_Slot.
void Cse(const FloorstaffGame* g, int slot) {
    // Slots beyond the loaded count are skipped, so the fixed slot numbers below may exceed it.
    // There is no lower check: slot must not be negative.
    if (g->layouts && slot < g->layoutCount) Util_CseDraw(g->layouts[slot].cse);
}

void DrawDishLabels(const FloorstaffGame* g) {
    (void)g;
    // L, R, TRIANGLE, CIRCLE, SQUARE, CROSS around the pad picture; the
    // labels on the left are right-aligned.
    static const int kDish[6] = {5, 6, 3, 1, 4, 2};
    // The loop index is both the text position, 0 to 5, and the place in kDish, so the order of
    // the table must follow the layout of those positions.
    for (int i = 0; i < 6; ++i) {
        const CkTextPos* p = ck_TextPos(i);
        const char* name = ck_DishName(kDish[i]);
        if (kDish[i] == 4 || kDish[i] == 2 || kDish[i] == 5)
            FloorstaffText_DrawRightEx(p->x, p->y, 255, 255, 255, 255, name);
        else
            gs_Util_DrawText(p->x, p->y, name);
    }
}

}  // namespace

void FloorstaffGame_Draw(FloorstaffGame* g) {
    // What follows is drawn from back to front, each call over the ones before it. Moving a call
    // changes what covers what.
    const int state = ck_State(g), step = ck_Step(g);
    if (state >= 7 && state <= 10) {
        FloorstaffDraw_FillRect(0, 0, 150, 272, 255, 0, 0, 0);
        FloorstaffDraw_FillRect(330, 0, 150, 272, 255, 0, 0, 0);
    }
    // The casts give the braced list a single element type, which a range-for over it requires.
    for (int slot : {int(CK_L_BG), int(CK_L_BG2), int(CK_L_BG1)}) Cse(g, slot);
    if (TalkPicture(g) >= 0) {
        // A copy is drawn so that the state's own picture can be put in while g->blinds, which is
        // still being updated, stays unchanged.
        FloorstaffBlinds b = g->blinds;
        b.picture = TalkPicture(g);
        ck_Blinds_Draw(&b);
    }
    for (int slot : {int(CK_L_SERVE_IF), 8, 9, 10, 11, 12, int(CK_L_MONEY)}) Cse(g, slot);
    if (ShowsMessage(g)) ck_Text_Draw(&g->text);
    if (state == 34) ck_DrawServe(g);
    if (state >= 29 && state <= 41) ck_DrawPoints(g);
    for (int slot = CK_L_MARK0; slot <= 60; ++slot) Cse(g, slot);
    Cse(g, 61);
    Cse(g, 61);
    for (int slot = 62; slot <= 71; ++slot) Cse(g, slot);
    // These slots are listed one by one because their stacking does not follow their numbers.
    for (int slot : {22, 31, 15, 16, 19, 7, 6, 25, 29, 5, 27, 4, 17, 18, 20, 21, 26, 0}) Cse(g, slot);
    if (state >= 4 && state <= 6) ck_Menu_Draw(g);
    if (state >= 7 && state <= 10) ck_RankInfo_Draw(g);
    if (state == 31) {
        // The picture fade and the typed order overlap but have their own step ranges: the text
        // starts a step earlier and goes three steps sooner.
        if (step >= 14 && step <= 30) ck_CrossFade_Draw(&g->fade);
        if (step >= 13 && step <= 27) {
            const int16_t* lines[2] = {g->orderLine[0], g->orderLine[1]};
            for (int l = 0; l < 2; ++l) {
                const CkTextPos* p = ck_TextPos(40 + l);
                for (int i = 0, x = p->x; i < g->typing[l].count && i < 32; ++i) {
                    // Empty cells are skipped without moving x, so the glyphs close up. They still
                    // count towards typing, so an empty cell costs one tick with nothing new on
                    // screen.
                    if (lines[l][i] < 0) continue;
                    DrawGlyph(lines[l][i], x, p->y);
                    x += 16;
                }
            }
            DrawDishLabels(g);
        }
        Cse(g, CK_L_MENU_BAR);
    }
    if (state == 33 || state == 34) DrawDishLabels(g);
    if (state == 27 || (state >= 34 && state <= 41)) Cse(g, CK_L_MENU_BAR);
    if (state == 68) ck_Result_Draw(g);
    if (state == 74) ck_Rank_Draw(g);
    for (int slot : {int(CK_L_RANK_UP), int(CK_L_PEAK)}) Cse(g, slot);
    // Split from ck_Rank_Draw because the rank texts lie under the rank-up layout while this line
    // has to lie on top of it.
    if (state == 74) ck_Rank_DrawRankUp(g);
    for (int slot : {int(CK_L_COMMON_MENU), int(CK_L_MANUAL)}) Cse(g, slot);
    // An open information window takes precedence over the manual's page. Page 0 has title 2 and
    // page 1 has title 3.
    const int page = g->info.open ? g->info.page : g->manualPage;
    if (state == 24 || g->info.open) FloorstaffText_DrawTitle(page == 1 ? 3 : 2);
    // Last, so that the suspend question is readable over everything else.
    ck_Suspend_Draw(g);
}
