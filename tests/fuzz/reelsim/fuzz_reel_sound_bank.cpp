// A sound bank's two files (the header "snd/*.phd" and the samples "snd/*.pbd";
// the input's first two bytes give the header's share): refused or taken
// within the header's bytes, each program of a taken bank answering its rate.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes/Bytes.h"
#include "console/Audio.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(reel_sound_bank) {
    using FuzzTargets::Require;
    if (size < 2 || size > 1 << 16) return 0;
    const size_t split = ReadU16LE(data) % (size - 1);
    const std::vector<uint8_t> header(data + 2, data + 2 + split), samples(data + 2 + split, data + size);
    const int bank =
        console::VoiceBankRegister(header.data(), uint32_t(header.size()), samples.data(), uint32_t(samples.size()));
    if (bank < 0) return 0;
    const uint32_t count = ReadU32LE(header.data() + 4);
    Require(8 + uint64_t(count) * 12 <= header.size());
    for (uint32_t i = 0; i < count; ++i) {
        const int rate = console::VoiceProgramRate(bank, int(i));
        Require(rate != console::kVoiceErrorBadBank && rate != console::kVoiceErrorBadProgram);
    }
    Require(console::VoiceBankUnregister(bank) == 0);
    return 0;
}
