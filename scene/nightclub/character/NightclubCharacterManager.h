// The four club characters by slot (0 hostess, 1 player, 2 helper, 3 rival).
#pragma once
#include "scene/nightclub/character/NightclubCharacter.h"

class NightclubCharacterManager {
public:
    static constexpr int kSlotCount = 4;
    explicit NightclubCharacterManager(NightclubGame* owner);
    ~NightclubCharacterManager();
    // Creates the four characters; no "cab_ch.csc" placement is read yet.
    void Initialize();
    void Terminate();
    void Update(float dt);
    void UpdateSynced(float time);
    void Draw();
    void ReturnAllToBase();
    void RestartAll();
    void ReloadMain();
    // Null for a slot outside 0..3.
    NightclubCharacter* Get(int slot);

private:
    NightclubGame* owner_;
    NightclubCharacter* characters_[kSlotCount];
};
