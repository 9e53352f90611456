/*
 * Keeps an edit session reversible by holding a private copy of the character record beside the
 * live one. Begin fills the working and backup copies, serializes the player's style record and
 * the edit data into the entry snapshots, and points the part slots into the working copy. Menus
 * then write through those slots, so the live record changes only on Apply or RevertCharacter. The
 * part queries read the same slots, and so see edits before they are applied.
 */
#include "scene/edit/EditWorkData.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/Stream.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditParts.h"
#include "scene/edit/EditServices.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void EditWorkData::Begin() {
    const uint8_t* r = EditData::GetCharacter(EditDataPtr);
    EditCharacter::Copy(working_, r);
    EditCharacter::Copy(backup_, r);
    TakeSnapshot(entryStyle_, kStyleSnapshotSize, entryEdit_, kEditSnapshotSize);
    BindSlots(working_);
    firstEdit_ = 0;
}

bool EditWorkData::HasChanges() {
    // The record comparison comes first because it is cheap; both snapshots are serialized again
    // only when the records match. After Apply the records are equal, so the answer then rests on
    // the snapshots alone.
    if (!EditCharacter::Equals(EditData::GetCharacter(EditDataPtr), working_)) return true;
    TakeSnapshot(checkStyle_, kStyleSnapshotSize, checkEdit_, kEditSnapshotSize);
    return std::memcmp(checkStyle_, entryStyle_, kStyleSnapshotSize) != 0 ||
           std::memcmp(checkEdit_, entryEdit_, kEditSnapshotSize) != 0;
}

void EditWorkData::Apply() { EditCharacter::Copy(EditData::GetCharacter(EditDataPtr), working_); }
// The working copy is left alone, so the edits survive and HasChanges can report them again.
void EditWorkData::RevertCharacter() { EditCharacter::Copy(EditData::GetCharacter(EditDataPtr), backup_); }
void EditWorkData::RestoreSnapshot() { ReadSnapshot(entryStyle_, kStyleSnapshotSize, entryEdit_, kEditSnapshotSize); }

void EditWorkData::BindSlots(uint8_t* record) {
    appearance_ = record + EditCharacter::kAppearance;
    for (int type = 0; type < kPartTypeCount; ++type) {
        size_t choice, color;
        PartLocation(type, &choice, &color);
        // Slots hold pointers, not values: the record passed in must outlive them, and writing
        // through a slot edits it directly.
        slots_[PartSlotIndex(type)] = PartSlot{record + choice, record + color};
    }
}

PartSlot* EditWorkData::Slot(int type) {
    const int i = PartSlotIndex(type);
    return i < 0 ? nullptr : &slots_[i];
}

void EditWorkData::TakeSnapshot(uint8_t* style, uint32_t styleSize, uint8_t* edit, uint32_t editSize) {
    // Zeroing first gives any bytes the writers leave untouched a fixed value, so memcmp in
    // HasChanges sees only real differences.
    std::memset(style, 0, styleSize);
    std::memset(edit, 0, editSize);
    {
        OutputStreamRef stream(new QwByteArrayOutputStream(style, styleSize));
        StreamWriter writer(stream);
        PlayerData::WriteStyleRecord(PlayerDataPtr, &writer);
    }
    {
        OutputStreamRef stream(new QwByteArrayOutputStream(edit, editSize));
        StreamWriter writer(stream);
        EditData::Write(EditDataPtr, &writer);
    }
}

// Mirrors TakeSnapshot: each buffer must go back through the reader that matches its writer.
void EditWorkData::ReadSnapshot(const uint8_t* style, uint32_t styleSize, const uint8_t* edit, uint32_t editSize) {
    {
        InputStreamRef stream(new QwByteArrayInputStream(style, styleSize));
        StreamReader reader(stream);
        PlayerData::ReadStyleRecord(PlayerDataPtr, &reader);
    }
    {
        InputStreamRef stream(new QwByteArrayInputStream(edit, editSize));
        StreamReader reader(stream);
        EditData::Read(EditDataPtr, &reader);
    }
}

bool EditWorkData::FlagOf(int type, uint32_t bit) {
    const PartSlot* s = Slot(type);
    if (!s || !s->choice) return false;
    return (EditParts::Flags(type, PartChoice::Design(s->choice)) & bit) != 0;
}

// Type 7 is tested for bit 0x2 here, not the 0x1 of Flag0OfType7. An unbound slot counts as having
// no flags.
bool EditWorkData::FreeOfType8And7() {
    if (Flag0OfType8()) return false;
    return !FlagOf(7, 0x2);
}

bool EditWorkData::HasColorChannels(int type) {
    const PartSlot* s = Slot(type);
    if (!s || !s->choice) return false;
    const uint8_t* d = EditParts::DesignInfo(type, PartChoice::Design(s->choice));
    if (!d) return false;
    for (int c = 0; c < 4; ++c)
        if (int8_t(d[DesignBlock::kChannelKinds + c]) == 1) return true;
    return false;
}

int EditWorkData::OutfitBadge() {
    const PartSlot* s8 = Slot(8);
    const PartSlot* s2 = Slot(2);
    const EditRandomSets* sets = context_ ? context_->randomSets : nullptr;
    // No sets loaded yet: no badge, and nothing kept for when they are.
    if (!sets) return 0;
    const int d8 = PartChoice::Design(s8->choice), d2 = PartChoice::Design(s2->choice);
    // The search runs only when either design differs from the last pair; a result of 0 is kept as
    // well.
    if (d8 != badgeDesign8_ || d2 != badgeDesign2_) {
        badgeDesign8_ = d8, badgeDesign2_ = d2;
        badge_ = OutfitBadgeOf(sets, d8, d2);
    }
    return badge_;
}

void EditWorkData::ClearType5() {
    PartSlot* s = Slot(5);
    PartChoice::Clear(s->choice);
    PartColor::Clear(s->color);
}

int OutfitBadgeOf(const EditRandomSets* sets, int design8, int design2) {
    if (!sets) return 0;
    for (int r = 0; r < EditRandomSets::kNoChoice; ++r) {
        int d8 = 0, d2 = 0;
        if (!sets->OutfitDesigns(r, &d8, &d2)) return 0;
        if (d8 != design8 || d2 != design2) continue;
        // If set 0 has weight 0 and set 2 has weight 5 for this outfit, the result is 3. A
        // matching outfit without a positive weight does not end the search, since a later one may
        // wear the same designs.
        for (int v = 0; v < 7; ++v)
            if (sets->Weight(v, r) > 0) return v + 1;
    }
    return 0;
}
