/*
 * Follows a movie from file bytes to shown pictures. A short text becomes a header and units,
 * which movfile::Write lays out in packets behind a header packet. In FeedTest the packet ring
 * draws those packets through the fixture's Read when mpgFeed runs, mpgDecodeVideoUnit turns units
 * into pictures and queues their stamps, and mpgPictureRingTake moves the next picture into the
 * frame. The feeder and the picture ring share one flag object, so Make must run before Feed.
 */
#include <cstring>

#include "MovieFile.h"
#include "OsFixture.h"
#include "console/Mpeg.h"
#include "zekos/src/osmpgdec.h"

namespace {

TEST(MovieFileTest, WriterAndReaderAgreeOnHeaderAndUnits) {
    movfile::Header h;
    std::vector<movfile::Unit> units;
    ASSERT_TRUE(movfile::Describe("pictures 3\nsound 1\nunstamped 1\npayload 1500 300\n", &h, &units, nullptr));
    std::vector<uint8_t> file = movfile::Write(h, units);
    ASSERT_EQ(file.size() % movfile::kPacket, 0u);
    movfile::Header back;
    ASSERT_TRUE(movfile::ReadHeader(file.data(), uint32_t(file.size()), &back));
    EXPECT_EQ(back.streamOffset, movfile::kPacket);
    EXPECT_EQ(back.dataSize, file.size() - movfile::kPacket);
    EXPECT_EQ(back.startStamp, 90000u);
    // The end lies one period after the last picture's own stamp: picture 2 starts at 96006 and
    // the stream ends at 99009.
    EXPECT_EQ(back.endStamp, 90000u + 3 * 3003);
    EXPECT_EQ(back.audioStreams, 1);
    // Units in decoding order; a unit that does not fit its packet starts the next.
    const uint8_t* data = file.data() + back.streamOffset;
    std::vector<movfile::Unit> read;
    // ReadUnit answers with the offset after the unit, 0 when the packet holds no more, or a
    // negative value for a bad unit. The loop has no step of its own, so both branches must move
    // at forward or it would never end.
    for (uint32_t at = 0; at < back.dataSize;) {
        movfile::Unit u;
        int64_t next = movfile::ReadUnit(data, back.dataSize, at, &u);
        ASSERT_GE(next, 0);
        if (next == 0) {
            at = movfile::NextPacket(at);
            continue;
        }
        read.push_back(u);
        at = uint32_t(next);
    }
    ASSERT_EQ(read.size(), 6u);
    EXPECT_EQ(read[2].kind, movfile::kVideo);
    EXPECT_EQ(read[2].number, 1u);
    EXPECT_EQ(read[2].stamp, movfile::kNoStamp);
    EXPECT_EQ(read[3].kind, movfile::kAudio);
}

TEST(MovieFileTest, BadInputIsRefused) {
    movfile::Header h;
    std::vector<movfile::Unit> units;
    std::string error;
    EXPECT_FALSE(movfile::Describe("pictures 2\nbogus 1\n", &h, &units, &error));
    EXPECT_EQ(error, "line 2: bogus 1");
    EXPECT_FALSE(movfile::Describe("payload 4000 10\n", &h, &units, &error));
    std::vector<uint8_t> file = movfile::Write(h, {});
    EXPECT_FALSE(movfile::ReadHeader(file.data(), 20, &h)) << "truncated";
    file[4] = 2;
    EXPECT_FALSE(movfile::ReadHeader(file.data(), uint32_t(file.size()), &h)) << "another version";
    // A unit whose payload runs past its packet or the data.
    std::vector<uint8_t> packet(movfile::kPacket, 0);
    packet[0] = movfile::kVideo;
    packet[9] = 0x10;  // 4096 bytes of payload
    movfile::Unit u;
    EXPECT_EQ(movfile::ReadUnit(packet.data(), movfile::kPacket, 0, &u), -1);
    EXPECT_EQ(movfile::ReadUnit(packet.data(), 10, 0, &u), -1);
}

TEST(StampQueueTest, UnstampedUnitsFollowTheLastStampByOnePeriod) {
    EXPECT_EQ(mpgFramePeriod(), 3003u);
    uint32_t stamps[6];
    MpgStampQueue q{nullptr, nullptr, stamps, 0, 0, 0, 6, 0};
    EXPECT_EQ(mpgStampPush(&q, 90000), 0);
    EXPECT_EQ(mpgStampPush(&q, kMpgNoStamp), 0);
    EXPECT_EQ(mpgStampPop(&q), 90000u);
    EXPECT_EQ(mpgStampPop(&q), 93003u);
}

TEST(StampQueueTest, RefusesPushWhenFullAndPopWhenEmpty) {
    uint32_t stamps[2];
    MpgStampQueue q{nullptr, nullptr, stamps, 0, 0, 0, 2, 0};
    // An empty pop must leave count at 0, since an unsigned count taken below that would wrap and
    // make the queue look full.
    EXPECT_EQ(mpgStampPop(&q), kMpgNoStamp);
    EXPECT_EQ(q.count, 0u);
    EXPECT_EQ(mpgStampPush(&q, 1), 0);
    EXPECT_EQ(mpgStampPush(&q, 2), 0);
    EXPECT_EQ(mpgStampPush(&q, 3), -1);
    // The refused stamp must not become the last one: the next unstamped unit would then get 3 +
    // 3003 instead of 2 + 3003.
    EXPECT_EQ(q.last, 2u);
    EXPECT_EQ(mpgStampPop(&q), 1u);
    EXPECT_EQ(mpgStampPop(&q), 2u);
    EXPECT_EQ(mpgStampPop(&q), kMpgNoStamp);
}

// One sync situation and the decision expected for it: 1 shows the picture, 2 drops it, 4 holds
// it.
struct SyncCase {
    bool soundStarted;
    uint32_t pictures;
    uint32_t stamp;
    int decision;
};
class MpegSyncTest : public ::testing::TestWithParam<SyncCase> {};

TEST_P(MpegSyncTest, DecidesShowDropOrHold) {
    const SyncCase& c = GetParam();
    uint32_t ringStamps[4] = {c.stamp, 0, 0, 0};
    MpgPictureRing ring{};
    ring.stamps = ringStamps;
    ring.count = c.pictures;
    ring.capacity = 4;
    MpgAudio audio{};
    audio.clock = 100000;
    audio.started = c.soundStarted;
    MpgStampQueue q{&ring, &audio, nullptr, 0, 0, 0, 6, 0};
    EXPECT_EQ(mpgSyncDecision(&q), c.decision);
    // The decision is also left in the ring's state, where mpgPictureRingTake finds it; state 2
    // makes it drop a picture.
    EXPECT_EQ(ring.state.load(), uint32_t(c.decision));
}
// A picture two periods of 3003 early is still shown (100000 - 106006 = -6006); a little more,
// -6100, is held.
INSTANTIATE_TEST_SUITE_P(AudioClock100000, MpegSyncTest,
                         ::testing::Values(SyncCase{true, 1, 106100, 4},  // d = -6100: early, held
                                           SyncCase{true, 1, 93900, 2},   // d = 6100: late, dropped
                                           SyncCase{true, 1, 100000, 1}, SyncCase{true, 1, 106006, 1},
                                           SyncCase{false, 1, 106100, 1},   // sound not started
                                           SyncCase{true, 0, 106100, 1}));  // no picture waiting

// The library's packet ring over a movie file in memory; reads are counted.
struct FeedTest : OsTest {
    std::vector<uint8_t> movie;
    uint32_t offset = movfile::kPacket;
    std::vector<int> asked;
    // Reads still to fail; Read counts it down, so 1 fails the first read and lets the second
    // through.
    int failReads = 0;
    int ring = -1, mpeg = -1, flag = -1;
    std::vector<uint8_t> ringMemory;

