#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/Audio.h"
#include "console/Clock.h"
#include "console/Control.h"
#include "console/Ctrl.h"
#include "console/Display.h"
#include "console/Graphics.h"
#include "console/Io.h"
#include "console/Kernel.h"
#include "console/Utility.h"

namespace {

struct ConsoleTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        console::control::Reset();
        dir =
            std::filesystem::temp_directory_path() / ("console_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        console::control::MapDevice("disc0:", dir.string());
        console::control::MapDevice("host0:", dir.string());
    }
    void TearDown() override {
        console::control::Reset();
        std::filesystem::remove_all(dir);
    }
};

// A semaphore of count 1 keeps a read-modify-write of four threads whole.
struct Shared {
    int sema;
    int value;
};

int Worker(unsigned, void* arg) {
    Shared* s = *static_cast<Shared**>(arg);
    for (int i = 0; i < 2000; ++i) {
        console::SemaWait(s->sema);
        int v = s->value;
        console::ThreadDelay(0);
        s->value = v + 1;
        console::SemaSignal(s->sema, 1);
    }
    return 7;
}

TEST_F(ConsoleTest, ThreadsUnderASemaphoreLoseNoUpdate) {
    Shared shared{console::SemaCreate("test", 1, 1), 0};
    Shared* p = &shared;
    int ids[4];
    for (int& id : ids) {
        id = console::ThreadCreate("worker", Worker, 32, 0x1000);
        ASSERT_GT(id, 0);
        ASSERT_EQ(console::ThreadStart(id, sizeof p, &p), 0);
    }
    for (int id : ids) {
        int status = 0;
        EXPECT_EQ(console::ThreadWaitEnd(id, &status), 0);
        EXPECT_EQ(status, 7);
        console::ThreadDelete(id);
    }
    EXPECT_EQ(shared.value, 8000);
    EXPECT_EQ(console::SemaSignal(shared.sema, 1), console::kErrorOverflow) << "the maximum holds";
    console::SemaDelete(shared.sema);
    EXPECT_EQ(console::SemaWait(shared.sema), console::kErrorNoSuchId);
}

TEST_F(ConsoleTest, DeletingASemaphoreReleasesItsWaiter) {
    static int sema;
    sema = console::SemaCreate("gone", 0, 1);
    int id = console::ThreadCreate(
        "waiter", [](unsigned, void*) { return console::SemaWait(sema); }, 32, 0);
    ASSERT_EQ(console::ThreadStart(id, 0, nullptr), 0);
    while (console::control::SemaWaiterCount(sema) < 1) console::ThreadDelay(0);
    console::SemaDelete(sema);
    int status = 0;
    console::ThreadWaitEnd(id, &status);
    EXPECT_EQ(status, console::kErrorDeleted);
    console::ThreadDelete(id);
}

// Three threads queue on a taken semaphore in turn (priorities 40, 20, 30);
// each count signalled goes to the earliest waiter, or with the attribute to
// the most urgent (a smaller number) one.
TEST_F(ConsoleTest, SemaphoreWaitersAreServedInArrivalOrderOrByPriority) {
    struct Case {
        int attribute;
        std::vector<int> served;
    } const cases[] = {{0, {40, 20, 30}}, {console::kSemaWaitersByPriority, {20, 30, 40}}};
    static int sema;
    static std::mutex order;
    static std::vector<int> served;
    for (const Case& c : cases) {
        sema = console::SemaCreate("queue", 0, 3, c.attribute);
        EXPECT_EQ(console::control::SemaAttribute("queue"), c.attribute);
        served.clear();
        std::vector<int> ids;
        for (int priority : {40, 20, 30}) {
            const int id = console::ThreadCreate(
                "queued",
                [](unsigned, void*) {
                    const int r = console::SemaWait(sema);
                    std::lock_guard<std::mutex> lock(order);
                    served.push_back(console::ThreadGetCurrentPriority());
                    return r;
                },
                priority, 0);
            ASSERT_EQ(console::ThreadStart(id, 0, nullptr), 0);
            ids.push_back(id);
            const int queued = int(ids.size());
            while (console::control::SemaWaiterCount(sema) < queued) console::ThreadDelay(0);
        }
        for (int i = 1; i <= 3; ++i) {
            ASSERT_EQ(console::SemaSignal(sema, 1), 0);
            auto servedNow = [] {
                std::lock_guard<std::mutex> lock(order);
                return int(served.size());
            };
            while (servedNow() < i) console::ThreadDelay(0);
        }
        for (int id : ids) {
            console::ThreadWaitEnd(id, nullptr);
            console::ThreadDelete(id);
        }
        EXPECT_EQ(served, c.served) << "attribute " << c.attribute;
        console::SemaDelete(sema);
    }
}

// A vertical blank comes once every other thread waits in the kernel: a
// thread's work between two waits takes no emulated time, so the frames a loop
// draws meanwhile do not depend on the host's speed.
struct Paced {
    int sema;
    std::atomic<int> steps{0};
    std::atomic<bool> done{false};
};

