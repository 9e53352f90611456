// The operating layer with its sound system up on a disc that holds the five
// banks (made by our writer) and a few stream files; helpers that wait,
// boundedly, for the sound threads to reach a state.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "OsFixture.h"
#include "SoundWriter.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"

struct SoundTest : OsTest {
    void SetUp() override {
        OsTest::SetUp();
        // Bank 0 (system sounds): 12 long programs (they sound for the whole
        // test); bank 2 (machine): 133 programs of eight grains.
        WriteBank("snd/banksys", 12, 10000000);
        WriteBank("snd/bankmach", 8, 2048);
        WriteBank("snd/subsnd", 133, 4096);
        WriteBank("snd/mini", 9, 1024);
        WriteStream("snd/at3/lcd.at3", 40 * 1024, true);
        WriteStream("snd/at3/600.at3", 40 * 1024, false);
        WriteStream("snd/at3/sys_config.at3", 40 * 1024, true);
        osUmdInit(true);
        osUmdRegisterCallback();
        osFsInit(1);
        ASSERT_NE(osFileInit(nullptr), nullptr);
    }
    void WriteBank(const std::string& base, int programs, uint32_t frames) {
        std::vector<reeltools::BankProgram> p(size_t(programs), reeltools::BankProgram{44100, frames});
        std::vector<uint8_t> header, samples;
        reeltools::WriteSoundBank(p, header, samples);
        WriteFile(Slot() / (base + ".phd"), header);
        WriteFile(Slot() / (base + ".pbd"), samples);
    }
    void WriteStream(const std::string& path, uint32_t frames, bool loop) {
        WriteFile(Slot() / path, reeltools::WriteStream(frames, loop, 256));
    }
    // Waits until the condition holds; the limit is generous because the
    // sound threads may be starved under a loaded sanitizer run.
    static bool WaitFor(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    static bool Drained() {
        return WaitFor([] { return osSndPendingCount() == 0; });
    }
};
