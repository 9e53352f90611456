/*
 * Keeps two nine-row tables, one of scores and one of clear times, sorted best first, shows them
 * sliding by, and takes a name shot on a keyboard. Load fills the tables from the saved record or
 * the defaults, the rank and insert functions find a place in them, and Store writes them back
 * with the single best score and time. The view is a step machine: Open starts it, each Update
 * moves it on, and busy falls to 0 once the rows are gone. The name input signals its end in the
 * same way through active.
 */
#include "scene/targetrange/game/gs_ranking.h"

#include <cstring>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/targetrange/game/gs_target.h"

namespace {

namespace M = MiniGameRecords;

// The position searches need the tables sorted best first, so these must stay in falling order.
const int kDefaultScores[GS_RANK_ENTRIES] = {200000, 100000, 80000, 60000, 40000, 30000, 20000, 15000, 10000};
const char kDefaultNames[GS_RANK_ENTRIES][4] = {"ACE", "BOB", "CAT", "DOG", "EVE", "FOX", "GUY", "HAL", "IVY"};

// Names are at most three characters and always terminated, whatever the
// four bytes they come from hold.
void CopyName(char* to, const char* from) {
    // Clearing all four bytes first supplies the terminator and wipes a longer old name, but it
    // also means that the two pointers must not be the same buffer. A null source leaves an empty
    // name.
    std::memset(to, 0, 4);
    for (int i = 0; i < 3 && from && from[i]; ++i) to[i] = from[i];
}

// Strict, so an equal time is not better; this decides ties in the search and leaves an equalled
// best time alone.
bool TimeBetter(int m1, int s1, int m2, int s2) { return m1 < m2 || (m1 == m2 && s1 < s2); }

// Walks up from the last row to the first one that beats the score and returns the index below it.
// A tie goes above the older entry: with the default table, 60000 stops at the 80000 in index 2
// and gives 3, DOG's place. A score below all nine gives 9, which is no valid index.
int ScorePosition(const GsRankingTables* t, int score) {
    for (int i = GS_RANK_ENTRIES - 1; i >= 0; --i)
        if (t->scores[i].score > score) return i + 1;
    return 0;
}
// The same search with less being better: against the defaults, 9:00 is beaten by the 8:00 in
// index 0 and so takes index 1, ahead of the equal entry.
int TimePosition(const GsRankingTables* t, int minutes, int seconds) {
    for (int i = GS_RANK_ENTRIES - 1; i >= 0; --i)
        if (TimeBetter(t->times[i].minutes, t->times[i].seconds, minutes, seconds)) return i + 1;
    return 0;
}

// Works out to -390 before the slide, 90 on screen and 570 when gone, so both slides cover the
// same 480.
enum { kStartX = -390, kSlide = 480, kInX = kStartX + kSlide, kOutX = kStartX + 2 * kSlide };

void AllRowsAt(GsRankingView* v, int x) {
    for (int32_t& r : v->rowX) r = x;
}

// Slides the current row toward `to` from `from`; true when it is there.
bool SlideRow(GsRankingView* v, int from, int to) {
    int32_t& x = v->rowX[v->row];
    if (x != to) {
        // The count runs down from 20, so a row needs 20 calls of 24 units: the first gives 19 and
        // from + 24, the last gives 0 and from + 480. The row stops by reaching its goal exactly,
        // so the two ends must lie kSlide apart and slide must be 20 when a row starts.
        --v->slide;
        x = from + kSlide * (20 - v->slide) / 20;
    }
    return x == to;
}

// After a row's wait: the next row up, or all rows done.
void NextRow(GsRankingView* v) {
    // Rows go from the bottom index up to 0, so row 0 is the last; row then stays at 0 and remains
    // a valid index.
    if (v->row <= 0) {
        v->rowsDone = 1;
    } else {
        --v->row;
    }
    v->slide = 20;
}

void DrawSprite(int sprite, int x, int y, bool dim) {
    gs_Util_DrawSpriteTinted(sprite, x, y, Util_MakeColor(255, 255, dim ? 128 : 255, dim ? 128 : 255));
}

// Digits of `value` right to left from x, `step` apart; at least `minDigits`.
int DrawNumberLeftward(int value, int x, int y, int step, int minDigits, bool dim) {
    int n = 0;
    // The body runs before the test, so 0 still draws one digit. With minDigits 2, the value 5
    // draws a 5 and then a 0 to its left. The returned count tells the caller where the next thing
    // to the left belongs.
    do {
        DrawSprite(158 + value % 10, x - n * step, y, dim);
        value /= 10;
        ++n;
    } while (value > 0 || n < minDigits);
    return n;
}

// Accepts the same characters that gs_Ranking_CharSprite has sprites for; keep the two in step.
bool ValidNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '!' || c == '_';
}

