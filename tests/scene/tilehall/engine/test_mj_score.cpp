/*
 * Checks the value of winning hands against a table, and then the payments, tile list and names
 * built on such results. Evaluate resets the global engine, places a seat's hand, melds, flags,
 * indicators and rules, and passes the winning tile to mahjong_calc, whose AgariInfo gives the
 * base value, fan, fu and yaku. Each table row goes through Evaluate and is compared field by
 * field. The payment test calls Evaluate too, then sets the winning tile in the engine and lets
 * mahjongAgariTumo or mahjongAgariLon settle the position.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "mj_hand_builder.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_score.h"
#include "scene/tilehall/engine/mj_settle.h"

using mjtest::Meld;
using mjtest::Tile;

namespace {

// Marks a number the row leaves open. It cannot be 0, because 0 is a real result: a complete hand
// without a yaku has tensu 0.
constexpr int kAny = -1;
// Expects a null result, unlike tensu 0, where the hand completes but is worth nothing.
constexpr int kNoWin = -2;  // the hand does not complete at all

struct ScoreCase {
    const char* name;
    int seat;  // seat 0 deals, East round
    // The concealed tiles without the winning one: 13, less three for each meld, kans included.
    const char* hand;
    std::vector<Meld> melds;
    const char* win;
    bool ron;
    // Evaluate adds the dealer and ron flags from seat and ron, so rows give only the other ones.
    uint32_t flags;
    const char* dora;  // indicators
    // An indicator names the tile before the dora. In the row DoraUraRed, 1m makes the 2m a dora
    // and ura 7s makes the 8s pair two more. With the red five, riichi, self-draw and tanyao that
    // is 7 fan, base 3000. Without riichi the ura does not count either, which leaves 4 fan.
    const char* ura;
    // A 1 does not always switch something on: MJ_RULE_KUITAN, MJ_RULE_URA and MJ_RULE_RENHOU rule
    // their yaku or dora out at 1, while MJ_RULE_NO_LIMIT takes the limits away.
    std::vector<std::pair<int, int>> rules;  // rule word, value
    // The base value, not the payment: fu rounded up to ten, times 2 to the power of fan + 2. For
    // 24 fu and 3 fan it is 30 * 32 = 960. Seven pairs keep their 25 fu, so 2 fan give 25 * 16 =
    // 400. The limits come after that: 4 fan at 32 fu would make 40 * 64 = 2560 but count as 2000.
    int tensu;
    // With the limits on, yakuman rows expect 0, as their value does not come from fan.
    int fan;
    // Fu before rounding, so 24 here goes with a base worked out from 30.
    int hu;
    std::vector<int> has;
    // Often the twin of an expected yaku, such as the open form of a concealed one, which must not
    // be counted as well.
    std::vector<int> lacks;
    // Compared with the base before limits: 5 fan at 30 fu make 3840, which meets 3000 although
    // the hand then counts 2000. A miss, such as 1920 against 2000, gives tensu 0 but still
    // reports the 4 fan. An equal value passes, and so does a yakuman of 8000 against 9000.
    int lim2 = 0;  // the computer's thinking minimum
};

// Lets gtest print a failing row by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const ScoreCase& c) { return os << c.name; }

// Returns what mahjong_calc finds, which is null when the hand does not complete. The position
// stays in the engine afterwards, so a caller can go on and settle it.
const AgariInfo* Evaluate(const ScoreCase& c) {
    // Has to come first: the rows share one engine, and a later reset would undo the settings
    // below.
    mjtest::ResetEngine();
    uint32_t flags = c.flags;
    if (c.ron) flags |= MJ_FLAG_LON;
    if (c.seat == 0) flags |= MJ_FLAG_OYA;
    // The hand goes in without melds; the loop below writes them straight into the player, with
    // meld_count as the next free slot.
    mjtest::SetSeat(c.seat, c.hand, {}, flags);
    MahjongPlayer& p = g_mahjong.player[c.seat];
    for (const Meld& m : c.melds) {
        std::vector<int32_t> t = mjtest::Tiles(m.tiles);
        p.meld_type[p.meld_count] = m.type;
        for (size_t i = 0; i < t.size(); ++i) p.meld[p.meld_count][i] = t[i];
        ++p.meld_count;
    }
    std::vector<int32_t> dora = mjtest::Tiles(c.dora);
    std::vector<int32_t> ura = mjtest::Tiles(c.ura);
    for (size_t i = 0; i < dora.size(); ++i) g_mahjong.dora_ind[i] = dora[i];
    for (size_t i = 0; i < ura.size(); ++i) g_mahjong.ura_ind[i] = ura[i];
    // One indicator is open from the start and each kan opens another, so two indicators mean one
    // kan. Kan melds in a row do not change this count by themselves.
    g_mahjong.kan_cnt = dora.size() > 1 ? static_cast<int32_t>(dora.size()) - 1 : 0;
    // Written over the reset rules, so words a row does not name keep their reset value.
    for (const auto& r : c.rules) g_mahjong.rule.word[r.first] = r.second;
    g_mahjong._agari_lim2 = c.lim2;
    return mahjong_calc(c.seat, mjtest::Tile(c.win));
}

class MjScoreTable : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(MjScoreTable, Scores) {
    const ScoreCase& c = GetParam();
    const AgariInfo* a = Evaluate(c);
    // Tested first, since a null result has no fields to compare.
    if (c.tensu == kNoWin) {
        EXPECT_EQ(nullptr, a);
        return;
    }
    ASSERT_NE(nullptr, a);
    if (c.tensu != kAny) {
        EXPECT_EQ(c.tensu, a->tensu);
    }
    if (c.fan != kAny) {
        EXPECT_EQ(c.fan, a->fan);
    }
    if (c.hu != kAny) {
        EXPECT_EQ(c.hu, a->hu);
    }
    for (int id : c.has) EXPECT_TRUE(mjtest::HasYaku(*a, id)) << "missing yaku " << id;
    for (int id : c.lacks) EXPECT_FALSE(mjtest::HasYaku(*a, id)) << "unexpected yaku " << id;
}

const Meld Pon(const char* t) { return Meld{MJ_MELD_PON, t}; }
// Has the same type as Pon, so the tiles alone show whether the meld is a run or a triplet.
const Meld Chi(const char* t) { return Meld{MJ_MELD_PON, t}; }
const Meld Minkan(const char* t) { return Meld{MJ_MELD_MINKAN, t}; }
const Meld Ankan(const char* t) { return Meld{MJ_MELD_ANKAN, t}; }

const uint32_t R = MJ_FLAG_RICHI;

// Hands reused by several rows.
const char* const kKanchan = "234m46p567s345s88s";  // waits 5p, tanyao
// With riichi and a ron on 8s this gives riichi, tanyao, pinfu and iipeikou: 4 fan at 30 fu, 30 *
// 64 = 1920, just under the 2000 limit. A 4p indicator makes its 5p a dora, and the fifth fan
// reaches the limit.
const char* const kPinfu = "223344m567p67s55s";     // waits 5s-8s, tanyao iipeikou
// Only ten tiles, as the chi brings the other three. An open hand gets no pinfu, and its ron still
// counts 30 fu. With 234m the only yaku is open tanyao, so ruling that out leaves tensu 0; with
// 123m there is none, and a dora alone does not help.
const char* const kOpenRuns = "567p678s22p45s";     // with a chi: waits 3s-6s

// One row per case.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MjScoreTable,
    ::testing::Values(
        // Base values from fu and fan, and the limits.
        ScoreCase{"SelfDraw30Fu3Fan", 1, kKanchan, {}, "5p", false, R, "", "", {}, 960, 3, 24, {1, 4, 5}, {6}},
        ScoreCase{"DealerRon4Fan30Fu", 0, kPinfu, {}, "8s", true, R, "", "", {}, 1920, 4, 30, {1, 5, 6, 7}, {4}},
        ScoreCase{"FiveFanIsMangan", 0, kPinfu, {}, "8s", true, R, "4p", "", {}, 2000, 5, 30, {37}, {}},
        ScoreCase{"ThirteenFanIsCountedYakuman", 1, "112233m456m78m55m", {}, "9m", false, R | MJ_FLAG_IPPATSU, "",
                  "", {}, 8000, 13, 20, {1, 3, 4, 6, 7, 8, 21}, {5}},
        ScoreCase{"ThirteenFanWithoutLimit", 1, "112233m456m78m55m", {}, "9m", false, R | MJ_FLAG_IPPATSU, "", "",
                  {{MJ_RULE_NO_LIMIT, 1}}, 655360, 13, 20, {}, {}},
        ScoreCase{"PinfuSelfDraw20Fu", 0, kPinfu, {}, "8s", false, 0, "", "", {}, 1280, 4, 20, {4, 5, 6, 7}, {}},
        ScoreCase{"OpenPinfuShapeRonIs30Fu", 1, kOpenRuns, {Chi("234m")}, "3s", true, 0, "", "", {}, 240, 1, 30,
                  {5}, {6}},
        ScoreCase{"OpenPinfuShapeSelfDraw22Fu", 1, kOpenRuns, {Chi("234m")}, "3s", false, 0, "", "", {}, 240, 1, 22,
                  {5}, {4}},
        ScoreCase{"OpenTanyaoRuledOut", 1, kOpenRuns, {Chi("234m")}, "3s", true, 0, "", "", {{MJ_RULE_KUITAN, 1}}, 0,
                  0, kAny, {}, {5}},
        // The computer's thinking minimum judges the raw base, before the limits.
        ScoreCase{"MinimumMetByRawBaseKeepsLimit", 0, kPinfu, {}, "8s", true, R, "4p", "", {}, 2000, 5, 30, {}, {},
                  3000},
        ScoreCase{"MinimumMissedByRawBase", 0, kPinfu, {}, "8s", true, R, "", "", {}, 0, 4, 30, {}, {}, 2000},
        ScoreCase{"MinimumMetExactly", 0, kPinfu, {}, "8s", true, R, "", "", {}, 1920, 4, 30, {}, {}, 1920},
        ScoreCase{"YakumanNeverBelowMinimum", 1, "555z666z777z234m9m", {}, "9m", true, 0, "", "", {}, 8000, 0, kAny,
                  {42}, {}, 9000},
        ScoreCase{"DoraAloneIsNoWin", 1, kOpenRuns, {Chi("123m")}, "3s", true, 0, "4p", "", {}, 0, 0, kAny, {},
                  {37}},
        // Seven pairs, twin runs.
        ScoreCase{"SevenPairsRon25Fu", 1, "11m33m55p77p99s22z4z", {}, "4z", true, 0, "", "", {}, 400, 2, 25, {30},
                  {6}},
        ScoreCase{"SevenPairsSelfDraw", 1, "11m33m55p77p99s22z4z", {}, "4z", false, 0, "", "", {}, 800, 3, 25,
                  {4, 30}, {}},
        ScoreCase{"RyanpeikouBeatsSevenPairs", 1, "223344m667788p5s", {}, "5s", true, 0, "", "", {}, 2000, 4, 32,
                  {5, 12}, {7, 30}},
        // Flushes and terminal family, concealed and open.
        ScoreCase{"ChinitsuIttsuOpen", 1, "456m789m22m99m", {Chi("123m")}, "9m", true, 0, "", "", {}, 3000, 6, kAny,
                  {9, 22}, {8, 21}},
        ScoreCase{"HonitsuConcealed", 1, "111z234p678p55p99p", {}, "5p", true, 0, "", "", {}, 2000, 4, 40, {10, 35},
                  {11}},
        ScoreCase{"HonitsuOpen", 1, "234p678p55p99p", {Pon("111z")}, "5p", true, 0, "", "", {}, 960, 3, 26, {11, 35},
                  {10}},
        ScoreCase{"JunchanConcealed", 1, "123m789p111s789s9m", {}, "9m", true, 0, "", "", {}, 1280, 3, 40, {13},
                  {15}},
        ScoreCase{"JunchanOpen", 1, "789p111s789s9m", {Chi("123m")}, "9m", true, 0, "", "", {}, 480, 2, 30, {14},
                  {13}},
        ScoreCase{"ChantaConcealed", 1, "123m789p999s111z7z", {}, "7z", true, 0, "", "", {}, 1600, 3, 50, {15, 35},
                  {13}},
        ScoreCase{"ChantaOpen", 1, "789p999s111z7z", {Chi("123m")}, "7z", true, 0, "", "", {}, 640, 2, 40, {16, 35},
                  {15}},
        ScoreCase{"HonroutouToitoi", 1, "111z99s22z", {Pon("111m"), Pon("999p")}, "9s", true, 0, "", "", {}, 2000,
                  5, 42, {23, 24, 35}, {15, 16}},
        // Yaku over group triples and counts.
        ScoreCase{"SanshokuConcealed", 1, "123m123p23s456m99p", {}, "1s", true, 0, "", "", {}, 960, 3, 30, {6, 17},
                  {18}},
        ScoreCase{"SanshokuOpen", 1, "123m123p456m9p", {Chi("123s")}, "9p", true, 0, "", "", {}, 240, 1, 22, {18},
                  {17}},
        ScoreCase{"IsshokuSanjunIsOff", 1, "111222333m789p5s", {}, "5s", true, 0, "", "", {}, 2000, 4, 48, {25, 26},
                  {19, 20}},
        ScoreCase{"Sankantsu", 1, "345s6m", {Ankan("2222m"), Minkan("5555p"), Ankan("8888s")}, "6m", true, 0, "",
                  "", {}, 2000, 3, 62, {5, 27}, {26}},
        ScoreCase{"Shousangen", 1, "555z666z77z234m56p", {}, "7p", true, 0, "", "", {}, 2000, 4, 48, {28, 35}, {}},
        ScoreCase{"SanshokuDoukou", 1, "222p222s456m9p", {Pon("222m")}, "9p", true, 0, "", "", {}, 640, 2, 32, {29},
                  {}},
        ScoreCase{"SuuankouRonOnDualPonIsSanankou", 1, "111m333p555s77z99m", {}, "9m", true, 0, "", "", {}, 2000,
                  4, 52, {24, 26}, {48}},
        // Situational yaku.
        ScoreCase{"Haitei", 1, kKanchan, {}, "5p", false, R | MJ_FLAG_HAITEI, "", "", {}, 1920, 4, 24, {31}, {32}},
        ScoreCase{"Houtei", 1, kKanchan, {}, "5p", true, R | MJ_FLAG_HAITEI, "", "", {}, 1280, 3, 32, {32}, {31}},
        ScoreCase{"Rinshan", 1, kKanchan, {}, "5p", false, MJ_FLAG_RINSHAN, "", "", {}, 960, 3, 24, {33}, {}},
        ScoreCase{"Chankan", 1, kKanchan, {}, "5p", true, MJ_FLAG_CHANKAN, "", "", {}, 640, 2, 32, {34}, {}},
        ScoreCase{"DoubleRiichi", 1, kKanchan, {}, "5p", false, MJ_FLAG_WRICHI, "", "", {}, 1920, 4, 24, {2}, {1}},
        ScoreCase{"DoubleWindTriplet", 0, "111z234m567p678s9s", {}, "9s", true, 0, "", "", {}, 640, 2, 40, {36},
                  {35}},
        ScoreCase{"DoubleWindPairIsTwoFu", 0, "234m567p678s345s1z", {}, "1z", true, R, "", "", {}, 320, 1, 34, {},
                  {35, 36}},
        ScoreCase{"EightDealerWinsIsOff", 0, kPinfu, {}, "8s", true, R | AGARI_FLAG_PAREN, "", "", {}, 1920, 4, 30,
                  {}, {58}},
        // Dora, ura-dora and red fives.
        ScoreCase{"DoraUraRed", 1, "234m46p567s3s4s0s88s", {}, "5p", false, R, "1m", "7s", {}, 3000, 7, 24, {37},
                  {}},
        ScoreCase{"UraRuledOut", 1, "234m46p567s3s4s0s88s", {}, "5p", false, R, "1m", "7s", {{MJ_RULE_URA, 1}},
                  2000, 5, 24, {37}, {}},
        ScoreCase{"UraNeedsRiichi", 1, "234m46p567s3s4s0s88s", {}, "5p", false, 0, "1m", "7s", {}, 1920, 4, 24,
                  {37}, {1}},
        // First go-around.
        ScoreCase{"Tenhou", 0, kPinfu, {}, "8s", false, MJ_FLAG_FIRST, "", "", {}, 8000, 0, 0, {39}, {40}},
        ScoreCase{"Chiihou", 1, kPinfu, {}, "8s", false, MJ_FLAG_FIRST, "", "", {}, 8000, 0, 0, {40}, {39}},
        ScoreCase{"RenhouIsMangan", 1, kPinfu, {}, "8s", true, MJ_FLAG_FIRST, "", "", {}, 4000, 8, 0, {41}, {6}},
        ScoreCase{"RenhouRuledOut", 1, kPinfu, {}, "8s", true, MJ_FLAG_FIRST, "", "", {{MJ_RULE_RENHOU, 1}}, 960, 3,
                  30, {6}, {41}},
        ScoreCase{"RenhouWithoutLimitIsEightFan", 1, kPinfu, {}, "8s", true, MJ_FLAG_FIRST, "", "",
                  {{MJ_RULE_NO_LIMIT, 1}}, 245760, 11, 30, {6, 41}, {}},
        // Yakuman.
        ScoreCase{"DaisangenTsuuiisouDouble", 1, "555z666z777z11z22z", {}, "1z", true, 0, "", "", {}, 16000, 0, 0,
                  {42, 45}, {24, 26}},
        ScoreCase{"DaisangenWithoutLimitIsCapped", 1, "555z666z777z11z22z", {}, "1z", true, 0, "", "",
                  {{MJ_RULE_NO_LIMIT, 1}}, 99999900, kAny, kAny, {42, 45, 35}, {}},
        ScoreCase{"Daisangen", 1, "555z666z777z234m9m", {}, "9m", true, 0, "", "", {}, 8000, 0, 0, {42}, {26}},
        ScoreCase{"DaisuushiiAlone", 1, "333z444z9m", {Pon("111z"), Pon("222z")}, "9m", true, 0, "", "", {}, 16000,
                  0, 0, {44}, {43, 45}},
        ScoreCase{"Shousuushii", 1, "111z222z333z4z123m", {}, "4z", true, 0, "", "", {}, 8000, 0, 0, {43}, {44}},
        ScoreCase{"Chinroutou", 1, "111s999s9m", {Pon("111m"), Pon("999p")}, "9m", true, 0, "", "", {}, 8000, 0, 0,
                  {46}, {23}},
        ScoreCase{"Ryuuiisou", 1, "223344s666s66z88s", {}, "8s", true, 0, "", "", {}, 8000, 0, 0, {47}, {}},
        ScoreCase{"SuuankouSelfDraw", 1, "111m333p555s77z99m", {}, "9m", false, 0, "", "", {}, 8000, 0, 0, {48},
                  {49}},
        ScoreCase{"SuuankouTankiDouble", 1, "111m333p555s777z9m", {}, "9m", true, 0, "", "", {}, 16000, 0, 0, {49},
                  {48}},
        ScoreCase{"Suukantsu", 1, "5z", {Ankan("1111m"), Minkan("2222p"), Minkan("3333s"), Ankan("4444z")}, "5z",
                  true, 0, "", "", {}, 8000, 0, 0, {50}, {27}},
        ScoreCase{"Chuuren", 1, "1112345567899m", {}, "9m", false, 0, "", "", {}, 8000, 0, 0, {51}, {52}},
        ScoreCase{"JunseiChuuren", 1, "1112345678999m", {}, "5m", true, 0, "", "", {}, 16000, 0, 0, {52}, {51}},
        ScoreCase{"Kokushi", 1, "11m9m19p19s123456z", {}, "7z", true, 0, "", "", {}, 8000, 0, 0, {53}, {54}},
        ScoreCase{"KokushiThirteenSided", 1, "19m19p19s1234567z", {}, "1m", false, 0, "", "", {}, 16000, 0, 0, {54},
                  {53, 4}},
        ScoreCase{"KokushiWithoutLimitDropsSelfDraw", 1, "11m9m19p19s123456z", {}, "7z", false, 0, "", "",
                  {{MJ_RULE_NO_LIMIT, 1}}, 819200, 13, 25, {53}, {4, 6, 13}},
        ScoreCase{"Daisharin", 1, "2233445566778p", {}, "8p", true, 0, "", "", {}, 8000, 0, 0, {55}, {}},
        ScoreCase{"HyakumangokuIsOff", 1, "999m666m5m", {Pon("777m"), Pon("888m")}, "5m", true, 0, "", "", {},
                  4000, 9, kAny, {9, 24, 25}, {56}},
        ScoreCase{"Shisanputa", 1, "147m258p369s1234z", {}, "4z", false, MJ_FLAG_FIRST, "", "", {}, 8000, 0, 0, {57},
                  {40}},
        ScoreCase{"ShisanputaNeedsFirstTurn", 1, "147m258p369s1234z", {}, "4z", false, 0, "", "", {}, kNoWin, 0, 0,
                  {}, {}},
        ScoreCase{"ShisanputaNeverOnRon", 1, "147m258p369s1234z", {}, "4z", true, MJ_FLAG_FIRST, "", "", {}, kNoWin,
                  0, 0, {}, {}}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });
// clang-format on

// 123m 123m 123p 123s: two group triples show the same straight; it is one yaku.
TEST(MjScore, ThreeColourStraightCountsOncePerReading) {
    // The expected numbers stay 0 because this test calls Evaluate itself and checks the result
    // below.
    ScoreCase c{"", 1, "112233m123p123s5p", {}, "5p", true, 0, "", "", {}, 0, 0, 0, {}, {}};
    const AgariInfo* a = Evaluate(c);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1, mjtest::YakuTimes(*a, YAKU_SANSHOKU));
    EXPECT_TRUE(mjtest::HasYaku(*a, YAKU_IIPEIKOU));
    // Two fan for the concealed straight and one for iipeikou; counting the straight twice would
    // give 5.
    EXPECT_EQ(3, a->fan);
    // A ron on a pair wait has 20 + 10 + 2 = 32 fu, rounded up to 40, and 40 * 32 = 1280.
    EXPECT_EQ(1280, a->tensu);
}

// 666m 777m 888m 999m: two triples are three consecutive triplets.
TEST(MjScore, ConsecutiveTripletsCountOnce) {
    ScoreCase c{"", 1, "666m999m5m", {Pon("777m"), Pon("888m")}, "5m", true, 0, "", "", {}, 0, 0, 0, {}, {}};
    const AgariInfo* a = Evaluate(c);
    ASSERT_NE(nullptr, a);
    // YakuTimes is used because HasYaku would not show a yaku that is listed twice.
    EXPECT_EQ(1, mjtest::YakuTimes(*a, YAKU_SANRENKOU));
}

// The base values above are what the payments are made of.
TEST(MjScore, BaseValuesPayAsSettled) {
    ScoreCase tumo{"", 1, kKanchan, {}, "5p", false, R, "", "", {}, 0, 0, 0, {}, {}};
    ASSERT_NE(nullptr, Evaluate(tumo));
    // Evaluate resets the engine, so warene and the winning tile are set after it.
    g_mahjong.warene = -1;
    // mahjongAgariTumo is given only the seat, so the winning tile has to be in the player's drawn
    // slot.
    g_mahjong.player[1].drawn = Tile("5p");
    ASSERT_NE(nullptr, mahjongAgariTumo(1));
    // The base is 960 and the winner is not the dealer. The dealer pays double, 1920 rounded up to
    // 2000, and the other two pay 960 rounded up to 1000, which makes 4000.
    EXPECT_EQ(4000, g_mahjong.d_tensu[1]);
    EXPECT_EQ(-2000, g_mahjong.d_tensu[0]);
    EXPECT_EQ(-1000, g_mahjong.d_tensu[2]);
    EXPECT_EQ(-1000, g_mahjong.d_tensu[3]);

    ScoreCase ron{"", 0, kPinfu, {}, "8s", true, R, "", "", {}, 0, 0, 0, {}, {}};
    ASSERT_NE(nullptr, Evaluate(ron));
    g_mahjong.warene = -1;
    // For a ron the tile comes from the engine's lon_hai; the call itself names only the winner
    // and the discarder.
    g_mahjong.lon_hai = Tile("8s");
    ASSERT_NE(nullptr, mahjongAgariLon(0, 2));
    // The result still holds the base value; the payment is in d_tensu.
    EXPECT_EQ(1920, g_mahjong.agari.tensu);
    // A dealer's ron costs six times the base: 6 * 1920 = 11520, rounded up to 11600. Seat 2 threw
    // the tile and pays all of it.
    EXPECT_EQ(11600, g_mahjong.d_tensu[0]);
    EXPECT_EQ(-11600, g_mahjong.d_tensu[2]);
}

TEST(MjScore, HandTileListIsBoundedForAnyResult) {
    AgariInfo a = {};
    // Seven pairs together with four-tile groups cannot come from a real hand. The mix asks for
    // more tiles than the list may hold.
    a.flags = AGARI_FLAG_CHITOI;
    a.pair_tile = 0x01;
    for (auto& g : a.group) g = AgariGroup{AGARI_GROUP_MINKAN, 0x02, 0, 0, -1};
    // The spare entries start at 0, so a tile written just past the limit shows up in the first of
    // them.
    int32_t out[MAHJONG_HAND_TILES_MAX + 8] = {};
    EXPECT_EQ(MAHJONG_HAND_TILES_MAX, mahjongListHandTiles(&a, out));
    EXPECT_EQ(0, out[MAHJONG_HAND_TILES_MAX]);
}

TEST(MjScore, NamesOfYakuAndLimits) {
    EXPECT_STREQ("ダミー", mahjongYakuName(YAKU_DUMMY));
    EXPECT_STREQ("清一色(鳴き)", mahjongYakuName(YAKU_CHINITSU_OPEN));
    EXPECT_STREQ("八連荘", mahjongYakuName(YAKU_PARENCHAN));
    // Ids outside the range give an empty string, not null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ("", mahjongYakuName(YAKU_ID_COUNT));
    EXPECT_STREQ("", mahjongYakuName(-1));

    AgariInfo a = {};
    // The base value alone does not decide the name: 8000 is 数え役満 when yakuman is 0 and 役満 when it
    // is 1. A base of 1920 is below the first limit, so its name is empty.
    const struct {
        int tensu, yakuman;
        const char* name;
    } rows[] = {{1920, 0, ""},       {2000, 0, "満貫"},     {3000, 0, "ハネ満"}, {4000, 0, "倍満"},
                {6000, 0, "３倍満"}, {8000, 0, "数え役満"}, {8000, 1, "役満"},   {16000, 2, "倍役満"}};
    for (const auto& r : rows) {
        a.tensu = r.tensu;
        a.yakuman = r.yakuman;
        EXPECT_STREQ(r.name, mahjongLimitName(&a)) << r.tensu;
    }
}

}  // namespace