TEST_F(ConsoleTest, AVerticalBlankWaitsForThreadsStillWorking) {
    static Paced paced;
    paced.sema = console::SemaCreate("step", 0, 1);
    paced.steps = 0;
    paced.done = false;
    // A long run of work without a wait (a reader retrying missing files)
    // ends within the first frame. A tenth of a second of it, six frames'
    // worth of real time, yet far inside the two seconds a poller may hold a
    // blank back. Measured by the clock, not in rounds: on a loaded host one
    // round (a yield) may last a whole time slice, and 2,000 of them took
    // longer than the two seconds.
    const int reader = console::ThreadCreate(
        "reader",
        [](unsigned, void*) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (std::chrono::steady_clock::now() < until) console::ThreadDelay(1000);
            paced.done = true;
            return 0;
        },
        32, 0);
    ASSERT_EQ(console::ThreadStart(reader, 0, nullptr), 0);
    int frames = 0;
    for (; !paced.done && frames < 1000; ++frames) console::DisplayWaitVblankStart();
    EXPECT_EQ(frames, 1);
    console::ThreadWaitEnd(reader, nullptr);
    console::ThreadDelete(reader);

    // A thread that takes a step per signal, a signal per frame, keeps step
    // with the frames; one waiting for blanks sees every blank (it runs with
    // the frame thread after a blank, so its count may lag by one until the
    // next).
    const int stepper = console::ThreadCreate(
        "stepper",
        [](unsigned, void*) {
            while (console::SemaWait(paced.sema) == 0) ++paced.steps;
            return 0;
        },
        32, 0);
    static std::atomic<int> blanks;
    static uint32_t last;
    blanks = 0;
    last = console::DisplayGetVcount() + 50;
    const int watcher = console::ThreadCreate(
        "watcher",
        [](unsigned, void*) {
            for (uint32_t seen = console::DisplayGetVcount(); seen != last; ++blanks) {
                while (console::DisplayGetVcount() == seen) console::DisplayWaitVblank();
                seen = console::DisplayGetVcount();
            }
            return 0;
        },
        32, 0);
    ASSERT_EQ(console::ThreadStart(stepper, 0, nullptr), 0);
    ASSERT_EQ(console::ThreadStart(watcher, 0, nullptr), 0);
    for (int i = 1; i <= 50; ++i) {
        console::SemaSignal(paced.sema, 1);
        console::DisplayWaitVblankStart();
        EXPECT_EQ(paced.steps.load(), i) << "frame " << i;
        EXPECT_GE(blanks.load(), i - 1) << "frame " << i;
    }
    console::ThreadWaitEnd(watcher, nullptr);
    EXPECT_EQ(blanks.load(), 50) << "no blank passed the watcher by";
    console::SemaDelete(paced.sema);
    console::ThreadWaitEnd(stepper, nullptr);
    console::ThreadDelete(stepper);
    console::ThreadDelete(watcher);
}

// A thread more urgent than its starter runs at once until it first waits,
// and of two threads a blank wakes the more urgent goes on first, until it
// waits again; a less urgent thread started waits its turn. Each step sleeps
// in the host (no kernel wait) before it writes, so a starter or blank
// waiter that went on at once would read the old word.
struct Urgent {
    std::atomic<int> steps{0};
    int priority = 0;
};
Urgent urgent;

int UrgentSteps(unsigned, void*) {
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++urgent.steps;
        console::DisplayWaitVblankStart();
    }
    return 0;
}

TEST_F(ConsoleTest, TheMoreUrgentThreadGoesFirstAtItsStartAndAfterABlank) {
    struct Case {
        int priority;
        int seenAtStart;
    };
    for (const Case c : {Case{0x20, 1}, Case{0x22, 0}}) {
        urgent.steps = 0;
        urgent.priority = c.priority;
        static std::vector<int> seen;
        seen.clear();
        const int starter = console::ThreadCreate("starter", [](unsigned, void*) {
            const int t = console::ThreadCreate("stepper", UrgentSteps, urgent.priority, 0x1000, 0);
            console::ThreadStart(t, 0, nullptr);
            seen.push_back(urgent.steps);
            for (int i = 0; i < 3; ++i) {
                console::DisplayWaitVblankStart();
                seen.push_back(urgent.steps);
            }
            console::ThreadWaitEnd(t, nullptr);
            console::ThreadDelete(t);
            return 0;
        }, 0x21, 0x4000);
        console::ThreadStart(starter, 0, nullptr);
        console::ThreadWaitEnd(starter, nullptr);
        console::ThreadDelete(starter);
        const int s = c.seenAtStart;
        EXPECT_EQ(seen, (std::vector<int>{s, s + 1, s + 2, s + 3})) << "priority " << c.priority;
    }
}

// A thread waiting for a blank that nobody can bring (its joiner waits for
// it, every other thread waits on something) ends its wait at once instead of
// holding the joiner up; while frames can still come it waits for them.
struct Awaited {
    std::atomic<int> blanks{0}, early{0};
    int joinee = -1;
};
Awaited awaited;

// Each of these waits would last the whole frame wait (100 ms) if it did not
// give way: ten rounds of ten are ten seconds at the least.
constexpr int kWaitsPerRound = 10;
int WaitForBlanks(unsigned, void*) {
    for (int i = 0; i < kWaitsPerRound; ++i) console::DisplayWaitVblank();
    return 0;
}

