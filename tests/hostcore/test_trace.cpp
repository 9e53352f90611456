#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/Trace.h"

namespace {

struct TraceTest : ::testing::Test {
    void SetUp() override { HostTrace::Reset(); }
    void TearDown() override { HostTrace::Reset(); }
};

TEST_F(TraceTest, RecordsCallsWithArgumentsAndFrame) {
    HostTrace::BeginFrame(7);
    HostTrace::Call("Graphics::ClearScreen", {23});
    HostTrace::Call("Layout::SetText", {"part", 1.5f, true});
    ASSERT_EQ(HostTrace::Calls().size(), 2u);
    const TraceRecord& r = HostTrace::Calls()[1];
    EXPECT_EQ(r.frame, 7u);
    EXPECT_EQ(r.op, "Layout::SetText");
    ASSERT_EQ(r.args.size(), 3u);
    EXPECT_EQ(r.args[0].s, "part");
    EXPECT_DOUBLE_EQ(r.args[1].f, 1.5);
    EXPECT_EQ(r.args[2].i, 1);
    EXPECT_EQ(HostTrace::Count("Graphics::ClearScreen"), 1u);
    EXPECT_EQ(HostTrace::Last("Graphics::ClearScreen")->args[0].i, 23);
    EXPECT_EQ(HostTrace::Last("Nothing::Called"), nullptr);
}

TEST_F(TraceTest, ReturnsDefaultUnlessATestSetsAResult) {
    EXPECT_EQ(HostTrace::Return("Graphics::GetAlphaReference", 0), 0);
    HostTrace::SetResult("Graphics::GetAlphaReference", 128);
    EXPECT_EQ(HostTrace::Return("Graphics::GetAlphaReference", 0), 128);
    HostTrace::SetResult("Screen::Ready", true);
    EXPECT_TRUE(HostTrace::Return("Screen::Ready", false));
    HostTrace::SetResult("Fader::Level", 0.25);
    EXPECT_FLOAT_EQ(HostTrace::Return("Fader::Level", 1.0f), 0.25f);
    HostTrace::ClearResults();
    EXPECT_EQ(HostTrace::Return("Graphics::GetAlphaReference", 5), 5);
    EXPECT_EQ(HostTrace::Count("Graphics::GetAlphaReference"), 3u);
}

TEST_F(TraceTest, WritesJsonLinesWithEscapedText) {
    std::string path = ::testing::TempDir() + "trace_test.jsonl";
    ASSERT_TRUE(HostTrace::OpenFile(path));
    HostTrace::BeginFrame(1);
    HostTrace::Call("A::B", {1, "q\"uote\\\n", 2.5});
    HostTrace::BeginFrame(2);
    HostTrace::Call("C::D");
    HostTrace::CloseFile();
    std::ifstream in(path);
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_EQ(l1, "{\"frame\":1,\"op\":\"A::B\",\"args\":[1,\"q\\\"uote\\\\\\u000a\",2.5]}");
    EXPECT_EQ(l2, "{\"frame\":2,\"op\":\"C::D\",\"args\":[]}");
    std::remove(path.c_str());
}

TEST_F(TraceTest, MemoryLimitDropsOldCallsButKeepsCounts) {
    HostTrace::SetMemoryLimit(10);
    for (int i = 0; i < 100; ++i) HostTrace::Call("X::Y", {i});
    EXPECT_LE(HostTrace::Calls().size(), 20u);
    EXPECT_EQ(HostTrace::Count("X::Y"), 100u);
    EXPECT_EQ(HostTrace::Last("X::Y")->args[0].i, 99);
    HostTrace::SetMemoryLimit(0);
}

}  // namespace