    // Called by the ring for fresh packets, with the fixture as its argument. Answers the number
    // of packets copied, fewer at the end of the movie, or -1 for a failed read, which is noted in
    // asked but leaves offset where it was.
    static int Read(void* dest, int packets, void* arg) {
        FeedTest* t = static_cast<FeedTest*>(arg);
        t->asked.push_back(packets);
        if (t->failReads > 0 && --t->failReads >= 0) return -1;
        uint32_t bytes = uint32_t(packets) * movfile::kPacket;
        uint32_t left = uint32_t(t->movie.size()) - t->offset;
        if (bytes > left) bytes = left;
        std::memcpy(dest, t->movie.data() + t->offset, bytes);
        t->offset += bytes;
        return int(bytes / movfile::kPacket);
    }
    // Each step needs the one before: the ring works in ringMemory, and the decoder is built on
    // the ring. A failed ASSERT leaves only this helper, so the test itself would carry on.
    void Make(const std::string& description, int packets) {
        movfile::Header h;
        std::vector<movfile::Unit> units;
        ASSERT_TRUE(movfile::Describe(description, &h, &units, nullptr));
        movie = movfile::Write(h, units);
        ringMemory.assign(console::MpegRingBufferSize(packets), 0);
        ring = console::MpegRingCreate(ringMemory.data(), packets, Read, this);
        mpeg = console::MpegCreate(ring);
        console::MpegRegistStream(mpeg, 0, 0);
        flag = mpgFlagCreate();
    }
    // A feeder over the whole movie, fed once.
    void Feed(MpgFeeder& f) {
        ASSERT_EQ(mpgFeederCreate(&f, ring, flag), 0);
        // The header packet is left out of the total, just as offset starts one packet in, so
        // f.position 0 is the first stream packet.
        mpgFeederStart(&f, uint32_t(movie.size()) - movfile::kPacket);
        mpgFeed(&f);
    }
    void TearDown() override {
        if (flag > 0) mpgFlagDelete(flag);
        OsTest::TearDown();
    }
};

TEST_F(FeedTest, AsksForAtMost32PacketsAndTheFreeOnes) {
    struct {
        int packets, asked;
    } cases[] = {{40, 32}, {5, 5}};
    for (auto c : cases) {
        asked.clear();
        // Make swaps the movie but leaves offset alone, so the second round would otherwise start
        // reading where the first stopped.
        offset = movfile::kPacket;
        Make("pictures 100\npayload 2000 0\n", c.packets);
        MpgFeeder f;
        Feed(f);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.asked);
        EXPECT_EQ(f.position, uint32_t(c.asked) * movfile::kPacket);
        EXPECT_EQ(f.state, 1);
        mpgFeederDelete(&f);
        mpgFlagDelete(flag);
        // Marks the flag as gone, or TearDown would delete it a second time.
        flag = -1;
    }
}