TEST_F(ConsoleTest, ABlankWaitNoThreadCanEndGivesWayToItsJoiner) {
    // The joiner is this (host) thread, or a console thread waiting in the
    // kernel for the waiter's end while this one waits for the joiner's.
    // Timed over all rounds against the ten seconds a wait that never gives
    // way takes, so a loaded machine's delays do not decide it.
    const auto start = std::chrono::steady_clock::now();
    for (const bool consoleJoiner : {false, true}) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(consoleJoiner ? "console" : "host") + " joiner, round " +
                         std::to_string(round));
            // Frames ran just now: a blank wait would otherwise wait for the next.
            console::DisplayWaitVblankStart();
            const uint32_t vcount = console::DisplayGetVcount();
            const int waiter = console::ThreadCreate("waiter", WaitForBlanks, 32, 0);
            ASSERT_EQ(console::ThreadStart(waiter, 0, nullptr), 0);
            if (consoleJoiner) {
                awaited.joinee = waiter;
                const int joiner = console::ThreadCreate(
                    "joiner", [](unsigned, void*) { return console::ThreadWaitEnd(awaited.joinee, nullptr); }, 32, 0);
                ASSERT_EQ(console::ThreadStart(joiner, 0, nullptr), 0);
                EXPECT_EQ(console::ThreadWaitEnd(joiner, nullptr), 0);
                console::ThreadDelete(joiner);
            }
            EXPECT_EQ(console::ThreadWaitEnd(waiter, nullptr), 0);
            console::ThreadDelete(waiter);
            EXPECT_EQ(console::DisplayGetVcount(), vcount) << "no blank came meanwhile";
        }
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 5000);

    // Joined while another thread still draws: each wait lasts until a blank.
    // The watcher counts from the drawer's first blank on: a wait before it,
    // with no frames running yet, rightly lasts only a millisecond.
    awaited.blanks = 0;
    awaited.early = 0;
    const int watcher = console::ThreadCreate(
        "watcher",
        [](unsigned, void*) {
            for (const uint32_t start = console::DisplayGetVcount(); console::DisplayGetVcount() == start;)
                console::DisplayWaitVblank();
            for (int i = 0; i < 10; ++i) {
                const uint32_t seen = console::DisplayGetVcount();
                console::DisplayWaitVblank();
                ++(console::DisplayGetVcount() != seen ? awaited.blanks : awaited.early);
            }
            return 0;
        },
        32, 0);
    const int drawer = console::ThreadCreate(
        "drawer",
        [](unsigned, void*) {
            for (int i = 0; i < 11; ++i) console::DisplayWaitVblankStart();
            return 0;
        },
        32, 0);
    ASSERT_EQ(console::ThreadStart(watcher, 0, nullptr), 0);
    ASSERT_EQ(console::ThreadStart(drawer, 0, nullptr), 0);
    console::ThreadWaitEnd(watcher, nullptr);
    console::ThreadWaitEnd(drawer, nullptr);
    EXPECT_EQ(awaited.blanks.load(), 10);
    EXPECT_EQ(awaited.early.load(), 0);
    console::ThreadDelete(watcher);
    console::ThreadDelete(drawer);
}

// A sound bank's header: its programs' rates and sample offsets within the
// samples. A rate past a signed word would read back as an error code (the
// fuzzer found 0x8005FFF0, the bad-bank code): refused with the bank.
TEST_F(ConsoleTest, ABankIsTakenOnlyWithRatesAndSamplesItCanGiveBack) {
    const auto header = [](uint32_t rate, uint32_t offset) {
        std::vector<uint8_t> h = {'P', 'H', 'D', '0', 1, 0, 0, 0};
        for (uint32_t w : {rate, 4096u, offset})
            for (int i = 0; i < 4; ++i) h.push_back(uint8_t(w >> (8 * i)));
        return h;
    };
    const std::vector<uint8_t> samples(64);
    const struct {
        uint32_t rate, offset;
        bool taken;
    } cases[] = {{44100, 0, true}, {0x7FFFFFFF, 64, true}, {0, 0, false}, {0x8005FFF0, 0, false}, {44100, 65, false}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> h = header(c.rate, c.offset);
        const int bank = console::VoiceBankRegister(h.data(), uint32_t(h.size()), samples.data(), 64);
        EXPECT_EQ(bank >= 0, c.taken) << c.rate << " " << c.offset;
        if (bank < 0) continue;
        EXPECT_EQ(console::VoiceProgramRate(bank, 0), int(c.rate));
        EXPECT_EQ(console::VoiceBankUnregister(bank), 0);
    }
}

TEST_F(ConsoleTest, FilesMapOntoTheHostDirectoryAndFailAsScripted) {
    std::ofstream(dir / "a.bin") << "abcdef";
    int fd = console::IoOpen("disc0:/a.bin", console::kIoRead, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(console::IoLseek(fd, 0, 2), 6);
    EXPECT_EQ(console::IoLseek(fd, 2, 0), 2);
    char buf[8] = {};
    EXPECT_EQ(console::IoRead(fd, buf, 8), 4);
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(console::IoClose(fd), 0);
    EXPECT_EQ(console::IoOpen("disc0:/../escape", console::kIoRead, 0), console::kIoErrorNoDevice);
    EXPECT_EQ(console::IoOpen("disc0:/a.bin", console::kIoWrite, 0), console::kIoErrorInvalid) << "discs are read-only";

    console::control::FailOpens("a.bin", 2, console::kIoErrorFailed);
    EXPECT_EQ(console::IoOpen("disc0:/a.bin", console::kIoRead, 0), console::kIoErrorFailed);
    EXPECT_EQ(console::IoOpen("disc0:/a.bin", console::kIoRead, 0), console::kIoErrorFailed);
    fd = console::IoOpen("disc0:/a.bin", console::kIoRead, 0);
    EXPECT_GE(fd, 0);
    console::control::SetDriveState(console::kUmdPresent);
    EXPECT_EQ(console::IoRead(fd, buf, 1), console::kIoErrorNotReady);
    EXPECT_EQ(console::IoOpen("host0:/a.bin", console::kIoRead, 0) >= 0, true) << "the host is always there";
    EXPECT_EQ(console::control::OpenCount("a.bin"), 6) << "every try is counted, refused ones too";
}

TEST_F(ConsoleTest, AsyncResultsWaitForTheirWait) {
    std::ofstream(dir / "b.bin") << "0123456789";
    int fd = console::IoOpen("disc0:/b.bin", console::kIoRead, 0);
    char buf[4];
    int64_t result = -1;
    EXPECT_EQ(console::IoWaitAsync(fd, &result), console::kIoErrorNoAsync);
    ASSERT_EQ(console::IoReadAsync(fd, buf, 4), 0);
    EXPECT_EQ(console::IoReadAsync(fd, buf, 4), console::kIoErrorBusy);
    EXPECT_EQ(console::IoPollAsync(fd, &result), 0);
    EXPECT_EQ(result, 4);
}

// The system menu's quit runs the registered exit callback with its common
// argument; a test's hook stands in for the end of the process.
TEST_F(ConsoleTest, QuittingRunsTheRegisteredExitCallbackUntilReset) {
    EXPECT_FALSE(console::control::QuitFromSystemMenu());
    EXPECT_EQ(console::CallbackCreate("none", nullptr, nullptr), console::kErrorBadArgument);
    EXPECT_EQ(console::RegisterExitCallback(99), console::kErrorNoSuchId);
    static int runs = 0;
    static void* seen = nullptr;
    runs = 0;
    const auto quit = [](int, int, void* common) {
        ++runs;
        seen = common;
        console::ExitGame();
        return 0;
    };
    int common = 0;
    const int first = console::CallbackCreate("first", quit, nullptr);
    const int exit = console::CallbackCreate("exit callback", quit, &common);
    ASSERT_GT(first, 0);
    ASSERT_NE(first, exit);
    ASSERT_EQ(console::RegisterExitCallback(first), 0);
    ASSERT_EQ(console::RegisterExitCallback(exit), 0);  // the later registration holds
    EXPECT_EQ(console::control::ExitCallbackName(), "exit callback");
    int ended = 0;
    console::control::SetExitGameHook([&ended] { ++ended; });
    EXPECT_TRUE(console::control::QuitFromSystemMenu());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, &common);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(console::control::ExitGameCount(), 1);
    console::control::Reset();
    EXPECT_EQ(console::control::ExitCallbackName(), "");
    EXPECT_FALSE(console::control::QuitFromSystemMenu());
    EXPECT_EQ(console::control::ExitGameCount(), 0);
}

