// The player character of the town: a type-B male figure (model kind 0 in
// a normal session, 5 + own slot in a network one) that owns the pad
// controller and hands control between the pad and the town's scripts.
#pragma once
#include <cstdint>

#include "scene/city/character/CharacterTypeB.h"

namespace city {
class CitySequenceManager;
class PlayerCtrlPc;

class PlayerTypeBMale : public CharacterTypeBMale {
public:
    PlayerTypeBMale();

    // Builds the figure of the model index set before (no record) and the
    // controller.
    void Initialize(const uint8_t* record) override;
    // Gives the figure and the controller back.
    void Finalize() override;
    // The movers and the figure follow the controller.
    void Update(float dt) override;
    void SetModelIndex(int index) { modelIndex = index; }
    // Makes the player's three icons (arrow, circle, exclamation mark; the
    // kind is not read) and gives them back.
    void AttachItem(int kind) override;
    void DetachItem() override;
    // Icon 0..2 becomes the attached one; other indices change nothing.
    void SetActiveIcon(int index);
    void ClearActiveIcon() { item = nullptr; }
    // 0 without a controller.
    int GetControllerState() const;
    PlayerCtrlPc* Controller() const;
    // Controller state 3 with the pad off, the stand motion unless a
    // monologue runs.
    void StandBy();
    // Controller state 0 with the pad on.
    int StopMotion();
    bool IsMotionEnd() const { return GetControllerState() == 3; }
    // The sequence listeners of the player.
    static void OnSequenceStart(void* self, CitySequenceManager* manager, bool flag);
    static void OnSequenceEnd(void* self, CitySequenceManager* manager, bool pending);

    int modelIndex;
    CCharacterItem* icons[3] = {};
};
}  // namespace city