// Takes the first inactive key and does nothing when none is left. Init adds 39 characters and 3
// commands, which fills GS_NAME_KEYS exactly.
void AddKey(GsNameInput* in, int type, int x, int y, int w, int h, const char* label) {
    for (GsNameKey& k : in->keys) {
        if (k.active) continue;
        k.type = type;
        gs_HitShapeSet_Reset(&k.shapes);
        gs_HitShapeSet_SetBase(&k.shapes, x, y);
        gs_HitShapeSet_AddRect(&k.shapes, 0, 0, w, h, 0);
        gs_HitShapeSet_Place(&k.shapes);
        k.x = x;
        k.y = y;
        std::memset(k.label, 0, sizeof k.label);
        // At most three characters go into the four cleared bytes, so the label stays terminated.
        std::strncpy(k.label, label, 3);
        k.active = 1;
        return;
    }
}

}  // namespace

// Letters run from 168 for A to 193 for Z. Lower case has no sprite and gives -1, so text that is
// not fixed must be checked before drawing.
int gs_Ranking_CharSprite(char c) {
    if (c >= '0' && c <= '9') return 158 + (c - '0');
    if (c >= 'A' && c <= 'Z') return 168 + (c - 'A');
    if (c == '.') return 195;
    if (c == '!') return 200;
    if (c == '_') return 201;
    return -1;
}

// ---- tables

void gs_TargetrangeRanking_Defaults(GsRankingTables* t) {
    for (int i = 0; i < GS_RANK_ENTRIES; ++i) {
        gs_ScoreRecord_Set(&t->scores[i], kDefaultScores[i], kDefaultNames[i]);
        // Gives 8:00 in the first row up to 16:00 in the ninth, best first like the scores.
        gs_TimeRecord_Set(&t->times[i], 8 + i, 0, kDefaultNames[i]);
    }
}

void gs_TargetrangeRanking_Load(GsRankingTables* t) {
    std::memset(t, 0, sizeof *t);
    // The defaults come first so that the tables are filled and sorted even when there is no
    // record; with one, the loop below replaces every score, time and name.
    gs_TargetrangeRanking_Defaults(t);
    GameRecord* rec = MiniGameRecordsPtr;
    if (!rec) return;
    for (int i = 0; i < GS_RANK_ENTRIES; ++i) {
        t->scores[i].score = rec->S32(M::kShootingScores + 4 * i);
        CopyName(t->scores[i].name, reinterpret_cast<const char*>(rec->Bytes(M::kShootingScoreNames + 4 * i, 4)));
        t->times[i].minutes = rec->S32(M::kShootingTimeMinutes + 4 * i);
        t->times[i].seconds = rec->S32(M::kShootingTimeSeconds + 4 * i);
        CopyName(t->times[i].name, reinterpret_cast<const char*>(rec->Bytes(M::kShootingTimeNames + 4 * i, 4)));
    }
}

void gs_TargetrangeRanking_Store(const GsRankingTables* t, int totalScore, int minutes, int seconds) {
    GameRecord* rec = MiniGameRecordsPtr;
    if (!rec) return;
    for (int i = 0; i < GS_RANK_ENTRIES; ++i) {
        rec->SetS32(M::kShootingScores + 4 * i, t->scores[i].score);
        // Each name has four bytes in the record and is written in place through the pointer,
        // terminator included.
        CopyName(reinterpret_cast<char*>(rec->Bytes(M::kShootingScoreNames + 4 * i, 4)), t->scores[i].name);
        rec->SetS32(M::kShootingTimeMinutes + 4 * i, t->times[i].minutes);
        rec->SetS32(M::kShootingTimeSeconds + 4 * i, t->times[i].seconds);
        CopyName(reinterpret_cast<char*>(rec->Bytes(M::kShootingTimeNames + 4 * i, 4)), t->times[i].name);
    }
    // The single bests are compared with their own stored values, not with the first rows of the
    // tables.
    int best = rec->S32(M::kShootingBestScore);
    Util_UpdateMax(&best, totalScore);
    rec->SetS32(M::kShootingBestScore, best);
    if (TimeBetter(minutes, seconds, rec->S32(M::kShootingBestMinutes), rec->S32(M::kShootingBestSeconds))) {
        rec->SetS32(M::kShootingBestMinutes, minutes);
        rec->SetS32(M::kShootingBestSeconds, seconds);
    }
}