// Without a hook the process ends at once, with status 0 and nothing after
// the call run.
TEST(ConsoleExit, ExitGameEndsTheProcessWithStatusZero) {
    EXPECT_EXIT(
        {
            console::control::Reset();
            std::printf("before\n");
            console::ExitGame();
            std::printf("after\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ConsoleTest, TheDriveWaitGivesUpAfterItsLimit) {
    console::control::SetDriveState(console::kUmdPresent);
    console::control::SetDriveWaitLimit(10);
    uint32_t before = console::DisplayGetVcount();
    EXPECT_EQ(console::UmdWaitDriveState(console::kUmdReady), console::kUmdErrorTimeout);
    EXPECT_EQ(console::DisplayGetVcount(), before + 10);
    static int lastState;
    EXPECT_EQ(console::UmdRegisterCallback(42), console::kErrorNoSuchId);
    console::UmdRegisterCallback(console::CallbackCreate(
        "umd callback", [](int, int s, void*) { return lastState = s; }, nullptr));
    console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
    EXPECT_EQ(lastState, console::kUmdPresent | console::kUmdReady);
    EXPECT_EQ(console::UmdWaitDriveState(console::kUmdReady), 0);
}

TEST_F(ConsoleTest, UtilitiesGoThroughTheirStatusSequence) {
    console::MsgDialogParams p{};
    p.mode = console::kDialogModeText;
    console::control::DialogAnswer(3);
    ASSERT_EQ(console::MsgDialogInitStart(&p), 0);
    EXPECT_EQ(console::MsgDialogInitStart(&p), console::kUtilityErrorBusy);
    std::vector<int> statuses;
    for (int i = 0; i < 8; ++i) {
        int s = console::MsgDialogGetStatus();
        EXPECT_EQ(console::MsgDialogGetStatus(), s) << "reading the status changes nothing";
        statuses.push_back(s);
        if (s == 2) console::MsgDialogUpdate(1);
        if (s == 3) console::MsgDialogShutdownStart();
        if (s == 0) break;
        console::DisplayWaitVblankStart();
    }
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(p.buttonPressed, 3);
}

TEST_F(ConsoleTest, TheClockKeepsASetDateAndMovesAcrossAYear) {
    console::control::SetClock({2007, 12, 31, 23, 59, 59, 5});
    console::control::AdvanceClock(2);
    console::DateTime t{};
    ASSERT_EQ(console::RtcGetCurrentClockLocalTime(&t), 0);
    EXPECT_EQ(t.year, 2008);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.second, 1);
    console::control::SetClock({2008, 2, 28, 12, 0, 0, 0});
    console::control::AdvanceClock(86400);
    console::RtcGetCurrentClockLocalTime(&t);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29) << "2008 is a leap year";
}

TEST_F(ConsoleTest, TicksAddDaysAcrossMonthsAndYearsAndKeepTheTime) {
    struct Case {
        console::DateTime from;
        int days;
        console::DateTime to;
    } const cases[] = {
        {{2008, 2, 28, 10, 20, 30, 123456}, 2, {2008, 3, 1, 10, 20, 30, 123456}},
        {{2007, 12, 31, 0, 0, 0, 0}, 1, {2008, 1, 1, 0, 0, 0, 0}},
        {{2006, 1, 1, 23, 59, 59, 999999}, -1, {2005, 12, 31, 23, 59, 59, 999999}},
        {{1, 1, 1, 0, 0, 0, 0}, 365, {2, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint64_t tick = 0;
        ASSERT_EQ(console::RtcGetTick(&c.from, &tick), 0);
        ASSERT_EQ(console::RtcTickAddDays(&tick, &tick, c.days), 0);
        console::DateTime t{};
        ASSERT_EQ(console::RtcSetTick(&t, &tick), 0);
        EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second, int(t.microsecond)}),
                  std::vector<int>({c.to.year, c.to.month, c.to.day, c.to.hour, c.to.minute, c.to.second,
                                    int(c.to.microsecond)}));
    }
    EXPECT_EQ(console::control::TickDayAdditions(), 4u);
    EXPECT_EQ(console::control::LastTickDays(), 365);
    uint64_t tick = 0;
    const console::DateTime bad{2007, 2, 29, 0, 0, 0, 0};
    EXPECT_LT(console::RtcGetTick(&bad, &tick), 0);
    EXPECT_LT(console::RtcTickAddDays(&tick, &tick, -1), 0) << "before 0001-01-01";
}

