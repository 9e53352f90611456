// The table's picture read back from the recording renderer: with a sprite
// table in which sprite k is cut at u = k, every textured quad names its
// sprite, place and tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "mj_hand_builder.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableDraw.h"

namespace {

struct Quad {
    int sprite, x, y;
    bool operator==(const Quad& o) const { return sprite == o.sprite && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Quad& q) {
    return os << "sprite " << q.sprite << " at " << q.x << ',' << q.y;
}

class TableDraw : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        for (int k = 0; k < kMjSpriteCount; ++k) sprites_[k] = UtilSpriteRecord{uint16_t(k), 0, 1, 1, 0};
        tables_ = *mj_KitTables();
        tables_.sprites = sprites_;
        Util_SetTables(&tables_);
        Util_SetTextureManager(Layout_CreateTextureManager(nullptr));
        mjtest::ResetEngine();
        std::memset(static_cast<void*>(&gm_), 0, sizeof gm_);
        std::memset(static_cast<void*>(&table_), 0, sizeof table_);
        gm_.table = &table_;
        gm_.task = GAMEMAIN_TASK_PLAY;
        HostTrace::Reset();
    }
    void TearDown() override {
        Util_ReleaseTextureManager();
        Util_SetTables(nullptr);
        StandIn::Reset();
    }
    std::vector<Quad> Quads() const {
        std::vector<Quad> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "TexturedPrimitive::Draw")
                out.push_back({int(r.args[5].AsInt()), int(r.args[1].AsFloat()), int(r.args[2].AsFloat())});
        return out;
    }
    bool Drawn(const Quad& q) const {
        const std::vector<Quad> all = Quads();
        return std::find(all.begin(), all.end(), q) != all.end();
    }
    // The sprites drawn with the alpha of their tint.
    std::vector<std::pair<int, int>> SpriteAlphas() const {
        std::vector<std::pair<int, int>> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "TexturedPrimitive::Draw")
                out.push_back({int(r.args[5].AsInt()), int(uint32_t(r.args[7].AsInt()) >> 24)});
        return out;
    }
    struct Rect {
        int x, y, w, h, alpha;
        bool operator==(const Rect& o) const {
            return x == o.x && y == o.y && w == o.w && h == o.h && alpha == o.alpha;
        }
    };
    std::vector<Rect> Rects() const {
        std::vector<Rect> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "ColorPrimitive::Draw")
                out.push_back({int(r.args[0].AsFloat()), int(r.args[1].AsFloat()), int(r.args[2].AsFloat()),
                               int(r.args[3].AsFloat()), int(uint32_t(r.args[4].AsInt()) >> 24)});
        return out;
    }
    // The sprites and texts in the order drawn ("sprite 80", "text OK").
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> out;
        for (const TraceRecord& r : HostTrace::Calls()) {
            if (r.op == "TexturedPrimitive::Draw") out.push_back("sprite " + std::to_string(r.args[5].AsInt()));
            if (r.op == "TextRenderer::DrawTextPlain") out.push_back("text " + std::string(r.args[0].Text()));
        }
        return out;
    }
    bool AnySprite(int first, int last) const {
        for (const Quad& q : Quads())
            if (q.sprite >= first && q.sprite <= last) return true;
        return false;
    }

    UtilSpriteRecord sprites_[kMjSpriteCount];
    UtilTables tables_;
    GameMain gm_;
    mj_Tilehall table_;
};

TEST_F(TableDraw, ATileDrawsItsBodyThenItsFaceByOrientationAndSuit) {
    struct Case {
        const char* name;
        int tile, style;
        std::vector<Quad> want;
    };
    const std::vector<Case> cases = {
        {"RedFive", 0x05 | MJ_TILE_RED, 0, {{359, 10, 20}, {202 + 9, 10, 20}}},
        {"RedDragon", 0x3D, 0, {{359, 10, 20}, {232 + 6, 10, 20}}},
        {"OppositeCircle", 0x13, 1, {{359, 10, 20}, {249 + 2, 10, 20}}},
        {"TurnedBamboo", 0x27, 2, {{353, 10, 20}, {333 + 6, 10, 20}}},
        {"FaceDownUpright", 0x27, 8, {{357, 10, 20}}},
        {"FaceDownTurned", 0x27, 11, {{354, 10, 20}}},
    };
    for (const Case& c : cases) {
        HostTrace::Reset();
        mj_TableDraw_Tile(10, 20, c.tile, MJ_TINT_WHITE, c.style);
        EXPECT_EQ(c.want, Quads()) << c.name;
    }
}

TEST_F(TableDraw, TheOwnHandPutsTileTwelveAt354AndTheDrawnTileAt383) {
    mjtest::SetSeat(0, "123m456p789s1234z");
    g_mahjong.player[0].drawn = 0x3B;
    g_mahjong.teban = 0;
    table_.player[0].m_mode = 1;
    table_.player[0].m_mode2 = 6;
    mj_TableDraw_OwnSeat(&gm_, 0);
    EXPECT_TRUE(Drawn({350, 54, 222}));
    EXPECT_TRUE(Drawn({350, 354, 222}));
    EXPECT_TRUE(Drawn({350, 383, 222}));
    EXPECT_TRUE(Drawn({158 + 5, 383, 230}));  // the green dragon's face, 8 lower
}

TEST_F(TableDraw, HiddenHandsShowEveryTileAtItsPlace) {
    // Backs (result kind 0) and hands laid face down (2): the other seats'
    // rows and, laid down, the own one.
    struct Row {
        int kind, seat, sprite, x, y, dx, dy;
    };
    const Row kRows[] = {
        {0, 1, 355, 444, 220, 0, -15}, {0, 2, 358, 345, 4, -16, 0}, {0, 3, 356, 24, 10, 0, 15},
        {2, 1, 354, 431, 220, 0, -15}, {2, 2, 357, 345, 4, -17, 0}, {2, 3, 354, 24, 10, 0, 15},
        {2, 0, 352, 54, 222, 25, 0},
    };
    for (int kind : {0, 2}) {
        SetUp();
        for (int s = 0; s < 4; ++s) {
            mjtest::SetSeat(s, "123m456p789s1234z");
            g_mahjong.start_tensu[s] = 25000;
            gm_.resultKind[s] = kind;
        }
        g_mahjong.dice[0] = g_mahjong.dice[1] = 1;
        gm_.m_scene1 = GMP_KYOKU;
        gm_.callSource = -1;
        mj_TableDraw_Table(&gm_);
        for (const Row& r : kRows) {
            if (r.kind != kind) continue;
            for (int i = 0; i < 13; ++i)
                EXPECT_TRUE(Drawn({r.sprite, r.x + r.dx * i, r.y + r.dy * i}))
                    << "kind " << kind << " seat " << r.seat << " tile " << i;
            EXPECT_FALSE(Drawn({r.sprite, r.x + r.dx * 13, r.y + r.dy * 13})) << "kind " << kind << " seat " << r.seat;
            // Drawn from tile 0 on, but the right seat's from its top tile down.
            std::vector<Quad> row;
            for (const Quad& q : Quads())
                if (q.sprite == r.sprite && (r.dx ? q.y == r.y : q.x == r.x)) row.push_back(q);
            ASSERT_EQ(13u, row.size()) << "kind " << kind << " seat " << r.seat;
            for (int k = 0; k < 13; ++k) {
                const int i = r.seat == 1 ? 12 - k : k;
                EXPECT_EQ((Quad{r.sprite, r.x + r.dx * i, r.y + r.dy * i}), row[size_t(k)])
                    << "kind " << kind << " seat " << r.seat << " drawn " << k;
            }
        }
        TearDown();
    }
}

TEST_F(TableDraw, TheFirstTableUnderTheFadersCoverShowsWholeOnceUncovered) {
    for (int s = 0; s < 4; ++s) {
        mjtest::SetSeat(s, "123m456p789s1234z");
        g_mahjong.start_tensu[s] = 25000;
        gm_.resultKind[s] = 2;
    }
    g_mahjong.dice[0] = 2;
    g_mahjong.dice[1] = 5;
    gm_.m_scene1 = GMP_GAMEINIT;
    gm_.callSource = -1;
    UtilFadeState* fade = Util_GetFadeState();
    const UtilFadeState saved = *fade;
    fade->mode = 0;
    fade->width = 640;
    fade->height = 480;
    fade->alpha[0] = 255;
    mj_TableDraw_Table(&gm_);
    // Covered: the seats only (no background, scores or own hand).
    EXPECT_TRUE(Drawn({354, 431, 220}));
    EXPECT_FALSE(AnySprite(426, 426));
    EXPECT_FALSE(AnySprite(443, 482));
    EXPECT_FALSE(AnySprite(352, 352));
    // Uncovering: the whole table, as a table drawn afresh.
    fade->alpha[0] = 249;
    HostTrace::Reset();
    mj_TableDraw_Table(&gm_);
    const std::vector<Quad> shown = Quads();
    Util_SetTables(nullptr);  // forgets every kept run
    Util_SetTables(&tables_);
    HostTrace::Reset();
    mj_TableDraw_Table(&gm_);
    EXPECT_TRUE(shown == Quads());
    EXPECT_TRUE(AnySprite(426, 426));
    EXPECT_TRUE(Drawn({352, 54, 222}));
    // A cover with blending, or one moved off the screen's corner, hides nothing.
    for (int variant = 0; variant < 2; ++variant) {
        fade->alpha[0] = variant == 0 ? 254 : 255;
        Util_SetDrawOffsetX(variant == 1 ? 3 : 0);
        Util_SetTables(nullptr);
        Util_SetTables(&tables_);
        HostTrace::Reset();
        mj_TableDraw_Table(&gm_);
        EXPECT_TRUE(AnySprite(426, 426)) << "variant " << variant;
    }
    Util_SetDrawOffsetX(0);
    *fade = saved;
}

