#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "host/Memory.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

// Operations of a pretend host module: their names come from their own signatures.
namespace TraceProbe {
void Clear(int flags) { HOST_CALL(flags); }
int Level() { return HOST_RETURN(7); }
bool Ready() { return HOST_RETURN(false); }
float Fade(float from) { return HOST_RETURN(from, from); }
void Text(const char* text, float f, bool b) { HOST_CALL(text, f, b); }
void Show(const void* object) { HOST_CALL(object); }
void Any(const HostTrace::Value& v) { HOST_CALL(v); }
void Args(int a) { HOST_CALL(a); }
void Args(int a, int b) { HOST_CALL(a, b); }
struct Widget {
    Widget() { HOST_CALL(); }
    ~Widget() { HOST_CALL(); }
    int Get(int k) const { return HOST_RETURN(k, k); }
};
}  // namespace TraceProbe

namespace {

struct TraceTest : ::testing::Test {
    void SetUp() override { HostTrace::Reset(); }
    void TearDown() override { HostTrace::Reset(); }
};

TEST_F(TraceTest, OperationsAreNamedAfterTheirFunctions) {
    for (const char* name : {"TraceProbe::Clear", "TraceProbe::Level", "TraceProbe::Text", "TraceProbe::Widget::Widget",
                             "TraceProbe::Widget::~Widget", "TraceProbe::Widget::Get"})
        EXPECT_TRUE(HostTrace::IsOperation(name)) << name;
    // Every operation linked in has a plain qualified name (the signature was taken apart).
    const std::regex plain("[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*");
    for (const std::string& op : HostTrace::Operations()) EXPECT_TRUE(std::regex_match(op, plain)) << op;
    { TraceProbe::Widget w; }
    EXPECT_EQ(HostTrace::Count("TraceProbe::Widget::Widget"), 1u);
    EXPECT_EQ(HostTrace::Count("TraceProbe::Widget::~Widget"), 1u);
}

TEST_F(TraceTest, RecordsCallsWithArgumentsAndFrame) {
    HostTrace::BeginFrame(7);
    TraceProbe::Clear(23);
    TraceProbe::Text("part", 1.5f, true);
    ASSERT_EQ(HostTrace::Calls().size(), 2u);
    const TraceRecord& r = HostTrace::Calls()[1];
    EXPECT_EQ(r.frame, 7u);
    EXPECT_EQ(r.op, "TraceProbe::Text");
    ASSERT_EQ(r.args.size(), 3u);
    EXPECT_EQ(r.args[0].Text(), "part");
    EXPECT_DOUBLE_EQ(r.args[1].f, 1.5);
    EXPECT_EQ(r.args[2].i, 1);
    EXPECT_EQ(HostTrace::Count("TraceProbe::Clear"), 1u);
    EXPECT_EQ(HostTrace::Last("TraceProbe::Clear")->args[0].i, 23);
    EXPECT_EQ(HostTrace::Last("Nothing::Called"), nullptr);
}

TEST_F(TraceTest, ReturnsDefaultUnlessATestSetsAResult) {
    EXPECT_EQ(TraceProbe::Level(), 7);
    HostTrace::SetResult("TraceProbe::Level", 128);
    EXPECT_EQ(TraceProbe::Level(), 128);
    HostTrace::SetResult("TraceProbe::Ready", true);
    EXPECT_TRUE(TraceProbe::Ready());
    HostTrace::SetResult("TraceProbe::Fade", 0.25);
    EXPECT_FLOAT_EQ(TraceProbe::Fade(1.0f), 0.25f);
    HostTrace::ClearResults();
    EXPECT_EQ(TraceProbe::Level(), 7);
    EXPECT_FALSE(TraceProbe::Ready());
    EXPECT_EQ(HostTrace::Count("TraceProbe::Level"), 3u);
    HostTrace::SetResult("TraceProbe::Level", 1);
    HostTrace::Reset();
    EXPECT_EQ(TraceProbe::Level(), 7) << "Reset forgets results";
}

using TraceDeathTest = TraceTest;
TEST_F(TraceDeathTest, NamingAnOperationThatDoesNotExistStopsTheTest) {
    EXPECT_DEATH(HostTrace::SetResult("TraceProbe::Levle", 1), "no host operation named 'TraceProbe::Levle'");
    EXPECT_DEATH(HostTrace::Count("Graphics::ClearScren"), "no host operation named");
    // An event is not an operation: it has no result and is counted apart.
    HostTrace::Event("Probe::Happened", 1);
    EXPECT_DEATH(HostTrace::SetResult("Probe::Happened", 1), "no host operation named");
    EXPECT_EQ(HostTrace::EventCount("Probe::Happened"), 1u);
    EXPECT_EQ(HostTrace::EventCount("Probe::Never"), 0u);
}

TEST_F(TraceTest, WritesJsonLinesWithEscapedTextAndObjectIds) {
    std::string path = ::testing::TempDir() + "trace_test.jsonl";
    ASSERT_TRUE(HostTrace::OpenFile(path));
    int a = 0, b = 0;
    HostTrace::BeginFrame(1);
    HostTrace::Event("A::B", 1, "q\"uote\\\n", 2.5);
    TraceProbe::Show(&b);
    TraceProbe::Show(&a);
    TraceProbe::Show(&b);
    TraceProbe::Show(nullptr);
    HostTrace::BeginFrame(2);
    HostTrace::Event("C::D");
    EXPECT_TRUE(HostTrace::CloseFile());
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "{\"frame\":1,\"op\":\"A::B\",\"args\":[1,\"q\\\"uote\\\\\\u000a\",2.5]}");
    // Objects by the order the run showed them, never by address.
    EXPECT_EQ(lines[1], "{\"frame\":1,\"op\":\"TraceProbe::Show\",\"args\":[\"#1\"]}");
    EXPECT_EQ(lines[2], "{\"frame\":1,\"op\":\"TraceProbe::Show\",\"args\":[\"#2\"]}");
    EXPECT_EQ(lines[3], "{\"frame\":1,\"op\":\"TraceProbe::Show\",\"args\":[\"#1\"]}");
    EXPECT_EQ(lines[4], "{\"frame\":1,\"op\":\"TraceProbe::Show\",\"args\":[null]}");
    EXPECT_EQ(lines[5], "{\"frame\":2,\"op\":\"C::D\",\"args\":[]}");
    std::remove(path.c_str());
}