TEST_F(ConsoleTest, APadScriptIsUsedUpOrRepeatsAndReset) {
    auto reads = [](int n) {
        std::vector<uint32_t> got;
        console::CtrlData d{};
        for (int i = 0; i < n; ++i) {
            console::CtrlReadBufferPositive(&d, 1);
            got.push_back(d.buttons);
        }
        return got;
    };
    console::control::SetPad(0x8);
    console::control::SetPadScript({1, 2, 3});
    console::CtrlData peek{};
    console::CtrlPeekBufferPositive(&peek, 1);
    EXPECT_EQ(peek.buttons, 1u) << "a peek takes no sample";
    EXPECT_EQ(reads(5), (std::vector<uint32_t>{1, 2, 3, 8, 8}));
    console::control::SetPadScript({1, 2, 3}, true);
    EXPECT_EQ(reads(7), (std::vector<uint32_t>{1, 2, 3, 1, 2, 3, 1}));
    console::control::SetPadScript({4});
    EXPECT_EQ(reads(2), (std::vector<uint32_t>{4, 8})) << "a new script does not repeat unless asked";
}

TEST_F(ConsoleTest, TheUsedUpHookRunsOnceAtTheFirstReadPastAFiniteScript) {
    int calls = 0;
    console::control::SetPadScriptUsedUp([&] { ++calls; });
    console::CtrlData d{};
    console::CtrlReadBufferPositive(&d, 1);
    EXPECT_EQ(calls, 0) << "no script was given";
    console::control::SetPadScript({1, 2});
    console::CtrlReadBufferPositive(&d, 1);
    console::CtrlReadBufferPositive(&d, 1);
    console::CtrlPeekBufferPositive(&d, 1);
    EXPECT_EQ(calls, 0) << "the last sample read and a peek are not past the end";
    console::CtrlReadBufferPositive(&d, 1);
    console::CtrlReadBufferPositive(&d, 1);
    EXPECT_EQ(calls, 1);
    console::control::SetPadScript({1}, true);
    for (int i = 0; i < 4; ++i) console::CtrlReadBufferPositive(&d, 1);
    EXPECT_EQ(calls, 1) << "a repeating script is never used up";
    console::control::SetPadScriptUsedUp(nullptr);

    // The first-press hook: once, at the first read that takes a script's
    // sample with a button down.
    int presses = 0;
    console::control::SetPad(4);
    console::control::SetPadScript({});
    console::control::SetPadScriptFirstPress([&] { ++presses; });
    console::CtrlReadBufferPositive(&d, 1);
    EXPECT_EQ(presses, 0) << "no script: the plain sample";
    console::control::SetPadScript({0, 4, 5});
    console::CtrlPeekBufferPositive(&d, 1);
    console::CtrlReadBufferPositive(&d, 1);
    console::CtrlPeekBufferPositive(&d, 1);
    EXPECT_EQ(presses, 0) << "a released sample and a peek are no press";
    console::CtrlReadBufferPositive(&d, 1);
    EXPECT_EQ(d.buttons, 4u);
    EXPECT_EQ(presses, 1);
    console::CtrlReadBufferPositive(&d, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(ConsoleTest, ABatchOfListWordsIsWrittenAndDecodedWholeOrNotAtAll) {
    using namespace console::ge;
    alignas(16) static uint32_t list[16];
    console::GuStart(0, list, sizeof list);
    const uint32_t words[] = {Word(kWorldSelect, 0), Word(kWorldData, Float24Word(2.0f)),
                              Word(kAmbientColour, 0x123456), Word(kPrim, kTriangleStrip << 16 | 4)};
    ASSERT_TRUE(console::GuListPut(words, 4));
    EXPECT_EQ(console::GuListCursor(), list + 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i], words[i]) << i;
    EXPECT_EQ(console::GeRegisterState().world[0], 2.0f);
    ASSERT_EQ(console::control::GeDraws().size(), 1u);
    EXPECT_EQ(console::control::GeDraws()[0].count, 4u);
    EXPECT_EQ(console::control::GeDraws()[0].colour & 0xFFFFFF, 0x123456u);
    // Twelve words left: a batch of thirteen is refused untouched.
    uint32_t more[13];
    for (uint32_t& w : more) w = Word(kPrim, kTriangles << 16 | 3);
    list[4] = 0xDEADBEEF;
    EXPECT_FALSE(console::GuListPut(more, 13));
    EXPECT_EQ(console::GuListCursor(), list + 4);
    EXPECT_EQ(list[4], 0xDEADBEEFu);
    EXPECT_EQ(console::control::GeDraws().size(), 1u);
    EXPECT_TRUE(console::GuListPut(more, 12));
    EXPECT_EQ(console::GuListRoom(), 0u);
    EXPECT_EQ(console::control::GeDraws().size(), 13u);
    // Without a list nothing is taken.
    console::GuStart(0, nullptr, 0);
    EXPECT_FALSE(console::GuListPut(words, 1));
}

// The register view: a register is written once a word of its command ran,
// whatever the argument (0 too, and for command 0 and 255 alike), and a draw
// moves the vertex address past its vertices by the size of the vertex type
// it drew with (types alternating, the address carried into the base bits);
// Reset leaves every register unwritten.
TEST_F(ConsoleTest, RegistersReadBackAsTheLastWordsOfTheirCommandsLeftThem) {
    using namespace console::ge;
    alignas(16) static uint32_t list[32];
    console::GuStart(0, list, sizeof list);
    const uint32_t zeros[] = {Word(0x00, 0), Word(0xFF, 0), Word(kAmbientColour, 0x123456), Word(kAmbientColour, 0)};
    ASSERT_TRUE(console::GuListPut(zeros, 4));
    const auto& r = console::GeRegisterState();
    for (uint32_t c : {0x00u, 0xFFu, uint32_t(kAmbientColour)}) {
        EXPECT_TRUE(r.written[c]) << c;
        EXPECT_EQ(r.value[c], 0u) << c;
    }
    EXPECT_FALSE(r.written[kTexFormat]);
    EXPECT_EQ(r.value[kTexFormat], 0u);

    struct Step {
        uint32_t type, count, address;  // the vertex address after the draw
    } steps[] = {
        {kVtxPos16, 3, 0x100 + 3 * 6},
        {kVtxTex16 | kVtxPos16, 2, 0x100 + 18 + 2 * 10},
        {kVtxTex16 | kVtxColour8888 | kVtxPos16, 1, 0x100 + 38 + 14},
        {kVtxPos16, 1, 0x100 + 52 + 6},
    };
    console::GuListPut(std::vector<uint32_t>{Word(kBase, 0), Word(kVertexAddress, 0x100)}.data(), 2);
    for (const Step& s : steps) {
        const uint32_t draw[] = {Word(kVertexType, s.type), Word(kPrim, kTriangles << 16 | s.count)};
        ASSERT_TRUE(console::GuListPut(draw, 2));
        EXPECT_EQ(console::GeRegisterState().value[kVertexAddress], s.address) << s.type;
    }
    const uint32_t carry[] = {Word(kBase, 1 << 16), Word(kVertexAddress, 0xFFFFFA), Word(kVertexType, kVtxPos16),
                              Word(kPrim, kTriangles << 16 | 2)};
    ASSERT_TRUE(console::GuListPut(carry, 4));
    EXPECT_EQ(console::GeRegisterState().value[kBase], 2u << 16);
    EXPECT_EQ(console::GeRegisterState().value[kVertexAddress], 6u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list[14 + i], carry[i]) << "copied to the list as run";

    console::control::Reset();
    const auto& after = console::GeRegisterState();
    for (uint32_t c = 0; c < 256; ++c) EXPECT_FALSE(after.written[c]) << c;
    EXPECT_EQ(after.value[kBase], 0u);
}

// Recording off: the engine still runs every word (state, matrices, the
// vertex address each draw moves on) and every call answers as before; only
// the lists stay as they were. Reset turns recording on again.
TEST_F(ConsoleTest, WithRecordingOffTheListRunsAndAnswersAsBeforeButNothingIsKept) {
    using namespace console::ge;
    alignas(16) static uint32_t list[16];
    const uint32_t words[] = {Word(kVertexType, kVtxPos16), Word(kVertexAddress, 0x100),
                              Word(kPrim, kTriangles << 16 | 3), Word(kAmbientColour, 0x654321),
                              Word(kPrim, kSprites << 16 | 2)};
    struct Run {
        int finished;
        uint32_t address, colour, draws;
        float world;
    };
    auto run = [&] {
        console::GuStart(0, list, sizeof list);
        const uint32_t more[] = {Word(kWorldSelect, 0), Word(kWorldData, Float24Word(3.0f))};
        EXPECT_TRUE(console::GuListPut(words, 5));
        uint32_t* at = console::GuListCursor();
        std::memcpy(at, more, sizeof more);
        console::GuListSetCursor(at + 2);
        const auto& r = console::GeRegisterState();
        return Run{console::GuFinish(), r.value[kVertexAddress], r.value[kAmbientColour],
                   console::control::GeDrawCount(), r.world[0]};
    };
    const Run on = run();
    ASSERT_EQ(console::control::GeDraws().size(), 2u);
    const size_t calls = console::control::GuCalls().size();

    console::control::Reset();
    console::control::SetGraphicsRecording(false);
    const Run off = run();
    EXPECT_EQ(off.finished, on.finished);
    EXPECT_EQ(off.address, on.address);
    EXPECT_EQ(off.address, 0x100u + 3 * 6 + 2 * 6) << "each draw moves the vertex address past its vertices";
    EXPECT_EQ(off.colour, on.colour);
    EXPECT_EQ(off.world, 3.0f);
    EXPECT_EQ(off.draws, 2u);
    EXPECT_EQ(on.draws, 2u);
    EXPECT_TRUE(console::control::GeDraws().empty());
    EXPECT_TRUE(console::control::GuCalls().empty());
    EXPECT_EQ(console::control::GuCallCount("GuFinish"), 0);
    EXPECT_GT(calls, 0u);

    console::control::Reset();
    EXPECT_EQ(console::control::GeDrawCount(), 0u);
    run();
    EXPECT_EQ(console::control::GeDraws().size(), 2u) << "Reset records again";
    EXPECT_EQ(console::control::GuCalls().size(), calls);
}

}  // namespace