TEST_F(TableDraw, ThreeWaitsStartAtX192AndTwoAt208) {
    gm_.handCursor = 4;
    table_.player[0].m_mode = 1;
    for (int n : {3, 2}) {
        HostTrace::Reset();
        MjWaitCache& c = gm_.waitCache[4];
        c.count = n;
        for (int w = 0; w < n; ++w) c.waits[w].tile = 0x21 + w;
        mj_TableDraw_WaitInfo(&gm_, 0);
        const int first = n == 3 ? 192 : 208;
        EXPECT_TRUE(Drawn({359, first, 173})) << n;
        EXPECT_TRUE(Drawn({359, first + 17, 173})) << n;
        EXPECT_FALSE(Drawn({359, first - 17, 173})) << n;
    }
}

TEST_F(TableDraw, ARiichiSeatThatStartedWith25000Shows24000) {
    for (int s = 0; s < 4; ++s) g_mahjong.start_tensu[s] = 25000;
    g_mahjong.player[0].flags = MJ_FLAG_RICHI;
    mj_TableDraw_Scores(&gm_);
    for (const Quad& q :
         {Quad{443, 311, 205}, Quad{443, 304, 205}, Quad{443, 297, 205}, Quad{447, 290, 205}, Quad{445, 283, 205}})
        EXPECT_TRUE(Drawn(q)) << q;
    // The right seat, not in riichi, shows 25000 reading upwards.
    EXPECT_TRUE(Drawn({453 + 5, 416, 49 + 21}));
}

TEST_F(TableDraw, TheRoundBarPutsTheRepeatUnitsAt435FromTenOn) {
    struct Case {
        int honba;
        std::vector<Quad> digits;
    };
    const Case cases[] = {{12, {{513, 435, 2}, {512, 425, 2}}}, {3, {{514, 431, 2}}}};
    for (const Case& c : cases) {
        HostTrace::Reset();
        g_mahjong.honba = c.honba;
        mj_TableDraw_RoundBar();
        std::vector<Quad> digits;
        for (const Quad& q : Quads())
            if (q.sprite >= 511 && q.sprite <= 520) digits.push_back(q);
        EXPECT_EQ(c.digits, digits) << c.honba;
    }
}

TEST_F(TableDraw, TheResultScoreShowsFuFanAndTheLimitSprite) {
    AgariInfo r{};
    r.hu = 40;
    r.fan = 3;
    r.tensu = 1280;
    mj_TableDraw_ResultScore(&gm_, &r, 0);
    EXPECT_TRUE(Drawn({92 + 0, 156, 207}));
    EXPECT_TRUE(Drawn({92 + 4, 138, 207}));
    EXPECT_TRUE(Drawn({92 + 3, 232, 207}));
    EXPECT_FALSE(AnySprite(597, 606));

    HostTrace::Reset();
    r = AgariInfo{};
    r.hu = 25;
    r.fan = 2;
    r.tensu = 400;
    mj_TableDraw_ResultScore(&gm_, &r, 0);
    EXPECT_TRUE(Drawn({92 + 5, 156, 207}));  // seven pairs keep 25
    EXPECT_TRUE(Drawn({92 + 2, 138, 207}));

    HostTrace::Reset();
    r = AgariInfo{};
    r.yakuman = 2;
    r.tensu = 16000;
    mj_TableDraw_ResultScore(&gm_, &r, 0);
    EXPECT_TRUE(Drawn({602, 289, 191}));
    EXPECT_FALSE(AnySprite(92, 101));

    HostTrace::Reset();
    gm_.gameKindRule = 2;  // no-limit scoring shows no limit at all
    mj_TableDraw_ResultScore(&gm_, &r, 0);
    EXPECT_FALSE(AnySprite(597, 606));
}

TEST_F(TableDraw, TheAnsweredDiscardStandsOutAndTheRiverTurnsItsRiichiTile) {
    mjtest::SetSeat(3, "");
    MahjongPlayer& left = g_mahjong.player[3];
    for (int i = 0; i < 12; ++i) left.river[i] = 0x11;
    left.river_count = 12;
    left.richi_index = 9;
    mjtest::SetSeat(1, "");
    g_mahjong.player[1].river[0] = 0x11;
    g_mahjong.player[1].river_count = 1;
    gm_.callSource = 3;
    mj_TableDraw_Discards(&gm_, 3);
    mj_TableDraw_Discards(&gm_, 1);
    int white = 0, grey = 0;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "TexturedPrimitive::Draw") continue;
        const uint32_t colour = uint32_t(r.args[7].AsInt());
        white += colour == MJ_TINT_WHITE;
        grey += colour == MJ_TINT_GREY;
    }
    EXPECT_EQ(2, white);  // body and face of the left seat's last discard
    EXPECT_EQ(2 * 12, grey);
    // Left seat: the riichi tile (index 9) upright, index 10 starts the next
    // row at its origin, index 11 one step on.
    EXPECT_TRUE(Drawn({359, 102, 45 + 9 * 15}));
    EXPECT_TRUE(Drawn({286, 77, 45}));
    EXPECT_TRUE(Drawn({286, 77, 60}));
}

// A whole river from every side, its riichi tile inside a row and at a row's
// start: each tile's body lies where the river's place rule puts it, drawn
// from the first tile by the own and the left seat and from the last by the
// right and the opposite seat.
TEST_F(TableDraw, EveryRiverTileLiesAtItsPlaceFromEverySide) {
    for (int ri : {4, 10, 17, 30}) {
        for (int seat = 0; seat < 4; ++seat) {
            SCOPED_TRACE(testing::Message() << "seat " << seat << ", riichi tile " << ri);
            mjtest::SetSeat(seat, "");
            MahjongPlayer& p = g_mahjong.player[seat];
            for (int i = 0; i < 24; ++i) p.river[i] = 0x11 + i % 9;
            p.river_count = 24;
            p.richi_index = ri;
            gm_.callSource = -1;
            HostTrace::Reset();
            mj_TableDraw_Discards(&gm_, seat);
            const std::vector<Quad> quads = Quads();
            ASSERT_EQ(48u, quads.size());
            const bool backwards = seat == 1 || seat == 2;
            for (int i = 0; i < 24; ++i) {
                int x, y, turned;
                mj_TableDraw_RiverPlace(seat, i, ri, &x, &y, &turned);
                const size_t at = size_t(2 * (backwards ? 23 - i : i));
                EXPECT_EQ(x, quads[at].x) << "tile " << i;
                EXPECT_EQ(y, quads[at].y) << "tile " << i;
            }
        }
    }
}

TEST_F(TableDraw, SevenYakuPutTheSeventhInTheSecondColumnsFirstRow) {
    AgariInfo r{};
    r.yaku_count = 7;
    for (int i = 0; i < 7; ++i) r.yaku[i] = YakuEntry{uint8_t(1 + i), 1, 0, 0};
    mj_TableDraw_ResultYaku(&r);
    EXPECT_TRUE(Drawn({102, 35, 86 + 15}));
    EXPECT_TRUE(Drawn({102, 35, 86 + 5 * 17 + 15}));
    EXPECT_TRUE(Drawn({102, 35 + 213, 86 + 15}));
    EXPECT_FALSE(Drawn({102, 35 + 213, 86 + 17 + 15}));
}

