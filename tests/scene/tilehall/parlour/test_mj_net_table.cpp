// Consoles of one session deal the same wall from the dealer's seed and, with
// the moves of their own seats sent as packets, play the same game.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/mjtables/CompletePatterns.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/table/mj_tilehall.h"

namespace {

// One console: its mini-game block, its engine state and its table record.
struct Station {
    // Held by pointer, so the block and engine keep their addresses when the vector moves its
    // stations; Enter hands the block's address to the global game data.
    std::unique_ptr<GameRecord> block = std::make_unique<GameRecord>(16 * 1024);
    std::unique_ptr<MahjongEngine> engine = std::make_unique<MahjongEngine>();
    mj_Tilehall table{};
    bool dealt = false;
    bool over = false;
    MahjongEngine at_deal{};  // the engine just after the deal
};

// All consoles run in one process on the single g_mahjong and the single game data. Enter swaps a
// console's state in and Leave swaps it out, so everything that plays or queries a console belongs
// between the two.
class NetTable : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // Static, so the tables are built once and the pointers handed to the engine stay valid
        // for later tests.
        static const std::vector<uint8_t> atbl1 = CompletePatterns::BuildSuitTable();
        static const std::vector<uint8_t> atbl2 = CompletePatterns::BuildHonourTable();
        mahjong_set_atbl(atbl1.data(), atbl2.data());
        set_shikou_flag(0);
    }
    void TearDown() override { StandIn::Reset(); }

    // Every console initialises its network state in its own block before the first delivery.
    void Open(int n) {
        stations_.resize(static_cast<size_t>(n));
        NetExchangeControl::Open(n);
        for (int i = 0; i < n; ++i) {
            Enter(i);
            MahjongNetGame::Initialize();
            Leave(i);
        }
        NetExchangeControl::Deliver();
    }
    // Select comes first so that the network calls that follow act for console i. The engine is
    // copied in whole; without a matching Leave, the next Enter would overwrite whatever was
    // played.
    void Enter(int i) {
        NetExchangeControl::Select(i);
        GameDataInstance.records[kMiniGameRecords] = stations_[i].block.get();
        std::memcpy(&g_mahjong, stations_[i].engine.get(), sizeof g_mahjong);
        // Each console's table names the seats in its own block (the game
        // record copies them).
        mj_Tilehall_SetNameSlots(stations_[i].block->Bytes(MiniGameRecords::kMahjongNameSlots, 128));
    }
    void Leave(int i) {
        std::memcpy(stations_[i].engine.get(), &g_mahjong, sizeof g_mahjong);
        // The slots point into this console's block, so they are unhooked before another console
        // is entered.
        mj_Tilehall_SetNameSlots(nullptr);
    }

    // Seats 0..n-1 are the members' own; the others are computer seats every
    // console plays alike.
    int KindOf(int console, int seat) {
        // With two consoles, console 1 sees the seats as remote, human, computer, computer, while
        // console 0 sees human, remote, computer, computer.
        if (seat == console) return MJ_SEAT_HUMAN;
        return seat < static_cast<int>(stations_.size()) ? MJ_SEAT_REMOTE : MJ_SEAT_CPU;
    }

    void Deal(int i, int seed) {
        mj_Tilehall& t = stations_[i].table;
        mj_Tilehall_Init(&t);
        mj_Tilehall_SetKinds(&t, KindOf(i, 0), KindOf(i, 1), KindOf(i, 2), KindOf(i, 3));
        mj_Tilehall_SetSeed(&t, seed);
        MahjongRules rules{};
        rules.word[MJ_RULE_GAME_LENGTH] = 1;
        mj_Tilehall_SetRules(&t, rules.word);
        mj_Tilehall_InitGame(&t);
        mj_Tilehall_InitKyoku(&t);
        stations_[i].dealt = true;
        // Copied before any move, because consoles may go on playing for different numbers of
        // frames before the walls are compared.
        std::memcpy(&stations_[i].at_deal, &g_mahjong, sizeof g_mahjong);
    }

    // The head packet when it is a move for `seat`, taken.
    bool TakeMove(int seat, int* code) {
        // Peeks before taking: a packet of another type or for another seat stays at the head for
        // the call that wants it, and the caller tries again next frame.
        const MahjongPacket* p = mj_MahjongNetGame_RecvPeek();
        if (!p || p->type != MJ_PACKET_MOVE || p->pos != seat) return false;
        *code = mj_MahjongNetGame_RecvGet()->data;
        return true;
    }

    // Makes at most one discard decision, or goes round all seats that owe an answer to a discard.
    // Nothing blocks: a remote move that has not arrived leaves the seat undecided until a later
    // frame.
    void Decide(int i) {
        mj_Tilehall& t = stations_[i].table;
        const MahjongEngine& e = g_mahjong;
        if (e.mahjong_mode != MAHJONG_MODE_KYOKU) return;
        if (e.kyoku_mode == KYOKU_MODE_SELECT_TE) {
            const int s = e.teban;
            mj_TilehallPlayer& p = t.player[s];
            // Without this test a seat that has already decided would think again and its move
            // would be sent twice.
            if (p.m_mode != 1 || p.m_done) return;
            int te = 0;
            if (p.m_kind == MJ_SEAT_REMOTE) {
                if (!TakeMove(s, &te)) return;
            } else {
                t.thinking_seat = s;
                // The computer's thinking also stands in for the human player. Only the human
                // seat's choice is sent, since each console works out the computer seats itself
                // and gets the same result.
                ThinkCpuTe(&t);
                te = p.m_te;
                if (p.m_kind == MJ_SEAT_HUMAN) _quePut(MJ_PACKET_MOVE, i, s, te);
            }
            mj_Tilehall_SetTe(&t, s, te);
            return;
        }
        for (int s = 0; s < 4; ++s) {
            if (!mj_Tilehall_MustAnswer(s)) continue;
            int cpk = 0;
            if (t.player[s].m_kind == MJ_SEAT_REMOTE) {
                // Goes on to the next seat instead of returning, so one late answer does not hold
                // up the others.
                if (!TakeMove(s, &cpk)) continue;
            } else {
                t.thinking_seat = s;
                ThinkCpuCpk(&t);
                cpk = t.player[s].m_cpk;
                if (t.player[s].m_kind == MJ_SEAT_HUMAN) _quePut(MJ_PACKET_MOVE, i, s, cpk);
            }
            mj_Tilehall_SetCpk(&t, s, cpk);
        }
    }

    void Frame(int i) {
        Station& st = stations_[i];
        // Runs even before the deal and after the game is over, so this console keeps taking part
        // in the exchange while the other finishes.
        ASSERT_EQ(0, MahjongNetGame::Update());
        if (!st.dealt) {
            // Console 0 acts as the dealer and sends the seed until it is ready; each console, the
            // dealer included, deals only once its own copy is ready, and starts playing the frame
            // after.
            if (i == 0 && !mj_MahjongNetGame_IsSeedReady()) SendOyaSeed(0x2468);
            if (mj_MahjongNetGame_IsSeedReady()) Deal(i, mj_MahjongNetGame_GetSeed());
            return;
        }
        if (st.over) return;
        mj_Tilehall& t = st.table;
        mj_Tilehall_PlayManageFunc(&t);
        if (t.mjstate == MJSTATE_SYUKYOKU) {
            mj_Tilehall_AgariProc(&t);
            // Settles the hand and starts another if the game goes on. The end is tested
            // afterwards, so a game that ends here is noticed in the same frame.
            if (mj_Tilehall_NextKyoku(&t)) mj_Tilehall_InitKyoku(&t);
        }
        if (t.mjstate == MJSTATE_END) {
            st.over = true;
            return;
        }
        Decide(i);
    }

    std::vector<Station> stations_;
};

