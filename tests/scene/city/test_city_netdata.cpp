// The network state record: the 1/60 s history and its in-between samples,
// the sender clock's wrap, the playback's sample choice, the received
// record's checks, agreement flags and the trigger list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/character/CharacterTypeB.h"

namespace netdata_test {
using city::CityNetworkDataManager;
using Pose = CityNetworkDataManager::Pose;

// The angle of 90 and the word 0xD12C9A66 are fixed here because the first test reads both back
// from a recorded sample. Change them together with those expectations.
Pose At(float x, float z) { return Pose{{x, 0.0f, z}, 90.0f, 1.0f, 3, 0xD12C9A66u, 1}; }

// Decodes the position out of the packed sample; index 0 is the newest, so a higher index goes
// further back in time.
float SampleX(const CityNetworkDataManager& m, int i) {
    Vector3 p;
    CityNetworkDataManager::GetSamplePosition(m.Sample(i), &p);
    return p.x;
}

TEST(CityNetData, FrameSamplesAreInterpolatedBetweenFrames) {
    struct Case {
        float dt;
        // Count returned by the second Record: the frame time in steps of 1/60 s, so 1/30 s gives
        // 2 and 1/20 s gives 3.
        int written;
        // Holds one entry more than `written`: the last is the first frame's pose, which the
        // second frame pushes back in the history.
        std::vector<float> xs;  // samples 0.. of the second frame, newest first
    } cases[] = {
        {1.0f / 30.0f, 2, {30.0f, 20.0f, 10.0f}},         // the midpoint between 10 and 30
        {1.0f / 20.0f, 3, {40.0f, 30.0f, 20.0f, 10.0f}},  // thirds between 10 and 40
    };
    for (const Case& c : cases) {
        CityNetworkDataManager m;
        // This frame only supplies the starting point for the interpolation, so its return value
        // is not checked.
        m.Record(c.dt, At(10.0f, 0.0f));
        // The target follows from the list length: three entries give 10 + 10 * 2 = 30, four give
        // 10 + 10 * 3 = 40, which keeps neighbouring samples 10 apart.
        const int n = m.Record(c.dt, At(10.0f + 10.0f * float(c.xs.size() - 1), 0.0f));
        EXPECT_EQ(n, c.written) << c.dt;
        for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(SampleX(m, int(i)), c.xs[i], 0.11f) << c.dt << " " << i;
        EXPECT_EQ(ReadU32LE(m.Sample(0)), 0xD12C9A66u);
        EXPECT_NEAR(CityNetworkDataManager::GetSampleAngle(m.Sample(0)), 90.0f, 0.1f);
    }
}

TEST(CityNetData, PlaybackFollowsTheSenderClock) {
    // The clock wraps at 10 s: 0.05 s remain from 9.95 to the wrap and 0.05 s follow it, 0.1 s in
    // all. A plain subtraction would give -9.9.
    EXPECT_NEAR(CityNetworkDataManager::ClockElapsed(9.95f, 0.05f), 0.1f, 1e-4f);
    EXPECT_NEAR(CityNetworkDataManager::ClockElapsed(1.0f, 1.5f), 0.5f, 1e-6f);
    struct Case {
        float frames;
        int sample;
    } cases[] = {{0.0f, 9}, {2.5f, 7}, {10.0f, 0}, {12.0f, 0}, {-3.0f, 9}};
    // Playback starts at sample 9 and moves towards 0: 2.5 frames in gives 9 - 2 = 7. Frames 10
    // and 12 would fall below 0 and hold there, while -3 holds at 9.
    for (const Case& c : cases) EXPECT_EQ(CityNetworkDataManager::SelectSample(c.frames), c.sample) << c.frames;

    // The same record twice restarts the playback from the oldest sample.
    CityNetworkDataManager m, peer;
    // Both Receive calls below deliver this same clock value, so no sender time passes between
    // them.
    WriteF32LE(peer.record + CityNetworkDataManager::kSenderClock, 2.0f);
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    m.Update(true, 0.1f);
    EXPECT_NEAR(m.playbackTime, 0.1f, 1e-6f);
    // 0.1 + 0.5 would make 0.6; the time stops at kMaxPlayback instead.
    m.Update(true, 0.5f);
    EXPECT_NEAR(m.playbackTime, CityNetworkDataManager::kMaxPlayback, 1e-6f);
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    EXPECT_EQ(m.playbackTime, 0.0f);
}

TEST(CityNetData, ReceivedRecordsAreChecked) {
    StandIn::Reset();
    // Emptied first so that the check for console errors at the end sees only what this test
    // caused.
    Console::Clear();
    CityNetworkDataManager m, peer;
    // A marker byte: it must still read 0 in `m` after a refused record and 0x5A after an accepted
    // one.
    peer.record[0] = 0x5A;
    EXPECT_FALSE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize - 1));
    EXPECT_EQ(m.record[0], 0) << "a short record copies nothing";
    EXPECT_FALSE(m.Receive(nullptr, CityNetworkDataManager::kRecordSize));
    // A forced state outside 0..18 reads as none; 18 holds.
    peer.record[CityNetworkDataManager::kPositionFlags + 8] = 19;
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    // The bad forced state does not reject the record; the rest is copied and only that state
    // reads as none.
    EXPECT_EQ(m.record[0], 0x5A);
    EXPECT_EQ(m.ForcedState(), CityNetworkDataManager::kNoForcedState);
    peer.record[CityNetworkDataManager::kPositionFlags + 8] = 18;
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    EXPECT_EQ(m.ForcedState(), 18);
    // Unlike a received value, an out-of-range state set locally is refused and the earlier 18
    // stays.
    EXPECT_FALSE(m.SetForcedState(40));
    EXPECT_EQ(m.ForcedState(), 18);
    EXPECT_FALSE(Console::Errors().empty());
    StandIn::Reset();
}