// The numbers the rate panel and the yaku list write: as "%d" writes them
// (a sign below 0), the fan with its "飜".
TEST_F(TableDraw, TheRatePanelAndTheYakuValuesWriteTheirNumbers) {
    std::vector<std::string> texts;
    const auto read = [&] {
        texts.clear();
        for (const std::string& d : DrawOrder())
            if (d.rfind("text ", 0) == 0) texts.push_back(d.substr(5));
    };
    gm_.tipBefore = -250;
    gm_.tipAfter = 4000;
    gm_.tipChange = -1200;
    gm_.animCounter = 30;  // the counts' start
    g_mahjong.final_tensu[gm_.ownSeat & 3] = 31500;
    mj_TableDraw_RatePanel(&gm_);
    read();
    ASSERT_EQ(8u, texts.size());
    EXPECT_EQ("-250", texts[1]);
    EXPECT_EQ("31500", texts[3]);
    EXPECT_EQ(0u, texts[5].rfind("×", 0));
    EXPECT_EQ("-1200", texts[7]);
    HostTrace::Reset();
    AgariInfo r{};
    r.yaku_count = 3;
    r.yaku[0] = YakuEntry{1, 12, 0, 0};
    r.yaku[1] = YakuEntry{2, 0, 1, 0};
    r.yaku[2] = YakuEntry{3, 0, 0, 0};
    mj_TableDraw_ResultYaku(&r);
    read();
    ASSERT_EQ(6u, texts.size());
    EXPECT_EQ("12飜", texts[1]);
    EXPECT_EQ("0飜", texts[5]);
}

TEST_F(TableDraw, APointPanelShowsALossWithTheMinusSetAndSign) {
    for (int s = 0; s < 4; ++s) g_mahjong.start_tensu[s] = g_mahjong.tensu[s] = 25000;
    g_mahjong.tensu[0] = 17000;
    g_mahjong.tensu[1] = 33000;
    for (int s = 0; s < 4; ++s) gm_.shownPoints[s] = g_mahjong.tensu[s];
    gm_.m_scene2 = 1000;
    mj_TableDraw_PointMove(&gm_);
    // Own panel at (163, 166): the change -8000, units at x 298, then the sign.
    for (const Quad& q : {Quad{537, 298, 209}, Quad{545, 265, 209}, Quad{547, 254, 209}}) EXPECT_TRUE(Drawn(q)) << q;
    // The right seat's gain of 8000 carries the plus sign; its rank is 1.
    EXPECT_TRUE(Drawn({536, 322 + 135 - 44, 94 + 43}));
    EXPECT_TRUE(Drawn({560, 322 + 8, 94 - 14}));
    // The gap of the own seat to the leader: 16000.
    EXPECT_TRUE(Drawn({548 + 6, 298 - 33, 166 + 63}));
    // The panels own, left, right, opposite; the confirm button beside "OK".
    std::vector<Quad> panels;
    for (const Quad& q : Quads())
        if (q.sprite == 521) panels.push_back(q);
    EXPECT_EQ((std::vector<Quad>{{521, 163, 166}, {521, 4, 94}, {521, 322, 94}, {521, 163, 22}}), panels);
    EXPECT_TRUE(Drawn({373, 41, 234}));
}

// Each row of the final standings lies on its band, the own seat's in its
// own colour; the confirm button shows while the settlement counts.
TEST_F(TableDraw, FinalStandingsRowsLieOnTheirBands) {
    const int finals[4] = {40000, 30000, 20000, 10000};
    std::memcpy(g_mahjong.final_tensu, finals, sizeof finals);
    gm_.ownSeat = gm_.dispSeat = 1;
    gm_.m_scene1 = GMP_SETTLE;
    mj_TableDraw_FinalStandings(&gm_);
    for (int place = 1; place <= 4; ++place) {
        const int y = 35 + 53 * (place - 1);
        const int band = place == 2 ? 380 : 377;  // seat 1 finishes second
        EXPECT_TRUE(Drawn({band, 70, y})) << place;
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(Drawn({band + 1, 104 + 52 * i, y})) << place << ' ' << i;
        EXPECT_TRUE(Drawn({band + 2, 468, y})) << place;
        EXPECT_TRUE(Drawn({382 + place, 10, y + 8})) << place;
    }
    EXPECT_TRUE(Drawn({373, 210, 243}));
}

TEST_F(TableDraw, TheOptionColumnOffersWhatTheEngineAllowsFromTheBottom) {
    struct Case {
        const char* name;
        int mode, riichiRequest;
        std::vector<int> options;  // MJ_OPT_*
        std::vector<int> icons;    // slot 0 first
    };
    const std::vector<Case> cases = {
        {"OwnTurn", 1, 0, {MJ_OPT_RICHI, MJ_OPT_TUMO}, {20, 19, 14}},
        {"NineTerminals", 1, 0, {MJ_OPT_KYUSHU, MJ_OPT_KAN}, {21, 20, 16}},
        {"Answer", 3, 0, {MJ_OPT_PON, MJ_OPT_LON}, {18, 15, 14}},
        {"RiichiRequested", 1, 1, {MJ_OPT_RICHI}, {18, 25}},
    };
    static const int kIconX[5] = {455, 455, 456, 456, 456}, kIconY[5] = {193, 173, 153, 133, 113};
    for (const Case& c : cases) {
        HostTrace::Reset();
        std::memset(table_.option, 0, sizeof table_.option);
        for (int o : c.options) table_.option[o] = 1;
        table_.player[0].m_mode = c.mode;
        table_.richi_request = c.riichiRequest;
        gm_.turnActive = 1;
        mj_TableDraw_CallOptions(&gm_, 0, 0);
        for (size_t k = 0; k < c.icons.size(); ++k)
            EXPECT_TRUE(Drawn({c.icons[k], kIconX[k], kIconY[k]})) << c.name << " slot " << k;
        EXPECT_FALSE(Drawn({8, 448, kIconY[c.icons.size()] - 3})) << c.name << ": one slot too many";
    }
    HostTrace::Reset();
    gm_.holdLOpen = 1;
    mj_TableDraw_CallOptions(&gm_, 0, 0);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(TableDraw, AChosenCallLiftsAndMarksItsTilesAndDimsTheRest) {
    mjtest::SetSeat(0, "234m11s12z");
    g_mahjong.naki_cand[1][0] = 0x21;
    g_mahjong.naki_cand[1][1] = 0x21;
    gm_.nakiCur = 1;
    table_.player[0].m_mode = 5;  // choosing among pon candidates
    mj_TableDraw_OwnSeat(&gm_, 0);
    for (int i : {3, 4}) {
        EXPECT_TRUE(Drawn({350, 54 + 25 * i, 218})) << i;
        EXPECT_TRUE(Drawn({80, 54 + 25 * i, 218})) << i;
    }
    // The arrows come after the whole hand.
    const std::vector<Quad> quads = Quads();
    const auto firstArrow = std::find_if(quads.begin(), quads.end(), [](const Quad& q) { return q.sprite == 80; });
    EXPECT_TRUE(std::none_of(firstArrow, quads.end(), [](const Quad& q) { return q.sprite == 350; }));
    int grey = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TexturedPrimitive::Draw" && uint32_t(r.args[7].AsInt()) == MJ_TINT_GREY) ++grey;
    EXPECT_EQ(2 * 5, grey);  // body and face of the five other tiles
}

// The own hand's tints with a riichi request while the hand is in play: up
// to the choice (turn layout) what cannot be discarded is grey, a dora among
// them only when lifted, the drawn tile too; after it (plain layout) nothing
// is grey, doras are light red and the drawn tile is white.
TEST_F(TableDraw, TheOwnHandDimsWhatARiichiCannotDiscardOnlyUpToTheChoice) {
    mjtest::SetSeat(0, "234m456p789s1234z");
    g_mahjong.player[0].drawn = 0x02;  // a dora too
    g_mahjong.dora_ind[0] = 0x01;      // 2m is the dora
    g_mahjong.teban = 0;
    for (int i = 0; i < 14; ++i) g_mahjong.selectable[i] = i == 5;
    gm_.m_scene1 = GMP_KYOKU;
    gm_.m_scene2 = 1000;
    table_.richi_request = 1;
    table_.player[0].m_mode = 1;
    auto tint = [&](int x, int y) {
        uint32_t found = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "TexturedPrimitive::Draw" && r.args[5].AsInt() == 350 && int(r.args[1].AsFloat()) == x &&
                int(r.args[2].AsFloat()) == y)
                found = uint32_t(r.args[7].AsInt());
        return found;
    };
    struct Case {
        const char* name;
        int mode2, cursor;
        uint32_t dora, plain, drawn;  // slot 0 (2m), slot 1 (3m), the drawn 2m
        int doraY;
    };
    const Case cases[] = {
        {"TurnDimmed", 5, 5, MJ_TINT_GREY, MJ_TINT_GREY, MJ_TINT_GREY, 222},
        {"TurnLiftedDora", 5, 0, MJ_TINT_DORA, MJ_TINT_GREY, MJ_TINT_GREY, 218},
        {"Plain", 6, 5, MJ_TINT_DORA, MJ_TINT_WHITE, MJ_TINT_WHITE, 222},
    };
    for (const Case& c : cases) {
        HostTrace::Reset();
        table_.player[0].m_mode2 = c.mode2;
        gm_.handCursor = c.cursor;
        mj_TableDraw_OwnSeat(&gm_, 0);
        EXPECT_EQ(c.dora, tint(54, c.doraY)) << c.name;
        EXPECT_EQ(c.plain, tint(79, 222)) << c.name;
        EXPECT_EQ(c.drawn, tint(383, 222)) << c.name;
    }
}

