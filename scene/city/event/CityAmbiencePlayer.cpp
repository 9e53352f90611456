/*
 * Plays one of four stream slots at a time and chooses which from the place, the zone, game flags
 * and direct requests. Init allocates the slots and loads the two street banks before anything
 * plays. Other banks go through SelectBank, which finds or loads a slot, and Play, which fades the
 * rest out and records the slot in `playingSlot`. The choices for places and zones compare against
 * that record to avoid restarting a sound. The door sound table at the end is separate and reads
 * rows from a caller's buffer.
 */
#include "scene/city/event/CityAmbiencePlayer.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/Sound.h"
#include "scene/city/CityState.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Slots 2 and 3 have equal room because SelectBank may put the same bank in either.
const uint32_t kSlotBytes[CityAmbiencePlayer::kSlots] = {204800, 102400, 614400, 614400};
const char kZoneBank[] = "sound/haichi_fuzoku.sgd";
const char kKusuriBank[] = "sound/amb_kusuri_LR.sgd";
const char kEscapeBank[] = "sound/advbgm_escape.sgd";
constexpr int kFade = 120;
// Place-file records of place ambience (the trigger section's 52-byte records).
constexpr uint32_t kAmbienceKind = 7;
}  // namespace

CityAmbiencePlayer::CityAmbiencePlayer()
    : selectedSlot(0), alternate(0), playingSlot(-1), previousSlot(-1), playFlag(0), slotKeys(), zoneActive(0) {}

void CityAmbiencePlayer::Init() {
    StreamPlayer* streams = GetStreamPlayer();
    std::memset(slotKeys, 0, sizeof slotKeys);
    for (int i = 0; i < kSlots; ++i) streams->AllocSlot(i, kSlotBytes[i]);
    streams->SetVolume(128);
    LoadBank(kZoneBank, 1);
    // Slot 0 is loaded last, which leaves `selectedSlot` at 0, so a Play(-1) right after Init
    // starts the street sound.
    LoadBank(::CityState::GetDistrict(CityStatePtr) != 0 ? "sound/amb_trevask.sgd" : "sound/amb_vesmor_yoru_LR.sgd", 0);
    playingSlot = -1;
}

void CityAmbiencePlayer::Term() {
    StreamPlayer* streams = GetStreamPlayer();
    streams->Stop(60);
    streams->CloseAll();
}

void CityAmbiencePlayer::OpenPlaceFile(const void* data, uint32_t size) { placeFile.Open(data, size); }

// Loads and selects but does not start the bank. Its key replaces the slot's old one, so FindSlot
// no longer finds the bank that was there.
void CityAmbiencePlayer::LoadBank(const char* path, int slot) {
    if (slot < 0 || slot >= kSlots) return;
    slotKeys[slot] = HashName(path);
    GetStreamPlayer()->LoadSlot(path, slot);
    selectedSlot = slot;
}

void CityAmbiencePlayer::SelectBank(const char* path) {
    const int found = FindSlot(HashName(path));
    if (found >= 0) {
        selectedSlot = found;
        return;
    }
    // A new bank never replaces the one that plays.
    const int a = (alternate + 1) % 2;
    int target = a + 2;
    if (target == playingSlot) {
        target = playingSlot == 2 ? 3 : 2;
        alternate = target - 2;
    } else {
        alternate = a;
    }
    LoadBank(path, target);
}

// Slots fade out and in over the same kFade, so the old sound and the new one overlap.
void CityAmbiencePlayer::PlayOnly(int slot) {
    StreamPlayer* streams = GetStreamPlayer();
    for (int i = 0; i < kSlots; ++i)
        if (i != slot) streams->StopSlot(i, kFade);
    streams->PlaySlot(slot, kFade, playFlag, 0);
}

void CityAmbiencePlayer::Play(int slot) {
    if (slot == -1) slot = selectedSlot;
    if (slot < 0 || slot >= kSlots) return;
    PlayOnly(slot);
    // Going from slot 0 to slot 2 leaves 0 here for Restore. Playing slot 2 once more makes the
    // previous slot 2 as well.
    previousSlot = playingSlot;
    playingSlot = slot;
}

// What is remembered is a slot number, not a bank, so whatever that slot holds now is played.
// `previousSlot` is kept, and a second Restore plays the same slot.
void CityAmbiencePlayer::Restore() {
    if (previousSlot < 0 || previousSlot >= kSlots) return;
    PlayOnly(previousSlot);
    playingSlot = previousSlot;
}

void CityAmbiencePlayer::StopSlots(int slot) {
    StreamPlayer* streams = GetStreamPlayer();
    if (slot >= 0) {
        streams->StopSlot(slot, kFade);
        return;
    }
    for (int i = 0; i < kSlots; ++i) streams->StopSlot(i, kFade);
}