TEST_F(FeedTest, StopSignalEndsTheFeedInTheMiddleOfTheFile) {
    Make("pictures 100\npayload 2000 0\n", 40);
    MpgFeeder f;
    Feed(f);
    uint32_t fed = f.position;
    mpgFlagSet(flag, kMpgFlagStop);
    // 32 of 40 packets are taken and the movie goes on, so this call has both room and data; only
    // the stop flag keeps it from reading.
    mpgFeed(&f);
    EXPECT_EQ(f.state, 4);
    EXPECT_EQ(f.position, fed);
    EXPECT_LT(f.position, f.total);
    EXPECT_EQ(asked.size(), 1u);
    mpgFeederDelete(&f);
}

TEST_F(FeedTest, AReadErrorStopsTheFeedAndSignalsIt) {
    Make("pictures 10\npayload 2000 0\n", 40);
    failReads = 1;
    MpgFeeder f;
    Feed(f);
    EXPECT_EQ(f.state, 2);
    EXPECT_EQ(mpgFlagGet(flag) & kMpgFlagReadError, kMpgFlagReadError);
    EXPECT_EQ(f.position, 0u);
    mpgFeederDelete(&f);
}

TEST_F(FeedTest, DecodingFillsThePictureRingInDisplayOrderWithStamps) {
    // Picture 3 is coded after 4, and picture 2's unit carries no stamp.
    Make("pictures 6\nswap 3\nunstamped 2\npayload 1000 0\n", 40);
    MpgFeeder f;
    Feed(f);
    EXPECT_EQ(f.state, 3) << "the whole file fits the ring";
    EXPECT_TRUE(mpgFlagGet(flag) & kMpgFlagAllFed);
    EXPECT_EQ(mpgNothingToFeed(&f), 1);

    std::vector<uint16_t> frame(16 * 16);
    MpgPictureRing pictures;
    ASSERT_EQ(mpgPictureRingInit(&pictures, mpeg, 4, frame.data(), flag, 16, 16, 16), 0);
    MpgStampQueue q;
    ASSERT_EQ(mpgStampQueueInit(&q, &pictures, nullptr, 6), 0);
    int results[6];
    // The first unit yields no picture, the next four fill the ring, and the sixth call finds it
    // full.
    for (int& r : results) r = mpgDecodeVideoUnit(mpeg, &q);
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(pictures.count.load(), 4u) << "the decoder holds one picture back";
    EXPECT_EQ(results[5], 1) << "a full ring takes no unit";
    std::vector<uint32_t> shown;
    std::vector<uint32_t> stamps;
    auto takeAll = [&] {
        while (pictures.count) {
            stamps.push_back(pictures.stamps[pictures.read]);
            EXPECT_EQ(mpgPictureRingTake(&pictures), 1);
            shown.push_back(frame[0]);
        }
    };
    takeAll();
    EXPECT_EQ(mpgDecodeVideoUnit(mpeg, &q), 0) << "the unit refused before is still there";
    EXPECT_EQ(mpgDecodeVideoUnit(mpeg, &q), console::kMpegErrorNoData);
    while (mpgDecodeVideoFlush(mpeg, &q)) {
    }
    takeAll();
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    // Stamps leave the queue oldest first, in decoding order: picture 2 got 1's + 3003.
    EXPECT_EQ(stamps[2], 90000u + 2 * 3003);
    // Picture 4 was coded ahead of 3, so the fourth picture shown, number 3, carries 4's stamp:
    // 90000 + 12012 = 102012.
    EXPECT_EQ(stamps[3], 90000u + 4 * 3003);
    mpgStampQueueFree(&q);
    mpgPictureRingFree(&pictures);
    mpgFeederDelete(&f);
}