TEST_F(TableDraw, OwnMeldsRunLeftwardsFrom415WithTheirTurnedAndHiddenTiles) {
    mjtest::SetSeat(0, "1234p", {{MJ_MELD_PON, "333m"}, {MJ_MELD_ANKAN, "7777s"}});
    mj_TableDraw_Melds(&gm_, 0);
    // The pon: the called tile turned leftmost at 357 (bottom-aligned), then
    // two upright tiles ending at 415.
    EXPECT_TRUE(Drawn({353, 357, 246}));
    EXPECT_TRUE(Drawn({359, 381, 240}));
    EXPECT_TRUE(Drawn({359, 398, 240}));
    // The concealed kan 2 pixels further left: 287 .. 355, the middle two face-down.
    EXPECT_TRUE(Drawn({359, 287, 240}));
    EXPECT_TRUE(Drawn({357, 304, 240}));
    EXPECT_TRUE(Drawn({357, 321, 240}));
    EXPECT_TRUE(Drawn({359, 338, 240}));
    EXPECT_FALSE(Drawn({222 + 6, 304, 240}));  // no face on a hidden tile
}

TEST_F(TableDraw, ATileDeclaredForRiichiStandsTurnedAtTheNextDiscardPlace) {
    mjtest::SetSeat(0, "123m456p789s1234z");
    g_mahjong.player[0].drawn = 0x3B;
    g_mahjong.player[0].river[0] = 0x11;
    g_mahjong.player[0].river_count = 1;
    g_mahjong.teban = 0;
    table_.player[0].m_mode = 1;
    table_.player[0].m_mode2 = 6;
    table_.player[0].m_te = 13 + MJ_TE_RICHI;  // the drawn tile
    gm_.richiActive = 1;
    gm_.richiPhase = 1;
    mj_TableDraw_OwnSeat(&gm_, 0);
    EXPECT_TRUE(Drawn({353, 154 + 17, 152}));  // turned, after the first discard
    EXPECT_FALSE(Drawn({350, 383, 222}));      // not in the hand meanwhile
    EXPECT_TRUE(Drawn({350, 354, 222}));
}

// The table keeps what did not change since the last frame and draws it
// again: after each change the next frame must draw exactly what a table
// drawn afresh draws (sprite, place and tint of every quad, in order).
// The own seat discards hand slot `slot` (-1 the drawn tile) and the drawn
// tile joins the hand at `at` (the tiles after it move right).
void OwnDiscard(int slot, int at) {
    MahjongPlayer& p = g_mahjong.player[0];
    const int tile = slot < 0 ? p.drawn : p.hand[slot];
    if (slot >= 0) {
        for (int i = slot; i + 1 < p.hand_count; ++i) p.hand[i] = p.hand[i + 1];
        for (int i = p.hand_count - 1; i > at; --i) p.hand[i] = p.hand[i - 1];
        p.hand[at] = p.drawn;
    }
    p.drawn = 0;
    p.river[p.river_count++] = tile;
}

