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
    next_ = ring_.data();
    end_ = ring_.data() + ring_.size();
    pushed_ = mark_ = counted_ = 0;
    guard_ = kNever;
    unread_ = false;
    return true;
}

void LampHistory::Clear() {
    std::fill(ring_.begin(), ring_.end(), uint16_t(0));
    std::fill(counts_.begin(), counts_.end(), 0);
    std::fill(computed_.begin(), computed_.end(), 0);
    std::fill(moved_.begin(), moved_.end(), uint8_t(0));
    next_ = ring_.data();
    end_ = ring_.data() + ring_.size();
    pushed_ = mark_ = counted_ = 0;
    guard_ = kNever;
    unread_ = false;
    ++generation_;
    std::fill(changedAt_.begin(), changedAt_.end(), generation_);
}

void LampHistory::Push(const uint16_t* values) {
    if (uint16_t* row = PushRow()) std::memcpy(row, values, std::size_t(channels_) * sizeof(uint16_t));
}

void LampHistory::Compute() {
    ++generation_;
    mark_ = pushed_;
    // The counts will need the samples from mark_ - samples_ on.
    guard_ = counted_ == mark_ ? kNever : mark_ + uint64_t(samples_);
}

// A sample joins the counts and the one `samples_` before it leaves them. A
// channel whose value is the same in both (most of them, most of the time)
// costs one comparison.
void LampHistory::CountRow(const uint16_t* in, const uint16_t* out) const {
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

// The counts taken anew from the samples of the last Compute.
void LampHistory::Recount() const {
    std::fill(counts_.begin(), counts_.end(), 0);
    std::fill(moved_.begin(), moved_.end(), uint8_t(1));
    const uint64_t from = mark_ > uint64_t(samples_) ? mark_ - uint64_t(samples_) : 0;
    for (uint64_t s = from; s < mark_; ++s) {
        const uint16_t* in = &ring_[std::size_t(s % uint64_t(rows_)) * channels_];
        for (int c = 0; c < channels_; ++c) {
            int* n = &counts_[std::size_t(c) * 16];
            for (unsigned bits = in[c]; bits; bits &= bits - 1) ++n[__builtin_ctz(bits)];
        }
    }
}

// Brings the counts to the samples of the last Compute: sample by sample while
// the samples leaving the counts are still in the ring and fewer than a whole
// window came in, else counted anew.
void LampHistory::CountUp() const {
    if (counted_ == mark_) return;
    if (pushed_ - counted_ <= uint64_t(samples_) && mark_ - counted_ < uint64_t(samples_)) {
        // The row leaving is half the ring away; before the first samples
        // that row has not been written since the history was cleared, so
        // it is dark.
        int in = int(counted_ % uint64_t(rows_));
        int out = in < samples_ ? in + samples_ : in - samples_;
        for (uint64_t s = counted_; s < mark_; ++s) {
            CountRow(&ring_[std::size_t(in) * channels_], &ring_[std::size_t(out) * channels_]);
            if (++in == rows_) in = 0;
            if (++out == rows_) out = 0;
        }
    } else {
        Recount();
    }
    counted_ = mark_;
    guard_ = kNever;
    unread_ = true;
}

// Before a read: only channels whose counts moved can differ from what was
// last read, and those that do are marked changed at this generation.
void LampHistory::CatchUp() const {
    CountUp();
    if (!unread_) return;
    unread_ = false;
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

void LampHistory::CountChannel(int channel) const {
    const int* n = &computed_[std::size_t(channel) * 16];
    float* out = &brightness_[std::size_t(channel) * 16];
    for (int b = 0; b < 16; ++b) out[b] = float(n[b]) / float(samples_);
    countedAt_[std::size_t(channel)] = changedAt_[std::size_t(channel)];
}

