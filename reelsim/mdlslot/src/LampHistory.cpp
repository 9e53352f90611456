#include "LampHistory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

bool LampHistory::Create(int channels, int samples) {
    if (channels <= 0 || samples <= 0) return false;
    channels_ = channels;
    samples_ = samples;
    rows_ = 2 * samples;
    ring_.assign(std::size_t(channels) * rows_, 0);
    countedAt_.assign(std::size_t(channels), generation_);
    brightness_.assign(std::size_t(channels) * 16, 0.0f);
    write_ = computedEnd_ = sinceCompute_ = 0;
    return true;
}

void LampHistory::Clear() {
    std::fill(ring_.begin(), ring_.end(), uint16_t(0));
    write_ = computedEnd_ = sinceCompute_ = 0;
    ++generation_;
}

void LampHistory::Push(const uint16_t* values) {
    if (uint16_t* row = PushRow()) std::memcpy(row, values, std::size_t(channels_) * sizeof(uint16_t));
}

uint16_t* LampHistory::PushRow() {
    if (rows_ == 0) return nullptr;
    // The next row is the oldest the last Compute saw: count what is left.
    if (sinceCompute_ == samples_) CountAll();
    if (sinceCompute_ <= samples_) ++sinceCompute_;
    uint16_t* row = &ring_[std::size_t(write_) * channels_];
    if (++write_ == rows_) write_ = 0;
    return row;
}

void LampHistory::Compute() {
    computedEnd_ = write_;
    sinceCompute_ = 0;
    ++generation_;
}

namespace {

// Byte b spread over a word: bit k of b becomes byte k, so adding spread
// samples counts all eight bits at once (up to 255 samples a byte).
struct SpreadTable {
    uint64_t spread[256];
    SpreadTable() {
        for (unsigned b = 0; b < 256; ++b) {
            spread[b] = 0;
            for (unsigned k = 0; k < 8; ++k)
                if (b >> k & 1) spread[b] |= uint64_t(1) << (8 * k);
        }
    }
};
const SpreadTable kSpread;

}  // namespace

void LampHistory::CountChannel(int channel) const {
    int counts[16] = {};
    uint64_t low = 0, high = 0;
    int pending = 0;  // lit samples in low and high: a byte counts up to 255
    auto flush = [&] {
        for (int b = 0; b < 8; ++b) {
            counts[b] += int(low >> (8 * b) & 0xFF);
            counts[b + 8] += int(high >> (8 * b) & 0xFF);
        }
        low = high = 0;
        pending = 0;
    };
    bool lit = false;
    // The samples of the last Compute: up to the ring's end, then from its start.
    int row = computedEnd_ - samples_;
    if (row < 0) row += rows_;
    const int first = std::min(samples_, rows_ - row);
    const std::ptrdiff_t stride = channels_;
    for (auto [from, n] : {std::pair<int, int>{row, first}, {0, samples_ - first}}) {
        const uint16_t* p = ring_.data() + std::ptrdiff_t(from) * stride + channel;
        for (const uint16_t* end = p + std::ptrdiff_t(n) * stride; p != end; p += stride) {
            // Most samples of most channels are dark.
            if (const unsigned v = *p) {
                low += kSpread.spread[v & 0xFF];
                high += kSpread.spread[v >> 8];
                lit = true;
                if (++pending == 255) flush();
            }
        }
    }
    flush();
    float* out = &brightness_[std::size_t(channel) * 16];
    if (!lit)
        std::fill(out, out + 16, 0.0f);
    else
        for (int b = 0; b < 16; ++b) out[b] = float(counts[b]) / float(samples_);
    countedAt_[std::size_t(channel)] = generation_;
}

void LampHistory::CountAll() const {
    for (int c = 0; c < channels_; ++c)
        if (countedAt_[std::size_t(c)] != generation_) CountChannel(c);
}

const float* LampHistory::Brightnesses(int channel) const {
    if (channel < 0 || channel >= channels_) return nullptr;
    if (countedAt_[std::size_t(channel)] != generation_) CountChannel(channel);
    return &brightness_[std::size_t(channel) * 16];
}

float LampHistory::Brightness(int channel, int bit) const {
    if (channel < 0 || channel >= channels_ || bit < 0 || bit > 15) return 0.0f;
    if (countedAt_[std::size_t(channel)] != generation_) CountChannel(channel);
    return brightness_[std::size_t(channel) * 16 + bit];
}
