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
    // The whole next state at once (Next makes it an element at a time).
    void Generate();
    void CertifyPeriod();

    bool Initialised() const { return initialised_; }
    const uint32_t* State() const { return state_; }
    int Index() const { return index_; }

private:
    void GenerateElement(int i);

    uint32_t state_[kWords];
    int index_ = kWords;
    int fresh_ = kWords / 4;  // 128-bit elements of the state made for the words being read
    bool initialised_ = false;
};
