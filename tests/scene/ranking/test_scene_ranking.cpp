#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/ranking/SceneRanking.h"
#include "tests/support/SoundBanks.h"

namespace {
using namespace DefendRanking;

// Builds a prize list: an 8-byte header whose first word is the count, then 12 bytes a row, of
// which the last 4 stay zero. The count is written as given, not taken from the rows, so a file
// can claim more than it holds. Two rows make 8 + 24 = 32 bytes, with row 1 at offset 20. A row
// must have four values.
std::vector<uint8_t> PrizeFile(uint32_t count, std::vector<std::vector<uint16_t>> rows) {
    std::vector<uint8_t> out(8 + 12 * rows.size());
    WriteU32LE(out.data(), count);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t f = 0; f < 4; ++f) WriteU16LE(out.data() + 8 + 12 * i + 2 * f, rows[i][f]);
    return out;
}

void AddPack(const char* name, const std::vector<PackWriter::Entry>& entries) {
    const std::vector<uint8_t> pack = PackWriter::Build(entries);
    ResourceControl::Add(HashName(name), pack.data(), uint32_t(pack.size()));
}

// Some tests open and finalise the one scene object several times. TearDown finalises it once
// more, so Finalize has to accept a scene that is already closed.
class Ranking : public ::testing::Test {
protected:
    static constexpr int kMoney = 500000;
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        const char layout[] = "CSE_ranking;ranking_board";
        AddPack("cse_cse.pack", {{HashName("30_04_ranking.cse"), std::vector<uint8_t>(layout, layout + sizeof layout)}});
        AddPack("cse_tex.pack", {{HashName("ranking_board"), std::vector<uint8_t>(32, 7)}});
        // List 0 pays row 1 for a defence of rank 3 with streak 1; list 1's
        // file claims more rows than it holds.
        AddPack("setting.pack", {{HashName("vesmor_defend_prize.bin"), PrizeFile(2, {{1, 3, 401, 1}, {3, 1, 402, 0x105}})},
                                 {HashName("trevask_defend_prize.bin"), PrizeFile(9, {{4, 1, 412, 2}})}});
        PlayerMoney_Set(kMoney);
    }
    void TearDown() override {
        scene.Finalize();
        StandIn::Reset();
    }
    static void PlayerMoney_Set(int money) { SetMoney(PlayerDataPtr, money); }
    static uint8_t* Record(int list) { return PlayRecordsPtr->Bytes(kBlock + kRecordSize * size_t(list), kRecordSize); }
    // The roster in order with the player (entrant 0) at `rank`.
    static void Place(int list, int rank, int challenged) {
        // Byte k - 1 holds the entrant at rank k, and the others keep their order around the
        // player: rank 3 gives 1, 2, 0, 3, 4 and so on. The best rank is set to the same place, so
        // a later climb counts as a new best. Wins, losses and streak stay as they were.
        uint8_t* r = Record(list);
        const int n = kCounts[list];
        for (int k = 1, other = 1; k <= n; ++k) r[k - 1] = uint8_t(k == rank ? 0 : other++);
        r[kRank] = r[kBestRank] = uint8_t(rank);
        r[kChallenged] = uint8_t(challenged);
    }
    // The outcome has to be in the mode word before Initialize, since the board's kind is already
    // decided when this returns. The request is a member and so outlives the call that gets its
    // address.
    void Open(int list, bool won) {
        BattleSetupPtr->SetS32(BattleSetup::kModeWord, won ? 0 : 1);
        request = {152, {list, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene.Initialize();
        ASSERT_NE(scene.board, nullptr);
    }
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
        scene.Update();
    }
    void RunTo(int state) {
        for (int i = 0; i < 900 && scene.board->state != state; ++i) Frame();
        ASSERT_EQ(scene.board->state, state);
    }
    static size_t Grants(int item) {
        size_t n = 0;
        for (const TraceRecord& c : HostTrace::Calls())
            if (c.op == "RewardSystem::Grant" && c.args[0].AsInt() == item) ++n;
        return n;
    }

    SceneRequest request = {};
    SceneRanking scene;
};

