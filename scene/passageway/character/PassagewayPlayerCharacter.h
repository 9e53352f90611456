// The player in a passage, in the model of his current costume.
#pragma once
#include "scene/passageway/character/PassagewayWalkerCharacter.h"

class PassagewayPlayerCharacter : public PassagewayWalkerCharacter {
public:
    static constexpr uint32_t kBufferSize = 0x40000;
    void SetMotionByIndex(int index) override;
    void Load(PassagewayResource* resource);
};
