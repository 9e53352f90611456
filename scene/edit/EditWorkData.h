// The editor's work data: the working copy of hostcore's character record
// that every menu edits, the backup taken at entry, the part slots into the
// working copy, the first-edit flag, and byte snapshots of the player's
// style record and hostcore's edit data, with which the editor tells
// whether anything changed, saves, or undoes everything.
#pragma once
#include <cstdint>

#include "scene/edit/EditRecords.h"

class EditContext;

class EditWorkData {
public:
    static constexpr uint32_t kStyleSnapshotSize = 1168;
    static constexpr uint32_t kEditSnapshotSize = 256;

    explicit EditWorkData(EditContext* context) : context_(context) {}
    void Begin();
    bool HasChanges();
    // The working record into hostcore's record (before a save).
    void Apply();
    // hostcore's record back to the entry state (after a failed save).
    void RevertCharacter();
    // The style record and the edit data back to the entry state.
    void RestoreSnapshot();
    void SetFirstEdit(bool on) { firstEdit_ = on ? 1 : 0; }
    bool IsFirstEdit() const { return firstEdit_ != 0; }
    void BindSlots(uint8_t* record);
    void TakeSnapshot(uint8_t* style, uint32_t styleSize, uint8_t* edit, uint32_t editSize);
    void ReadSnapshot(const uint8_t* style, uint32_t styleSize, const uint8_t* edit, uint32_t editSize);

    uint8_t* Record() { return working_; }
    uint8_t* Appearance() { return appearance_; }
    // The slot of part type 0..10, or null.
    PartSlot* Slot(int type);

    bool Flag0OfType4() { return FlagOf(4, 0x1); }
    bool Flag0OfType5() { return FlagOf(5, 0x1); }
    bool Flag0OfType7() { return FlagOf(7, 0x1); }
    bool Flag0OfType8() { return FlagOf(8, 0x1); }
    bool Flag1OfType8() { return FlagOf(8, 0x2); }
    bool FreeOfType8And7();
    bool HasColorChannels(int type);
    int OutfitBadge();
    void ClearType5();

private:
    bool FlagOf(int type, uint32_t bit);

    uint8_t working_[EditCharacter::kSize] = {};
    uint8_t* appearance_ = nullptr;
    PartSlot slots_[kPartTypeCount] = {};
    uint8_t firstEdit_ = 0;
    uint8_t backup_[EditCharacter::kSize] = {};
    uint8_t entryStyle_[kStyleSnapshotSize] = {};
    uint8_t entryEdit_[kEditSnapshotSize] = {};
    uint8_t checkStyle_[kStyleSnapshotSize] = {};
    uint8_t checkEdit_[kEditSnapshotSize] = {};
    EditContext* context_;
    // The badge of the designs last asked about (the menu asks every frame).
    int badgeDesign8_ = -1, badgeDesign2_ = -1, badge_ = 0;
};

class EditRandomSets;
// The outfit badge kind (0 none, 1..7) of a type-8 and a type-2 design: set v
// (0..6) of the design sets gives badge v + 1 to the catalogue outfits its
// weights can draw; the first such set of an outfit that dresses type 8 and
// type 2 in these designs names the badge.
int OutfitBadgeOf(const EditRandomSets* sets, int design8, int design2);
