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
    counts_.assign(std::size_t(channels) * 16, 0);
    computed_.assign(std::size_t(channels) * 16, 0);
    moved_.assign(std::size_t(channels), 0);
    // A new generation: nothing read before holds.
    ++generation_;
    changedAt_.assign(std::size_t(channels), generation_);
    countedAt_.assign(std::size_t(channels), generation_);
    brightness_.assign(std::size_t(channels) * 16, 0.0f);
    write_ = 0;
    pending_ = false;
    return true;
}

void LampHistory::Clear() {
    std::fill(ring_.begin(), ring_.end(), uint16_t(0));
    std::fill(counts_.begin(), counts_.end(), 0);
    std::fill(computed_.begin(), computed_.end(), 0);
    std::fill(moved_.begin(), moved_.end(), uint8_t(0));
    write_ = 0;
    pending_ = false;
    ++generation_;
    std::fill(changedAt_.begin(), changedAt_.end(), generation_);
}

void LampHistory::Push(const uint16_t* values) {
    if (uint16_t* row = PushRow()) std::memcpy(row, values, std::size_t(channels_) * sizeof(uint16_t));
}

uint16_t* LampHistory::PushRow() {
    if (rows_ == 0) return nullptr;
    Commit();
    uint16_t* row = &ring_[std::size_t(write_) * channels_];
    if (++write_ == rows_) write_ = 0;
    pending_ = true;
    return row;
}

// The row pushed last (filled by now) joins the counts and the one pushed
// `samples` rows before it leaves them; the ring keeps twice the samples, so
// that row is still there. A channel whose value is the same in both (most
// of them, most of the time) costs one comparison.
void LampHistory::Commit() {
    if (!pending_) return;
    pending_ = false;
    const int last = write_ == 0 ? rows_ - 1 : write_ - 1;
    const int gone = last >= samples_ ? last - samples_ : last - samples_ + rows_;
    const uint16_t* in = &ring_[std::size_t(last) * channels_];
    const uint16_t* out = &ring_[std::size_t(gone) * channels_];
    auto count = [&](int c) {
        if (in[c] == out[c]) return;
        moved_[std::size_t(c)] = 1;
        int* n = &counts_[std::size_t(c) * 16];
        for (unsigned diff = in[c] ^ out[c]; diff; diff &= diff - 1) {
            const int b = __builtin_ctz(diff);
            n[b] += in[c] >> b & 1 ? 1 : -1;
        }
    };
    // Four channels to a comparison first.
    int c = 0;
    for (; c + 4 <= channels_; c += 4) {
        uint64_t a, b;
        std::memcpy(&a, in + c, sizeof a);
        std::memcpy(&b, out + c, sizeof b);
        if (a == b) continue;
        for (int k = c; k < c + 4; ++k) count(k);
    }
    for (; c < channels_; ++c) count(c);
}

// Only channels whose counts moved since the last Compute can differ from
// what it took.
void LampHistory::Compute() {
    Commit();
    ++generation_;
    for (std::size_t c = 0; c < moved_.size(); ++c) {
        if (!moved_[c]) continue;
        moved_[c] = 0;
        int* was = &computed_[c * 16];
        const int* now = &counts_[c * 16];
        if (std::memcmp(was, now, 16 * sizeof *was) == 0) continue;
        std::memcpy(was, now, 16 * sizeof *was);
        changedAt_[c] = generation_;
    }
}

uint32_t LampHistory::ChangedAt(int channel) const {
    return channel >= 0 && channel < channels_ ? changedAt_[std::size_t(channel)] : 0;
}

void LampHistory::CountChannel(int channel) const {
    const int* n = &computed_[std::size_t(channel) * 16];
    float* out = &brightness_[std::size_t(channel) * 16];
    for (int b = 0; b < 16; ++b) out[b] = float(n[b]) / float(samples_);
    countedAt_[std::size_t(channel)] = changedAt_[std::size_t(channel)];
}

const float* LampHistory::Brightnesses(int channel) const {
    if (channel < 0 || channel >= channels_) return nullptr;
    if (countedAt_[std::size_t(channel)] != changedAt_[std::size_t(channel)]) CountChannel(channel);
    return &brightness_[std::size_t(channel) * 16];
}

float LampHistory::Brightness(int channel, int bit) const {
    if (channel < 0 || channel >= channels_ || bit < 0 || bit > 15) return 0.0f;
    if (countedAt_[std::size_t(channel)] != changedAt_[std::size_t(channel)]) CountChannel(channel);
    return brightness_[std::size_t(channel) * 16 + bit];
}