// The file is UTF-8 whatever the scenes' texts are: Shift-JIS texts (the
// jobs' and the gallery's built-in captions) are converted, UTF-8 kept, and a
// byte that is neither leaves a placeholder, never a raw byte.
TEST_F(TraceTest, TextsAreWrittenAsUtf8) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"\x93\xfa\x96\x7b", "\xe6\x97\xa5\xe6\x9c\xac"},          // Shift-JIS: two full-width characters
        {"a\xb1z", "a\xef\xbd\xb1z"},                              // a half-width kana between ASCII
        {"\xe6\x97\xa5 ok", "\xe6\x97\xa5 ok"},                       // UTF-8 as it is
        {"\x93\"", "?"},                                            // a lead byte before a quote: both consumed
        {"x\x81", "x?"},                                             // a lead byte at the end
        {"\x80", "?"},                                               // a byte neither UTF-8 nor Shift-JIS
    };
    std::string path = ::testing::TempDir() + "trace_sjis.jsonl";
    ASSERT_TRUE(HostTrace::OpenFile(path));
    HostTrace::BeginFrame(1);
    for (const Case& c : cases) HostTrace::Event("A::Text", c.text);
    EXPECT_TRUE(HostTrace::CloseFile());
    std::ifstream in(path);
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << c.text;
        EXPECT_EQ(line, std::string("{\"frame\":1,\"op\":\"A::Text\",\"args\":[\"") + c.written + "\"]}");
    }
    std::remove(path.c_str());
}