TEST_F(FeedTest, DroppedPicturesLeaveTheRingUnshown) {
    Make("pictures 3\npayload 1000 0\n", 40);
    MpgFeeder f;
    Feed(f);
    std::vector<uint16_t> frame(16 * 16, 0xEEEE);
    MpgPictureRing pictures;
    ASSERT_EQ(mpgPictureRingInit(&pictures, mpeg, 4, frame.data(), flag, 16, 16, 16), 0);
    MpgStampQueue q;
    mpgStampQueueInit(&q, &pictures, nullptr, 6);
    // Three units leave two pictures in the ring, as the decoder keeps the last until a flush.
    while (mpgDecodeVideoUnit(mpeg, &q) == 0) {
    }
    ASSERT_EQ(pictures.count.load(), 2u);
    pictures.state = 2;
    EXPECT_EQ(mpgPictureRingTake(&pictures), 0);
    EXPECT_EQ(frame[0], 0xEEEE);
    EXPECT_EQ(pictures.count.load(), 1u);
    EXPECT_EQ(mpgDecodeFinished(&pictures), 0);
    mpgFlagSet(flag, kMpgFlagLastPicture);
    // One picture still waits in the ring here: the last-picture flag turns the answer to 1, not
    // an empty ring.
    EXPECT_EQ(mpgDecodeFinished(&pictures), 1);
    EXPECT_EQ(mpgPictureRingTake(&pictures), 1) << "end of stream shows what is left";
    EXPECT_EQ(frame[0], 1u);
    mpgStampQueueFree(&q);
    mpgPictureRingFree(&pictures);
    mpgFeederDelete(&f);
}

}  // namespace