TEST_F(TableDraw, AKeptTableDrawsWhatAFreshTableDrawsAfterEveryChange) {
    struct Drawn {
        int sprite, x, y;
        uint32_t colour;
        bool operator==(const Drawn& o) const {
            return sprite == o.sprite && x == o.x && y == o.y && colour == o.colour;
        }
    };
    auto frame = [this] {
        HostTrace::Reset();
        mj_TableDraw_Table(&gm_);
        std::vector<Drawn> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "TexturedPrimitive::Draw")
                out.push_back({int(r.args[5].AsInt()), int(r.args[1].AsFloat()), int(r.args[2].AsFloat()),
                               uint32_t(r.args[7].AsInt())});
        return out;
    };
    for (int s = 0; s < 4; ++s) {
        mjtest::SetSeat(s, "123m456p789s1234z");
        MahjongPlayer& p = g_mahjong.player[s];
        for (int i = 0; i < 7; ++i) p.river[i] = 0x11 + i;
        p.river_count = 7;
        g_mahjong.start_tensu[s] = 25000;
    }
    g_mahjong.dice[0] = g_mahjong.dice[1] = 3;
    g_mahjong.teban = 0;
    gm_.m_scene1 = GMP_KYOKU;
    gm_.callSource = -1;
    gm_.deadWallMode = 1;
    table_.player[0].m_mode = 1;
    table_.player[0].m_mode2 = 5;
    // A step may change the table again after a kept frame (`then`): what is
    // kept from one change must serve the next.
    struct Step {
        Step(const char* c, std::function<void()> a, std::function<void()> t = nullptr)
            : change(c), apply(std::move(a)), then(std::move(t)) {}
        const char* change;
        std::function<void()> apply, then;
    };
    const Step steps[] = {
        {"none", [] {}},
        {"a discard on the right", [] { g_mahjong.player[1].river[g_mahjong.player[1].river_count++] = 0x25; }},
        {"a river tile in place", [] { g_mahjong.player[2].river[0] = 0x31; }},
        {"riichi on the left",
         [] {
             g_mahjong.player[3].flags |= MJ_FLAG_RICHI;
             g_mahjong.player[3].richi_index = 6;
         }},
        {"a call answers the right seat", [this] { gm_.callSource = 1; }},
        {"the call is over", [this] { gm_.callSource = -1; }},
        {"a dora indicator", [] { g_mahjong.dora_ind[0] = 0x11; }},
        {"the hand is over", [this] { gm_.m_scene1 = GMP_KYOKU_END; }},
        {"a hand in play", [this] { gm_.m_scene1 = GMP_KYOKU; }},
        {"the hand is over as a tile is discarded",
         [this] {
             gm_.m_scene1 = GMP_KYOKU_END;
             g_mahjong.player[1].river[g_mahjong.player[1].river_count++] = 0x12;
         }},
        {"a hand in play once more", [this] { gm_.m_scene1 = GMP_KYOKU; }},
        {"a kan shows the dead wall",
         [this] {
             ++g_mahjong.kan_cnt;
             gm_.deadWallMode = 2;
         }},
        {"the draw offset", [] { Util_SetDrawOffsetX(6); }},
        {"the screen shakes", [] { Util_SetDrawOffsetY(-4); }},
        {"the shake turns", [] { Util_SetDrawOffsetY(3); }},
        {"a discard while the screen shakes",
         [] { g_mahjong.player[0].river[g_mahjong.player[0].river_count++] = 0x26; }},
        {"the shake is over", [] { Util_SetDrawOffsetY(0); }},
        {"a call answers the left seat", [this] { gm_.callSource = 3; }},
        {"a discard while a call answers", [] { g_mahjong.player[3].river[g_mahjong.player[3].river_count++] = 0x14; }},
        {"the call is over again", [this] { gm_.callSource = -1; }},
        {"a call answers a discard just made",
         [] { g_mahjong.player[1].river[g_mahjong.player[1].river_count++] = 0x15; }, [this] { gm_.callSource = 1; }},
        {"the call is over once more", [this] { gm_.callSource = -1; }},
        {"a discard turned for riichi",
         [] {
             MahjongPlayer& p = g_mahjong.player[1];
             p.richi_index = p.river_count;
             p.river[p.river_count++] = 0x16;
         }},
        {"a discard after the turned one", [] { g_mahjong.player[1].river[g_mahjong.player[1].river_count++] = 0x17; }},
        {"a river filling its first row",
         [] {
             MahjongPlayer& p = g_mahjong.player[2];
             while (p.river_count < 10) p.river[p.river_count++] = 0x12;
         }},
        {"a discard opening the second row",
         [] { g_mahjong.player[2].river[g_mahjong.player[2].river_count++] = 0x13; }},
        {"the cursor on the own turn", [this] { gm_.handCursor = 5; }},
        {"a riichi request greys tiles",
         [this] {
             table_.richi_request = 1;
             for (int i = 0; i < 16; ++i) g_mahjong.selectable[i] = i % 3 == 0;
             g_mahjong.player[0].hand[1] = 0x12;  // a greyed dora
         }},
        {"the hand is over with tiles greyed", [this] { gm_.m_scene1 = GMP_KYOKU_END; }},
        {"a hand in play again", [this] { gm_.m_scene1 = GMP_KYOKU; }},
        {"a new wall under the shown dead wall", [] { g_mahjong.yama[130] = 0x29; }},
        {"a repeat count", [] { ++g_mahjong.honba; }},
        {"the opposite seat holds a drawn tile",
         [this] {
             g_mahjong.teban = 2;
             g_mahjong.player[2].drawn = 0x27;
             table_.player[2].m_mode2 = 1;
         }},
        {"the opposite seat's drawn tile put away", [] { g_mahjong.player[2].drawn = 0; }},
        {"the opposite seat draws again", [] { g_mahjong.player[2].drawn = 0x27; }},
        {"a pon on the opposite seat",
         [] {
             MahjongPlayer& p = g_mahjong.player[2];
             p.meld_type[0] = MJ_MELD_PON;
             for (int i = 0; i < 3; ++i) p.meld[0][i] = 0x35;
             p.meld_count = 1;
             p.hand_count -= 3;
         }},
        {"the opposite seat's drawn tile put away after its pon", [] { g_mahjong.player[2].drawn = 0; }},
        {"the opposite seat draws after its pon", [] { g_mahjong.player[2].drawn = 0x29; }},
        {"a pon on the left",
         [] {
             MahjongPlayer& p = g_mahjong.player[3];
             p.meld_type[0] = MJ_MELD_PON;
             for (int i = 0; i < 3; ++i) p.meld[0][i] = 0x33;
             p.meld_count = 1;
             p.hand_count -= 3;
         }},
        {"the left seat draws",
         [this] {
             g_mahjong.teban = 3;
             g_mahjong.player[3].drawn = 0x21;
             table_.player[3].m_mode2 = 1;
         }},
        {"the left seat's drawn tile put away", [] { g_mahjong.player[3].drawn = 0; }},
        {"the right seat draws and puts it away",
         [this] {
             g_mahjong.teban = 1;
             g_mahjong.player[1].drawn = 0x22;
             table_.player[1].m_mode2 = 1;
         },
         [] { g_mahjong.player[1].drawn = 0; }},
        {"the turn back to the opposite seat", [] { g_mahjong.teban = 2; }},
        {"hands shown open", [this] { gm_.resultKind[1] = 1; }},
        {"a tile of an open hand", [] { g_mahjong.player[1].hand[0] = 0x19; }},
        {"the opposite hand shown open", [this] { gm_.resultKind[2] = 1; }},
        {"the drawn tile of an open hand", [] { g_mahjong.player[2].drawn = 0x28; }},
        {"the right open hand draws",
         [] {
             g_mahjong.teban = 1;
             g_mahjong.player[1].drawn = 0x26;
         }},
        {"the turn leaves an open hand holding its tile", [] { g_mahjong.teban = 2; }},
        {"a hidden hand's tiles sorted anew",
         [] { std::swap(g_mahjong.player[3].hand[0], g_mahjong.player[3].hand[1]); }},
        {"a tile being declared for riichi",
         [this] {
             gm_.richiActive = 1;
             table_.player[2].m_te = MJ_TE_RICHI + 3;
         }},
        {"the riichi tile's face", [] { g_mahjong.player[2].hand[3] = 0x15; }},
        {"the riichi stick shows", [this] { gm_.richiPhase = 2; }},
        {"the riichi declared with the drawn tile",
         [this] { table_.player[2].m_te = MJ_TE_RICHI + g_mahjong.player[2].hand_count; }},
        {"a discard while a riichi tile waits",
         [] { g_mahjong.player[2].river[g_mahjong.player[2].river_count++] = 0x18; }},
        {"the riichi is over", [this] { gm_.richiActive = 0; }},
        {"a meld tile on the own seat",
         [] {
             MahjongPlayer& p = g_mahjong.player[0];
             p.meld_type[0] = MJ_MELD_PON;
             for (int i = 0; i < 3; ++i) p.meld[0][i] = 0x27;
             p.meld_count = 1;
             p.hand_count -= 3;
         }},
        {"the own meld's tile", [] { g_mahjong.player[0].meld[0][1] = 0x25; }},
        {"the hand slide",
         [this] {
             gm_.m_scene1 = 0;
             gm_.slideOffset = 30;
         }},
        {"the hand slides on", [this] { gm_.slideOffset = 21; }},
        {"the hand slides twice", [this] { gm_.slideOffset = 13; }, [this] { gm_.slideOffset = 4; }},
        {"the slide with a drawn tile shown",
         [this] {
             g_mahjong.teban = 1;
             g_mahjong.player[1].drawn = 0x31;
             table_.player[1].m_mode2 = 1;
         },
         [this] { gm_.slideOffset = 2; }},
        {"the slide is over", [this] { gm_.slideOffset = 0; }},
        {"auto-discard",
         [this] {
             gm_.m_scene1 = GMP_KYOKU;
             gm_.autoDiscard = 1;
         }},
        {"scores", [] { g_mahjong.start_tensu[2] = 31000; }},
        {"a draw from the wall", [] { ++g_mahjong.yama_cnt; }},
        {"the dice", [] { g_mahjong.dice[1] = 5; }},
        {"the dealer", [] { g_mahjong.oya = 2; }},
        {"the south round", [] { g_mahjong.bakaze = 1; }},
        {"a riichi stick on the table", [] { ++g_mahjong.kyotaku; }},
        {"the own seat draws a tile not yet shown",
         [this] {
             g_mahjong.teban = 0;
             g_mahjong.player[0].drawn = 0x19;
             table_.player[0].m_mode2 = 0;
         }},
        {"the own drawn tile shows", [this] { table_.player[0].m_mode2 = 5; }},
        {"the own drawn tile under the cursor", [this] { gm_.handCursor = g_mahjong.player[0].hand_count; }},
        {"the riichi request withdrawn", [this] { table_.richi_request = 0; }},
        {"the cursor onto a hand tile", [this] { gm_.handCursor = 2; }},
        {"the cursor onto another", [this] { gm_.handCursor = 7; }},
        {"a hand tile discarded, the drawn tile sorted in", [] { OwnDiscard(2, 5); }},
        {"the own seat shows a tile it draws",
         [] { g_mahjong.player[0].drawn = g_mahjong.player[0].hand[0]; }},
        {"the drawn tile discarded from under the cursor",
         [this] { gm_.handCursor = g_mahjong.player[0].hand_count; },
         [] { OwnDiscard(-1, 0); }},
        {"the greyed dora discarded as a tile is drawn",
         [] { g_mahjong.player[0].drawn = 0x17; }, [] { OwnDiscard(1, 12); }},
        {"a plain five discarded beside a red one",
         [] {
             MahjongPlayer& p = g_mahjong.player[0];
             p.hand[3] = 0x15;
             p.hand[4] = 0x15 | MJ_TILE_RED;
             p.drawn = 0x16;
         },
         [] { OwnDiscard(3, 8); }},
        {"a tile drawn under the cursor", [this] { gm_.handCursor = g_mahjong.player[0].hand_count; },
         [] { g_mahjong.player[0].drawn = 0x21; }},
        {"the turn ended by a discard, the drawn dora sorted in",
         [this] {
             g_mahjong.player[0].drawn = 0x12;
             gm_.handCursor = 1;
         },
         [this] {
             OwnDiscard(1, 2);
             table_.player[0].m_mode2 = 6;
         }},
        {"a drawn dora shown white after the choice joins the hand as a turn opens",
         [] { g_mahjong.player[0].drawn = 0x12; },
         [this] {
             OwnDiscard(0, 3);
             table_.player[0].m_mode2 = 5;
         }},
        {"the cursor off the turn", [this] { table_.player[0].m_mode2 = 0; }},
        {"the seat shown below", [this] { gm_.dispSeat = 1; }},
    };
    frame();
    for (const auto& step : steps) {
        step.apply();
        if (step.then) {
            frame();
            step.then();
        }
        const std::vector<Drawn> kept = frame();
        // A frame with nothing changed draws what is kept as kept.
        const std::vector<Drawn> keptAgain = frame();
        Util_SetTables(nullptr);  // forgets every kept run
        Util_SetTables(&tables_);
        const std::vector<Drawn> fresh = frame();
        ASSERT_FALSE(fresh.empty()) << step.change;
        EXPECT_TRUE(kept == fresh) << "after " << step.change << ": " << kept.size() << " kept quads, " << fresh.size()
                                   << " fresh";
        EXPECT_TRUE(keptAgain == fresh) << "a frame after " << step.change;
    }
    Util_SetDrawOffsetX(0);
    Util_SetDrawOffsetY(0);
}

