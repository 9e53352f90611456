// SFMT-19937, the SIMD-oriented Fast Mersenne Twister, in plain 32-bit code:
// the machine's random numbers must be the published generator's, word for word.
#pragma once
#include <cstdint>

class SfmtRandom {
public:
    static constexpr int kWords = 624;  // 156 128-bit words

    SfmtRandom();
    virtual ~SfmtRandom() = default;

    void Init(uint32_t seed);
    uint32_t Next();
    void Generate();
    void CertifyPeriod();

    bool Initialised() const { return initialised_; }
    const uint32_t* State() const { return state_; }
    int Index() const { return index_; }

private:
    uint32_t state_[kWords];
    int index_ = kWords;
    bool initialised_ = false;
};