namespace {

// One save-data operation run through the utility's status sequence.
int RunSave(int mode, std::vector<uint8_t>* buffer, uint32_t dataSize) {
    console::SavedataParams p{};
    p.mode = mode;
    std::strcpy(p.gameName, "GAME00001");
    std::strcpy(p.saveName, "d100");
    std::strcpy(p.fileName, "DATA.BIN");
    p.dataBuf = buffer->data();
    p.dataBufSize = uint32_t(buffer->size());
    p.dataSize = dataSize;
    if (console::SavedataInitStart(&p) != 0) return -1;
    for (int i = 0; i < 8 && console::SavedataGetStatus() != 0; ++i) {
        if (console::SavedataGetStatus() == 2) console::SavedataUpdate(1);
        if (console::SavedataGetStatus() == 3) console::SavedataShutdownStart();
        console::DisplayWaitVblankStart();
    }
    return mode == 0 && p.base.result == 0 ? int(p.dataSize) : p.base.result;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string CapturedSave(const std::function<int()>& run, int* result) {
    ::testing::internal::CaptureStderr();
    *result = run();
    return ::testing::internal::GetCapturedStderr();
}

// A save goes through a new file and carries a checksum: it loads back as it
// was, a file written before the checksum existed still loads, and a later
// save leaves no temporary behind.
// The records are a display list's: a swap keeps the frame it shows (and the
// one built after it), not every frame since the start.
TEST_F(ConsoleTest, ASwapKeepsTheFrameItShowsAndDropsTheFramesBefore) {
    using namespace console::ge;
    static uint32_t list[64];
    auto build = [](uint32_t colour) {
        console::GuStart(0, list, sizeof list);
        const uint32_t words[] = {Word(kAmbientColour, colour), Word(kPrim, kSprites << 16 | 2)};
        EXPECT_TRUE(console::GuListPut(words, 2));
        console::GuFinish();
    };
    auto colours = [] {
        std::vector<uint32_t> out;
        for (const auto& d : console::control::GeDraws()) out.push_back(d.colour & 0xFFFFFF);
        return out;
    };
    auto names = [] {
        std::vector<std::string> out;
        for (const auto& c : console::control::GuCalls()) out.push_back(c.name);
        return out;
    };
    for (uint32_t c = 1; c <= 1000; ++c) {
        build(c);
        console::GuSwapBuffers();
    }
    EXPECT_EQ(colours(), (std::vector<uint32_t>{1000}));
    EXPECT_EQ(names(), (std::vector<std::string>{"GuStart", "GuFinish", "GuSwapBuffers"}));
    build(1001);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{1000, 1001}));
    EXPECT_EQ(console::control::GuCallCount("GuStart"), 2);
    EXPECT_EQ(console::control::GeDrawCount(), 1001u) << "every draw is still counted";
    // A clear starts the records afresh; the next swap keeps what follows it.
    console::control::ClearGeDraws();
    console::control::ClearGuCalls();
    build(1002);
    console::GuSwapBuffers();
    EXPECT_EQ(colours(), (std::vector<uint32_t>{1002}));
    EXPECT_EQ(names(), (std::vector<std::string>{"GuStart", "GuFinish", "GuSwapBuffers"}));
}

