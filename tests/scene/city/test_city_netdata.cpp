// The network state record: the 1/60 s history and its in-between samples,
// the sender clock's wrap, the playback's sample choice, the received
// record's checks, agreement flags and the trigger list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/city/ai/CityNetworkDataManager.h"

namespace netdata_test {
using city::CityNetworkDataManager;
using Pose = CityNetworkDataManager::Pose;

Pose At(float x, float z) { return Pose{{x, 0.0f, z}, 90.0f, 1.0f, 3, 0xD12C9A66u, 1}; }

float SampleX(const CityNetworkDataManager& m, int i) {
    Vector3 p;
    CityNetworkDataManager::GetSamplePosition(m.Sample(i), &p);
    return p.x;
}

TEST(CityNetData, FrameSamplesAreInterpolatedBetweenFrames) {
    struct Case {
        float dt;
        int written;
        std::vector<float> xs;  // samples 0.. of the second frame, newest first
    } cases[] = {
        {1.0f / 30.0f, 2, {30.0f, 20.0f, 10.0f}},            // the midpoint between 10 and 30
        {1.0f / 20.0f, 3, {40.0f, 30.0f, 20.0f, 10.0f}},     // thirds between 10 and 40
    };
    for (const Case& c : cases) {
        CityNetworkDataManager m;
        m.Record(c.dt, At(10.0f, 0.0f));
        const int n = m.Record(c.dt, At(10.0f + 10.0f * float(c.xs.size() - 1), 0.0f));
        EXPECT_EQ(n, c.written) << c.dt;
        for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(SampleX(m, int(i)), c.xs[i], 0.11f) << c.dt << " " << i;
        EXPECT_EQ(ReadU32LE(m.Sample(0)), 0xD12C9A66u);
        EXPECT_NEAR(CityNetworkDataManager::GetSampleAngle(m.Sample(0)), 90.0f, 0.1f);
    }
}

TEST(CityNetData, PlaybackFollowsTheSenderClock) {
    EXPECT_NEAR(CityNetworkDataManager::ClockElapsed(9.95f, 0.05f), 0.1f, 1e-4f);
    EXPECT_NEAR(CityNetworkDataManager::ClockElapsed(1.0f, 1.5f), 0.5f, 1e-6f);
    struct Case {
        float frames;
        int sample;
    } cases[] = {{0.0f, 9}, {2.5f, 7}, {10.0f, 0}, {12.0f, 0}, {-3.0f, 9}};
    for (const Case& c : cases) EXPECT_EQ(CityNetworkDataManager::SelectSample(c.frames), c.sample) << c.frames;

    // The same record twice restarts the playback from the oldest sample.
    CityNetworkDataManager m, peer;
    WriteF32LE(peer.record + CityNetworkDataManager::kSenderClock, 2.0f);
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    m.Update(true, 0.1f);
    EXPECT_NEAR(m.playbackTime, 0.1f, 1e-6f);
    m.Update(true, 0.5f);
    EXPECT_NEAR(m.playbackTime, CityNetworkDataManager::kMaxPlayback, 1e-6f);
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    EXPECT_EQ(m.playbackTime, 0.0f);
}

TEST(CityNetData, ReceivedRecordsAreChecked) {
    StandIn::Reset();
    Console::Clear();
    CityNetworkDataManager m, peer;
    peer.record[0] = 0x5A;
    EXPECT_FALSE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize - 1));
    EXPECT_EQ(m.record[0], 0) << "a short record copies nothing";
    EXPECT_FALSE(m.Receive(nullptr, CityNetworkDataManager::kRecordSize));
    // A forced state outside 0..18 reads as none; 18 holds.
    peer.record[CityNetworkDataManager::kPositionFlags + 8] = 19;
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    EXPECT_EQ(m.record[0], 0x5A);
    EXPECT_EQ(m.ForcedState(), CityNetworkDataManager::kNoForcedState);
    peer.record[CityNetworkDataManager::kPositionFlags + 8] = 18;
    ASSERT_TRUE(m.Receive(peer.record, CityNetworkDataManager::kRecordSize));
    EXPECT_EQ(m.ForcedState(), 18);
    EXPECT_FALSE(m.SetForcedState(40));
    EXPECT_EQ(m.ForcedState(), 18);
    EXPECT_FALSE(Console::Errors().empty());
    StandIn::Reset();
}

TEST(CityNetData, AgreementFlagsSkipAbsentAndGonePlayers) {
    EXPECT_TRUE(CityNetworkDataManager::AllHaveFlag(nullptr, 0, 5));
    CityNetworkDataManager a, b;
    CityNetworkDataManager* players[4] = {&a, nullptr, &b, nullptr};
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

TEST(CityNetData, TriggerListTakesEachTriggerOnceUpToFifty) {
    CityNetworkDataManager m;
    EXPECT_FALSE(m.AddTrigger(CityNetworkDataManager::kIgnoredTrigger, 1, 0));
    EXPECT_FALSE(m.AddTrigger(0, 1, 0));
    EXPECT_TRUE(m.AddTrigger(7, 1, 0));
    EXPECT_FALSE(m.AddTrigger(7, 1, 0));
    EXPECT_TRUE(m.AddTrigger(7, 2, 0));
    for (int i = 0; i < 60; ++i) m.AddTrigger(100 + i, 0, 0);
    EXPECT_EQ(m.TriggerCount(), CityNetworkDataManager::kMaxTriggers);
    EXPECT_FALSE(m.AddTrigger(999, 0, 0));
}
}  // namespace netdata_test
