// The four club characters by slot (0 hostess, 1 player, 2 helper, 3 rival):
// built from the character stage set, moved and shown by the visit script's
// twenty commands, updated on their own clocks (or the camera's) and drawn
// back to front with the club lighting.
#pragma once
#include "host/Matrix.h"
#include "scene/nightclub/character/NightclubCharacter.h"

class SequenceCommandTable;
class NightclubMotionAppendTable;

class NightclubCharacterManager {
public:
    static constexpr int kSlotCount = 4;
    explicit NightclubCharacterManager(NightclubGame* owner);
    ~NightclubCharacterManager();
    void Create();
    void Destroy();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void UpdateSynced(float time, float dt);
    void Draw();
    void ReturnAllToBase();
    void RestartAll();
    void MarkAllOneShotsReported();
    void ReloadMain();
    // Null for a slot outside 0..3.
    NightclubCharacter* GetCharacter(int slot);
    bool IsVisible(int slot);
    uint32_t GetCurrentMotionKey(int slot);
    float GetMotionTime(int slot);
    bool GetNodeMatrix(int slot, Matrix4* out, uint32_t key);
    // Slot 0 only.
    bool GetSkeletonNodePosition(int slot, Vector3* out, uint32_t key);
    void SetExtraModelVisible(int slot, bool visible);
    const NightclubMotionAppendTable* GetMotionAppendTable() const { return appendTable_; }
    NightclubGame* owner() const { return owner_; }

    // A script command's context: the slot its digit names.
    struct CommandSlot {
        NightclubCharacterManager* manager;
        int slot;
    };

private:
    CommandSlot commandSlots_[kSlotCount];
    NightclubGame* owner_;
    NightclubCharacter* characters_[kSlotCount];
    NightclubMotionAppendTable* appendTable_;
};
