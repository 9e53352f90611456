/*
 * Plays single hands from fixed seats and draws, and checks who may answer a discard or a kan,
 * which answer prevails, and what the engine's state and action record hold afterwards. The tests
 * seat hands, fix the coming tiles and let a seat draw and discard; the offers then stand in
 * cpk_offer, with the seats still to answer as bits in cpk_cnt2. Answers enter through
 * mahjongRegistCpk and are settled by mahjongCheckCpk and mahjongExecCpk, or by the fixture's
 * AllPass and Resolve. A seat's own turn runs through mahjongTumo, then mahjongMove. Where a rule
 * changes or a loop deals again, the rule word is written first, then StartHand, then the seats.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mj_flow_fixture.h"
#include "scene/tilehall/engine/mj_record.h"
#include "tests/support/ParamName.h"

using mjflow::E;
using mjflow::PointTotal;

namespace {

// Hands that are far from ready and hold no pairs.
using mjflow::kNoten;
// Within each suit the numbers lie three apart, so no discard can form a run with two of them.
// With no pairs either, a seat holding this hand gets neither a chi nor a pon offer.
const char* kNoten2 = "147m258p369s1246z";

// Returns the newest action byte of the current hand's record. An empty record gives -1, which no
// stored byte (0 to 255) can equal, so a comparison then fails instead of reading before the list.
int LastAct() {
    const uint8_t* rec = mahjongPifKyoku(E().pif_cnt);
    int n = int(rec[PK_ACT_CNT]);
    return n > 0 ? rec[PK_ACT + n - 1] : -1;
}

}  // namespace

class MjCalls : public mjflow::HandFixture {
protected:
    // Seat 0 draws `tile` and discards it.
    void CutDrawn(const char* tile) {
        // The tile must be fixed before the draw. Seat 0 throws what it has just drawn, so its
        // seated hand stays whole and the discard carries the MJ_TILE_TSUMOGIRI bit.
        Draws(tile);
        DrawAndCut(0);
    }
};

TEST_F(MjCalls, PonFromOppositeBeatsChiFromNextSeat) {
    Seat(0, kNoten2);
    Seat(1, "12m458p369s12357z");
    Seat(2, "33m58p369s123577z");
    Seat(3, kNoten);
    CutDrawn("3m");
    ASSERT_EQ(KYOKU_MODE_SELECT_NAKI, E().kyoku_mode);
    EXPECT_EQ(CPK_OFFER_CHI, E().cpk_offer[1]);
    EXPECT_EQ(CPK_OFFER_PON, E().cpk_offer[2]);
    // One bit per seat that owes an answer: seat 1 gives 2 and seat 2 gives 4, together 6.
    EXPECT_EQ(0x6, E().cpk_cnt2);
    // Registered chi first: order of registration does not matter.
    ASSERT_EQ(4, mahjongRegistCpk(1, CPK_CHI));
    // A legal answer returns the seats still owing one: 6 without seat 1's bit was 4, and taking
    // away seat 2's bit leaves 0, so the window can be settled.
    ASSERT_EQ(0, mahjongRegistCpk(2, CPK_PON));
    mahjongCheckCpk();
    EXPECT_EQ(2, E().cpk_winner);
    mahjongExecCpk();
    const MahjongPlayer& p = E().player[2];
    ASSERT_EQ(1, p.meld_count);
    EXPECT_EQ(2, p.meld_type[0]);  // from the opposite seat
    EXPECT_EQ(0x03 | MJ_TILE_TSUMOGIRI, E().sutehai);
    EXPECT_EQ(0x03, p.meld[0][1]);  // the called tile sits in slot 1
    // Two of the 13 concealed tiles went into the meld; the third tile of the pon is the discard.
    EXPECT_EQ(11, p.hand_count);
    EXPECT_EQ(0, E().player[1].meld_count);
    EXPECT_EQ(13, E().player[1].hand_count);
    EXPECT_EQ(0, E().player[0].river_count);  // the called discard leaves the river
    EXPECT_EQ(2, E().teban);
    EXPECT_EQ(KYOKU_MODE_SELECT_TE, E().kyoku_mode);
    // A call is recorded as 0x40 plus 16 times the caller's seat plus the answer code, so seat 2's
    // calls start from 0x60.
    EXPECT_EQ(0x40 + 16 * 2 + CPK_PON, LastAct());
    // The call costs both sides the all-terminals draw: the discarder because its river lost a
    // tile, the caller as well.
    EXPECT_TRUE(E().player[0].flags & MJ_FLAG_NO_NAGASHI);
    EXPECT_TRUE(E().player[2].flags & MJ_FLAG_NO_NAGASHI);
    // The caller discards from 11 concealed tiles without drawing and keeps 10.
    EXPECT_EQ(11, mahjong_tehai_count(2));
    ASSERT_EQ(MJ_OK, mahjongMove(0));
    EXPECT_EQ(10, E().player[2].hand_count);
    EXPECT_EQ(0, E().player[2].drawn);
}

TEST_F(MjCalls, ChiUsesTheCandidateAndWorksAtTheSuitEdges) {
    struct Case {
        const char* next_hand;
        const char* discard;
        int candidates;
    };
    // A candidate is a pair of held numbers that completes a run with the discard. For 5m, the
    // hand 34067m offers 34, 46 and 67, the 0 being a red five that is not needed here. The ends
    // matter because 1m is 0x01 and 9m is 0x09: the codes one or two beyond them are not tiles of
    // the suit.
    const Case cases[] = {
        {"23m58p369s123577z", "1m", 1},                                 // below the characters one
        {"78m58p369s123577z", "9m", 1}, {"46m058p369s1357z", "5p", 0},  // 4m 6m do not touch 5p
        {"4067m8p369s12357z", "5m", 2},                                 // 46, 67
        {"34067m8p39s12357z", "5m", 3},                                 // 34, 46, 67
        {"3406m58p39s12357z", "7m", 1},                                 // red 5 with 6
    };
    for (const Case& c : cases) {
        StartHand();
        Seat(0, kNoten2);
        Seat(1, c.next_hand);
        Seat(2, kNoten);
        Seat(3, kNoten);
        CutDrawn(c.discard);
        mahjong_list_chi(1);
        EXPECT_EQ(c.candidates, E().chi_cand_count) << c.next_hand << " on " << c.discard;
        // The offer and the candidate list must agree: the chi bit is set exactly when at least
        // one pair was found.
        EXPECT_EQ(c.candidates > 0, (E().cpk_offer[1] & CPK_OFFER_CHI) != 0) << c.next_hand;
    }
}

TEST_F(MjCalls, RedFivePonCandidates) {
    Seat(0, kNoten2);
    Seat(1, kNoten);
    Seat(2, "550m58p369s12357z");
    Seat(3, kNoten);
    CutDrawn("5m");
    mahjongListPon(2);
    // Two of the three held fives go into the meld: both plain ones, or a plain one with the red
    // 0x45. These are two different calls, as the red five is either kept or shown.
    ASSERT_EQ(2, E().pon_cand_count);
    EXPECT_EQ(0x05, E().naki_cand[0][1]);
    EXPECT_EQ(0x45, E().naki_cand[1][1]);
    // The index of the candidate is added to the answer code, so CPK_PON + 1 chooses the second
    // one, with the red five.
    ASSERT_GE(mahjongRegistCpk(2, CPK_PON + 1), 0);
    AllPass();
    const MahjongPlayer& p = E().player[2];
    ASSERT_EQ(1, p.meld_count);
    EXPECT_EQ(1, mahjongCountTile(p.meld[0], 3, 0x45));
    // The hand held 5, 5 and red 5. The meld took one plain and the red, so a single plain five
    // stays concealed.
    EXPECT_EQ(1, mahjongCountTile(p.hand, p.hand_count, 0x05));
    EXPECT_EQ(0x40 + 16 * 2 + 3, LastAct());
}

// The value of the double-ron rule word and the number of winners it must give when two seats
// claim the same discard: 0 lets both win, 1 keeps one.
struct HeadBumpCase {
    int rule;
    int winners;
};

class MjHeadBump : public MjCalls, public ::testing::WithParamInterface<HeadBumpCase> {};

TEST_P(MjHeadBump, KeepsTheNearerWinner) {
    rules.word[MJ_RULE_DOUBLE_RON] = GetParam().rule;
    StartHand();
    Seat(0, kNoten2);
    Seat(1, kNoten);
    Seat(2, "12m456p789s55511z");
    Seat(3, "12m456p789s66622z");
    CutDrawn("3m");
    ASSERT_EQ(CPK_OFFER_LON, E().cpk_offer[2]);
    ASSERT_EQ(CPK_OFFER_LON, E().cpk_offer[3]);
    // The farther seat claims first, so finding seat 2 at the head of agari_list shows that the
    // order comes from the distance to the discarder and not from registration.
    mahjongRegistCpk(3, CPK_LON);
    mahjongRegistCpk(2, CPK_LON);
    mahjongCheckCpk();
    ASSERT_EQ(GetParam().winners, E().agari_cnt);
    EXPECT_EQ(2, E().agari_list[0]);
    if (GetParam().winners == 2) {
        EXPECT_EQ(3, E().agari_list[1]);
    }
    mahjongExecCpk();
    EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
    EXPECT_EQ(SHUKYOKU_MODE_LON, E().shukyoku_mode);
    EXPECT_EQ(0x03, E().lon_hai & MJ_KIND_MASK);
    const uint8_t* rec = mahjongPifKyoku(E().pif_cnt);
    int n = rec[PK_ACT_CNT];
    // Each winner adds one action at the end of the record, so stepping back by the number of
    // winners finds seat 2's: entry n - 2 with two winners, n - 1 with one.
    EXPECT_EQ(0x40 + 16 * 2 + 1, rec[PK_ACT + n - GetParam().winners]);
}

INSTANTIATE_TEST_SUITE_P(Rules, MjHeadBump, ::testing::Values(HeadBumpCase{0, 2}, HeadBumpCase{1, 1}),
                         test_names::By<HeadBumpCase>([](const HeadBumpCase& c) {
                             return "rule " + std::to_string(c.rule);
                         }));

TEST_F(MjCalls, LastDiscardCanOnlyBeWonOn) {
    Seat(0, kNoten2);
    Seat(1, "12m458p369s12357z");
    Seat(2, "33m58p369s123577z");
    Seat(3, "12m456p789s66622z");
    // yama_cnt counts the tiles taken. Of 136 tiles 14 are never drawn in turn, so the live wall
    // ends at 122, and 121 leaves one tile for seat 0.
    E().yama_cnt = 121;
    CutDrawn("3m");
    ASSERT_EQ(122, E().yama_cnt);
    EXPECT_EQ(0, E().cpk_offer[1]);
    EXPECT_EQ(0, E().cpk_offer[2]);
    EXPECT_EQ(CPK_OFFER_LON, E().cpk_offer[3]);
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(2, CPK_PON));
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(1, CPK_CHI));
    // Let pass, the next draw finds the wall empty.
    AllPass();
    EXPECT_EQ(1, E().teban);
    // Passing only moves the turn to seat 1. The hand ends when this draw is attempted and no live
    // tile remains.
    mahjongTumo();
    EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
    EXPECT_EQ(SHUKYOKU_MODE_NAGASI, E().shukyoku_mode);  // the seats that never discarded
}

TEST_F(MjCalls, WinOnTheLastDiscardIsHoutei) {
    Seat(0, kNoten2);
    Seat(1, kNoten);
    Seat(2, kNoten);
    Seat(3, "12m456p789s66622z");
    E().yama_cnt = 121;
    CutDrawn("3m");
    mahjongRegistCpk(3, CPK_LON);
    Resolve();
    AgariInfo* ap = mahjongAgariLon(3, 0);
    ASSERT_NE(nullptr, ap);
    EXPECT_TRUE(mjtest::HasYaku(*ap, 32));
}

TEST_F(MjCalls, FourthRiichiEndsTheHandAfterItsStick) {
    Seat(0, "123m456p789s1122z");
    Seat(1, kNoten, {}, MJ_FLAG_RICHI);
    Seat(2, "14m258p369s13777z", {}, MJ_FLAG_RICHI);
    Seat(3, kNoten, {}, MJ_FLAG_RICHI);
    const int total = PointTotal();
    Draws("6z");
    mahjongTumo();
    ASSERT_TRUE(E().action_flags & MJ_ACT_RICHI);
    // The drawn tile counts as the last slot: 13 concealed tiles and the drawn one make 14, so it
    // is slot 13.
    int slot = mahjong_tehai_count(0) - 1;
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_RICHI + slot));
    EXPECT_EQ(1, E().flag_4richi);
    EXPECT_EQ(0, E().cpk_cnt2);  // seat 2's 7z triplet may not call, riichi or not
    EXPECT_EQ(MAHJONG_MODE_KYOKU, E().mahjong_mode);
    // No seat can answer, yet the hand stays in the answer window. The stick is paid and the draw
    // declared when the window is resolved, not by the move itself.
    EXPECT_EQ(KYOKU_MODE_SELECT_NAKI, E().kyoku_mode);
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(2, CPK_PON));
    Resolve();
    EXPECT_EQ(24000, E().tensu[0]);
    EXPECT_EQ(1, E().kyotaku);
    EXPECT_EQ(-1000, E().d_ribou[0]);
    EXPECT_FALSE(E().player[0].flags & MJ_FLAG_RICHI_PENDING);
    EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
    EXPECT_EQ(SHUKYOKU_MODE_RYUKYOKU, E().shukyoku_mode);
    EXPECT_EQ(RYUKYOKU_4RICHI, E().ryukyoku_reason);
    // Seat 0 is down 1000 while one stick lies on the table, so an unchanged total means the stick
    // still counts.
    EXPECT_EQ(total, PointTotal());
}

TEST_F(MjCalls, RiichiStickIsPaidWhenNobodyWinsAndNotWhenRonned) {
    Seat(0, "123m456p789s1122z");
    Seat(1, kNoten);
    Seat(2, kNoten);
    Seat(3, "12m456p789s66677z");
    Draws("3m");
    mahjongTumo();
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_RICHI + mahjong_tehai_count(0) - 1));
    // A riichi discard is recorded as 0x10 plus the slot thrown, here the drawn tile's 13.
    EXPECT_EQ(0x10 + 13, LastAct());
    EXPECT_TRUE(E().player[0].flags & MJ_FLAG_RICHI);
    EXPECT_EQ(0, E().player[0].richi_index);
    ASSERT_TRUE(E().cpk_cnt2 & 8);
    mahjongRegistCpk(3, CPK_LON);
    Resolve();
    // The declaring tile was won on, so the stick never left the player: the starting 25000 is
    // untouched and nothing lies on the table.
    EXPECT_EQ(25000, E().tensu[0]);
    EXPECT_EQ(0, E().kyotaku);

    StartHand();
    Seat(0, "123m456p789s1122z", {}, MJ_FLAG_FIRST);
    Seat(1, kNoten);
    Seat(2, kNoten);
    Seat(3, kNoten);
    Draws("3m");
    mahjongTumo();
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_RICHI + mahjong_tehai_count(0) - 1));
    // The discard came while MJ_FLAG_FIRST was set, which makes it a double riichi. Comparing the
    // masked bits for equality also rejects any other riichi bit set beside it.
    EXPECT_EQ(MJ_FLAG_WRICHI | MJ_FLAG_IPPATSU, E().player[0].flags & (MJ_FLAG_ANY_RICHI | MJ_FLAG_IPPATSU));
    EXPECT_EQ(24000, E().tensu[0]);  // nobody could answer: paid at once
    EXPECT_EQ(1, E().kyotaku);
    EXPECT_EQ(1, E().teban);
}

TEST_F(MjCalls, RiichiOfferNeedsFourLiveTilesAndPoints) {
    struct Case {
        int yama_cnt, points, tobi_off;
        bool offered;
    };
    // The live wall ends at 122. A count of 117 becomes 118 with the draw and leaves 4 tiles, just
    // enough; 118 leaves 3. The price is 1000 points, so 900 fails unless the busting rule word is
    // 1.
    const Case cases[] = {
        {117, 25000, 0, true},  // 4 left after the draw
        {118, 25000, 0, false}, {60, 1000, 0, true},
        {60, 900, 0, false},    {60, 900, 1, true},  // busting off: any points
    };
    for (const Case& c : cases) {
        rules.word[MJ_RULE_TOBI] = c.tobi_off;
        StartHand();
        Seat(0, "123m456p789s1122z");
        E().tensu[0] = c.points;
        E().yama_cnt = c.yama_cnt;
        Draws("3m");
        mahjongTumo();
        EXPECT_EQ(c.offered, (E().action_flags & MJ_ACT_RICHI) != 0) << c.yama_cnt << " " << c.points;
        // Throwing the drawn 3m (slot 13) leaves 123m 456p 789s 1122z waiting on 1z and 2z.
        // Throwing slot 0, the 1m, breaks the run, so that slot must not be selectable for riichi.
        EXPECT_EQ(c.offered ? 1 : 0, E().richi_ok[13]);
        mahjong_set_selectable(1);
        EXPECT_EQ(c.offered ? 1 : 0, E().selectable[13]);
        EXPECT_EQ(0, E().selectable[0]);
    }
}

TEST_F(MjCalls, PassingAWinningTileIsFuritenUntilTheNextDraw) {
    Seat(0, kNoten2);
    Seat(1, kNoten);
    Seat(2, "12m456p789s55511z");
    Seat(3, kNoten);
    CutDrawn("3m");
    ASSERT_EQ(CPK_OFFER_LON, E().cpk_offer[2]);
    AllPass();
    EXPECT_EQ(1, E().passed[2][0x03]);
    // Seat 1 throws another 3m: seat 2 may not win on it.
    Draws("3m");
    DrawAndCut(1);
    // Seat 2 follows seat 1 and holds 12m, so a chi remains on offer; the win alone is withheld by
    // the earlier pass.
    EXPECT_EQ(CPK_OFFER_CHI, E().cpk_offer[2]);
    AllPass();
    // Seat 2's own draw ends it; seat 3's 3m can be won on.
    Draws("4z");
    DrawAndCut(2);
    AllPass();
    EXPECT_EQ(0, E().passed[2][0x03]);
    Draws("3m");
    DrawAndCut(3);
    EXPECT_EQ(CPK_OFFER_LON, E().cpk_offer[2]);
}

TEST_F(MjCalls, PassingInRiichiStaysFuriten) {
    Seat(0, kNoten2);
    Seat(1, kNoten);
    Seat(2, "12m456p789s55511z", {}, MJ_FLAG_RICHI);
    Seat(3, kNoten);
    CutDrawn("3m");
    AllPass();
    Draws("4z");
    DrawAndCut(1);
    AllPass();
    DrawAndCut(2);
    AllPass();
    // Seat 2 has drawn and discarded since passing, which would clear the mark for a hand not in
    // riichi. Here it has to last.
    EXPECT_EQ(1, E().passed[2][0x03]);
    Draws("3m");
    DrawAndCut(3);
    EXPECT_EQ(0, E().cpk_offer[2]);
}

TEST_F(MjCalls, IllegalAnswersAndMovesAreRefusedWithoutChange) {
    Seat(0, kNoten2);
    Seat(1, "12m458p369s12357z");
    Seat(2, "33m58p369s123577z");
    Seat(3, kNoten);
    CutDrawn("3m");
    ASSERT_EQ(0x6, E().cpk_cnt2);
    static MahjongEngine before;
    // A copy of the whole engine state. Comparing every byte after a refusal catches side effects
    // beyond the field under test, such as a cleared answer bit.
    before = g_mahjong;
    struct Bad {
        int pn, cpk;
    };
    const Bad bad[] = {
        {2, CPK_LON},      // no win on offer: a false ron claim
        {3, CPK_PASS},     // seat 3 has nothing to answer
        {0, CPK_PASS},     // the discarder
        {2, CPK_CHI},      // chi only from the next seat
        {1, CPK_PON},      // seat 1 holds one 3m
        {2, CPK_KAN},      // two 3m: no open kan
        {1, CPK_CHI + 1},  // one chi candidate only
        {1, 13},          {1, -1}, {4, CPK_PASS}, {-1, CPK_PASS},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(b.pn, b.cpk)) << b.pn << " " << b.cpk;
        EXPECT_EQ(0, std::memcmp(&before, &g_mahjong, sizeof before)) << b.pn << " " << b.cpk;
    }
    // No turn action while answers are pending.
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongMove(0));
    AllPass();

    // Turn actions outside the legal set.
    Seat(1, kNoten, {}, MJ_FLAG_RICHI);
    Draws("9m");
    // The turn and mode are set directly so that the next draw goes to seat 1, whose hand was just
    // replaced.
    E().teban = 1;
    E().kyoku_mode = KYOKU_MODE_TUMO;
    mahjongTumo();
    before = g_mahjong;
    // Riichi locks concealed slots such as 0 and 12, and 14 and 15 lie past the drawn tile's slot
    // 13. The hand is far from ready and holds no four of a kind, so the win and kan moves have
    // nothing to act on.
    const int bad_te[] = {0,   12, 14, 15, MJ_TE_RICHI + 13, MJ_TE_TUMO, MJ_TE_KAN, MJ_TE_KAN + 2, MJ_TE_KYUSHU,
                          261, -1, 999};
    for (int te : bad_te) {
        EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongMove(te)) << te;
        EXPECT_EQ(0, std::memcmp(&before, &g_mahjong, sizeof before)) << te;
    }
    EXPECT_EQ(MJ_OK, mahjongMove(13));  // in riichi only the drawn tile goes
}

TEST_F(MjCalls, AddedKanRobbingDeclinedDrawsReplacementAndLeavesFuriten) {
    Seat(0, "8p369s135z", {{MJ_MELD_PON + 2, "333m"}, {MJ_MELD_PON, "999m"}});
    Seat(1, kNoten);
    Seat(2, "12m456p789s55511z", {}, MJ_FLAG_IPPATSU | MJ_FLAG_RICHI);
    Seat(3, kNoten);
    E().player[3].flags |= MJ_FLAG_FIRST;
    // Replacement tiles come from the far end of the wall, so index 135 is the first one drawn
    // after a kan.
    E().yama[135] = 0x3B;
    Draws("3m");
    mahjongTumo();
    ASSERT_EQ(1, E().kan_cand_count);
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KAN));
    EXPECT_EQ(KYOKU_MODE_KAKAN, E().kyoku_mode);
    ASSERT_EQ(0x4, E().cpk_cnt2);
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(2, CPK_PON));
    // Announcing the added kan does not complete it. It is counted, and its replacement drawn,
    // after the seats that could rob it have passed.
    EXPECT_EQ(0, E().kan_cnt);
    AllPass();
    EXPECT_EQ(1, E().kan_cnt);
    // The meld turns from pon to added kan but keeps the + 2 that tells which seat fed the
    // original pon.
    EXPECT_EQ(MJ_MELD_KAKAN + 2, E().player[0].meld_type[0]);
    EXPECT_EQ(0x03, E().player[0].meld[0][3]);
    EXPECT_EQ(0x3B, E().player[0].drawn);
    EXPECT_EQ(KYOKU_MODE_SELECT_TE, E().kyoku_mode);
    // The added tile counts as passed for each of the four seats, not just for seat 2, which could
    // have won on it.
    for (int s = 0; s < 4; s++) EXPECT_EQ(1, E().passed[s][0x03]) << s;
    // A completed kan ends the one-turn riichi bonus and the first-turn state of other seats too,
    // though neither seat acted.
    EXPECT_FALSE(E().player[2].flags & MJ_FLAG_IPPATSU);
    EXPECT_FALSE(E().player[3].flags & MJ_FLAG_FIRST);
}

TEST_F(MjCalls, RobbingAnAddedKanWins) {
    Seat(0, "8p369s135z", {{MJ_MELD_PON + 2, "333m"}, {MJ_MELD_PON, "999m"}});
    Seat(1, kNoten);
    Seat(2, "12m456p789s55511z");
    Seat(3, kNoten);
    Draws("3m");
    mahjongTumo();
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KAN));
    ASSERT_GE(mahjongRegistCpk(2, CPK_LON), 0);
    Resolve();
    EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
    EXPECT_EQ(2, E().agari_list[0]);
    EXPECT_TRUE(E().player[2].flags & MJ_FLAG_CHANKAN);
    // The kan was robbed before completion, so it must not count towards the limit of four.
    EXPECT_EQ(0, E().kan_cnt);
    AgariInfo* ap = mahjongAgariLon(2, 0);
    ASSERT_NE(nullptr, ap);
    EXPECT_TRUE(mjtest::HasYaku(*ap, 34));
}

TEST_F(MjCalls, ThirdDragonPonNamesTheFeeder) {
    Seat(0, kNoten2);
    Seat(1, "77z123m45p", {{MJ_MELD_PON + 2, "555z"}, {MJ_MELD_PON, "666z"}});
    Seat(2, kNoten);
    Seat(3, kNoten);
    Draws("4z");
    DrawAndCut(0);
    AllPass();
    Draws("7z");
    DrawAndCut(1);  // seat 1 must not pon its own discard: seat 0 cuts next
    AllPass();
    // Seat 0 is dealt again in mid-hand so that it holds a 7z to feed; the meld and pair of seat 1
    // are left as they were.
    Seat(0, "7z147m258p369s124z");
    E().teban = 2;
    Draws("6s");
    DrawAndCut(2);
    AllPass();
    Draws("1p");
    DrawAndCut(3);
    AllPass();
    Draws("2p");
    mahjongTumo();
    ASSERT_EQ(MJ_OK, mahjongMove(SlotOf(0, "7z")));
    ASSERT_TRUE(E().cpk_offer[1] & CPK_OFFER_PON);
    mahjongRegistCpk(1, CPK_PON);
    AllPass();
    EXPECT_EQ(3, E().player[1].meld_count);
    // The field holds the seat that fed the third dragon pon, so 0 here means seat 0 and not
    // "nobody"; the winds' field shows -1 for that.
    EXPECT_EQ(0, E().pao_daisangen);
    EXPECT_EQ(-1, E().pao_daisuushii);
}

TEST_F(MjCalls, NoFifthKan) {
    // With four kans already counted, neither seat 2's 333m may become an open kan nor seat 3's
    // 1111p a concealed one. The pon with 333m stays allowed.
    E().kan_cnt = 4;
    Seat(0, kNoten2);
    Seat(1, kNoten);
    Seat(2, "333m58p369s12357z");
    Seat(3, "1111p258s369s135z");
    CutDrawn("3m");
    EXPECT_EQ(CPK_OFFER_PON, E().cpk_offer[2]);
    EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(2, CPK_KAN));
    AllPass();
    Draws("9p");
    E().teban = 3;
    mahjongTumo();
    EXPECT_EQ(0, E().kan_cand_count);
    EXPECT_FALSE(E().action_flags & MJ_ACT_KAN);
}

TEST_F(MjCalls, FourIdenticalWindFirstDiscardsEndTheHand) {
    for (bool called : {false, true}) {
        StartHand();
        // Seat 2 holds 33z so that it can pon the second 3z in the called round. The first-turn
        // flag is set for each seat because the draw concerns first discards.
        for (int s = 0; s < 4; s++) Seat(s, s == 2 ? "147m258p369s3357z" : kNoten2, {}, MJ_FLAG_FIRST);
        Draws("3z3z3z3z");
        for (int s = 0; s < 4; s++) {
            DrawAndCut(s);
            if (s == 1 && called) {
                ASSERT_TRUE(E().cpk_offer[2] & CPK_OFFER_PON);
                mahjongRegistCpk(2, CPK_PON);
                AllPass();
                ASSERT_EQ(MJ_OK, mahjongMove(0));
                AllPass();
                break;
            }
            // The fourth matching discard ends the hand at once, so no window is left to pass.
            if (s < 3) AllPass();
        }
        if (called) {
            // The pon broke the run of first discards, so the hand goes on.
            EXPECT_EQ(MAHJONG_MODE_KYOKU, E().mahjong_mode);
        } else {
            EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
            EXPECT_EQ(RYUKYOKU_4FU, E().ryukyoku_reason);
        }
    }
}

TEST_F(MjCalls, ConcealedKanInRiichiKeepsTheWaitsOrIsRefused) {
    struct Case {
        const char* hand;
        const char* draw;
        bool riichi;
        int candidates;
    };
    // In riichi a kan may not alter the waits. 1113m waits on 2m (11 as the pair, 13 as a partial
    // run) and on 3m (111 as a set). A kan of 1m leaves only the 3m wait and is refused, while a
    // kan of 5z leaves both.
    const Case cases[] = {
        {"111m234p567s789s5z", "1m", true, 1},                                       // the tanki wait stays the same
        {"111m234p567s789s5z", "1m", false, 1}, {"1112345678999m", "1m", false, 1},  // nine gates shape
        {"1112345678999m", "1m", true, 0},                                           // within distance 2 of nine gates
        {"1113m456p789s555z", "5z", true, 1},                                        // 5z triplet: wait 2m stays
        {"1113m456p789s555z", "1m", true, 0},   // 111m + 3m: kan breaks the 123m reading
        {"111m234p567s789s5z", "5z", true, 0},  // a pair of 5z: no four of a kind
    };
    for (const Case& c : cases) {
        StartHand();
        Seat(0, c.hand, {}, c.riichi ? uint32_t(MJ_FLAG_RICHI) : 0u);
        Draws(c.draw);
        mahjongTumo();
        EXPECT_EQ(c.candidates, E().kan_cand_count) << c.hand << " + " << c.draw << (c.riichi ? " riichi" : "");
    }
}

TEST_F(MjCalls, ThirteenOrphansMayRobAConcealedKanUnlessTheRuleForbids) {
    for (int rule : {0, 1}) {
        rules.word[MJ_RULE_ANKAN_ROB] = rule;
        StartHand();
        Seat(0, "111m456p789s1122z");
        Seat(1, kNoten);
        Seat(2, "99m19p19s1234567z");
        Seat(3, kNoten);
        Draws("1m");
        mahjongTumo();
        ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KAN));
        if (rule != 0) {
            // With the rule at 1 nobody is asked, so the kan completes within the move itself.
            EXPECT_EQ(0, E().cpk_cnt2);
            EXPECT_EQ(1, E().kan_cnt);
            continue;
        }
        ASSERT_EQ(KYOKU_MODE_ANKAN, E().kyoku_mode);
        EXPECT_EQ(0x4, E().cpk_cnt2);
        EXPECT_EQ(MJ_ERR_ILLEGAL, mahjongRegistCpk(1, CPK_LON));
        mahjongRegistCpk(2, CPK_LON);
        Resolve();
        EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
        EXPECT_EQ(2, E().agari_list[0]);
        AgariInfo* ap = mahjongAgariLon(2, 0);
        ASSERT_NE(nullptr, ap);
        // The points here are the base value of a limit hand, before the payment is multiplied for
        // the discarder.
        EXPECT_EQ(8000, ap->tensu);
    }
}

TEST_F(MjCalls, OpenKanThenConcealedKanOnTheReplacementTile) {
    // Robbing a concealed kan is off, so the second kan opens no window.
    rules.word[MJ_RULE_ANKAN_ROB] = 1;
    StartHand();
    Seat(0, kNoten2);
    Seat(1, kNoten);
    Seat(2, "333m111p69s12357z");
    Seat(3, kNoten);
    E().yama[135] = 0x11;  // first replacement tile: the fourth 1p
    // The second replacement is taken one place nearer the front than the first, 134 after 135.
    E().yama[134] = 0x3D;
    CutDrawn("3m");
    ASSERT_GE(mahjongRegistCpk(2, CPK_KAN), 0);
    AllPass();
    ASSERT_EQ(1, E().kan_cnt);
    ASSERT_EQ(0x11, E().player[2].drawn);
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KAN));
    EXPECT_EQ(2, E().kan_cnt);
    EXPECT_EQ(2, E().player[2].meld_count);
    EXPECT_EQ(0x3D, E().player[2].drawn);
    const uint8_t* rec = mahjongPifKyoku(E().pif_cnt);
    // The record holds seat 0's discard, the open kan and the concealed kan. The replacement draws
    // add no actions of their own.
    ASSERT_EQ(3, int(rec[PK_ACT_CNT]));
    EXPECT_EQ(0x40 + 16 * 2 + CPK_KAN, rec[PK_ACT + 1]);
    EXPECT_EQ(0x21, rec[PK_ACT + 2]);
}