// Holding L on the own turn: sprite 55 below each tile a chosen seat has
// shown safe (its own discard, or one it let pass), the hint panel with the
// chosen seats in the wait display's place; released, the waits come back.
TEST_F(TableDraw, HoldingLMarksTheSafeTilesAndShowsTheHintPanelForTheChosenSeats) {
    mjtest::SetSeat(0, "123m456p789s1234z");
    g_mahjong.player[0].drawn = mjtest::Tile("5z");
    g_mahjong.teban = 0;
    for (int s = 0; s < 4; ++s) g_mahjong.start_tensu[s] = 25000;
    g_mahjong.dice[0] = g_mahjong.dice[1] = 1;
    g_mahjong.own_discard[1][mjtest::Tile("1m")] = 1;  // the right seat threw 1m
    g_mahjong.passed[2][mjtest::Tile("9s")] = 1;       // the opposite seat let 9s pass
    g_mahjong.own_discard[3][mjtest::Tile("5z")] = 1;  // the left seat threw the drawn tile's kind
    gm_.m_scene1 = GMP_KYOKU;
    gm_.callSource = -1;
    table_.player[0].m_mode = 1;
    table_.player[0].m_mode2 = 5;
    gm_.handCursor = 4;
    gm_.waitCache[4].count = 1;
    gm_.waitCache[4].waits[0].tile = mjtest::Tile("3p");
    struct Case {
        int options;
        std::vector<Quad> marks;  // sprite 55, 36 below the tiles
        std::vector<int> panelMarks;
    };
    const Quad oneMan{55, 54, 258}, nineSou{55, 54 + 25 * 8, 258}, drawn{55, 54 + 4 + 25 * 13, 258};
    const std::vector<Case> cases = {
        {0, {}, {}},
        {1, {oneMan}, {53}},
        {2, {nineSou}, {54}},
        {7, {oneMan, nineSou, drawn}, {53, 54, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("options " + std::to_string(c.options));
        gm_.displayOptions = c.options;
        gm_.holdLShown = 1;
        HostTrace::Reset();
        mj_TableDraw_Table(&gm_);
        std::vector<Quad> marks;
        for (const Quad& q : Quads())
            if (q.sprite == 55) marks.push_back(q);
        EXPECT_EQ(c.marks, marks);
        EXPECT_TRUE(Drawn({51, 99, 152}));
        for (int sprite : {52, 53, 54}) {
            const bool want = std::find(c.panelMarks.begin(), c.panelMarks.end(), sprite) != c.panelMarks.end();
            EXPECT_EQ(want, AnySprite(sprite, sprite)) << "mark " << sprite;
        }
        EXPECT_FALSE(AnySprite(56, 59)) << "the wait display under the hint panel";
    }
    gm_.holdLShown = 0;
    HostTrace::Reset();
    mj_TableDraw_Table(&gm_);
    EXPECT_TRUE(Drawn({56, 99, 152}));
    EXPECT_FALSE(AnySprite(51, 55));
}

// The win screen: its ground (68 dark lines, sprite 588 along the top), the
// dora row with the hidden indicators for a winner in riichi under ura
// dora only, and the winner's melds at the result's place.
TEST_F(TableDraw, TheWinScreenShowsTheUraDoraOfARiichiWinnerAndItsMelds) {
    struct Case {
        const char* name;
        uint32_t flags;
        int uraOff;
        bool ura;
    };
    const Case cases[] = {
        {"Riichi", MJ_FLAG_RICHI, 0, true},
        {"NoRiichi", 0, 0, false},
        {"UraOff", MJ_FLAG_RICHI, 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        mjtest::SetSeat(1, "234m567p88s", {{MJ_MELD_PON, "333z"}}, c.flags);
        g_mahjong.agari_list[0] = 1;
        g_mahjong.kan_cnt = 1;
        g_mahjong.dora_ind[0] = mjtest::Tile("5p");
        g_mahjong.dora_ind[1] = mjtest::Tile("9m");
        g_mahjong.ura_ind[0] = mjtest::Tile("3s");
        g_mahjong.ura_ind[1] = mjtest::Tile("7z");
        g_mahjong.rule.word[MJ_RULE_URA] = c.uraOff;
        std::strcpy(gm_.names[1], "Winner");
        mj_TableDraw_WinResult(&gm_, 0);
        // The winner's name comes after the round's sprites, before the dora.
        const std::vector<std::string> order = DrawOrder();
        const auto at = [&](const std::string& what) { return std::find(order.begin(), order.end(), what) - order.begin(); };
        EXPECT_LT(at("sprite 575"), at("text Winner")) << c.name;
        EXPECT_LT(at("text Winner"), at("sprite 576")) << c.name;
        EXPECT_TRUE(Drawn({576, 208, 2})) << c.name;
        EXPECT_TRUE(Drawn({577, 348, 2})) << c.name;
        EXPECT_TRUE(Drawn({575, 67, 2})) << c.name;
        EXPECT_TRUE(Drawn({212 + 4, 261, 6})) << c.name;
        EXPECT_TRUE(Drawn({202 + 8, 278, 6})) << c.name;
        EXPECT_EQ(c.ura, Drawn({222 + 2, 382, 6})) << c.name;
        EXPECT_EQ(c.ura, Drawn({232 + 6, 399, 6})) << c.name;
        EXPECT_FALSE(Drawn({359, 416, 6})) << c.name;  // two indicators, no third
        // The pon of the west wind from the left: turned first, ending at 428.
        EXPECT_TRUE(Drawn({353, 370, 59})) << c.name;
        EXPECT_TRUE(Drawn({359, 394, 53})) << c.name;
        EXPECT_TRUE(Drawn({359, 411, 53})) << c.name;
        int lines = 0, tops = 0;
        for (const Rect& r : Rects()) lines += r.w == 480 && r.h == 1 && r.alpha == 10;
        for (const Quad& q : Quads()) tops += q.sprite == 588 && q.y == 0 && q.x % 35 == 0;
        EXPECT_EQ(68, lines) << c.name;
        EXPECT_EQ(14, tops) << c.name;
        TearDown();
    }
}

// While a drawn tile drops it stands 4 pixels higher for each frame left,
// apart from its hand; once it has dropped it stands in its place. A hand
// laid down shows its drawn tile in place throughout.
TEST_F(TableDraw, ADroppingDrawnTileStandsHigherByTheFramesLeft) {
    struct Case {
        const char* name;
        int seat, resultKind, sprite;
        bool drops;
    };
    const Case cases[] = {{"Own", 0, 0, 350, true},      {"Right", 1, 0, 355, true}, {"Opposite", 2, 0, 358, true},
                          {"Left", 3, 0, 356, true},     {"RightLaidDown", 1, 1, 353, false}};
    for (const Case& c : cases) {
        SetUp();
        for (int s = 0; s < 4; ++s) {
            mjtest::SetSeat(s, "123m456p789s1234z");
            g_mahjong.start_tensu[s] = 25000;
        }
        g_mahjong.dice[0] = g_mahjong.dice[1] = 1;
        g_mahjong.player[c.seat].drawn = mjtest::Tile("6z");
        g_mahjong.teban = c.seat;
        gm_.resultKind[c.seat] = c.resultKind;
        gm_.m_scene1 = GMP_KYOKU;
        gm_.callSource = -1;
        table_.player[c.seat].m_mode = 1;
        table_.player[c.seat].m_mode2 = 6;
        int x = 0, y = 0;
        if (c.seat == 0) {
            x = mj_TableDraw_OwnDrawnX(13);
            y = 222;
        } else {
            mj_TableDraw_DrawnPlace(c.seat, 13, &x, &y);
        }
        for (int left : {3, 0}) {
            gm_.drawDropSeat = c.seat;
            gm_.drawDropCounter = left;
            HostTrace::Reset();
            mj_TableDraw_Table(&gm_);
            const bool raised = c.drops && left > 0;
            EXPECT_EQ(raised, Drawn({c.sprite, x, y - 12})) << c.name << " left " << left;
            EXPECT_EQ(!raised, Drawn({c.sprite, x, y})) << c.name << " left " << left;
        }
        TearDown();
    }
}

// A river's shadow: strips along the bottom of a row across the table, down
// the left of a column at a side, each with its end pieces, drawn before the
// discards. Across the table, no two pieces lie on each other.
TEST_F(TableDraw, DiscardsCastTheirShadowsLeftAndBelow) {
    struct Case {
        const char* name;
        int seat, count, riichi;
        std::vector<Quad> want;  // every piece, in drawing order; empty: checked below
    };
    const std::vector<Case> cases = {
        {"OwnRow", 0, 3, -1, {{35, 147, 152}, {37, 147, 178}, {38, 154, 178}, {38, 171, 178}, {39, 188, 178}}},
        {"RightColumns", 1, 12, -1,
         {{40, 344, 47}, {41, 344, 62}, {41, 344, 77}, {41, 344, 92}, {41, 344, 107}, {41, 344, 122},
          {41, 344, 137}, {41, 344, 152}, {41, 344, 167}, {41, 344, 182}, {42, 344, 197}, {39, 351, 201},
          {40, 368, 167}, {41, 368, 182}, {42, 368, 197}, {44, 375, 201}}},
        {"LeftRiichiStandsUpright", 3, 3, 1, {{40, 95, 47}, {36, 95, 64}, {41, 95, 84}, {42, 95, 99}, {44, 102, 103}}},
        {"OwnRiichiTwoRows", 0, 12, 1, {}},
        {"OppositeTwoRows", 2, 12, -1, {}},
        {"OppositeRiichiLast", 2, 7, 6, {}},
    };
    // Piece sizes (width, height) by sprite.
    const auto size = [](int piece) -> std::pair<int, int> {
        switch (piece) {
            case 35: return {7, 26};
            case 36: return {7, 22};
            case 37: return {7, 7};
            case 38: case 39: return {17, 7};
            case 40: case 41: return {7, 15};
            case 42: return {7, 11};
            case 123: return {7, 25};
            default: return {24, 7};
        }
    };
    for (const Case& c : cases) {
        SetUp();
        MahjongPlayer& p = g_mahjong.player[c.seat];
        for (int i = 0; i < c.count; ++i) p.river[i] = 0x11 + i % 9;
        p.river_count = c.count;
        p.richi_index = c.riichi;
        mj_TableDraw_DiscardShadow(&gm_, c.seat);
        const std::vector<Quad> pieces = Quads();
        if (!c.want.empty()) {
            EXPECT_EQ(c.want, pieces) << c.name;
        }
        for (const auto& [sprite, alpha] : SpriteAlphas()) {
            EXPECT_EQ(153, alpha) << c.name;
        }
        if (c.seat % 2 == 0) {
            for (size_t a = 0; a < pieces.size(); ++a)
                for (size_t b = a + 1; b < pieces.size(); ++b) {
                    const auto [wa, ha] = size(pieces[a].sprite);
                    const auto [wb, hb] = size(pieces[b].sprite);
                    const bool overlap = pieces[a].x < pieces[b].x + wb && pieces[b].x < pieces[a].x + wa &&
                                         pieces[a].y < pieces[b].y + hb && pieces[b].y < pieces[a].y + ha;
                    EXPECT_FALSE(overlap) << c.name << ": " << pieces[a] << " and " << pieces[b];
                }
        }
        TearDown();
    }
    // In its row: the tile before the turned riichi tile ends its strip, the
    // turned one's strip stops short of the next tile's new left strip; the
    // second row's strip carries on the first's.
    SetUp();
    for (int s = 0; s < 4; ++s) {
        mjtest::SetSeat(s, "123m456p789s1234z");
        g_mahjong.start_tensu[s] = 25000;
    }
    MahjongPlayer& p = g_mahjong.player[0];
    for (int i = 0; i < 12; ++i) p.river[i] = 0x11 + i % 9;
    p.river_count = 12;
    p.richi_index = 1;
    mj_TableDraw_DiscardShadow(&gm_, 0);
    for (const Quad& q : {Quad{39, 154, 178}, Quad{38, 171, 173}, Quad{35, 188, 152}, Quad{37, 188, 178},
                          Quad{39, 314, 178}, Quad{36, 147, 178}, Quad{37, 147, 200}, Quad{39, 171, 200}})
        EXPECT_TRUE(Drawn(q)) << q;
    EXPECT_FALSE(Drawn({37, 147, 178})) << "the corner under the second row's strip";
    // On the table, a seat's shadow comes just before its discards.
    g_mahjong.dice[0] = g_mahjong.dice[1] = 1;
    gm_.m_scene1 = GMP_KYOKU;
    gm_.callSource = -1;
    HostTrace::Reset();
    mj_TableDraw_Table(&gm_);
    const std::vector<Quad> all = Quads();
    const auto at = [&all](const Quad& q) { return std::find(all.begin(), all.end(), q) - all.begin(); };
    ASSERT_LT(at({359, 154, 152}), std::ptrdiff_t(all.size())) << "the own first discard";
    EXPECT_LT(at({39, 314, 178}), at({359, 154, 152})) << "the own row's last strip before its first discard";
    TearDown();
}

// A river growing a tile a frame on the table casts, each frame, the shadow
// worked out afresh for it: with and without a riichi tile, from every side.
TEST_F(TableDraw, AGrowingRiversShadowIsItsShadowAfresh) {
    const auto shadows = [this] {  // the rivers' (the hands' bands apart)
        std::vector<Quad> out;
        const std::vector<std::pair<int, int>> alphas = SpriteAlphas();
        const std::vector<Quad> all = Quads();
        for (size_t i = 0; i < all.size(); ++i)
            if (alphas[i].second == 153 && (all[i].sprite < 45 || all[i].sprite > 50)) out.push_back(all[i]);
        return out;
    };
    for (int seat = 0; seat < 4; ++seat) {
        for (int riichi : {-1, 4, 12, 19}) {
            SetUp();
            for (int s = 0; s < 4; ++s) {
                mjtest::SetSeat(s, "123m456p789s1234z");
                g_mahjong.start_tensu[s] = 25000;
            }
            g_mahjong.dice[0] = g_mahjong.dice[1] = 1;
            gm_.m_scene1 = GMP_KYOKU;
            gm_.callSource = -1;
            MahjongPlayer& p = g_mahjong.player[seat];
            p.richi_index = riichi;
            for (int count = 1; count <= 26; ++count) {
                p.river[count - 1] = 0x11 + count % 9;
                p.river_count = count;
                HostTrace::Reset();
                mj_TableDraw_Table(&gm_);
                const std::vector<Quad> onTable = shadows();
                HostTrace::Reset();
                mj_TableDraw_DiscardShadow(&gm_, seat);
                ASSERT_EQ(Quads(), onTable) << "seat " << seat << " riichi " << riichi << " tiles " << count;
            }
            TearDown();
        }
    }
}

// The dead wall's five stacks cast a row's shadow, each stack's piece before
// its tiles; a hidden dead wall casts none.
TEST_F(TableDraw, TheDeadWallCastsARowsShadow) {
    for (int mode : {1, 0}) {
        SetUp();
        for (int s = 0; s < 4; ++s) {
            mjtest::SetSeat(s, "123m456p789s1234z");
            g_mahjong.start_tensu[s] = 25000;
        }
        g_mahjong.dice[0] = g_mahjong.dice[1] = 1;
        gm_.m_scene1 = GMP_KYOKU;
        gm_.callSource = -1;
        gm_.deadWallMode = mode;
        mj_TableDraw_Table(&gm_);
        const std::vector<Quad> all = Quads();
        std::vector<Quad> pieces;
        for (const Quad& q : all)
            if ((q.sprite >= 35 && q.sprite <= 39) && q.y >= 110 && q.y <= 136 && q.x >= 158 && q.x <= 233)
                pieces.push_back(q);
        const std::vector<Quad> want = {{39, 233, 136}, {38, 216, 136}, {38, 199, 136}, {38, 182, 136},
                                        {35, 158, 110}, {37, 158, 136}, {38, 165, 136}};
        EXPECT_EQ(mode ? want : std::vector<Quad>{}, pieces) << "mode " << mode;
        if (mode != 0) {
            const auto at = [&all](const Quad& q) { return std::find(all.begin(), all.end(), q) - all.begin(); };
            EXPECT_LT(at({39, 233, 136}), at({357, 233, 110})) << "the right stack's piece before its tiles";
            EXPECT_LT(at({38, 165, 136}), at({357, 165, 110})) << "the left stack's pieces before its tiles";
        }
        TearDown();
    }
}

// The other seats' standing backs stand on a band of shadow, one piece more
// than there are backs, its ends told apart; a standing drawn back casts the
// band's two ends, but not while it drops. Every piece comes before the
// backs; a hand laid down casts none.
TEST_F(TableDraw, StandingBacksStandOnTheirShadowBand) {
    // A band of n + 1 pieces from `from`, `step` apart: `first`, `along` ..., `last`.
    const auto band = [](Quad from, int dx, int dy, int n, int along, int last) {
        std::vector<Quad> out{from};
        for (int k = 1; k < n; ++k) out.push_back({along, from.x + dx * k, from.y + dy * k});
        out.push_back({last, from.x + dx * n, from.y + dy * n});
        return out;
    };
    struct Case {
        const char* name;
        int seat, backs;
        bool drawn, dropping;
        std::vector<Quad> want;  // the translucent pieces, in drawing order
    };
    std::vector<Case> cases = {
        {"RightThirteen", 1, 13, false, false, band({48, 434, 46}, 0, 15, 13, 49, 50)},
        {"OppositeThirteen", 2, 13, false, false, band({45, 141, 12}, 16, 0, 13, 46, 47)},
        {"LeftThirteen", 3, 13, false, false, band({48, 14, 16}, 0, 15, 13, 49, 50)},
        {"RightOne", 1, 1, false, false, {{49, 434, 226}, {50, 434, 241}}},
        {"OppositeOne", 2, 1, false, false, {{45, 333, 12}}},
        {"LeftOne", 3, 1, false, false, {{49, 14, 16}, {50, 14, 31}}},
        {"RightDrawn", 1, 13, true, false, band({48, 434, 46}, 0, 15, 13, 49, 50)},
        {"OppositeDrawn", 2, 4, true, false, {{45, 285, 12}, {46, 301, 12}, {46, 317, 12}, {46, 333, 12},
                                             {47, 349, 12}, {45, 265, 12}, {47, 281, 12}}},
        {"LeftDrawn", 3, 4, true, false, {{48, 14, 16}, {49, 14, 31}, {49, 14, 46}, {49, 14, 61},
                                         {50, 14, 76}, {48, 14, 80}, {50, 14, 95}}},
        {"LeftDropping", 3, 4, true, true, {{48, 14, 16}, {49, 14, 31}, {49, 14, 46}, {49, 14, 61}, {50, 14, 76}}},
    };
    // The right seat's drawn back, 18 above its top back (y 40).
    cases[6].want.push_back({48, 434, 28});
    cases[6].want.push_back({50, 434, 43});
    const int backSprite[4] = {0, 355, 358, 356};
    for (const Case& c : cases) {
        for (int laid : {0, 1}) {
            SetUp();
            MahjongPlayer& p = g_mahjong.player[c.seat];
            for (int i = 0; i < c.backs; ++i) p.hand[i] = 0x11 + i % 9;
            p.hand_count = c.backs;
            if (c.drawn) {
                g_mahjong.teban = c.seat;
                p.drawn = 0x21;
                table_.player[c.seat].m_mode2 = 1;
            }
            if (c.dropping) {
                gm_.drawDropSeat = c.seat;
                gm_.drawDropCounter = 3;
            }
            gm_.callSource = -1;
            gm_.resultKind[c.seat] = laid;
            if (c.seat == 1) mj_TableDraw_RightSeat(&gm_, c.seat);
            if (c.seat == 2) mj_TableDraw_OppositeSeat(&gm_, c.seat);
            if (c.seat == 3) mj_TableDraw_LeftSeat(&gm_, c.seat);
            const std::vector<Quad> all = Quads();
            const std::vector<std::pair<int, int>> alphas = SpriteAlphas();
            std::vector<Quad> pieces;
            size_t lastPiece = 0, firstBack = all.size(), lastBack = 0;
            for (size_t i = 0; i < all.size(); ++i) {
                if (alphas[i].second == 153) {
                    pieces.push_back(all[i]);
                    lastPiece = i;
                }
                if (all[i].sprite == backSprite[c.seat]) {
                    firstBack = std::min(firstBack, i);
                    lastBack = i;
                }
            }
            if (laid) {
                EXPECT_TRUE(pieces.empty()) << c.name << " laid down";
            } else {
                EXPECT_EQ(c.want, pieces) << c.name;
                ASSERT_LT(firstBack, all.size()) << c.name;
                if (c.drawn && !c.dropping) {
                    // The band before the backs, the drawn back's pair just before it.
                    EXPECT_EQ(size_t(c.backs + 1), firstBack) << c.name;
                    EXPECT_EQ(lastPiece + 1, lastBack) << c.name;
                } else {
                    EXPECT_LT(lastPiece, firstBack) << c.name;
                }
            }
            TearDown();
        }
    }
}

// A speech balloon: seven translucent pieces, the ends and the tail by the
// seat's place, the piece the tail sits on told apart.
TEST_F(TableDraw, SpeechBalloonsPointTheirTailsAtTheirSeats) {
    struct Case {
        int place, left, right, tail, middle;
    };
    const Case cases[] = {{0, 81, 86, 88, 85}, {1, 81, 87, 90, 83}, {2, 81, 86, 89, 84}, {3, 82, 86, 91, 83}};
    for (const Case& c : cases) {
        HostTrace::Reset();
        mj_TableDraw_SpeechBalloon(&gm_, c.place, 100, 50, "a", nullptr, "c");
        const std::vector<std::pair<int, int>> drawn = SpriteAlphas();
        std::vector<int> sprites;
        for (const auto& d : drawn) {
            sprites.push_back(d.first);
            EXPECT_EQ(153, d.second) << "place " << c.place << " sprite " << d.first;
        }
        ASSERT_EQ(7u, sprites.size()) << "place " << c.place;
        EXPECT_EQ(c.left, sprites.front()) << "place " << c.place;
        EXPECT_EQ(c.right, sprites[5]) << "place " << c.place;
        EXPECT_EQ(c.tail, sprites[6]) << "place " << c.place;
        // The tail above or below: one middle piece told apart; beside: none.
        const int apart = int(std::count(sprites.begin() + 1, sprites.begin() + 5, c.middle));
        EXPECT_EQ(c.middle == 83 ? 4 : 1, apart) << "place " << c.place;
    }
}

// The speech panels hold placeholders until a seat's lines are given; the
// lines go to the seat's screen place (a null one empty, a long one cut to
// 31 bytes), and each balloon is drawn whole, its pieces and then its three
// lines 16 pixels apart, before the next: own, right, opposite, left. The
// style bars follow in the same order.
TEST_F(TableDraw, EachSpeechBalloonShowsItsSeatsLinesBeforeTheNextBalloon) {
    GameMain_Create(&gm_, GAMEMAIN_FREE, &table_, nullptr);
    gm_.task = GAMEMAIN_TASK_PLAY;
    gm_.dispSeat = 1;
    gm_.style[0][0] = 50;
    for (int place = 0; place < 4; ++place)
        for (int l = 0; l < 3; ++l) EXPECT_EQ("テスト" + std::to_string(l), gm_.speech[place][l]);
    const std::string longLine(40, 'x');
    mj_TableDraw_SetSpeech(&gm_, 1, "own", "", "end");
    mj_TableDraw_SetSpeech(&gm_, 2, "right", nullptr, longLine.c_str());
    HostTrace::Reset();
    mj_TableDraw_SpeechPanels(&gm_);
    std::vector<std::string> want;
    const auto balloon = [&](std::vector<int> pieces, std::vector<std::string> lines) {
        for (int p : pieces) want.push_back("sprite " + std::to_string(p));
        for (const std::string& l : lines) want.push_back("text " + l);
    };
    balloon({81, 83, 83, 85, 83, 86, 88}, {"own", "", "end"});
    balloon({81, 83, 83, 83, 83, 87, 90}, {"right", "", std::string(31, 'x')});
    balloon({81, 83, 84, 83, 83, 86, 89}, {"テスト0", "テスト1", "テスト2"});
    balloon({82, 83, 83, 83, 83, 86, 91}, {"テスト0", "テスト1", "テスト2"});
    for (int i = 0; i < 4; ++i) want.push_back("sprite 558");
    EXPECT_EQ(want, DrawOrder());
    // The right place's lines from (222 + 49, 73 + 41), 16 pixels apart.
    int rightLines = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TextRenderer::DrawTextPlain" && int(r.args[1].AsFloat()) == 271) {
            EXPECT_EQ(114 + 16 * rightLines++, int(r.args[2].AsFloat()));
        }
    EXPECT_EQ(3, rightLines);
    // The bars: own seat 1 at (240, 235), then right, opposite, left (seat 0,
    // whose first bar stands 8 high).
    const std::vector<Quad> quads = Quads();
    std::vector<Quad> bars;
    for (const Quad& q : quads)
        if (q.sprite == 558) bars.push_back(q);
    EXPECT_EQ((std::vector<Quad>{{558, 240, 235}, {558, 367, 75}, {558, 137, 4}, {558, 12, 168}}), bars);
    EXPECT_TRUE(std::find(Rects().begin(), Rects().end(), Rect{12 + 16, 168 + 10, 8, 8, 178}) != Rects().end());
}

// The retire menu's selection bar fades in over 13 pixels, holds for 140
// and fades out, at the blink's alpha; the box fades at both sides.
TEST_F(TableDraw, TheRetireMenuBarFadesInAndOutAroundItsBlinkingMiddle) {
    gm_.menuOpen = 1;
    gm_.menuCursor = 1;
    gm_.menuBlink = 30;  // alpha 127
    mj_TableDraw_RetireMenu(&gm_);
    std::vector<Rect> bar;
    for (const Rect& r : Rects())
        if (r.y == 139 && r.h == 18) bar.push_back(r);
    // The stand-in keeps a quad's first corner's colour: the gradients'
    // left edges, 0 going in and the blink's alpha going out.
    ASSERT_EQ(3u, bar.size());
    EXPECT_EQ((Rect{157, 139, 13, 18, 0}), bar[0]);
    EXPECT_EQ((Rect{170, 139, 140, 18, 127}), bar[1]);
    EXPECT_EQ((Rect{310, 139, 13, 18, 127}), bar[2]);
}

}  // namespace