TEST_F(Ranking, TheFightsOutcomeMovesThePlacesAndPays) {
    // The last place is worth one step and the first as many steps as there are entrants. In a
    // list of 20, rank 3 would be worth 18 steps and rank 5 would be worth 16.
    const int prize3 = kPrizeStep[0] * (kCounts[0] - 3 + 1), prize5 = kPrizeStep[0] * (kCounts[0] - 5 + 1);
    // A challenged place above the player's own is an attack, one below it a defence. Kind 0 moves
    // the player up to the place won, kind 1 moves the player down one, and kind 2 leaves the
    // order alone. A won attack earns the prize of the place taken and a lost one costs as much; a
    // held place earns its own prize, and losing it costs no money.
    const struct {
        const char* what;
        int rank, challenged;
        bool won;
        int kind, newRank, newChallenged, money;
        std::vector<int> entrants;  // ranks 3..5 after the fight
        int wins, losses, streak;
    } cases[] = {
        {"challenge won from 5 against 3", 5, 3, true, 0, 3, 4, kMoney + prize3, {0, 3, 4}, 1, 0, 0},
        {"challenge lost from 5 against 3", 5, 3, false, 2, 5, 3, kMoney - prize3, {3, 4, 0}, 0, 1, 0},
        {"place 3 lost to the challenger from 5", 3, 5, false, 1, 4, 3, kMoney, {4, 0, 3}, 0, 1, 0},
        {"place 5 defended against 3", 5, 7, true, 2, 5, 7, kMoney + prize5, {3, 4, 0}, 1, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandIn::Reset();
        // Place does not touch wins and losses, so the reset must clear them: the second case
        // expects 0 wins although the first one left 1.
        SetUp();
        Place(0, c.rank, c.challenged);
        // A run of four defences: only another defence carries it on.
        Record(0)[kStreak] = 4;
        Open(0, c.won);
        EXPECT_EQ(scene.board->kind, c.kind);
        RunTo(10);
        const uint8_t* r = Record(0);
        EXPECT_EQ(r[kRank], c.newRank);
        EXPECT_EQ(r[kChallenged], c.newChallenged);
        EXPECT_EQ(GetMoney(PlayerDataPtr), c.money);
        EXPECT_EQ((std::vector<int>{r[2], r[3], r[4]}), c.entrants);
        EXPECT_EQ(r[kWins], c.wins);
        EXPECT_EQ(r[kLosses], c.losses);
        EXPECT_EQ(r[kStreak], c.streak);
        scene.Finalize();
    }
}

// The rows between the two places slide down together with their texts and
// come back to their places once the entrants have moved.
TEST_F(Ranking, TheRowsBetweenThePlacesSlideDownAndReturn) {
    Place(0, 5, 3);
    Open(0, true);
    const RankingBoard& b = *scene.board;
    // Row i shows rank firstRow + i + 1, so here the player's rank 5 is in row 3 and the
    // challenged rank 3 in row 1.
    ASSERT_EQ(b.firstRow, 1);
    float textY[RankingBoard::kRows], frameY[RankingBoard::kRows];
    for (int i = 0; i < RankingBoard::kRows; ++i) textY[i] = b.rows[i].text->Y(), frameY[i] = b.rows[i].frame->Y();
    RunTo(4);
    for (int i = 0; i < 30 && b.timer < 0.35f; ++i) Frame();
    ASSERT_EQ(b.state, 4);
    // Rank 4 (row 2) started first and has slid its whole way; rank 3 (row 1) is under way.
    EXPECT_FLOAT_EQ(b.rows[2].frame->Y(), frameY[2] + b.rowStep + 0.5f);
    EXPECT_FLOAT_EQ(b.rows[2].text->Y(), textY[2] + b.rowStep + 0.5f);
    EXPECT_GT(b.rows[1].frame->Y(), frameY[1]);
    EXPECT_LT(b.rows[1].frame->Y(), frameY[1] + b.rowStep + 0.5f);
    for (int i : {0, 3, 4, 5, 6}) EXPECT_EQ(b.rows[i].frame->Y(), frameY[i]) << "row " << i << " stays";
    RunTo(5);
    for (int i = 0; i < RankingBoard::kRows; ++i) {
        EXPECT_EQ(b.rows[i].text->Y(), textY[i]);
        EXPECT_EQ(b.rows[i].frame->Y(), frameY[i]);
    }
    // The board's bank is loaded under the key of its name.
    const TraceRecord* bank = HostTrace::Last("SoundSystem::LoadBank");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(uint32_t(bank->args[0].AsInt()), HashName("sound/se_nightclub.sgd"));
}

// The defence raises the streak from 0 to 1, which together with rank 3 meets row 1 of the prize
// list. That row's count word 0x105 is 261, and its low byte gives 5.
TEST_F(Ranking, ADefenceWithAPrizeRowPaysItOnce) {
    Place(0, 3, 5);
    Open(0, true);
    RunTo(10);
    EXPECT_EQ(Record(0)[kStreak], 1);
    EXPECT_EQ(Grants(402), 1u);
    const TraceRecord* grant = HostTrace::Last("RewardSystem::Grant");
    EXPECT_EQ(grant->args[1].AsInt(), 5) << "the low 8 bits of the count";
    EXPECT_TRUE(IsPrizeGiven(PlayRecordsPtr, 0, 1));
    scene.Finalize();

    // The same defence again: the row was given, straight to browsing.
    Record(0)[kStreak] = 0;
    // The streak reaches 1 again and matches the same row, so the given mark is what holds the
    // second grant back. The trace is not reset in between, so one grant is the total of both
    // runs.
    Open(0, true);
    RunTo(10);
    EXPECT_EQ(Grants(402), 1u);
}

TEST_F(Ranking, CountersWrapFrom99) {
    Place(0, 3, 5);
    uint8_t* r = Record(0);
    r[kWins] = 99;
    r[kStreak] = 99;
    Open(0, true);
    RunTo(10);
    EXPECT_EQ(r[kWins], 0);
    EXPECT_EQ(r[kStreak], 0);
    scene.Finalize();

    r[kLosses] = 99;
    Open(0, false);
    RunTo(10);
    EXPECT_EQ(r[kLosses], 0);
}

TEST_F(Ranking, ANewBestPlaceSetsItsFlagAndGrantsItsReward) {
    // Place also sets the best rank to 2, so taking rank 1 beats it.
    Place(0, 2, 1);
    Open(0, true);
    RunTo(10);
    EXPECT_EQ(Record(0)[kRank], 1);
    EXPECT_EQ(Record(0)[kBestRank], 1);
    EXPECT_TRUE(GameFlagTest(GetFlagKey(PlayRecordsPtr, 0, 1)));
    EXPECT_EQ(Grants(GetRewardId(PlayRecordsPtr, 0, 1)), 1u);
    EXPECT_EQ(HostTrace::Count("HonourRecord::NoteVesmorRank"), 1u);
}

// The expected start is rank - 4, which puts the player in the fourth of seven rows, held between
// 0 and count - 7: rank 20 of 20 gives 16, cut to 13. A challenger at 18 moves the start from 6 to
// 18 - 7 = 11, so that rank 18 is in the last row.
TEST_F(Ranking, TheFirstRowStaysInsideTheList) {
    const struct {
        int rank, challenged, count, firstRow;
    } cases[] = {
        {2, 1, 20, 0},    // above the top
        {20, 19, 20, 13}, // the last seven
        {10, 9, 20, 6},
        {10, 18, 20, 11},  // a challenger far below: shown too
        {4, 3, 5, 0},      // fewer than seven entrants
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        HostTrace::SetResult("DefendRanking::GetCount", c.count);
        Place(0, c.rank, c.challenged);
        Open(0, false);
        EXPECT_EQ(scene.board->firstRow, c.firstRow);
        scene.Finalize();
    }
}

TEST_F(Ranking, BrowsingScrollsWithinTheListAndCircleLeaves) {
    Place(0, 10, 9);
    Open(0, false);
    RunTo(10);
    EXPECT_EQ(scene.board->firstRow, 6);
    // Pressing and releasing in turn makes each press a new one. Sixteen frames give eight presses
    // from row 6, so the list has to stop at 0 rather than run past it.
    for (int i = 0; i < 16; ++i) Frame(i % 2 ? 0u : uint32_t(kPadUp));
    EXPECT_EQ(scene.board->firstRow, 0);
    for (int i = 0; i < 40; ++i) Frame(i % 2 ? 0u : uint32_t(kPadDown));
    EXPECT_EQ(scene.board->firstRow, kCounts[0] - RankingBoard::kRows);
    EXPECT_EQ(HostTrace::Last("DrawScrollBar")->args[5].AsInt(), kCounts[0] - RankingBoard::kRows);

    Frame(kPadCircle);
    EXPECT_EQ(scene.board->state, 11);
    EXPECT_EQ(HostTrace::Count("SceneManager::EndLoading"), 1u);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(scene.board->leaving, 1);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
}

TEST_F(Ranking, ListsWithoutPrizeRowsOrRecordStillRun) {
    // List 1's file claims 9 rows and holds one; list 2 has no file; list 7 is none.
    Place(1, 4, 6);
    Open(1, true);
    // The file is 8 + 12 = 20 bytes long, room for one row, so the claimed 9 has to be cut to 1.
    EXPECT_EQ(scene.board->prizeCount, 1);
    RunTo(10);
    EXPECT_EQ(Grants(412), 1u);
    scene.Finalize();

    Place(2, 4, 6);
    Open(2, true);
    EXPECT_EQ(scene.board->prizes, nullptr);
    RunTo(10);
    scene.Finalize();

    Open(7, true);
    EXPECT_EQ(scene.board->record, nullptr);
    RunTo(10);
    Frame(kPadCircle);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

TEST_F(Ranking, FinalizeGivesEverythingBack) {
    Place(0, 5, 3);
    Open(0, true);
    Frame();
    scene.Finalize();
    EXPECT_EQ(scene.board, nullptr);
    EXPECT_EQ(RankingResources::Current(), nullptr);
    EXPECT_EQ(HostTrace::Count("DefendRanking::Leave"), 1u);
    EXPECT_EQ(HostTrace::Count("GuideOverlay::Clear"), 1u);
    EXPECT_EQ(HostTrace::Count("SoundSystem::UnloadBanks"), 1u);
}

// A pack of the disc whose header claims more bytes than its file holds (its
// tables far past the end): refused by name of the fault, never read past
// the loaded bytes, and the fight's outcome is still recorded.
TEST_F(Ranking, APackClaimingMoreThanItsFileIsRefusedAndTheBoardStillSettles) {
    const struct {
        const char* pack;
        bool prizes;  // the prize list is still read
    } cases[] = {{"cse_cse.pack", true}, {"cse_tex.pack", true}, {"setting.pack", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        StandIn::Reset();
        SetUp();
        const uint32_t key = HashName(c.pack);
        const auto* loaded = static_cast<const uint8_t*>(GetResourceManager()->GetData(key));
        ASSERT_NE(loaded, nullptr);
        // The pack SetUp added is copied, changed in its header and added again under the same
        // key; this has to happen before Open loads it.
        std::vector<uint8_t> pack(loaded, loaded + GetResourceManager()->GetSize(key));
        WriteU32LE(pack.data() + PackFormat::kOffTotalSize, 0x7FFFFFF0u);
        WriteU32LE(pack.data() + PackFormat::kOffEntryTable, 0x10000000u);
        ResourceControl::Add(key, pack.data(), uint32_t(pack.size()));
        Console::Clear();
        Place(0, 3, 5);
        Open(0, true);
        bool named = false;
        for (const std::string& e : Console::Errors())
            named = named || e.find("corrupt pack (total size outside the data)") != std::string::npos;
        EXPECT_TRUE(named) << "the refusal names the fault";
        EXPECT_EQ(scene.board->prizeCount != 0, c.prizes);
        RunTo(10);
        EXPECT_EQ(Record(0)[kStreak], 1) << "the defence is recorded";
        scene.Finalize();
    }
}

}  // namespace