TEST(CityNetData, AgreementFlagsSkipAbsentAndGonePlayers) {
    // With no players there is nobody to disagree, so the answer is true.
    EXPECT_TRUE(CityNetworkDataManager::AllHaveFlag(nullptr, 0, 5));
    CityNetworkDataManager a, b;
    CityNetworkDataManager* players[4] = {&a, nullptr, &b, nullptr};
    // Only `a` holds the flag: enough for AnyHasFlag, while `b` makes AllHaveFlag fail. The null
    // slots count for neither.
    a.SetPositionBit(5, 0);
    EXPECT_FALSE(CityNetworkDataManager::AllHaveFlag(players, 4, 5));
    EXPECT_TRUE(CityNetworkDataManager::AnyHasFlag(players, 4, 5));
    b.SetPresent(false);  // a gone player never blocks
    EXPECT_TRUE(CityNetworkDataManager::AllHaveFlag(players, 4, 5));
    a.SetForcedState(14);
    a.SetPresent(false);  // leaving clears the agreement bytes but not the forced state
    EXPECT_EQ(a.PositionFlag(5), 0);
    EXPECT_EQ(a.ForcedState(), 14);
    EXPECT_FALSE(CityNetworkDataManager::AnyHasFlag(players, 4, 5));
}

// A character that does nothing; the place query below only needs the pointers to be set.
struct Someone : city::CharacterTypeBMale {
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
};

// Three peers (players 1-3 in companion slots 0-2) and the local player 4.
class CityNetGroup : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // Player n owns bit n - 1 of a flag byte, so these peers own 1, 2 and 4. `me` keeps its
        // default number, whose bit is 8.
        for (int i = 0; i < 3; ++i) peer[i].playerNumber = i + 1;
        group = {{&peer[0], &peer[1], &peer[2], nullptr}};
    }
    void TearDown() override { StandIn::Reset(); }
    // Writes the raw byte, so a test can give a peer any mix of players' bits, as a received
    // record could.
    static void Flag(CityNetworkDataManager& m, int pos, uint8_t bits) {
        m.record[CityNetworkDataManager::kPositionFlags + pos] = bits;
    }
    // Puts the same position in the whole history, so a query gets it whichever sample it reads.
    // The place is written after FillSamples so that it is the value that stays.
    static void At(CityNetworkDataManager& m, float x, float z, int place) {
        const Vector3 p{x, 0.0f, z};
        CityNetworkDataManager::FillSamples(m.record, &p, 0.0f);
        for (int i = 0; i < CityNetworkDataManager::kSamples; ++i)
            WriteU16LE(m.record + i * CityNetworkDataManager::kSampleSize + 16, uint16_t(place));
    }
    CityNetworkDataManager me, peer[3];
    CityNetworkDataManager::Group group;
};

