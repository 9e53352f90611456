#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "OsFixture.h"
#include "PictureWriter.h"
#include "console/Control.h"
#include "console/Display.h"
#include "console/Io.h"
#include "console/Kernel.h"
#include "tests/support/ParamName.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osptfs.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"

namespace {

std::string ReadAll(int h) {
    std::string s(64, '\0');
    int n = osFileRead(h, &s[0], 64);
    s.resize(n > 0 ? size_t(n) : 0);
    return s;
}

// The disc as start-up mounts it: root disc0:/PSP_GAME/USRDIR/slot/, devices
// ptfs0, strm0, mov0, std0; the pack holds three files, the disc two more.
struct FileTest : OsTest {
    static constexpr int kFree = kFsHandles - 3;  // each packed device keeps the body open

    void SetUp() override {
        OsTest::SetUp();
        std::vector<uint8_t> index, body;
        reeltools::WritePtfs({{"snd/at3/x.at3", Bytes("packed x")},
                              {"snd/bank0.phd", Bytes("bank zero data")},
                              {"gfx/title.gim", Bytes("0123456789abcdef")}},
                             index, body);
        WriteFile(Slot() / "ptfs.pt", index);
        WriteFile(Slot() / "ptfs.pb", body);
        WriteFile(Slot() / "snd/at3/x.at3", Bytes("disc x"));
        WriteFile(Slot() / "snd/at3/y.at3", Bytes("disc y"));
        osUmdInit(true);
        osUmdRegisterCallback();
        osFsInit(5);
        ASSERT_NE(osFileInit(nullptr), nullptr);
    }
};

// The locks a reader, the sound threads and the disc watch share serve the
// most urgent waiter first; the heaps' lock serves in arrival order.
TEST_F(FileTest, SharedLocksServeTheMostUrgentWaiterFirst) {
    osSndInit();
    osSndChInit();
    struct Case {
        const char* name;
        int attribute;
    } const cases[] = {{"osSnd", console::kSemaWaitersByPriority},
                       {"osSnd channel", console::kSemaWaitersByPriority},
                       {"osUmd", console::kSemaWaitersByPriority},
                       {"cm_fioptfs", console::kSemaWaitersByPriority},
                       {"bpmemctrl", 0}};
    for (const Case& c : cases) EXPECT_EQ(console::control::SemaAttribute(c.name), c.attribute) << c.name;
    osSndChTerm();
    osSndTerm();
}

TEST_F(FileTest, ARelativeOpenTriesThePackedDevicesBeforeTheDisc) {
    int h = osFileOpen("snd/at3/x.at3");
    ASSERT_GE(h, 0);
    EXPECT_EQ(ReadAll(h), "packed x");
    osFileClose(h);
    h = osFileOpen("snd/at3/y.at3");
    ASSERT_GE(h, 0);
    EXPECT_EQ(ReadAll(h), "disc y") << "only the disc has it";
    osFileClose(h);
    EXPECT_EQ(osFsFreeHandleCount(), kFree);
}

TEST_F(FileTest, PackedLookupIgnoresCaseAndDoubledSlashes) {
    int h = osFsOpen("ptfs0:SND/Bank0.PHD", 1, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(ReadAll(h), "bank zero data");
    osFsClose(h);
    h = osFsOpen("ptfs0:snd//at3/x.at3", 1, 0);
    EXPECT_GE(h, 0);
    osFsClose(h);
}

struct OpenCase {
    const char* path;
    int flags;
    int expected;
};

class PackedOpenTest : public FileTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PackedOpenTest, AnswersItsCode) {
    int h = osFsOpen(GetParam().path, GetParam().flags, 0);
    EXPECT_EQ(h < 0 ? h : 0, GetParam().expected);
    if (h >= 0) osFsClose(h);
    EXPECT_EQ(osFsFreeHandleCount(), kFree);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PackedOpenTest,
    ::testing::Values(OpenCase{"ptfs0:snd", 1, kFsErrDirectory}, OpenCase{"ptfs0:", 1, kFsErrNotFound},
                      OpenCase{"ptfs0:snd/none.bin", 1, kFsErrNotFound}, OpenCase{"ptfs0:snd/bank0.phd", 2, kFsErrMode},
                      OpenCase{"nodev0:snd/bank0.phd", 1, kFsErrNoDevice}, OpenCase{"strm0:snd/bank0.phd", 1, 0}),
    test_names::By<OpenCase>([](const OpenCase& c) { return std::string(c.path); }));

TEST_F(FileTest, ReadsStopAtTheEndOfAPackedFile) {
    int h = osFsOpen("ptfs0:gfx/title.gim", 1, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(osFsSeek(h, -4, 2), 12);
    char buf[10];
    EXPECT_EQ(osFsRead(h, buf, 10), 4);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    EXPECT_EQ(osFsRead(h, buf, 10), 0);
    EXPECT_EQ(osFsSeek(h, 100, 0), 16) << "clamped to the size";
    EXPECT_EQ(osFsSeek(h, -100, 1), 0) << "clamped to 0";
    osFsClose(h);
}

TEST_F(FileTest, SeekOriginThreeIsRefusedOnEveryDevice) {
    for (const char* path : {"ptfs0:gfx/title.gim", "std0:snd/at3/y.at3"}) {
        int h = osFsOpen(path, 1, 0);
        ASSERT_GE(h, 0) << path;
        EXPECT_EQ(osFsSeek(h, 0, 3), kFsErrOrigin) << path;
        char c;
        EXPECT_EQ(osFsRead(h, &c, 1), 1) << path << ": the position is untouched";
        EXPECT_EQ(c, path[0] == 'p' ? '0' : 'd');
        osFsClose(h);
    }
}

TEST_F(FileTest, TheOpenAfterAll32HandlesFindsNone) {
    std::vector<int> handles;
    for (int i = 0; i < kFree; ++i) {
        handles.push_back(osFsOpen("std0:snd/at3/y.at3", 1, 0));
        ASSERT_GE(handles.back(), 0);
    }
    EXPECT_EQ(osFsOpen("std0:snd/at3/y.at3", 1, 0), kFsErrNoHandle);
    for (int h : handles) osFsClose(h);
    EXPECT_EQ(osFsFreeHandleCount(), kFree);
}

TEST_F(FileTest, QueuedReadsOnOneDeviceCompleteInArrivalOrder) {
    int a = osFsOpen("strm0:snd/bank0.phd", 1, 0), b = osFsOpen("strm0:gfx/title.gim", 1, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    char bufA[16] = {}, bufB[16] = {};
    ASSERT_EQ(osFsReadAsync(a, bufA, 4), 0);
    ASSERT_EQ(osFsReadAsync(b, bufB, 4), 0);
    int64_t result = 0;
    EXPECT_EQ(osFsPoll(b, &result), 1) << "b waits behind a";
    EXPECT_EQ(osFsWait(a, &result), 0);
    EXPECT_EQ(result, 4);
    EXPECT_EQ(std::string(bufA, 4), "bank");
    EXPECT_EQ(osFsSeek(b, 0, 1), kFsErrPending) << "b is still pending";
    EXPECT_EQ(osFsWait(b, &result), 0);
    EXPECT_EQ(result, 4);
    EXPECT_EQ(std::string(bufB, 4), "0123");
    EXPECT_EQ(osFsSeek(b, 0, 1), 4);
    osFsClose(a);
    osFsClose(b);
}

TEST_F(FileTest, AMissingFileIsTriedABoundedNumberOfTimesThenReported) {
    void* buf = reinterpret_cast<void*>(1);
    int size = -1;
    EXPECT_LT(osFileLoadAllocDefault("snd/missing.bin", &buf, &size), 0);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(console::control::OpenCount("missing.bin"), kFileTries);
}

TEST_F(FileTest, AnEmptyFileIsReportedNotWaitedForForever) {
    WriteFile(Slot() / "empty.bin", {});
    void* buf = nullptr;
    int size = 0;
    EXPECT_LT(osFileLoadAllocDefault("empty.bin", &buf, &size), 0);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(osFsFreeHandleCount(), kFree);
}

TEST_F(FileTest, AShortReadIsReadAgainUntilTheWholeFileArrives) {
    console::control::ShortReads(2, 3);
    void* buf = nullptr;
    int size = 0;
    ASSERT_EQ(osFileLoadAllocDefault("snd/at3/y.at3", &buf, &size), 6);
    EXPECT_EQ(std::string(static_cast<char*>(buf), 6), "disc y");
    osFileFree(buf, 0);
}

// A file the loaders cannot use is a fault of the run: said once with its
// name and what is wrong, and counted for the program's exit status. Before,
// a huge file was refused without a word and none of them was counted.
TEST_F(FileTest, AFileTheLoadersCannotUseIsSaidOnceAndCounted) {
    WriteFile(Slot() / "empty.bin", {});
    WriteFile(Slot() / "huge.bin", Bytes("x"));
    std::filesystem::resize_file(Slot() / "huge.bin", 3000000000ull);
    WriteFile(Slot() / "short.bin", Bytes("twelve bytes"));
    const struct {
        const char* path;
        std::function<void()> before;
        const char* said;
    } cases[] = {
        {"missing.bin", [] {}, "osFile: missing.bin: cannot open it (not on the disc)\n"},
        {"empty.bin", [] {}, "osFile: empty.bin: empty\n"},
        {"huge.bin", [] {}, "osFile: huge.bin: size 3000000000 bytes is more than a loader takes (33554432)\n"},
        {"short.bin", [] { console::control::ShortReads(1000, 5); },
         "osFile: short.bin: cut short when read (5 of 12 bytes)\n"},
    };
    int counted = 0;
    for (const auto& c : cases) {
        c.before();
        void* buf = nullptr;
        int size = 0;
        ::testing::internal::CaptureStdout();
        EXPECT_LT(osFileLoadAllocDefault(c.path, &buf, &size), 0) << c.path;
        EXPECT_LT(osFileLoadAllocDefault(c.path, &buf, &size), 0) << c.path;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.said) << "once";
        EXPECT_EQ(buf, nullptr);
        EXPECT_EQ(osFileFaultCount(), ++counted) << c.path;
        console::control::ShortReads(0, 0);
    }
    EXPECT_EQ(osFileFirstFault(), "missing.bin: cannot open it (not on the disc)");
    EXPECT_EQ(osFsFreeHandleCount(), kFree);
    // Under a notice scope the caller has a fallback of its own: said, not counted.
    {
        OsFileNoticeScope notices;
        char b[4];
        ::testing::internal::CaptureStdout();
        EXPECT_LT(osFileLoad("snd/gone.phd", b, -1), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "osFile: snd/gone.phd: cannot open it (not on the disc)\n");
    }
    EXPECT_EQ(osFileFaultCount(), counted);
}

TEST_F(FileTest, ALoadRidesOutADiscThatIsNotReady) {
    console::control::SetDriveState(console::kUmdPresent);
    console::control::SetVblankHook([](uint32_t n) {
        if (n == 5) console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
    });
    char buf[16] = {};
    EXPECT_EQ(osFileLoad("snd/at3/y.at3", buf, -1), 6);
    EXPECT_EQ(std::string(buf, 6), "disc y");
}

// A read the disc fails opens the device's body again, waiting for the disc
// first: with the disc taken out as the read fails and back 200 blanks later,
// far past the drive's waits of 10 blanks that each try of an open makes,
// the file reads on. A body gone for good with the disc in is tried a bounded
// number of times; the device's reads then fail, and nothing hangs.
TEST_F(FileTest, AFailedReadOpensTheBodyAgainOnceTheDiscIsBack) {
    struct Case {
        const char* name;
        bool bodyGone;
    } const cases[] = {{"disc out and back", false}, {"body gone", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static uint32_t s_out;
        static bool s_taken;
        s_taken = false;
        console::control::SetVblankHook([](uint32_t n) {
            if (s_taken && n == s_out + 200) console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
        });
        console::control::SetDriveWaitLimit(10);
        const int h = osFsOpen("ptfs0:gfx/title.gim", 1, 0);
        ASSERT_GE(h, 0);
        const std::filesystem::path body = Slot() / "ptfs.pb";
        if (c.bodyGone) {
            console::control::FailReads(1, console::kIoErrorNotReady, [body] { std::filesystem::remove(body); });
        } else {
            console::control::FailReads(1, console::kIoErrorNotReady, [] {
                s_out = console::DisplayGetVcount();
                s_taken = true;
                console::control::SetDriveState(console::kUmdPresent);
            });
        }
        char buf[4] = {};
        EXPECT_EQ(osFsRead(h, buf, 4), console::kIoErrorNotReady);
        const int next = osFsRead(h, buf, 4);
        if (c.bodyGone) {
            EXPECT_LT(next, 0);
        } else {
            EXPECT_EQ(next, 4);
            EXPECT_EQ(std::string(buf, 4), "0123");
            EXPECT_GE(console::DisplayGetVcount(), s_out + 200);
        }
        osFsClose(h);
        console::control::SetVblankHook(nullptr);
    }
}

TEST_F(FileTest, HandlesTakenFromFourThreadsAreNeverShared) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                int h = osFsOpen("ptfs0:snd/bank0.phd", 1, 0);
                if (h < 0) {
                    ++failures;
                    continue;
                }
                if (osFsClose(h) != 0) ++failures;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(osFsFreeHandleCount(), kFree);
}

TEST_F(OsTest, AnUnknownDeviceLeavesAll32HandlesFree) {
    osFsInit(1);  // the disc only: no packed device holds a handle
    ASSERT_NE(osFileInit(nullptr), nullptr);
    EXPECT_EQ(osFsOpen("nodev0:snd/x.at3", 1, 0), kFsErrNoDevice);
    EXPECT_EQ(osFsOpen("nocolon", 1, 0), kFsErrNoDevice) << "the empty default prefix names no device";
    EXPECT_EQ(osFsFreeHandleCount(), kFsHandles);
    EXPECT_EQ(osFsClose(3), kFsErrNotOpen);
    char root[128];
    EXPECT_STREQ(osFileGetRoot(root), "disc0:/PSP_GAME/USRDIR/slot/");
    EXPECT_TRUE(osFileIsDisc());
}

TEST_F(OsTest, SecondMountSetUpReturnsTheFirstTable) {
    FsMountTable* first = osFsInit(5);
    EXPECT_EQ(osFsInit(2), first);
    osFsDeviceRewind();
    std::vector<std::string> devices;
    while (!osFsDeviceAtEnd()) devices.push_back(osFsDeviceNext());
    EXPECT_EQ(devices, (std::vector<std::string>{"ptfs0", "strm0", "mov0", "std0"}));
    osFsRootRewind();
    EXPECT_STREQ(osFsRootNext(), "disc0:/PSP_GAME/USRDIR/slot/");
    EXPECT_TRUE(osFsRootAtEnd());
}

// The packed file system's two files damaged on the disc: set-up refuses
// them with the file and what is wrong, and the run counts it. Before, a body
// cut short was taken, and the packed files past its end read as nothing.
TEST_F(OsTest, APackedFileSystemDamagedOnTheDiscIsAFaultNamingItsFile) {
    std::vector<uint8_t> index, body;
    reeltools::WritePtfs({{"a/b.bin", Bytes("first")}, {"c.bin", Bytes("second")}}, index, body);
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&, std::vector<uint8_t>&)> damage;
        const char* said;
    } cases[] = {
        {"index empty", [](auto& i, auto&) { i.clear(); }, "ptfs.pt: a size of 0 bytes is not an index's"},
        {"index cut short", [](auto& i, auto&) { i.resize(i.size() / 2); }, "ptfs.pt: no "},
        {"index bit flip", [](auto& i, auto&) { i[1] ^= 0x20; }, "ptfs.pt: not a RIFF file"},
        {"body empty", [](auto&, auto& b) { b.clear(); }, "ptfs.pb: packed file "},
        {"body cut short", [](auto&, auto& b) { b.resize(b.size() - 1); },
         "ptfs.pb: packed file b.bin ends at byte 2053, past the body's 2052"},
        // Entries of 24 bytes from byte 20: the root, "a", "c.bin", "b.bin"
        // (b.bin laid after c.bin). A damaged entry is the index's fault.
        {"index entry of the first file laid pushed past the body", [](auto& i, auto&) { reeltools::Set32(i, 20 + 2 * 24 + 12, 9); },
         "ptfs.pt: packed file c.bin at byte 18432 with 6 bytes lies outside the 2053 bytes of ptfs.pb: its index "
         "entry is damaged"},
        {"index entry size huge", [](auto& i, auto&) { reeltools::Set32(i, 20 + 3 * 24 + 20, 0x80000000u); },
         "ptfs.pt: packed file b.bin at byte 2048 with 2147483648 bytes lies outside"},
    };
    // A fresh layer over the disc as it now is; what its set-up said.
    const auto start = [] {
        osLayerResetForTests();
        osMemInitHeaps();
        osUmdInit(true);
        osUmdRegisterCallback();
        osFsInit(5);
        ::testing::internal::CaptureStdout();
        const bool up = osFileInit(nullptr) != nullptr;
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(up);
        return said;
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> i = index, b = body;
        c.damage(i, b);
        WriteFile(Slot() / "ptfs.pt", i);
        WriteFile(Slot() / "ptfs.pb", b);
        const std::string said = start();
        EXPECT_NE(said.find(std::string("osFile: ") + c.said), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find("; the packed files are not read\n"), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(osFileFaultCount(), 1) << c.name;
    }
    // A huge index is refused by its size before a byte is read.
    WriteFile(Slot() / "ptfs.pb", body);
    std::filesystem::resize_file(Slot() / "ptfs.pt", 3000000000ull);
    EXPECT_EQ(start(), "osFile: ptfs.pt: a size of 3000000000 bytes is not an index's; the packed files are not read\n");
    EXPECT_EQ(osFileFaultCount(), 1);
}

// Damaged indexes: refused, never read past.
struct IndexCase {
    const char* name;
    size_t cut;      // bytes kept (0 = all)
    size_t patchAt;  // where `patch` is written (a patch of 0: none)
    uint32_t patch;
    bool taken;  // the parse accepts what is left
    bool found;  // and "a/b.bin" is still found in it
};

class IndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexTest, IsRefusedOrLookedUpWithinItsBounds) {
    std::vector<uint8_t> index, body;
    reeltools::WritePtfs({{"a/b.bin", {1, 2, 3}}, {"c.bin", {4}}}, index, body);
    const IndexCase& c = GetParam();
    if (c.patch && c.patchAt + 4 <= index.size())
        for (int i = 0; i < 4; ++i) index[c.patchAt + size_t(i)] = uint8_t(c.patch >> (8 * i));
    if (c.cut) index.resize(c.cut);
    std::vector<uint8_t> exact(index);  // no slack behind the data for a bad read to hide in
    PtfsIndex parsed;
    const bool taken = ptfsParseIndex(exact.data(), uint32_t(exact.size()), &parsed);
    EXPECT_EQ(taken, c.taken);
    if (taken) {
        // Whatever a lookup finds is an entry of the index; unknown paths are not found.
        for (const char* path : {"a/b.bin", "c.bin", "A/B.BIN/c", "zz"}) {
            const int at = ptfsLookup(parsed, path);
            EXPECT_GE(at, -1) << path;
            EXPECT_LT(at, int(parsed.count)) << path;
        }
        EXPECT_EQ(ptfsLookup(parsed, "zz"), -1);
        EXPECT_EQ(ptfsLookup(parsed, "a/b.bin") >= 0, c.found);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, IndexTest,
    ::testing::Values(IndexCase{"whole", 0, 0, 0, true, true}, IndexCase{"truncated header", 10, 0, 0, false, false},
                      IndexCase{"truncated chunk", 40, 0, 0, false, false},
                      IndexCase{"wrong signature", 0, 0, 0x58585858, false, false},
                      IndexCase{"huge riff size", 0, 4, 0xFFFFFFF0, true, true},
                      IndexCase{"huge path chunk", 0, 16, 0x7FFFFFF0, false, false},
                      IndexCase{"name offset outside", 0, 20, 0x10000, true, true},
                      IndexCase{"first child outside", 0, 28, 0xFFFF0000, true, false}),
    test_names::By<IndexCase>([](const IndexCase& c) { return std::string(c.name); }));

// A refused index says why, for the message that names it.
TEST(PtfsIndexTest, ARefusedIndexSaysWhy) {
    std::vector<uint8_t> index, body;
    reeltools::WritePtfs({{"a.bin", {1}}}, index, body);
    PtfsIndex parsed;
    EXPECT_EQ(ptfsIndexProblem(index.data(), uint32_t(index.size()), &parsed), nullptr);
    std::vector<uint8_t> junk(index.size(), 'x');
    ASSERT_NE(ptfsIndexProblem(junk.data(), uint32_t(junk.size()), &parsed), nullptr);
    EXPECT_STREQ(ptfsIndexProblem(junk.data(), uint32_t(junk.size()), &parsed), "not a RIFF file");
    std::vector<uint8_t> cut(index.begin(), index.begin() + 16);
    ASSERT_NE(ptfsIndexProblem(cut.data(), uint32_t(cut.size()), &parsed), nullptr);
    EXPECT_STREQ(ptfsIndexProblem(cut.data(), uint32_t(cut.size()), &parsed), "no path chunk inside the file");
}

TEST(PtfsIndexTest, ANameOffsetOutsideTheNamesFindsNothing) {
    std::vector<uint8_t> index, body;
    reeltools::WritePtfs({{"a.bin", {1}}}, index, body);
    PtfsIndex parsed;
    ASSERT_TRUE(ptfsParseIndex(index.data(), uint32_t(index.size()), &parsed));
    EXPECT_EQ(ptfsLookup(parsed, "a.bin"), 1);
    uint8_t* entry1 = index.data() + 20 + 24;
    entry1[0] = 0xFF, entry1[1] = 0xFF;
    EXPECT_EQ(ptfsLookup(parsed, "a.bin"), -1);
}

}  // namespace
