// The one- or two-digit value of a hand shown in its frame: a digit is one
// picture of its object's strip.
#pragma once
#include <cstdint>

class AbstractCasinoCseObjFactory;
class TrumpPlayer;

class ValueFrameDigits {
public:
    void Refresh();
    void Draw();

    TrumpPlayer* hand = nullptr;
    AbstractCasinoCseObjFactory* factory = nullptr;
    int32_t tensObject = 0;
    int32_t singleObject = 0;
    int32_t unitsObject = 0;
    bool shown = true;
    uint8_t valueArgument = 1;
};
