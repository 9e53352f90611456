// An amount entered digit by digit: LEFT and RIGHT pick the digit (the
// cursor's column, 0 = units), UP and DOWN add or take away one unit of it,
// within a minimum and a maximum.
#pragma once
#include <cstdint>

class CasinoCursor;
class CasinoResource;

class CasinoDigitCounter {
public:
    // Keeps the owner and makes the mirrored three-row cursor; then Reset.
    int Init(CasinoResource* owner);
    // Units digit, no step pending, value 0; returns the digit count.
    int Reset();
    void Term();
    int CountDigits() const;
    int SetMaximum(int m);
    // Raises the value to the minimum.
    void SetMinimum(int m);
    int GetDigitIndex() const;
    int DigitStep() const;
    void Update();
    void Apply();

    CasinoResource* owner = nullptr;
    CasinoCursor* cursor = nullptr;
    int32_t value = 0;
    int32_t maximum = 0;
    int32_t minimum = 0;
};
