#include "LampHistory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

void LampHistory::CountChannel(int channel) const {
    int counts[16] = {};
    int row = computedEnd_ - samples_;
    if (row < 0) row += rows_;
    for (int s = 0; s < samples_; ++s) {
        // Only the lit bits: most samples of most channels are dark.
        for (unsigned v = ring_[std::size_t(row) * channels_ + channel]; v; v &= v - 1) ++counts[__builtin_ctz(v)];
        if (++row == rows_) row = 0;
    }
    float* out = &brightness_[std::size_t(channel) * 16];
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