// Off, a host call is counted and answers as before, but nothing of it is
// kept; the scenes' events still are (the runner reads the battle's result).
TEST_F(TraceTest, RecordingOffKeepsCountsResultsAndEventsButNoCalls) {
    std::string path = ::testing::TempDir() + "trace_off_test.jsonl";
    ASSERT_TRUE(HostTrace::OpenFile(path));
    HostTrace::SetResult("TraceProbe::Level", 3);
    HostTrace::SetRecording(false);
    EXPECT_FALSE(HostTrace::Recording());
    int a = 0;
    HostTrace::ObjectCreated(&a);
    TraceProbe::Show(&a);
    TraceProbe::Clear(1);
    EXPECT_EQ(TraceProbe::Level(), 3);
    EXPECT_EQ(TraceProbe::Fade(0.5f), 0.5f);
    HostTrace::Event("Probe::Result", 2, "won");
    EXPECT_EQ(HostTrace::Count("TraceProbe::Show"), 1u);
    EXPECT_EQ(HostTrace::Count("TraceProbe::Level"), 1u);
    ASSERT_EQ(HostTrace::Calls().size(), 1u);
    EXPECT_EQ(HostTrace::Last("Probe::Result")->args[1].Text(), "won");
    EXPECT_EQ(HostTrace::Last("TraceProbe::Clear"), nullptr);
    EXPECT_TRUE(HostTrace::CloseFile());
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(lines, std::vector<std::string>{"{\"frame\":0,\"op\":\"Probe::Result\",\"args\":[2,\"won\"]}"});
    std::remove(path.c_str());
    HostTrace::Reset();
    EXPECT_TRUE(HostTrace::Recording()) << "Reset turns recording on";
}

// Objects made and released while off were never told to the trace: after
// switching on, an address seen before gets a new id, never a stale one.
TEST_F(TraceTest, SwitchingRecordingForgetsTheIdsOfAddresses) {
    int slot = 0;
    HostTrace::ObjectCreated(&slot);
    TraceProbe::Show(&slot);
    HostTrace::SetRecording(false);
    HostTrace::ObjectReleased(&slot);
    HostTrace::ObjectCreated(&slot);
    HostTrace::SetRecording(true);
    TraceProbe::Show(&slot);
    TraceProbe::Show(&slot);
    const auto& calls = HostTrace::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args[0].i, 1);
    EXPECT_EQ(calls[1].args[0].i, 2);
    EXPECT_EQ(calls[2].args[0].i, 2);
}

TEST_F(TraceTest, AnObjectMadeAtAReusedAddressGetsANewId) {
    int slot = 0;
    HostTrace::ObjectCreated(&slot);
    TraceProbe::Show(&slot);
    HostTrace::ObjectReleased(&slot);
    HostTrace::ObjectCreated(&slot);
    TraceProbe::Show(&slot);
    const auto& calls = HostTrace::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[0].i, 1);
    EXPECT_EQ(calls[1].args[0].i, 2);
}

// The stand-in's memory forgets a freed block's name: whether the next block
// comes back at that address is up to the allocator and differs between runs,
// so a name must never pass from a freed block to a new one.
TEST_F(TraceTest, BlocksFreedByTheStandInsMemoryLoseTheirNames) {
    struct Case {
        const char* what;
        void* (*alloc)();
        void (*release)(void*);
    } cases[] = {
        {"object", [] { return OperatorNew(32); }, [](void* p) { OperatorDelete(p); }},
        {"aligned block", [] { return AllocAligned(64, 64, 0); }, [](void* p) { FreeAligned(p); }},
        {"temporary block", [] { return GetTempHeap()->Alloc(64, 16); }, [](void*) { GetTempHeap()->Reset(); }},
    };
    for (const Case& c : cases) {
        HostTrace::Reset();
        void* p = c.alloc();
        ASSERT_NE(p, nullptr) << c.what;
        TraceProbe::Show(p);
        TraceProbe::Show(p);
        c.release(p);
        TraceProbe::Show(p);  // the address as a value only: a new block there
        const auto& calls = HostTrace::Calls();
        ASSERT_EQ(calls.size(), 3u) << c.what;
        EXPECT_EQ(calls[1].args[0].i, calls[0].args[0].i) << c.what;
        EXPECT_NE(calls[2].args[0].i, calls[0].args[0].i) << c.what;
    }
}