TEST_F(NetTable, MembersDealTheSameWallFromTheDealersSeed) {
    Open(4);
    // Six rounds leave time for the seed to reach all four consoles and for each to deal.
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 4; ++i) {
            Enter(i);
            Frame(i);
            Leave(i);
        }
        NetExchangeControl::Deliver();
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(stations_[i].dealt) << i;
        const MahjongEngine& a = stations_[0].at_deal;
        const MahjongEngine& b = stations_[i].at_deal;
        // The seed is read from the entered console's state, whereas the at_deal copies can be
        // compared without entering.
        Enter(i);
        EXPECT_EQ(0x2468, mj_MahjongNetGame_GetSeed()) << i;
        Leave(i);
        EXPECT_EQ(0, std::memcmp(a.yama, b.yama, sizeof a.yama)) << i;
        EXPECT_EQ(0, std::memcmp(a.player, b.player, sizeof a.player)) << i;
        EXPECT_EQ(0, std::memcmp(a.dora_ind, b.dora_ind, sizeof a.dora_ind)) << i;
    }
}

TEST_F(NetTable, TwoConsolesPlayTheSameGameInLockstep) {
    Open(2);
    int frames = 0;
    // The limit turns a deadlock, such as both sides waiting for a move, into a failure instead of
    // an endless loop.
    for (; frames < 60000 && !(stations_[0].over && stations_[1].over); ++frames) {
        for (int i = 0; i < 2; ++i) {
            Enter(i);
            Frame(i);
            Leave(i);
            // A failed ASSERT inside Frame returns only from Frame, so the loop has to stop
            // itself.
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Delivered after both have had their turn, so neither console gets an advantage from its
        // place in the loop.
        NetExchangeControl::Deliver();
    }
    ASSERT_TRUE(stations_[0].over && stations_[1].over) << "after " << frames << " frames";
    const MahjongEngine& a = *stations_[0].engine;
    const MahjongEngine& b = *stations_[1].engine;
    EXPECT_EQ(MAHJONG_MODE_END, a.mahjong_mode);
    EXPECT_EQ(0, std::memcmp(a.tensu, b.tensu, sizeof a.tensu));
    EXPECT_EQ(0, std::memcmp(a.pif, b.pif, sizeof a.pif));  // the same moves, hand by hand
    // Two empty move records would also compare equal; this makes sure that something was played.
    EXPECT_GT(a.pif_cnt, 0);
    for (int i = 0; i < 2; ++i) {
        Enter(i);
        EXPECT_EQ(0, mj_MahjongNetGame_RejectedCount()) << i;
        Leave(i);
    }
}

}  // namespace