TEST_F(ConsoleTest, ASaveLoadsBackAndAnOlderFileWithoutItsChecksumStillLoads) {
    console::control::SetSaveDirectory(dir.string());
    const std::filesystem::path file = dir / "GAME00001d100" / "DATA.BIN";
    std::vector<uint8_t> data(100);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    ASSERT_EQ(RunSave(1, &data, 60), 0);
    EXPECT_EQ(FileBytes(file).size(), 72u) << "60 bytes and the trailer";
    std::vector<uint8_t> back(100);
    EXPECT_EQ(RunSave(0, &back, 0), 60);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 60, back.begin()));

    std::ofstream(file, std::ios::binary | std::ios::trunc).write("older", 5);
    EXPECT_EQ(RunSave(0, &back, 0), 5);
    std::ofstream(file.parent_path() / ".hs-write.DATA.BIN.Ab12cd.partial") << "a killed save's temporary";
    std::ofstream(file.string() + ".backup") << "the user's own copy";
    int result = -1;
    const std::string said = CapturedSave([&] { return RunSave(1, &data, 60); }, &result);
    ASSERT_EQ(result, 0);
    // Only the game could tell whether the older bytes were whole: they are kept.
    EXPECT_NE(said.find("written without a checksum; kept as " + file.string() + ".older"), std::string::npos)
        << said;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DATA.BIN", "DATA.BIN.backup", "DATA.BIN.older"}));
    const std::vector<uint8_t> older = FileBytes(file.string() + ".older");
    EXPECT_EQ(std::string(older.begin(), older.end()), "older");
    // A save over its own whole save keeps nothing aside.
    ASSERT_EQ(RunSave(1, &data, 60), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 3);
}

// A save never writes over a save that a load refuses: the refused bytes are
// kept beside the new save under a name of their own, never over an earlier
// kept file.
TEST_F(ConsoleTest, ASaveKeepsARefusedSaveAsideBeforeReplacingIt) {
    console::control::SetSaveDirectory(dir.string());
    const std::filesystem::path file = dir / "GAME00001d100" / "DATA.BIN";
    std::vector<uint8_t> data(100, 0x41);
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* said;
    } cases[] = {
        {"flipped byte", [](std::vector<uint8_t>& b) { b[10] ^= 1; }, "checksum does not match its bytes"},
        {"cut short", [](std::vector<uint8_t>& b) { b.erase(b.begin() + 5); },
         "trailer size 60 does not match the file's 59 bytes"},
        {"flipped bit in the tag", [](std::vector<uint8_t>& b) { b[b.size() - 2] ^= 4; }, "trailer tag is damaged"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(file.parent_path());
        ASSERT_EQ(RunSave(1, &data, 60), 0);
        std::vector<uint8_t> damaged = FileBytes(file);
        c.damage(damaged);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
        std::vector<uint8_t> back(100);
        int result = 0;
        CapturedSave([&] { return RunSave(0, &back, 0); }, &result);
        ASSERT_EQ(result, console::kSavedataErrorBroken) << c.name;
        // Taken names stay as they are: a kept file is never replaced.
        std::ofstream(file.string() + ".refused") << "kept before";
        const std::string said = CapturedSave([&] { return RunSave(1, &data, 60); }, &result);
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_NE(said.find(file.string() + ": " + c.said + "; kept as " + file.string() +
                            ".refused.2 before the new save replaces it"),
                  std::string::npos)
            << c.name << ": " << said;
        EXPECT_EQ(FileBytes(file.string() + ".refused.2"), damaged) << c.name;
        const std::vector<uint8_t> before = FileBytes(file.string() + ".refused");
        EXPECT_EQ(std::string(before.begin(), before.end()), "kept before") << c.name;
        EXPECT_EQ(RunSave(0, &back, 0), 60) << c.name << ": the new save loads";
    }
}