void gs_ScoreRecord_Set(GsScoreRecord* r, int score, const char* name) {
    r->score = score;
    CopyName(r->name, name);
}

void gs_TimeRecord_Set(GsTimeRecord* r, int minutes, int seconds, const char* name) {
    r->zeroA = r->zeroB = 0;
    r->minutes = minutes;
    r->seconds = seconds;
    CopyName(r->name, name);
}

// Ranks count from 1, so a score that misses the table gets 9 + 1 = 10, the value of
// GS_RANK_OUTSIDE.
int gs_TargetrangeRanking_ScoreRank(const GsRankingTables* t, const GsScoreRecord* r) {
    return ScorePosition(t, r->score) + 1;
}
int gs_TargetrangeRanking_TimeRank(const GsRankingTables* t, const GsTimeRecord* r) {
    return TimePosition(t, r->minutes, r->seconds) + 1;
}

void gs_TargetrangeRanking_InsertScore(GsRankingTables* t, const GsScoreRecord* r) {
    const int pos = ScorePosition(t, r->score);
    if (pos >= GS_RANK_ENTRIES) return;
    // Shifts from the bottom so that each row is copied before it is overwritten. Putting 70000
    // into the defaults takes index 3, moves DOG to HAL down one and drops IVY. The new record
    // must not point into the table, as the shift would change it first.
    for (int i = GS_RANK_ENTRIES - 1; i > pos; --i)
        gs_ScoreRecord_Set(&t->scores[i], t->scores[i - 1].score, t->scores[i - 1].name);
    gs_ScoreRecord_Set(&t->scores[pos], r->score, r->name);
}

void gs_TargetrangeRanking_InsertTimer(GsRankingTables* t, const GsTimeRecord* r) {
    const int pos = TimePosition(t, r->minutes, r->seconds);
    // A position of 9 means slower than every row, and the table stays as it is.
    if (pos >= GS_RANK_ENTRIES) return;
    for (int i = GS_RANK_ENTRIES - 1; i > pos; --i)
        gs_TimeRecord_Set(&t->times[i], t->times[i - 1].minutes, t->times[i - 1].seconds, t->times[i - 1].name);
    gs_TimeRecord_Set(&t->times[pos], r->minutes, r->seconds, r->name);
}

// ---- the view

void gs_RankingView_Init(GsRankingView* v, int kind) {
    // This also clears highlight and both ranks, so set those after Init; Open alone leaves them
    // untouched.
    std::memset(v, 0, sizeof *v);
    gs_RankingView_Open(v, kind);
}

void gs_RankingView_Open(GsRankingView* v, int kind) {
    v->kind = kind;
    v->step = 0;
    AllRowsAt(v, kStartX);
    // The bottom row slides first, so ninth place appears before first place.
    v->row = GS_RANK_ENTRIES - 1;
    v->rowsDone = 0;
    v->slide = 20;
    v->busy = 1;
    v->wait = 0;
    v->quickClose = 0;
}

