/*
 * Holds one box in shared state: opening resets it, each update reads the pad and may close it
 * with a result, and drawing paints it from layout rows while it is open. Opening also empties
 * both lines, so text has to be set afterwards. The result is 0 from opening until a choice is
 * made, so it tells a yes only once the box has closed on an answer.
 */
#include "scene/common/minigame/UtilMessageBox.h"

#include <cstring>

#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"

namespace {

struct Box {
    int open;
    int kind;
    int result;
    int cursor;  // 0 on "はい", 1 on "いいえ"
    int blink;
    char line[2][UTIL_MSGBOX_LINE_SIZE];
};
Box s_box = {};

// Copies `text` into a line buffer, cut before a character that would not
// fit whole (the texts are UTF-8: a cut never leaves half a character).
void CopyLine(char* out, const char* text) {
    size_t n = std::strlen(text);
    if (n > UTIL_MSGBOX_LINE_SIZE - 1) {
        // text[n] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the
        // cut would split a character, so n moves back to that character's lead byte. One ASCII
        // letter followed by three-byte characters has a character at bytes 61 to 63, so n goes
        // from 63 to 61.
        n = UTIL_MSGBOX_LINE_SIZE - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void FillRow(int row, int alpha, int r, int g, int b) {
    if (const UtilLayoutRow* p = Util_GetLayoutRow(row)) Util_FillRect(p->x, p->y, p->w, p->h, alpha, r, g, b);
}

// Shifts the row by dx, dy and runs one colour from alpha a1 to a2. The gradient call takes alpha
// after r, g, b, where Util_FillRect takes it before them.
void GradientRow(int row, int dx, int dy, int r, int g, int b, int a1, int a2) {
    if (const UtilLayoutRow* p = Util_GetLayoutRow(row))
        Util_FillRectGradient(p->x + dx, p->y + dy, p->w, p->h, r, g, b, a1, r, g, b, a2);
}

void CentreOn(int row, int dy, const char* text) {
    if (const UtilLayoutRow* p = Util_GetLayoutRow(row)) Util_DrawTextCentered(p->x + p->w / 2, p->y + dy, text);
}

}  // namespace

void Util_OpenMessageBox(int kind) {
    s_box.open = 1;
    s_box.kind = kind;
    s_box.result = 0;
    s_box.cursor = 1;
    s_box.blink = 0;
    s_box.line[0][0] = s_box.line[1][0] = '\0';
}

void Util_SetMessageBoxText(const char* line1, const char* line2) {
    if (line1) CopyLine(s_box.line[0], line1);
    if (line2) CopyLine(s_box.line[1], line2);
}

void Util_ShowMessageBox(int kind, const char* line1, const char* line2) {
    Util_OpenMessageBox(kind);
    Util_SetMessageBoxText(line1, line2);
}

void Util_ShowMessageBoxDefault(int kind, bool cursorOnYes, const char* line1, const char* line2) {
    Util_ShowMessageBox(kind, line1, line2);
    // Has to follow the show call, since opening puts the cursor on 1.
    s_box.cursor = cursorOnYes ? 0 : 1;
}

void Util_UpdateMessageBox() {
    if (!s_box.open) return;
    // Cycles through 0 to 120 for the highlight's pulse.
    if (++s_box.blink > 120) s_box.blink = 0;
    switch (s_box.kind) {
    case UTIL_MSGBOX_OK:
        if (Util_IsPressedCircle()) {
            Util_PlaySystemSe(UTIL_SE_CONFIRM);
            s_box.open = 0;
        }
        break;
    case UTIL_MSGBOX_YESNO: {
        // Tested before CROSS, so CIRCLE wins when both are pressed in one frame.
        if (Util_IsPressedCircle()) {
            s_box.result = s_box.cursor;
            s_box.open = 0;
            Util_PlaySystemSe(UTIL_SE_CONFIRM);
            break;
        }
        if (Util_IsPressedCross()) {
            s_box.result = 1;
            s_box.open = 0;
            Util_PlaySystemSe(UTIL_SE_CANCEL);
            break;
        }
        const int before = s_box.cursor;
        if (Util_IsPressedLeft())
            s_box.cursor = 0;
        else if (Util_IsPressedRight())
            s_box.cursor = 1;
        // Pressing towards the side already chosen makes no sound.
        if (s_box.cursor != before) Util_PlaySystemSe(UTIL_SE_CURSOR);
        break;
    }
    default: break;  // message only: the caller closes it
    }
}

void Util_DrawMessageBox() {
    if (!s_box.open) return;
    GradientRow(112, 0, 0, 0, 0, 0, 0, 255);
    GradientRow(113, 0, 0, 0, 0, 0, 255, 0);
    FillRow(114, 255, 0, 0, 0);
    FillRow(115, 128, 255, 255, 255);
    FillRow(116, 128, 255, 255, 255);
    if (s_box.kind == UTIL_MSGBOX_YESNO) {
        const UtilLayoutRow* place = Util_GetLayoutRow(s_box.cursor ? 121 : 120);
        if (place) {
            // Folds the counter into a rise and fall, 0 to 60 and back: blink 90 gives p = 30 and
            // d = 127.
            const int p = s_box.blink > 60 ? 120 - s_box.blink : s_box.blink;
            const int d = p * 255 / 60;
            // Rows 117 to 119 are placed relative to the chosen answer's row. The outer two fade
            // between 0 and d and the middle one is filled at d, so the three meet at the same
            // alpha.
            GradientRow(117, place->x, place->y, 255, 0, 0, 0, d);
            if (const UtilLayoutRow* mid = Util_GetLayoutRow(118))
                Util_FillRect(mid->x + place->x, mid->y + place->y, mid->w, mid->h, d, 255, 0, 0);
            GradientRow(119, place->x, place->y, 255, 0, 0, d, 0);
        }
    }
    // Text is drawn after the band and highlight so that it lies on top of them.
    CentreOn(122, 0, s_box.line[0]);
    CentreOn(122, 16, s_box.line[1]);
    if (s_box.kind == UTIL_MSGBOX_YESNO) {
        CentreOn(123, 0, "はい");
        CentreOn(124, 0, "いいえ");
    } else if (s_box.kind == UTIL_MSGBOX_OK) {
        Util_DrawLayoutSprite(125);
        if (const UtilLayoutRow* ok = Util_GetLayoutRow(126)) Util_DrawText(ok->x, ok->y, "OK");
    }
}

bool Util_IsMessageBoxClosed() { return !s_box.open; }
int Util_GetMessageBoxResult() { return s_box.result; }
void Util_CloseMessageBox() { s_box.open = 0; }
const char* Util_GetMessageBoxLine(int line) { return line == 0 || line == 1 ? s_box.line[line] : ""; }
