/*
 * Keeps the state that simulated machines have in common: the message sink, port levels, registers
 * and a history of on/off samples. Push stores one 16-bit sample per channel at a shared ring
 * index, and Compute turns the whole ring into brightness. Brightness only reads what Compute last
 * worked out, so new samples show after the next Compute.
 */
#include "MachineBase.h"

#include <cstdarg>
#include <cstdio>

namespace {
void StderrSink(const char* text) { std::fprintf(stderr, "mdlslot: %s\n", text); }
MachineMessageSink g_sink = &StderrSink;
}  // namespace

void SetMachineMessageSink(MachineMessageSink sink) { g_sink = sink ? sink : &StderrSink; }

void MachineMessage(const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // The buffer holds 256 bytes, so vsnprintf cuts longer text to 255 characters before the sink
    // sees it.
    g_sink(text);
}

bool LampHistory::Create(int channels, int samples) {
    if (channels <= 0 || samples <= 0) return false;
    channels_ = channels;
    samples_ = samples;
    rings_.assign(size_t(channels) * samples, 0);
    brightness_.assign(size_t(channels) * 16, 0.0f);
    write_ = 0;
    return true;
}

void LampHistory::Clear() {
    for (uint16_t& s : rings_) s = 0;
    for (float& b : brightness_) b = 0.0f;
    write_ = 0;
}

void LampHistory::Push(const uint16_t* values) {
    if (samples_ == 0) return;
    // Rings lie one after another: with 8 samples, channel 2 at write index 3 uses element 2 * 8 +
    // 3 = 19.
    for (int c = 0; c < channels_; ++c) rings_[size_t(c) * samples_ + write_] = values[c];
    write_ = (write_ + 1) % samples_;
}

void LampHistory::Compute() {
    for (int c = 0; c < channels_; ++c) {
        int counts[16] = {};
        const uint16_t* ring = &rings_[size_t(c) * samples_];
        for (int s = 0; s < samples_; ++s)
            for (int b = 0; b < 16; ++b) counts[b] += (ring[s] >> b) & 1;
        // Six set samples out of eight give 0.75. Samples not yet pushed are zero and count as
        // off.
        for (int b = 0; b < 16; ++b) brightness_[size_t(c) * 16 + b] = float(counts[b]) / float(samples_);
    }
}

float LampHistory::Brightness(int channel, int bit) const {
    if (channel < 0 || channel >= channels_ || bit < 0 || bit > 15) return 0.0f;
    return brightness_[size_t(channel) * 16 + bit];
}

constexpr uint8_t MachineCoreBase::kInMask[];

void MachineCoreBase::Init(uint32_t seed) {
    regs_ = Registers{};
    for (int p = 0; p < kPortCount; ++p) {
        in_[p] = kInMask[p];  // logical 0 everywhere
        out_[p] = 0;
    }
    random_.Init(seed);
}

void MachineCoreBase::SetInBit(int port, int bit, int level) {
    if (port < 0 || port >= kPortCount || bit < 0 || bit > 7) return;
    // Port 0 bit 0 has its mask bit set, so level 1 is stored as raw 0 and level 0 as raw 1.
    uint8_t raw = uint8_t(((level ? 1 : 0) ^ ((kInMask[port] >> bit) & 1)) << bit);
    in_[port] = uint8_t((in_[port] & ~(1 << bit)) | raw);
}

void MachineCoreBase::SetInPort(int port, uint8_t raw) {
    if (port < 0 || port >= kPortCount) return;
    in_[port] = raw;
}

void MachineCoreBase::SetOutPort(int port, uint8_t value) {
    if (port < 0 || port >= kPortCount) return;
    out_[port] = value;
}

void MachineDisplayBase::Init() {
    msAccumulator_ = 0;
    tickAccumulator_ = 0;
    history_.Clear();
}