void gs_RankingView_Update(GsRankingView* v) {
    if (v->highlight) {
        // The phase flips on every third update, since blink takes two updates to fall from 2 to
        // 0.
        if (v->blink > 0) {
            --v->blink;
        } else {
            v->blinkPhase ^= 1;
            v->blink = 2;
        }
    }
    // Holding circle cuts short the slide in or the slide out, but is ignored from step 1000 to
    // 1999, so the full table still stays up for its 60 count. The switch below acts on the new
    // step in the same update.
    if (Util_IsHeldCircle()) {
        if (v->step < 1000) {
            v->step = 1000;
        } else if (v->step >= 2000) {
            v->step = 10000;
            v->quickClose = 1;
        }
    }
    switch (v->step) {
        case 0:
            // Must be tested before sliding: after the last row, row 0 already stands at its goal,
            // so SlideRow would report it as arrived again and the steps would loop.
            if (v->rowsDone)
                v->step = 1000;
            else if (SlideRow(v, kStartX, kInX))
                v->step = 10;
            break;
        case 10:
            // One row takes 31 updates: 20 sliding, this one, and ten of waiting.
            v->wait = 10;
            v->step = 20;
            break;
        case 20:
            if (--v->wait <= 0) {
                NextRow(v);
                v->step = 0;
            }
            break;
        case 1000:
            // Needed after a skip with circle, which can leave rows anywhere on their way in.
            AllRowsAt(v, kInX);
            v->rowsDone = 1;
            v->wait = 60;
            v->step = 1010;
            break;
        case 1010:
            if (--v->wait <= 0) v->step = 2000;
            break;
        case 2000:
            AllRowsAt(v, kInX);
            // The row and its count start afresh because a skipped slide in leaves them partway.
            v->row = GS_RANK_ENTRIES - 1;
            v->rowsDone = 0;
            v->slide = 20;
            v->step = 2100;
            break;
        case 2100:
            if (v->rowsDone)
                v->step = 10000;
            else if (SlideRow(v, kInX, kOutX))
                v->step = 2200;
            break;
        case 2200:
            v->wait = 10;
            v->step = 2300;
            break;
        case 2300:
            if (--v->wait <= 0) {
                NextRow(v);
                v->step = 2100;
            }
            break;
        case 10000:
            // The step stays here, so further updates just repeat this. A quick close can arrive
            // in mid-slide, hence the placing of all rows.
            AllRowsAt(v, kOutX);
            v->busy = 0;
            break;
        default:
            break;
    }
}

void gs_RankingView_Draw(const GsRankingView* v, const GsRankingTables* t) {
    const GsPlacement* origin = gs_Util_Placement(67);
    const int rowStep = gs_Util_Placement(66)->height;
    const GsPlacement* label = gs_Util_Placement(68);
    const GsPlacement* name = gs_Util_Placement(69);
    const GsPlacement* number = gs_Util_Placement(70);
    static const char* const kSuffix[GS_RANK_ENTRIES] = {"ST", "ND", "RD", "TH", "TH", "TH", "TH", "TH", "TH"};
    // Ranks start at 1, hence the i + 1 below; rank 10 matches no row, so nothing blinks.
    const int highlighted = v->kind == 0 ? v->scoreRank : v->timeRank;
    for (int i = 0; i < GS_RANK_ENTRIES; ++i) {
        const int x = v->rowX[i], y = origin->y + rowStep * i;
        // Rows waiting left of the screen or gone right of it show nothing.
        if (x + number->x < 0 || x >= 480) continue;
        const bool dim = v->highlight && highlighted == i + 1 && v->blinkPhase == 0;
        DrawSprite(158 + i + 1, x + label->x, y, dim);
        for (int k = 0; k < 2; ++k)
            DrawSprite(gs_Ranking_CharSprite(kSuffix[i][k]), x + label->x + (k + 1) * label->width, y, dim);
        const char* n = v->kind == 0 ? t->scores[i].name : t->times[i].name;
        for (int k = 0; k < 3 && n[k]; ++k) {
            // A character without a sprite leaves its cell blank and the later ones keep their
            // places.
            const int sprite = gs_Ranking_CharSprite(n[k]);
            if (sprite >= 0) DrawSprite(sprite, x + name->x + k * name->width, y, dim);
        }
        const int right = x + number->x;
        if (v->kind == 0) {
            DrawNumberLeftward(t->scores[i].score, right, y, number->width, 1, dim);
        } else {
            // Laid out from the right: for 8:05 the digits 05 come first, sprite 197 goes two
            // cells left of the right edge and the 8 three cells left.
            const int used = DrawNumberLeftward(t->times[i].seconds, right, y, number->width, 2, dim);
            DrawSprite(197, right - used * number->width, y, dim);
            DrawNumberLeftward(t->times[i].minutes, right - (used + 1) * number->width, y, number->width, 1, dim);
        }
    }
}

// ---- name entry