// A list-delete of the saves d100 and d101 (the stand-in's first offered
// save unless `choose` picks another).
int RunDelete(int choose = 0) {
    static const char names[3][20] = {"d100", "d101", ""};
    console::SavedataParams p{};
    p.mode = 6;
    std::strcpy(p.gameName, "GAME00001");
    p.saveNameList = names;
    console::control::SaveAnswerChoose(choose);
    if (console::SavedataInitStart(&p) != 0) return -1;
    for (int i = 0; i < 8 && console::SavedataGetStatus() != 0; ++i) {
        if (console::SavedataGetStatus() == 2) console::SavedataUpdate(1);
        if (console::SavedataGetStatus() == 3) console::SavedataShutdownStart();
        console::DisplayWaitVblankStart();
    }
    return p.base.result;
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Deleting a save removes the save, not the copies saves kept aside of files
// a load refused: those stay, byte for byte, the run names them, and the
// folder holding only them is no save a list offers.
TEST_F(ConsoleTest, DeletingASaveLeavesTheFilesKeptAsideByEarlierSaves) {
    console::control::SetSaveDirectory(dir.string());
    const std::filesystem::path folder = dir / "GAME00001d100";
    const std::filesystem::path file = folder / "DATA.BIN";
    std::vector<uint8_t> data(100, 0x41);
    // An older file, then a damaged one, each replaced by a save: both kept.
    std::filesystem::create_directories(folder);
    std::ofstream(file) << "older";
    int result = 0;
    CapturedSave([&] { return RunSave(1, &data, 60); }, &result);
    ASSERT_EQ(result, 0);
    std::vector<uint8_t> damaged = FileBytes(file);
    damaged[3] ^= 1;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    CapturedSave([&] { return RunSave(1, &data, 60); }, &result);
    ASSERT_EQ(result, 0);
    // Beside them the save's own leftovers, and names only like a kept one's.
    for (const char* name : {".hs-write.DATA.BIN.Ab12cd.partial", "DATA.BIN.backup", "DATA.BIN.refused.02",
                             "DATA.BIN.refusedx", "DATA.BIN.older.", ".refused"})
        std::ofstream(folder / name) << "the save's";
    ASSERT_EQ(FolderNames(folder).size(), 9u);

    const std::string said = CapturedSave([] { return RunDelete(); }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"DATA.BIN.older", "DATA.BIN.refused"}));
    EXPECT_EQ(FileBytes(file.string() + ".refused"), damaged);
    const std::vector<uint8_t> older = FileBytes(file.string() + ".older");
    EXPECT_EQ(std::string(older.begin(), older.end()), "older");
    EXPECT_NE(said.find("save data " + folder.string() +
                        ": the save is deleted; the files kept aside by earlier saves stay: DATA.BIN.older, "
                        "DATA.BIN.refused\n"),
              std::string::npos)
        << said;
    std::vector<uint8_t> back(100);
    EXPECT_EQ(RunSave(0, &back, 0), console::kSavedataErrorNoData);
    EXPECT_EQ(CapturedSave([] { return RunDelete(); }, &result), "");
    EXPECT_EQ(result, console::kSavedataResultNoSelection) << "kept files alone are no save";

    // A new save there numbers its kept files past them; a save kept nothing
    // for is deleted folder and all.
    std::ofstream(file) << "older again";
    CapturedSave([&] { return RunSave(1, &data, 60); }, &result);
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".older.2"));
    std::filesystem::create_directories(dir / "GAME00001d101");
    std::ofstream(dir / "GAME00001d101" / "DATA.BIN") << "a save";
    EXPECT_EQ(CapturedSave([] { return RunDelete(1); }, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "GAME00001d101"));
    EXPECT_EQ(FolderNames(folder),
              (std::vector<std::string>{"DATA.BIN", "DATA.BIN.older", "DATA.BIN.older.2", "DATA.BIN.refused"}));
}

struct BadSave {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    int result;
    const char* message;
};

// Damaged or unusable save files: refused with a message naming the file and
// what is wrong, without hanging on a pipe or reading a huge file whole.
TEST_F(ConsoleTest, ABadSaveFileIsRefusedAndNamed) {
    console::control::SetSaveDirectory(dir.string());
    const std::filesystem::path file = dir / "GAME00001d100" / "DATA.BIN";
    std::vector<uint8_t> data(100, 0x41);
    auto saved = [&](auto&& damage) {
        return [&, damage](const std::filesystem::path& p) {
            ASSERT_EQ(RunSave(1, &data, 60), 0);
            std::vector<uint8_t> b = FileBytes(p);
            damage(b);
            std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<char*>(b.data()),
                                                                         std::streamsize(b.size()));
        };
    };
    const BadSave cases[] = {
        {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
         console::kSavedataErrorBroken, "not a regular file"},
        {"pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         console::kSavedataErrorBroken, "not a regular file"},
        {"sparse 2 GB",
         [](const std::filesystem::path& p) {
             std::ofstream(p).put('x');
             std::filesystem::resize_file(p, 2ull << 30);
         },
         console::kSavedataErrorParam, "size 2147483648 bytes is more than the 100"},
        {"flipped byte", saved([](std::vector<uint8_t>& b) { b[10] ^= 1; }), console::kSavedataErrorBroken,
         "checksum does not match"},
        {"cut short", saved([](std::vector<uint8_t>& b) { b.erase(b.begin() + 5); }), console::kSavedataErrorBroken,
         "trailer size 60 does not match the file's 59 bytes"},
        {"flipped bit in the trailer's tag", saved([](std::vector<uint8_t>& b) { b[b.size() - 2] ^= 4; }),
         console::kSavedataErrorBroken, "trailer tag is damaged"},
    };
    for (const BadSave& c : cases) {
        std::filesystem::remove_all(dir / "GAME00001d100");
        std::filesystem::create_directories(file.parent_path());
        c.make(file);
        std::vector<uint8_t> back(100);
        int result = 0;
        const std::string said = CapturedSave([&] { return RunSave(0, &back, 0); }, &result);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_NE(said.find(file.string()), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << c.name << ": " << said;
    }
    // A save refuses to replace what is not a regular file, and says so.
    for (bool pipe : {false, true}) {
        std::filesystem::remove_all(dir / "GAME00001d100");
        std::filesystem::create_directories(file.parent_path());
        if (pipe) ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else std::filesystem::create_directory(file);
        int result = 0;
        const std::string said = CapturedSave([&] { return RunSave(1, &data, 60); }, &result);
        EXPECT_EQ(result, console::kSavedataErrorParam);
        EXPECT_NE(said.find("not a regular file; the old save is kept"), std::string::npos) << said;
        EXPECT_EQ(std::filesystem::is_fifo(file), pipe);
    }
}

}  // namespace
