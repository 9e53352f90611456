#include "LampHistory.h"

#include <cstddef>

bool LampHistory::Create(int channels, int samples) {
    if (channels <= 0 || samples <= 0) return false;
    channels_ = channels;
    samples_ = samples;
    rings_.assign(std::size_t(channels) * samples, 0);
    brightness_.assign(std::size_t(channels) * 16, 0.0f);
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
    for (int c = 0; c < channels_; ++c) rings_[std::size_t(c) * samples_ + write_] = values[c];
    write_ = (write_ + 1) % samples_;
}

void LampHistory::Compute() {
    for (int c = 0; c < channels_; ++c) {
        int counts[16] = {};
        const uint16_t* ring = &rings_[std::size_t(c) * samples_];
        for (int s = 0; s < samples_; ++s)
            for (int b = 0; b < 16; ++b) counts[b] += (ring[s] >> b) & 1;
        for (int b = 0; b < 16; ++b) brightness_[std::size_t(c) * 16 + b] = float(counts[b]) / float(samples_);
    }
}

float LampHistory::Brightness(int channel, int bit) const {
    if (channel < 0 || channel >= channels_ || bit < 0 || bit > 15) return 0.0f;
    return brightness_[std::size_t(channel) * 16 + bit];
}