// Thousands of objects, some made by hostcore and some first seen in an
// argument, released in a scattered order: every name stays with its object
// while the id table grows and closes the gaps releases leave, and an overlay
// unload forgets exactly the objects hostcore did not make.
TEST_F(TraceTest, ObjectNamesHoldThroughGrowthReleasesAndUnloads) {
    HostTrace::Reset();
    constexpr int kObjects = 20000;
    // Addresses are names only (never read); a stride that shares low bits
    // crowds the table's probe runs.
    auto at = [](int i) { return reinterpret_cast<const void*>(uintptr_t(0x100000) + uintptr_t(i) * 4096); };
    auto id = [](const void* p) { return HostTrace::Value(p).i; };
    std::vector<int64_t> first(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        if (i % 2 == 0) HostTrace::ObjectCreated(at(i));
        first[i] = id(at(i));
    }
    for (int i = kObjects - 1; i >= 0; i -= 3) HostTrace::ObjectReleased(at(i));
    int64_t newest = 0;
    for (int64_t v : first) newest = std::max(newest, v);
    for (int i = 0; i < kObjects; ++i) {
        const bool released = (kObjects - 1 - i) % 3 == 0;
        const int64_t now = id(at(i));
        if (released)
            ASSERT_GT(now, newest) << "object " << i << " kept the name of a released object";
        else
            ASSERT_EQ(now, first[i]) << "object " << i << " lost its name";
    }
    std::vector<int64_t> before(kObjects);
    for (int i = 0; i < kObjects; ++i) before[i] = id(at(i));
    HostTrace::ForgetOverlay();
    for (int i = 0; i < kObjects; ++i) {
        const bool keptByHostcore = i % 2 == 0 && (kObjects - 1 - i) % 3 != 0;
        if (keptByHostcore)
            ASSERT_EQ(id(at(i)), before[i]) << "hostcore's object " << i;
        else
            ASSERT_NE(id(at(i)), before[i]) << "the overlay's object " << i;
    }
}

TEST_F(TraceTest, AFailedWriteIsReported) {
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(HostTrace::OpenFile("/dev/full"));
    for (int i = 0; i < 20000; ++i) TraceProbe::Clear(i);
    HostTrace::BeginFrame(1);
    EXPECT_FALSE(HostTrace::Flush());
    EXPECT_FALSE(HostTrace::CloseFile());
}

std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Calls and events that name objects: one first shown by a call, one made by
// the host, a new object at a released one's address.
void PlayCallsAndEvents() {
    static int a, b;
    HostTrace::BeginFrame(1);
    TraceProbe::Show(&a);
    HostTrace::ObjectCreated(&b);
    HostTrace::Event("Probe::Pick", static_cast<const void*>(&b), static_cast<const void*>(&a), "x\"y");
    TraceProbe::Clear(3);
    HostTrace::BeginFrame(2);
    HostTrace::ObjectReleased(&b);
    HostTrace::ObjectCreated(&b);
    TraceProbe::Text("t", 0.5f, false);
    HostTrace::Event("Probe::Pick", static_cast<const void*>(&b), static_cast<const void*>(nullptr), 1.5);
    HostTrace::BeginFrame(3);
    TraceProbe::Clear(4);
    HostTrace::Event("Probe::Done");
}

// The events-only file is the whole file's event lines byte for byte: the
// objects keep the ids the calls gave them, the frames and order stand.
TEST_F(TraceTest, AnEventsOnlyFileHoldsTheWholeFilesEventLines) {
    const std::string whole = ::testing::TempDir() + "trace_whole.jsonl";
    const std::string events = ::testing::TempDir() + "trace_events.jsonl";
    ASSERT_TRUE(HostTrace::OpenFile(whole));
    PlayCallsAndEvents();
    ASSERT_TRUE(HostTrace::CloseFile());
    HostTrace::Reset();
    ASSERT_TRUE(HostTrace::OpenFile(events, true));
    PlayCallsAndEvents();
    EXPECT_EQ(HostTrace::Count("TraceProbe::Clear"), 2u) << "calls are counted as ever";
    ASSERT_TRUE(HostTrace::CloseFile());
    std::vector<std::string> wholeEvents;
    for (const std::string& line : FileLines(whole))
        if (line.find("\"op\":\"Probe::") != std::string::npos) wholeEvents.push_back(line);
    const std::vector<std::string> want = {
        "{\"frame\":1,\"op\":\"Probe::Pick\",\"args\":[\"#2\",\"#1\",\"x\\\"y\"]}",
        "{\"frame\":2,\"op\":\"Probe::Pick\",\"args\":[\"#3\",null,1.5]}",
        "{\"frame\":3,\"op\":\"Probe::Done\",\"args\":[]}"};
    EXPECT_EQ(wholeEvents, want);
    EXPECT_EQ(FileLines(events), want);
    EXPECT_EQ(FileLines(whole).size(), want.size() + 4) << "the whole file holds the calls";
    // A file opened after an events-only one takes everything again.
    HostTrace::Reset();
    ASSERT_TRUE(HostTrace::OpenFile(whole));
    PlayCallsAndEvents();
    ASSERT_TRUE(HostTrace::CloseFile());
    EXPECT_EQ(FileLines(whole).size(), want.size() + 4);
    std::remove(whole.c_str());
    std::remove(events.c_str());
}

