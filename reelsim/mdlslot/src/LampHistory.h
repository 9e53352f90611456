// Turns fast on/off lamp and dot patterns into brightness: per channel a ring
// of 16-bit samples; the brightness of a bit is the share of samples with it set.
#pragma once
#include <cstdint>
#include <vector>

class LampHistory {
public:
    bool Create(int channels, int samples);
    void Clear();
    void Push(const uint16_t* values);
    // Push without a copy: the next sample's row, which the caller fills with
    // a value for every channel before anything else reads the history.
    uint16_t* PushRow();
    // Takes the brightness of every bit from the samples held now. The bits'
    // counts over the last samples are kept as samples come and go; a
    // channel's brightnesses are worked out when it is first asked for (a
    // display updates far more often than anything reads it).
    void Compute();
    float Brightness(int channel, int bit) const;
    // The 16 brightnesses of a channel (bit order); null beyond the channels.
    const float* Brightnesses(int channel) const;
    int Channels() const { return channels_; }
    int Samples() const { return samples_; }
    // Counts every Compute and Clear; ChangedAt is the generation at which a
    // channel's brightnesses last changed (0 beyond the channels): a reader
    // that saw that generation has nothing new to read.
    uint32_t Generation() const { return generation_; }
    uint32_t ChangedAt(int channel) const;

private:
    void Commit();
    void CountChannel(int channel) const;

    int channels_ = 0;
    int samples_ = 0;
    int rows_ = 0;          // twice the samples: the ring still holds the row leaving the counts
    int write_ = 0;         // the row the next sample goes to
    bool pending_ = false;  // the last row pushed is not counted yet (its caller fills it after)
    uint32_t generation_ = 0;
    std::vector<uint16_t> ring_;               // row-major: one row of every channel per sample
    std::vector<int> counts_;                  // per channel and bit: samples with it set, of the last samples
    std::vector<int> computed_;                // counts_ at the last Compute
    std::vector<uint8_t> moved_;               // per channel: counts changed since the last Compute
    std::vector<uint32_t> changedAt_;          // per channel: the generation its counts last changed at
    mutable std::vector<uint32_t> countedAt_;  // per channel: the generation its values are of
    mutable std::vector<float> brightness_;
};