TEST_F(CityNetGroup, FlagsMergeOnlyWhereThePeersAgreedWithMe) {
    const uint8_t mine = me.MyBit();
    ASSERT_EQ(mine, 8);
    // Position 0: a peer's byte is taken only when it holds my bit.
    Flag(me, 0, mine);
    Flag(peer[0], 0, 1 | mine);
    Flag(peer[1], 0, 2);
    EXPECT_TRUE(me.AnyHasMyFlag(group, 0));
    me.MergeFlags(group, 0);
    // 8 | (1 | 8) = 9. The second peer's 2 is left out because its byte lacks bit 8.
    EXPECT_EQ(me.PositionFlag(0), 1 | mine);
    // A gone peer's bit is dropped, and it no longer counts.
    peer[0].SetPresent(false);
    me.MergeFlags(group, 0);
    EXPECT_EQ(me.PositionFlag(0), mine);
    EXPECT_FALSE(me.AnyHasMyFlag(group, 0));
    // The session state cases below use this peer again, and a gone one would not be merged.
    peer[0].SetPresent(true);

    // Position 2 follows the peer's byte 1.
    Flag(peer[2], 1, mine);
    Flag(peer[2], 2, 4);
    me.MergeFlags(group, 2);
    // The 4 is taken although byte 2 lacks my bit, because the peer's byte 1 holds it.
    EXPECT_EQ(me.PositionFlag(2), 4);

    // Position 1 by the peer's session state: mode 3 never, mode 0 or a
    // waiting peer on the same trigger or holding my bit.
    struct Case {
        // The low part is the mode and 0x100 marks a waiting peer: 1 alone merges nothing, 1 |
        // 0x100 on the same trigger does.
        uint32_t state;
        bool sameTrigger, myBit;
        uint8_t merged;
    } cases[] = {
        {0, true, false, 1},        {0, false, true, 1}, {0, false, false, 0},        {3, true, true, 0},
        {3 | 0x100, true, true, 0}, {1, true, true, 0},  {1 | 0x100, true, false, 1},
    };
    WriteS32LE(me.record + CityNetworkDataManager::kTrigger, 0x6252FA24);
    for (const Case& c : cases) {
        // Cleared for each case, so a bit merged by the case before cannot pass for this one's
        // result.
        Flag(me, 1, 0);
        Flag(peer[0], 1, uint8_t(1 | (c.myBit ? mine : 0)));
        Flag(peer[2], 1, 0);
        WriteS32LE(peer[0].record + CityNetworkDataManager::kTrigger, c.sameTrigger ? 0x6252FA24 : 0x11);
        AdhocControl::SetPeerState(0, c.state);
        me.MergeFlags(group, 1);
        // Masked to the first peer's own bit, the only one these cases decide.
        EXPECT_EQ(me.PositionFlag(1) & 1, c.merged) << c.state << c.sameTrigger << c.myBit;
    }
}

TEST_F(CityNetGroup, AgreementNeedsEveryOverlappingByteEqual) {
    Flag(me, 3, 0x9);
    Flag(peer[0], 3, 0x9);
    Flag(peer[1], 3, 0x2);  // shares nothing: not asked
    EXPECT_TRUE(me.AgreeOnFlag(group, 3));
    // 0x8 overlaps my 0x9 but is not equal to it, so this peer blocks the agreement until it is
    // gone.
    Flag(peer[2], 3, 0x8);
    EXPECT_FALSE(me.AgreeOnFlag(group, 3));
    peer[2].SetPresent(false);
    EXPECT_TRUE(me.AgreeOnFlag(group, 3));
}

