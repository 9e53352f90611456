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
    // Takes the brightness of every bit from the samples held now. A channel
    // is counted when it is first asked for (a display updates far more often
    // than anything reads it); the rows keep the samples this Compute saw
    // until the ring has turned once, and are counted before they go.
    void Compute();
    float Brightness(int channel, int bit) const;
    // The 16 brightnesses of a channel (bit order); null beyond the channels.
    const float* Brightnesses(int channel) const;
    int Channels() const { return channels_; }
    int Samples() const { return samples_; }

private:
    void CountChannel(int channel) const;
    void CountAll() const;

    int channels_ = 0;
    int samples_ = 0;
    int rows_ = 0;          // twice the samples: the ones counted and the ones pushed since
    int write_ = 0;         // the row the next sample goes to
    int computedEnd_ = 0;   // the row after the last one the last Compute saw
    int sinceCompute_ = 0;  // samples pushed since, up to samples + 1
    uint32_t generation_ = 0;
    std::vector<uint16_t> ring_;               // row-major: one row of every channel per sample
    mutable std::vector<uint32_t> countedAt_;  // per channel: the generation its values are of
    mutable std::vector<float> brightness_;
};
