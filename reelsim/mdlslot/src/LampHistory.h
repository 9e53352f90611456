// Turns fast on/off lamp and dot patterns into brightness: per channel a ring
// of 16-bit samples; the brightness of a bit is the share of samples with it set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class LampHistory {
public:
    LampHistory() = default;
    // The write position points into the ring: not copied.
    LampHistory(const LampHistory&) = delete;
    LampHistory& operator=(const LampHistory&) = delete;
    bool Create(int channels, int samples);
    void Clear();
    void Push(const uint16_t* values);
    // Push without a copy: the next sample's row, which the caller fills with
    // a value for every channel before the next Compute.
    uint16_t* PushRow() {
        // Only when a Compute went unread for a whole window of samples.
        if (pushed_ == guard_) CountUp();
        uint16_t* row = next_;
        next_ += channels_;
        if (next_ == end_) next_ = ring_.data();
        ++pushed_;
        return row;
    }
    // Takes the brightness of every bit from the samples held now. Nothing is
    // counted here: the bits' counts are brought up to this Compute's samples
    // when a value is first read after it, so a display that updates without
    // being read (the fast game) only stores its samples.
    void Compute();
    float Brightness(int channel, int bit) const {
        if (channel < 0 || channel >= channels_ || bit < 0 || bit > 15) return 0.0f;
        return Brightnesses(channel)[bit];
    }
    // The 16 brightnesses of a channel (bit order); null beyond the channels.
    const float* Brightnesses(int channel) const {
        if (channel < 0 || channel >= channels_) return nullptr;
        if (counted_ != mark_ || unread_) CatchUp();
        if (countedAt_[std::size_t(channel)] != changedAt_[std::size_t(channel)]) CountChannel(channel);
        return &brightness_[std::size_t(channel) * 16];
    }
    int Channels() const { return channels_; }
    int Samples() const { return samples_; }
    // Counts every Compute and Clear; ChangedAt is the generation at which a
    // channel's brightnesses last changed as read (0 beyond the channels): a
    // reader that saw that generation has nothing new to read.
    uint32_t Generation() const { return generation_; }
    uint32_t ChangedAt(int channel) const {
        if (channel < 0 || channel >= channels_) return 0;
        if (counted_ != mark_ || unread_) CatchUp();
        return changedAt_[std::size_t(channel)];
    }

private:
    static constexpr uint64_t kNever = ~uint64_t(0);
    void CountUp() const;
    void CatchUp() const;
    void CountRow(const uint16_t* in, const uint16_t* out) const;
    void Recount() const;
    void CountChannel(int channel) const;

    int channels_ = 0;
    int samples_ = 0;
    int rows_ = 0;           // twice the samples: rows leaving the counts stay until they are counted out
    uint16_t* next_ = nullptr;  // the row the next sample goes to
    uint16_t* end_ = nullptr;   // behind the ring's last row
    uint64_t pushed_ = 0;    // samples pushed since the last Clear
    uint64_t mark_ = 0;      // samples pushed at the last Compute
    uint32_t generation_ = 0;
    std::vector<uint16_t> ring_;                 // row-major: one row of every channel per sample
    mutable uint64_t counted_ = 0;               // samples the counts are of
    mutable uint64_t guard_ = kNever;            // a push here would overwrite samples the counts still need
    mutable bool unread_ = false;                // the counts moved on since the last read
    mutable std::vector<int> counts_;            // per channel and bit: samples with it set, of the last samples
    mutable std::vector<int> computed_;          // counts_ when last read
    mutable std::vector<uint8_t> moved_;         // per channel: counts changed since last read
    mutable std::vector<uint32_t> changedAt_;    // per channel: the generation its values last changed at
    mutable std::vector<uint32_t> countedAt_;    // per channel: the generation its values are of
    mutable std::vector<float> brightness_;
};
