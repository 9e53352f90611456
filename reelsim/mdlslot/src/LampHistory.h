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
    void Compute();
    float Brightness(int channel, int bit) const;
    int Channels() const { return channels_; }
    int Samples() const { return samples_; }

private:
    int channels_ = 0;
    int samples_ = 0;
    int write_ = 0;
    std::vector<uint16_t> rings_;
    std::vector<float> brightness_;
};
