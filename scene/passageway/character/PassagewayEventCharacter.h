// The other men of a passage: one of three figures by kind.
#pragma once
#include "scene/passageway/character/PassagewayWalkerCharacter.h"

class PassagewayEventCharacter : public PassagewayWalkerCharacter {
public:
    static constexpr uint32_t kBufferSize = 0x20000;
    // Figure ids of kinds 0, 1 and 2.
    static int FigureId(int kind);
    PassagewayEventCharacter() : kind(0) {}
    void SetMotionByIndex(int index) override;
    void Load(PassagewayResource* resource, int kind);

    int kind;
};
