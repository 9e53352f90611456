/*
 * Checks the engine's random generator, the range draw and shuffle built on it, and the text log
 * and bounded append that go with it. The generator has one global state set by mahjong_srand, so
 * the same seed repeats the same sequence. Log tests collect lines through a global callback,
 * which LogGuard installs and removes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/tilehall/engine/mj_random.h"

namespace {

std::vector<std::string> g_randomLines;
void CollectRandom(const char* text) { g_randomLines.push_back(text); }

// The destructor removes the callback even when an ASSERT leaves the test early, so later tests do
// not log into this list.
struct LogGuard {
    LogGuard() {
        g_randomLines.clear();
        mahjong_set_log_callback(CollectRandom);
    }
    ~LogGuard() { mahjong_set_log_callback(nullptr); }
};

}  // namespace

TEST(MjRandom, FirstValuesAfterSeeding) {
    mahjong_srand(0);
    EXPECT_EQ(1, mahjong_rand());
    mahjong_srand(1);
    // One step is state * 16807 + 1, reduced modulo 2147483647: 0 gives 1, and 1 gives 16808. The
    // result is also the new state.
    EXPECT_EQ(16808, mahjong_rand());
    EXPECT_EQ(16808, mahjong_get_seed());
}

TEST(MjRandom, MillionStepsMatchThePlainFormula) {
    for (int32_t seed : {0, 1, 0x12345678, 2147483646}) {
        mahjong_srand(seed);
        // The product needs 64 bits, since a state near 2147483646 times 16807 does not fit in 32.
        int64_t x = seed;
        for (int i = 0; i < 1000000; i++) {
            x = (x * 16807 + 1) % 2147483647;
            ASSERT_EQ(x, mahjong_rand()) << "seed " << seed << " step " << i;
        }
    }
}

TEST(MjRandom, StepWorksOnAnyStateWord) {
    int32_t s = 1;
    EXPECT_EQ(16808, _rand_x(&s));
    EXPECT_EQ(16808, s);
}

TEST(MjRandom, RangeStaysInBounds) {
    mahjong_srand(12345);
    int seen[6] = {};
    for (int i = 0; i < 6000; i++) {
        EXPECT_EQ(0, mahjong_rand_range(1));
        int d = mahjong_rand_range(6) + 1;
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 6);
        seen[d - 1]++;
    }
    // An even spread would be 1000 for each face, so 800 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 800);
    // floor(value x n / 2^31) of the next value.
    mahjong_srand(7);
    // Stepping a local copy predicts the next value without moving the global state. From 7 it is
    // 117650, and 117650 * 136 = 16000400 is below 2^31, so the draw is 0.
    int32_t s = 7;
    int32_t v = _rand_x(&s);
    EXPECT_EQ(int32_t((int64_t(v) * 136) >> 31), mahjong_rand_range(136));
}

TEST(MjRandom, ShuffleIsAPermutationAndFollowsTheSeed) {
    int32_t a[136], b[136];
    for (int i = 0; i < 136; i++) a[i] = b[i] = i;
    mahjong_srand(99);
    mahjong_shuffle(a, 136);
    mahjong_srand(99);
    mahjong_shuffle(b, 136);
    EXPECT_TRUE(std::equal(a, a + 136, b));
    std::vector<int32_t> sorted(a, a + 136);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 136; i++) EXPECT_EQ(i, sorted[i]);
    int moved = 0;
    for (int i = 0; i < 136; i++) moved += a[i] != i;
    // A random order leaves about one tile in place on average, so the bound is loose.
    EXPECT_GT(moved, 100);
}

TEST(MjRandom, LogIsSilentWithoutCallback) {
    g_randomLines.clear();
    mahjong_set_log_callback(nullptr);
    mahjong_log("text %d\n", 1);
    EXPECT_TRUE(g_randomLines.empty());
    EXPECT_FALSE(mahjong_log_enabled());
}

TEST(MjRandom, LogDeliversPrefixThenEachLine) {
    LogGuard guard;
    mahjong_log("a=%d\nb", 1);
    mahjong_log("=%d\r", 2);
    // Each finished line arrives as two calls, an empty prefix and then the text. The b waits in
    // the buffer until the next call completes it, and a carriage return ends a line just as a
    // newline does.
    ASSERT_EQ(4u, g_randomLines.size());
    EXPECT_EQ("", g_randomLines[0]);
    EXPECT_EQ("a=1", g_randomLines[1]);
    EXPECT_EQ("b=2", g_randomLines[3]);
}

TEST(MjRandom, OverlongLogLineIsCutNotOverrun) {
    LogGuard guard;
    std::string big(5000, 'x');
    mahjong_log("%s", big.c_str());
    mahjong_log("%s\n", big.c_str());
    // Both calls feed the same unfinished line, so 10000 characters give one prefix and one line,
    // cut to leave room for the terminator.
    ASSERT_EQ(2u, g_randomLines.size());
    EXPECT_EQ(MJ_LOG_LINE - 1, int(g_randomLines[1].size()));
}

TEST(MjRandom, TraceLevelLogsEveryStep) {
    LogGuard guard;
    g_mahjong.rand_trace = 1;
    mahjong_srand(0);
    mahjong_rand();
    // Switched off before the checks, so a failed ASSERT cannot leave tracing on for other tests.
    g_mahjong.rand_trace = 0;
    ASSERT_EQ(2u, g_randomLines.size());
    EXPECT_EQ("_rand_x:   1:ans=00000001", g_randomLines[1]);
}

TEST(MjRandom, SprintfAppendIsBounded) {
    char buf[8];
    char* q = mahjong_sprintf_append(buf, buf + sizeof(buf), "%s", "abc");
    EXPECT_EQ(buf + 3, q);
    q = mahjong_sprintf_append(q, buf + sizeof(buf), "%s", "defghijk");
    // Only four more characters fit before the terminator in the eighth byte. The returned pointer
    // stays on that terminator, so a further append to the full buffer returns it unchanged.
    EXPECT_EQ(buf + 7, q);
    EXPECT_STREQ("abcdefg", buf);
    EXPECT_EQ(q, mahjong_sprintf_append(q, buf + sizeof(buf), "more"));
}