// The size limit counts what the events-only file takes: whole lines up
// to it, then the file fails.
TEST_F(TraceTest, AnEventsOnlyFileKeepsItsSizeLimit) {
    const std::string path = ::testing::TempDir() + "trace_events_limit.jsonl";
    ASSERT_TRUE(HostTrace::OpenFile(path, true));
    HostTrace::SetFileLimit(100);
    HostTrace::BeginFrame(1);
    for (int i = 0; i < 50; ++i) TraceProbe::Clear(i);  // calls take none of the room
    HostTrace::Event("Probe::Step", 1);
    EXPECT_TRUE(HostTrace::Flush());
    for (int i = 0; i < 10; ++i) HostTrace::Event("Probe::Step", 2);
    EXPECT_FALSE(HostTrace::Flush());
    EXPECT_TRUE(HostTrace::FileFull());
    EXPECT_FALSE(HostTrace::CloseFile());
    HostTrace::SetFileLimit(0);
    const std::vector<std::string> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 2u);  // 42 bytes a line
    EXPECT_EQ(lines[0], "{\"frame\":1,\"op\":\"Probe::Step\",\"args\":[1]}");
    EXPECT_EQ(lines[1], "{\"frame\":1,\"op\":\"Probe::Step\",\"args\":[2]}");
    std::remove(path.c_str());
}

// The digest sums every record, whatever the file keeps: none, all, the
// events, the events and some calls give one digest, over the whole file's
// record count.
TEST_F(TraceTest, TheDigestIsTheSameWhateverTheFileKeeps) {
    const std::string path = ::testing::TempDir() + "trace_digest.jsonl";
    struct Kept {
        const char* name;
        bool file, eventsOnly;
        std::vector<std::string> calls;
    };
    const Kept kKept[] = {{"NoFile", false, false, {}},
                          {"Whole", true, false, {}},
                          {"EventsOnly", true, true, {}},
                          {"EventsAndACall", true, true, {"TraceProbe::Clear"}}};
    std::vector<HostTrace::Digest> got;
    for (const Kept& k : kKept) {
        SCOPED_TRACE(k.name);
        HostTrace::Reset();
        if (k.file) {
            ASSERT_TRUE(HostTrace::OpenFile(path, k.eventsOnly, k.calls));
        }
        HostTrace::StartDigest();
        PlayCallsAndEvents();
        if (k.file) {
            ASSERT_TRUE(HostTrace::CloseFile());
        }
        got.push_back(HostTrace::CurrentDigest());
        EXPECT_EQ(got.back().records, 7u);
        EXPECT_EQ(got.back().Line(), got.front().Line());
        if (k.file && !k.eventsOnly) {
            EXPECT_EQ(FileLines(path).size(), 7u);
        }
    }
    // Starting again forgets what was summed; a later record counts.
    HostTrace::Reset();
    HostTrace::StartDigest();
    PlayCallsAndEvents();
    EXPECT_EQ(HostTrace::CurrentDigest().Line(), got.front().Line());
    TraceProbe::Clear(5);
    EXPECT_EQ(HostTrace::CurrentDigest().records, 8u);
    EXPECT_NE(HostTrace::CurrentDigest().Line(), got.front().Line());
    const std::regex line("[0-9a-f]{32} 7\n");
    EXPECT_TRUE(std::regex_match(got.front().Line(), line)) << got.front().Line();
    std::remove(path.c_str());
}