void gs_NameInput_Init(GsNameInput* in) {
    if (in->asInit) return;
    std::memset(static_cast<void*>(in), 0, sizeof *in);
    for (GsNameKey& k : in->keys) gs_HitShapeSet_Reset(&k.shapes);
    static const char kRows[3][14] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "0123456789.!_"};
    // Each row of 13 keys has its own placement, 62 to 64, and its keys lie 30 apart.
    for (int r = 0; r < 3; ++r) {
        const GsPlacement* row = gs_Util_Placement(62 + r);
        for (int i = 0; i < 13; ++i) {
            const char label[2] = {kRows[r][i], 0};
            AddKey(in, GS_KEY_CHAR, row->x + 30 * i, row->y, row->width, row->height, label);
        }
    }
    const GsPlacement* special = gs_Util_Placement(65);
    AddKey(in, GS_KEY_BACK, special->x, special->y, special->width, special->height, "bk");
    AddKey(in, GS_KEY_NEXT, special->x + 80, special->y, special->width, special->height, "nx");
    AddKey(in, GS_KEY_END, special->x + 160, special->y, special->width, special->height, "ed");
    gs_TargetrangePlayer_Init(&in->player, nullptr);
    gs_TargetrangePlayer_SetGameMode(&in->player, 0);
    in->cursor = 0;
    in->active = 1;
    in->blink = 0;
    in->blinkPeriod = 120;
    in->asInit = 1;
}

void gs_NameInput_Update(GsNameInput* in) {
    in->asInit = 0;
    // The player runs before the hit test, which reads the player's weapons.
    gs_TargetrangePlayer_Input(&in->player);
    gs_TargetrangePlayer_Update(&in->player);
    gs_NameInput_HitTest(in);
    // Runs from 120 down to 0 and starts over, a cycle of 121 updates; Draw shows the cursor from
    // 120 to 61.
    if (in->blink <= 0)
        in->blink = in->blinkPeriod;
    else
        --in->blink;
}

void gs_NameInput_HitTest(GsNameInput* in) {
    in->asInit = 0;
    for (GsNameKey& k : in->keys) {
        // A negative result means that this key was not hit. The first hit key in slot order is
        // handled and ends the search, so one call presses at most one key.
        if (!k.active || gs_Hit_ChooseWeapon(&in->player.weapons, &k.shapes) < 0) continue;
        switch (k.type) {
            case GS_KEY_CHAR:
                gs_NameInput_PutChar(in, k.label[0]);
                break;
            case GS_KEY_BACK:
                gs_NameInput_Back(in);
                break;
            case GS_KEY_NEXT:
                gs_NameInput_Next(in);
                break;
            case GS_KEY_END:
                gs_NameInput_End(in);
                break;
            default:
                break;
        }
        return;
    }
}

void gs_NameInput_PutChar(GsNameInput* in, char c) {
    in->asInit = 0;
    if (in->cursor > 2) return;
    in->name[in->cursor] = c;
    // The cursor stops at 2, so a fourth character overwrites the third and name[3] keeps its
    // zero.
    if (in->cursor < 2) ++in->cursor;
}

void gs_NameInput_Back(GsNameInput* in) {
    in->asInit = 0;
    // Clears the cell under the cursor before stepping left: after ABC the cursor is still on C,
    // so C goes and the cursor lands on B.
    in->name[in->cursor] = 0;
    if (in->cursor > 0) --in->cursor;
}

void gs_NameInput_Next(GsNameInput* in) {
    in->asInit = 0;
    if (in->cursor < 2) ++in->cursor;
}

void gs_NameInput_End(GsNameInput* in) {
    in->asInit = 0;
    in->active = 0;
    // One valid character is enough to keep the name; with none it becomes YOU, copied with its
    // terminator.
    if (!ValidNameChar(in->name[0]) && !ValidNameChar(in->name[1]) && !ValidNameChar(in->name[2]))
        std::memcpy(in->name, "YOU", 4);
}

void gs_NameInput_Draw(const GsNameInput* in) {
    const GsPlacement* row = gs_Util_Placement(61);
    for (int i = 0; i < 3; ++i) {
        if (!in->name[i]) continue;
        const int sprite = gs_Ranking_CharSprite(in->name[i]);
        // A character without a sprite is drawn as 158, the digit 0. Cells are 16 apart, and an
        // empty one keeps its place.
        gs_SpriteQueue_AddSprite(sprite >= 0 ? sprite : 158, 0, 255, 255, 255, 255, 0, 0, float(row->x + 16 * i),
                                 float(row->y), 1, 1);
    }
    if (in->blinkPeriod / 2 < in->blink)
        gs_SpriteQueue_AddSprite(201, 0, 255, 255, 255, 255, 0, 0, float(row->x + 16 * in->cursor), float(row->y), 1,
                                 1);
}

int gs_NameInput_IsActive(const GsNameInput* in) { return in->active; }