TEST_F(CityNetGroup, PlaceAndAreaQueriesUseTheNewestSamples) {
    uint8_t area[184] = {};
    const float rect[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    // The area's rectangle is four floats from offset 112: the low x and z, then the high x and z.
    for (int i = 0; i < 4; ++i) WriteF32LE(area + 112 + 4 * i, rect[i]);
    At(me, 10.0f, 10.0f, 7);
    At(peer[0], 50.0f, 50.0f, 7);
    // Leaves one peer in the group, so each answer below depends on that peer alone.
    group.slot[1] = group.slot[2] = nullptr;
    EXPECT_TRUE(me.AllInMyArea(group, area));
    EXPECT_FALSE(me.AllInMyArea(group, nullptr));
    At(peer[0], 150.0f, 50.0f, 7);
    EXPECT_FALSE(me.AllInMyArea(group, area)) << "outside the area";
    At(peer[0], 50.0f, 50.0f, 8);
    EXPECT_FALSE(me.AllInMyArea(group, area)) << "on another place";
    peer[0].SetPresent(false);
    EXPECT_TRUE(me.AllInMyArea(group, area)) << "a gone player is skipped";

    // The local place: slot 3's player and this one, both with characters.
    CityNetworkDataManager::Group local{{nullptr, nullptr, nullptr, &peer[1]}};
    At(peer[1], 0.0f, 0.0f, 7);
    EXPECT_FALSE(me.IsOnLocalPlace(local)) << "no characters";
    Someone someone;
    me.character = peer[1].character = &someone;
    EXPECT_TRUE(me.IsOnLocalPlace(local));
    At(peer[1], 0.0f, 0.0f, 9);
    EXPECT_FALSE(me.IsOnLocalPlace(local));
    // The managers belong to the fixture and outlive `someone`, so the pointers must be cleared
    // before it goes out of scope.
    me.character = peer[1].character = nullptr;
}

TEST_F(CityNetGroup, SessionRecordsAndOwnerClaims) {
    uint8_t* r = AdhocControl::PlayerRecord(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(AdhocControl::PlayerRecord(5), nullptr);
    // Session positions and angles are stored in tenths: 125 reads as 12.5, -250 as -25 would be
    // wrong here
    WriteS16LE(r + NetSession::kRecordPosition, 125);
    WriteS16LE(r + NetSession::kRecordPosition + 2, -250);
    WriteS16LE(r + NetSession::kRecordPosition + 4, -40);
    WriteS16LE(r + NetSession::kRecordAngle, 900);
    WriteU16LE(r + NetSession::kRecordShowFlags, 2);
    WriteU16LE(r + NetSession::kRecordLinkId, 851);
    Vector3 p{};
    ASSERT_TRUE(peer[1].SessionPosition(&p));
    EXPECT_NEAR(p.x, 12.5f, 1e-4f);
    EXPECT_NEAR(p.y, -2.5f, 1e-4f);
    EXPECT_NEAR(p.z, -4.0f, 1e-4f);
    EXPECT_NEAR(peer[1].SessionAngle(), 90.0f, 1e-4f);
    EXPECT_TRUE(peer[1].SessionShowsEnemy());
    EXPECT_EQ(peer[1].SessionLinkId(), 851);
    CityNetworkDataManager nobody;
    // Number 0 belongs to no player, so there is no session record to read and the queries fail.
    nobody.playerNumber = 0;
    EXPECT_FALSE(nobody.SessionPosition(&p));
    EXPECT_FALSE(nobody.IsReady());

    // Ready: every slot with a record.
    EXPECT_TRUE(CityNetworkDataManager::AllReady(CityNetworkDataManager::Group{}));
    // A nonzero first byte marks a player's record as ready; clearing one of the three is enough
    // to fail the group.
    for (int n = 1; n <= 3; ++n) AdhocControl::PlayerRecord(n)[0] = 1;
    EXPECT_TRUE(CityNetworkDataManager::AllReady(group));
    AdhocControl::PlayerRecord(3)[0] = 0;
    EXPECT_FALSE(CityNetworkDataManager::AllReady(group));

    // The first claim holds; it counts as the owner once committed.
    NetSession* s = GetNetSession();
    // With true the query also sees a claim not yet committed, with false only a committed one; 0
    // means no owner.
    EXPECT_EQ(NetSession::QueryOwner(s, true), 0);
    NetSession::ClaimOwner(s, 4);
    NetSession::ClaimOwner(s, 2);
    EXPECT_EQ(NetSession::QueryOwner(s, true), 4);
    EXPECT_EQ(NetSession::QueryOwner(s, false), 0);
    NetSession::CommitOwner(s);
    EXPECT_EQ(NetSession::QueryOwner(s, false), 4);
}

TEST(CityNetData, TriggerListTakesEachTriggerOnceUpToFifty) {
    CityNetworkDataManager m;
    EXPECT_FALSE(m.AddTrigger(CityNetworkDataManager::kIgnoredTrigger, 1, 0));
    EXPECT_FALSE(m.AddTrigger(0, 1, 0));
    EXPECT_TRUE(m.AddTrigger(7, 1, 0));
    EXPECT_FALSE(m.AddTrigger(7, 1, 0));
    // An entry is a duplicate only when trigger and second argument both match: (7, 1) is refused
    // twice, (7, 2) is new.
    EXPECT_TRUE(m.AddTrigger(7, 2, 0));
    // Two entries are in already, so these sixty distinct triggers run past the limit and the
    // surplus is refused.
    for (int i = 0; i < 60; ++i) m.AddTrigger(100 + i, 0, 0);
    EXPECT_EQ(m.TriggerCount(), CityNetworkDataManager::kMaxTriggers);
    // 999 was not added before, so it is the full list that refuses it and not the duplicate
    // check.
    EXPECT_FALSE(m.AddTrigger(999, 0, 0));
}
}  // namespace netdata_test