// Two plays that differ in one thing only the host's calls show: their
// events-only files are alike, their digests are not (some even write the
// same full-trace lines: 1 and 1.0, two kinds of NaN).
TEST_F(TraceTest, TheDigestTellsPlaysApartThatTheirEventsDoNot) {
    static int a, b;
    auto nan = [](uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    struct Pair {
        const char* name;
        std::function<void()> one, other;
    };
    const Pair kPairs[] = {
        {"Text", [] { TraceProbe::Text("abc", 0.5f, true); }, [] { TraceProbe::Text("abd", 0.5f, true); }},
        {"TextLength", [] { TraceProbe::Any(std::string_view("ab", 2)); },
         [] { TraceProbe::Any(std::string_view("ab\0", 3)); }},
        {"Int", [] { TraceProbe::Clear(3); }, [] { TraceProbe::Clear(4); }},
        {"FloatSign", [] { TraceProbe::Text("t", 0.0f, true); }, [] { TraceProbe::Text("t", -0.0f, true); }},
        {"NanPayload", [&] { TraceProbe::Any(nan(0x7FC00000u)); }, [&] { TraceProbe::Any(nan(0x7FC00001u)); }},
        {"Kind", [] { TraceProbe::Any(1); }, [] { TraceProbe::Any(1.0); }},
        {"ObjectOrInt", [] { TraceProbe::Any(static_cast<const void*>(&a)); }, [] { TraceProbe::Any(1); }},
        {"ObjectId",
         [] {
             TraceProbe::Show(&a);
             TraceProbe::Show(&b);
         },
         [] {
             TraceProbe::Show(&a);
             TraceProbe::Show(&a);
         }},
        {"Operation", [] { TraceProbe::Clear(3); }, [] { TraceProbe::Any(3); }},
        {"ArgumentCount", [] { TraceProbe::Args(3); }, [] { TraceProbe::Args(3, 0); }},
        {"Frame", [] { TraceProbe::Clear(3); },
         [] {
             HostTrace::BeginFrame(2);
             TraceProbe::Clear(3);
         }},
        {"Order",
         [] {
             TraceProbe::Clear(3);
             TraceProbe::Clear(4);
         },
         [] {
             TraceProbe::Clear(4);
             TraceProbe::Clear(3);
         }},
        {"OneCallMore", [] {}, [] { TraceProbe::Clear(0); }},
    };
    const std::string path = ::testing::TempDir() + "trace_digest_events.jsonl";
    // The events around the calls, in frame 1; what the calls end with is
    // followed by no event.
    auto play = [&path](const std::function<void()>& calls, std::vector<std::string>* events) {
        HostTrace::Reset();
        EXPECT_TRUE(HostTrace::OpenFile(path, true));
        HostTrace::StartDigest();
        HostTrace::BeginFrame(1);
        HostTrace::Event("Probe::Step", 1, "x");
        calls();
        EXPECT_TRUE(HostTrace::CloseFile());
        *events = FileLines(path);
        return HostTrace::CurrentDigest().Line();
    };
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        std::vector<std::string> oneEvents, againEvents, otherEvents;
        const std::string one = play(p.one, &oneEvents);
        EXPECT_EQ(play(p.one, &againEvents), one);
        EXPECT_NE(play(p.other, &otherEvents), one);
        EXPECT_EQ(otherEvents, oneEvents);
        EXPECT_EQ(oneEvents.size(), 1u);
    }
    std::remove(path.c_str());
}

TEST_F(TraceTest, MemoryLimitDropsOldCallsButKeepsCountsAndTheFile) {
    std::string path = ::testing::TempDir() + "trace_limit.jsonl";
    ASSERT_TRUE(HostTrace::OpenFile(path));
    HostTrace::SetMemoryLimit(10);
    for (int i = 0; i < 100; ++i) TraceProbe::Clear(i);
    EXPECT_LE(HostTrace::Calls().size(), 20u);
    EXPECT_EQ(HostTrace::Count("TraceProbe::Clear"), 100u);
    EXPECT_EQ(HostTrace::Last("TraceProbe::Clear")->args[0].i, 99);
    EXPECT_TRUE(HostTrace::CloseFile());
    std::ifstream in(path);
    int lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    EXPECT_EQ(lines, 100);
    std::remove(path.c_str());
}

}  // namespace