int CityAmbiencePlayer::FindSlot(uint32_t key) const {
    // 0 marks a slot with no bank, so it must not match.
    if (key == 0) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (slotKeys[i] == key) return i;
    return -1;
}

void CityAmbiencePlayer::SwitchTo(const char* path) {
    if (IsPlaying(HashName(path))) return;
    SelectBank(path);
    Play(-1);
}

void CityAmbiencePlayer::SetZoneAmbience(bool inside) {
    if (inside) {
        zoneActive = 1;
        // Only the street sound gives way to the zone sound; a bank in slot 2 or 3 plays on, and
        // `zoneActive` keeps the zone for a later OnPlaceChanged.
        if (playingSlot == 0) Play(1);
        return;
    }
    zoneActive = 0;
    // The order is the priority: place variant 1 wins over the escape flag, and the plain street
    // sound comes last.
    if (::CityState::GetPlaceVariant(CityStatePtr, 0) == 1)
        SwitchTo(kKusuriBank);
    else if (GameFlagTest(kEscapeFlag))
        SwitchTo(kEscapeBank);
    else if (!IsPlayingSlot(0))
        Play(0);
}

bool CityAmbiencePlayer::PlayCategory(int place) {
    switch (city::GetPlaceCategory(place)) {
        case 1:
        case 2:
            SelectBank("sound/amb_underground_LR.sgd");
            Play(-1);
            return true;
        case 3:
            StopSlots(-1);
            return true;
        case 4:
            SelectBank("sound/amb_billtop_LR.sgd");
            Play(-1);
            return true;
        // Handled even when the place file has no matching record; the current sound then simply
        // goes on.
        case 5:
            PlayPlaceAmbience(place);
            return true;
        case 6:
            SelectBank("sound/amb_ura_casino.sgd");
            Play(-1);
            return true;
    }
    return false;
}

void CityAmbiencePlayer::OnPlaceEntered(int place) {
    if (!PlayCategory(place)) SetZoneAmbience(false);
}

void CityAmbiencePlayer::OnPlaceChanged(int place) {
    if (city::CityState::IsNetworkMode() || PlayCategory(place)) return;
    // The street: its base sound, the zone kept (the escape bank is not considered here).
    if (::CityState::GetPlaceVariant(CityStatePtr, 0) == 1) {
        SwitchTo(kKusuriBank);
        return;
    }
    const int slot = zoneActive ? 1 : 0;
    if (!IsPlayingSlot(slot)) Play(slot);
}

void CityAmbiencePlayer::PlayPlaceAmbience(int place) {
    const uint8_t* records = placeFile.Records(PlaceFile::kTrigger);
    const uint32_t count = placeFile.Count(PlaceFile::kTrigger);
    const uint8_t* pool = placeFile.StringPool();
    const uint32_t poolSize = placeFile.StringPoolSize();
    for (uint32_t i = 0; records && i < count; ++i) {
        const uint8_t* r = records + size_t(i) * PlaceFile::kRecordSize[PlaceFile::kTrigger];
        const uint32_t name = ReadU32LE(r + 48);
        if (ReadU32LE(r + 16) != kAmbienceKind || ReadS32LE(r + 20) != place || name == 0) continue;
        // A name outside the pool, or not ended inside it, is no name.
        if (!pool || name > poolSize || !std::memchr(pool + name - 1, 0, poolSize - (name - 1))) return;
        char path[96];
        std::snprintf(path, sizeof path, "sound/%s.sgd", reinterpret_cast<const char*>(pool + name - 1));
        SelectBank(path);
        Play(-1);
        return;
    }
}

void DoorSoundTable::Attach(const void* data, uint32_t size) {
    Reset();
    if (!data || size < 8) return;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    const uint32_t n = ReadU32LE(b);
    // Dividing the size avoids the overflow that multiplying `n` could cause. With 44 bytes there
    // is room for (44 - 8) / 12 = 3 rows, so a count of 4 leaves the table empty. The rows are not
    // copied, so the buffer must outlive the table.
    if (n == 0 || n > (size - 8) / kRowSize) return;
    rows = b + 8;
    count = int(n);
}

void DoorSoundTable::Reset() {
    rows = nullptr;
    count = 0;
}

void DoorSoundTable::Play(int current, int target) {
    // Both directions share the row of the larger place id. Going from 3 to 8 plays row 8's first
    // cue; going from 8 to 3 plays its second, or the first if the second is 0.
    const int place = current < target ? target : current;
    for (int i = 0; rows && i < count; ++i) {
        const uint8_t* r = rows + size_t(i) * kRowSize;
        if (ReadS32LE(r) != place) continue;
        uint32_t cue = ReadU32LE(r + 4);
        if (current >= target && ReadU32LE(r + 8) != 0) cue = ReadU32LE(r + 8);
        GetSePlayer()->PlayByKey(cue);
        return;
    }
}
