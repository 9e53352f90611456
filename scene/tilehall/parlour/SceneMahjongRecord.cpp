/*
 * Shows the saved play statistics on nine pages and services the network session meanwhile. Each
 * frame tests for a scene change, steps the session and the paging, then draws the page that page_
 * selects. Cross and a departing host both end in leave_, the one flag that lets the scene hand
 * over. The drawing code takes counters through Word and screen positions through Row. The radar
 * chart goes through state shared by the whole file: a centre that is set first, and a span table
 * that each triangle clears, fills and paints.
 */
#include "scene/tilehall/parlour/SceneMahjongRecord.h"

#include <cstdio>
#include <cstring>

#include "host/Adhoc.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_net_lobby.h"
#include "scene/tilehall/parlour/mj_save_system.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneMahjongRecord)
OVERLAY_SCENE_REQUEST(SceneMahjongRecord)

namespace {

const char* const kSceneMahjongRecordTextures[] = {"mj_menu_00.gim"};
const char* const kSceneMahjongRecordLayouts[] = {"mj_seiseki.cse"};
// One layout node per page, indexed by page_. Initialize starts the first node's animation, and
// UpdatePaging starts that of the page turned to.
const int kPageNodes[SceneMahjongRecord::kPages] = {6, 373, 410, 441, 472, 503, 534, 565, 627};
const int kFrameNode = 404;
const int kDigitSprites[10] = {414, 415, 416, 417, 418, 419, 420, 421, 422, 423};
constexpr int kShownMax = 999999;
constexpr int kAxis = 62;  // each radar axis, rows 283 to 287

// The radar's span table: every screen row the chart may touch.
constexpr int kSpanRows = 256;
// Starting left edge of an untouched row. Recording at an x below 1000 replaces it, so a row that
// still holds it is skipped when painting.
constexpr int kNoSpan = 1000;
// The run of pixels on one row. The right edge is exclusive, so the width is right - left.
struct Span {
    int left, right;
    uint32_t colour;
};
Span s_spans[kSpanRows];
int s_cx = 0, s_cy = 0;

// Widens the row's span to take in x up to x + width, so repeated calls for one row merge. From an
// empty row, x 100 with width 20 gives 100 to 120, and x 100 with width 25 then gives 100 to 125.
// The colour of the last call wins.
void Record(int row, int x, int width, uint32_t colour) {
    if (row < 0 || row >= kSpanRows) return;  // the table covers rows 0..255 only
    Span& s = s_spans[row];
    if (x < s.left) s.left = x;
    if (x + width > s.right) s.right = x + width;
    s.colour = colour;
}

int Word(int w) { return mj_Stats_Get(w); }

int Capped(int v) {
    Util_UpdateMin(&v, kShownMax);
    return v;
}

// A style value is save data: outside 0..100 the chart would leave its rows.
int Style(int w) {
    const int v = Word(w);
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

// The two counters are added before the cap, so the limit holds for the total that is shown.
int Plays() { return Capped(Word(StatsRecord::kGames) + Word(StatsRecord::kLeagueGames)); }
// Integer division drops the fraction: 10000 points over 3 hands give 3333. With no hand counted
// the result is 0, which also avoids dividing by zero.
int Average() {
    const int n = Word(StatsRecord::kHandPointsCount);
    return n == 0 ? 0 : Word(StatsRecord::kHandPointsSum) / n;
}

// Substitutes an all-zero row when the table has none for r, so callers may use the result without
// a null check. Their text then lands at 0, 0.
const UtilLayoutRow* Row(int r) {
    static const UtilLayoutRow kNone = {};
    const UtilLayoutRow* row = Util_GetLayoutRow(r);
    return row ? row : &kNone;
}

void Label(int row, const char* text) { Util_DrawText(Row(row)->x, Row(row)->y, text); }
// The format must take exactly one int. The buffer holds 31 bytes of text and the terminator;
// snprintf cuts off anything longer.
void Number(int x, int y, const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    Util_DrawTextRight(x, y, text);
}

// Names by yaku id; the open variants (9, 11, 14, 16, 18, 22) have no row
// of their own on this screen.
const char* const kYakuDisplay[59] = {"",
                                      "リーチ",
                                      "ダブルリーチ",
                                      "一発",
                                      "ツモ",
                                      "タンヤオ",
                                      "ピンフ",
                                      "一盃口",
                                      "清一色",
                                      "清一色（鳴き）",
                                      "混一色",
                                      "混一色（鳴き）",
                                      "二盃口",
                                      "純チャン",
                                      "純チャン",
                                      "チャンタ",
                                      "チャンタ（鳴き）",
                                      "三色同順",
                                      "三色同順（鳴き）",
                                      "",
                                      "",
                                      "一気通貫",
                                      "一気通貫（鳴き）",
                                      "混老頭",
                                      "対対和",
                                      "三連刻",
                                      "三暗刻",
                                      "三槓子",
                                      "小三元",
                                      "三色同刻",
                                      "七対子",
                                      "海底摸月",
                                      "河底撈魚",
                                      "嶺上開花",
                                      "搶槓",
                                      "役牌",
                                      "連風牌",
                                      "ドラ",
                                      "流し満貫",
                                      "天和",
                                      "地和",
                                      "人和",
                                      "大三元",
                                      "小四喜",
                                      "大四喜",
                                      "字一色",
                                      "清老頭",
                                      "緑一色",
                                      "四暗刻",
                                      "四暗刻単騎",
                                      "四槓子",
                                      "九連宝燈",
                                      "純正九連宝燈",
                                      "国士無双",
                                      "国士無双十三面待",
                                      "大車輪",
                                      "",
                                      "十三不塔",
                                      "八連荘"};

// Yaku ids for the two columns of a page. Only the first leftCount and rightCount entries count;
// the remaining ones are zero filler.
struct YakuPage {
    int left[9], leftCount;
    int right[8], rightCount;
};
// Indexed by page - 2: page 2 uses entry 0 and page 8 uses entry 6. Ids whose count YakuCount
// folds into the id before them are not listed, or their wins would be shown twice.
const YakuPage kYakuPages[7] = {
    {{1, 3, 4, 5, 6, 7, 35, 33, 34}, 9, {31, 32}, 2},
    {{2, 36, 21, 15, 24, 30, 26, 25, 27}, 9, {17, 29, 28, 23}, 4},
    {{13, 10, 12}, 3, {}, 0},
    {{8}, 1, {}, 0},
    {{38}, 1, {}, 0},
    {{41}, 1, {}, 0},
    {{42, 48, 50, 46, 43, 45, 47, 55, 51}, 9, {53, 57, 39, 40, 44, 49, 52, 54}, 8},
};

// For the six ids tested here the open variant is id k + 1, and its wins are added. With 12 wins
// under id 8 and 3 under id 9, the row for id 8 shows 15.
int YakuCount(int k) {
    const bool folded = k == 8 || k == 10 || k == 13 || k == 15 || k == 17 || k == 21;
    return Word(k) + (folded ? Word(k + 1) : 0);
}

void DrawYakuRow(int k, int x, int y) {
    const int count = YakuCount(k);
    const int rate = Util_Percent(Word(StatsRecord::kWins), count);
    char text[32];
    Util_DrawText(x, y, kYakuDisplay[k]);
    // Every character is taken as 6 pixels wide.
    std::snprintf(text, sizeof text, "%d回", count);
    Util_DrawText(x + 137 - 6 * int(std::strlen(text)), y, text);
    std::snprintf(text, sizeof text, "%d%%", rate);
    // The start is moved left by the text's length so that it ends at x + 191: "45%" is 3 bytes,
    // or 18 pixels, and starts at x + 173.
    Util_DrawText(x + 191 - 6 * int(std::strlen(text)), y, text);
}

}  // namespace

const char* mj_YakuDisplayName(int id) { return id >= 0 && id < 59 ? kYakuDisplay[id] : ""; }

// Must be called before FillRadarTriangle, which reads this centre. It stays in force for all
// following triangles until it is set again.
void SetRadarCentre(int x, int y) {
    s_cx = x;
    s_cy = y;
}

// Fills the right triangle between the centre, the point dx along the horizontal axis and the
// point dy along the vertical one. The signs pick the quadrant and the lengths are walked as
// positive numbers, with an integer error term tracing the sloping side. The table is cleared
// first, so no row of an earlier triangle is painted again.
void FillRadarTriangle(int dx, int dy, uint32_t colour) {
    for (Span& s : s_spans) s = {kNoSpan, 0, 0};
    const int sx = dx >= 0 ? 1 : -1;
    const int sy = dy >= 0 ? 1 : -1;
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    // Steep case, one step per row, from the full width at the centre to the tip. For dx 2 and dy
    // 4, err starts at 2 and rows 0 to 4 get widths 2, 2, 1, 1, 0.
    if (ax < ay) {
        int err = ay / 2, w = ax;
        for (int i = 0; i <= ay; ++i) {
            Record(s_cy + sy * i, sx > 0 ? s_cx : s_cx - w, w, colour);
            err -= ax;
            if (err < 0) {
                err += ay;
                --w;
            }
        }
    } else {
        // Shallow or equal case, one step per column, starting at the vertical tip. A row can be
        // recorded several times, and the merge in Record keeps the widest. For dx 4 and dy 2, the
        // row two away from the centre ends with width 1, the next with 3 and the centre row with
        // 4.
        int err = ax / 2, h = ay;
        for (int i = 0; i <= ax; ++i) {
            Record(s_cy + sy * h, sx > 0 ? s_cx : s_cx - i, i, colour);
            err -= ay;
            if (err < 0) {
                err += ax;
                --h;
            }
        }
    }
    // Painting waits until the walk is done, so each row is drawn as a single rectangle however
    // often it was recorded. Painting inside the loop would lay a translucent colour over itself.
    for (int row = 0; row < kSpanRows; ++row) {
        const Span& s = s_spans[row];
        if (s.left == kNoSpan) continue;
        int a, r, g, b;
        Util_SplitColor(s.colour, &a, &r, &g, &b);
        Util_FillRect(s.left, row, s.right - s.left, 1, a, r, g, b);
    }
}

// The outputs are written only when the result is true, and *right is one past the last pixel. A
// fill must have run before, since that is what marks the untouched rows.
bool RadarSpan(int row, int* left, int* right) {
    if (row < 0 || row >= kSpanRows || s_spans[row].left == kNoSpan) return false;
    *left = s_spans[row].left;
    *right = s_spans[row].right;
    return true;
}

SceneMahjongRecord::SceneMahjongRecord() : request_{kSceneId, {0, 0, 0}} { steps_.Clear(); }

SceneMahjongRecord::~SceneMahjongRecord() {
    for (LayoutSlot& l : layouts_) CseSlot_Destroy(&l);
    res_.textures.reset();
}

void SceneMahjongRecord::SetSceneRequest(const SceneRequest* request) {
    if (request) request_ = *request;
}

void SceneMahjongRecord::Initialize() {
    ParlourShell_Load(&res_, kSceneMahjongRecordTextures, 1, layouts_, kSceneMahjongRecordLayouts, 1);
    const CseRef& layout = layouts_[0].cse;
    static const int kHidden[] = {0, 404, 6, 373, 410, 441, 472, 503, 534, 565, 627};
    for (int n : kHidden)
        if (CSENode* node = layout ? layout->GetNodeById(n) : nullptr) node->SetVisible(1);
    steps_.Clear();
    page_ = 0;
    leave_ = 0;
    // The frame's animation is started only here, while the page nodes are started again at each
    // turn.
    Util_CsePlayAt(layout, kFrameNode, 0, 0, "DefaultAnim");
    Util_CsePlayAt(layout, kPageNodes[0], 0, 0, "DefaultAnim");
    ParlourShell_Start();
}

void SceneMahjongRecord::Finalize() { ParlourShell_Release(&res_); }

void SceneMahjongRecord::Update() {
    // The change is tested before the update, so a leave_ set in this frame is acted on in a later
    // one, after this frame has been drawn.
    ParlourShell_Frame(
        true,
        [this] {
            RequestNextScene();
            UpdateRecord();
        },
        [this] { Draw(); });
}

// Services the session first, then the steps, the input and the layout. A lost link returns at
// once, so neither paging nor the layout's animation advances in that frame. Local play, with a
// first argument other than 1 or 2, skips the whole network part.
void SceneMahjongRecord::UpdateRecord() {
    const int side = request_.arg[0];
    if ((side == 1 || side == 2) && mj_MahjongNetGame_IsInitialized()) {
        if (ParlourShell_NetLinkLost()) return;
        if (side == 2) {
            // The host's departure can show up through either of two calls, here and after the
            // check responses. Both start the same countdown, and a further report sets it back to
            // 30.
            if (mj_NetLobbySystem_AnswerLeaveRequest() == 1) {
                MhTrace("hostLeave1\n");
                hostLeft_ = 1;
                m_hostLeaveWait = 30;
            }
            mj_NetLobbySystem_ResponseCheckRule();
            mj_NetLobbySystem_ResponseCheckTip();
            if (mj_NetLobbySystem_CheckLeaveRequest() == 1) {
                MhTrace("hostLeave2\n");
                hostLeft_ = 1;
                m_hostLeaveWait = 30;
            }
            if (hostLeft_) {
                // The countdown already runs in the call that starts it: 30 calls bring it from 30
                // to 0, and the 31st sets leave_. The guest goes on answering the host during that
                // time.
                if (m_hostLeaveWait < 1) {
                    m_hostLeaveWait = 0;
                    leave_ = 1;
                } else {
                    MhTrace("m_hostLeaveWait %d", m_hostLeaveWait);
                    --m_hostLeaveWait;
                }
            }
        } else {
            mj_NetLobbySystem_RecvGuestEnter();
            mj_NetLobbySystem_DrainForLeave();
        }
    }
    steps_.CommitAll();
    // Input is read only once FadeInSteps returns zero and scene1 is 2. The leave_ test sits
    // outside UpdatePaging's own logic because the countdown above sets the flag too.
    if (!steps_.FadeInSteps() && steps_.scene1 == 2) {
        UpdatePaging();
        if (leave_) steps_.Request1(3);
    }
    if (layouts_[0].cse) layouts_[0].cse->Update(FrameClockPtr->frameSeconds);
}

// Cross is tested first, so a press that leaves the screen cannot also turn the page. When the
// page helpers accept a press at either end, the page wraps: 0 goes back to 8, and 8 goes on to 0.
void SceneMahjongRecord::UpdatePaging() {
    Util_UpdatePageArm();
    const int old = page_;
    if (Util_IsPressedCross()) {
        Util_PlaySystemSe(UTIL_SE_CANCEL);
        leave_ = 1;
    } else if (Util_IsPageL(page_, 0)) {
        if (--page_ < 0) page_ = kPages - 1;
    } else if (Util_IsPageR(page_, kPages - 1)) {
        if (++page_ >= kPages) page_ = 0;
    }
    // Comparing with the old page limits the sound and the restart of the animation to frames in
    // which the page really turned.
    if (page_ != old) {
        Util_PlaySystemSe(UTIL_SE_CURSOR);
        const CseRef& layout = layouts_[0].cse;
        for (int n : kPageNodes)
            if (CSENode* node = layout ? layout->GetNodeById(n) : nullptr) node->SetVisible(1);
        Util_CsePlayAt(layout, kPageNodes[page_], 0, 0, "DefaultAnim");
    }
}

void SceneMahjongRecord::RequestNextScene() {
    SceneManager* mgr = GetSceneManager();
    if (mgr->IsChanging() || !leave_) return;
    const int side = request_.arg[0];
    SceneRequest next = {136, {0, 0, 0}};
    if (side == 1) {
        next = {138, {1, 0, 0}};
    } else if (hostLeft_) {
        EndNetworkMode(1);
        ResetMahjongNetData(MiniGameRecordsPtr);
        mgr->EndScene(3);
        return;
    } else if (side == 2) {
        next = {138, {2, 0, 0}};
    }
    mgr->PushScene(&next);
    mgr->EndScene(3);
}

void SceneMahjongRecord::Draw() {
    // Drawn from back to front: background, layout, the page's text, then the status panel. Pages
    // 0 and 1 must not reach DrawYakuPage, which subtracts 2 to find its table entry.
    Util_DrawSpriteQuartered(399, 0, 0);
    if (layouts_[0].cse) layouts_[0].cse->Draw();
    if (page_ == 0)
        DrawSummary();
    else if (page_ == 1)
        DrawDetails();
    else
        DrawYakuPage(page_);
    const int side = request_.arg[0];
    mj_DrawStatusPanel(1, mj_SaveSystem_GetMahjongTip(), mj_SaveSystem_GetMoney(), side == 1 || side == 2 ? 1 : 0);
}

void SceneMahjongRecord::DrawSummary() {
    const int plays = Plays();
    const int firsts = Capped(Word(StatsRecord::kGamePlaces) + Word(StatsRecord::kLeaguePlaceCounts));
    // Offset 5 is the yakuman slot, the same one DrawDetails shows in the last line of its value
    // table.
    const int yakuman = Word(StatsRecord::kValueWins + 5);
    Label(268, "ランキング順位");
    Util_DrawNumber(kDigitSprites, Word(StatsRecord::kLeaguePlaces), Row(270)->x, Row(270)->y, 0, Row(270)->w);
    Label(269, "位");
    Label(275, "総プレイ数");
    Number(Row(276)->x, Row(275)->y, "%d回", plays);
    Label(277, "1位回数");
    Number(Row(278)->x, Row(277)->y, "%d回", firsts);
    Number(Row(279)->x, Row(277)->y, "%d%%", Util_Percent(plays, firsts));
    Label(271, "最大和了点数");
    Number(Row(272)->x, Row(271)->y, "%d点", Word(StatsRecord::kBestHand));
    Label(273, "平均和了点数");
    Number(Row(274)->x, Row(273)->y, "%d点", Average());
    Label(280, "役満和了数");
    Number(Row(281)->x, Row(280)->y, "%d回", yakuman);
    Number(Row(282)->x, Row(280)->y, "%d%%", Util_Percent(Word(StatsRecord::kWins), yakuman));

    // Scales a style value of 0 to 100 to an arm of 0 to 62 pixels: 50 gives 50 * 62 / 100 = 31.
    // Multiplying first matters, as dividing first would turn every value below 100 into 0.
    const int up = Style(StatsRecord::kProfile) * kAxis / 100;
    const int left = Style(StatsRecord::kProfile + 1) * kAxis / 100;
    const int right = Style(StatsRecord::kProfile + 2) * kAxis / 100;
    const int down = Style(StatsRecord::kProfile + 3) * kAxis / 100;
    const uint32_t colour = Util_MakeColor(153, 126, 0, 255);
    SetRadarCentre(Row(283)->x, Row(283)->y);
    // One triangle per quadrant, with up negated because rows count downwards. Neighbouring
    // triangles share an arm length, so their outlines meet on the axes. Afterwards the span table
    // describes only the last one, at the lower left.
    FillRadarTriangle(right, -up, colour);
    FillRadarTriangle(-left, -up, colour);
    FillRadarTriangle(right, down, colour);
    FillRadarTriangle(-left, down, colour);
}

void SceneMahjongRecord::DrawDetails() {
    Label(289, "最大和了点数");
    Number(Row(290)->x, Row(289)->y, "%d点", Word(StatsRecord::kBestHand));
    Label(291, "平均和了点数");
    Number(Row(292)->x, Row(291)->y, "%d点", Average());
    Label(293, "ドラ含有率");
    Number(Row(294)->x, Row(293)->y, "%d%%",
           Util_Percent(Word(StatsRecord::kHandPointsCount), Word(StatsRecord::kDoraWins)));
    Label(295, "最大連荘数");
    Number(Row(296)->x, Row(295)->y, "%d連荘", Word(StatsRecord::kMaxRentyanNum));

    const int plays = Plays();
    Label(297, "総プレイ数");
    Number(Row(298)->x, Row(297)->y, "%d回", plays);
    static const char* const kPlaces[4] = {"1位回数", "2位回数", "3位回数", "4位回数"};
    for (int k = 1; k <= 4; ++k) {
        const int y = Row(299)->y + (k - 1) * Row(299)->h;
        // Offset 0 of both groups is the number of games, as Plays reads it, so places 1 to 4 use
        // k directly. The line's position uses k - 1: third place sits two row heights below the
        // first.
        const int count = Capped(Word(StatsRecord::kGames + k) + Word(StatsRecord::kLeagueGames + k));
        Util_DrawText(Row(299)->x, y, kPlaces[k - 1]);
        Number(Row(300)->x, y, "%d回", count);
        Number(Row(301)->x, y, "%d%%", Util_Percent(plays, count));
    }
    static const char* const kValues[6] = {"満貫以下和了数", "満貫和了数",   "跳満和了数",
                                           "倍満和了数",     "三倍満和了数", "役満和了数"};
    for (int i = 0; i < 6; ++i) {
        const int y = Row(302)->y + i * Row(302)->h;
        const int count = Word(StatsRecord::kValueWins + i);
        Util_DrawText(Row(302)->x, y, kValues[i]);
        Number(Row(303)->x, y, "%d回", count);
        Number(Row(304)->x, y, "%d%%", Util_Percent(Word(StatsRecord::kWins), count));
    }
}

// Valid for pages 2 to 8 only. Both columns share the line height of row 258, and each starts at
// its own row, so entry i sits i line heights down.
void SceneMahjongRecord::DrawYakuPage(int page) {
    const YakuPage& p = kYakuPages[page - 2];
    const int step = Row(258)->h;
    for (int i = 0; i < p.leftCount; ++i) DrawYakuRow(p.left[i], Row(259)->x, Row(259)->y + i * step);
    for (int i = 0; i < p.rightCount; ++i) DrawYakuRow(p.right[i], Row(262)->x, Row(262)->y + i * step);
}
