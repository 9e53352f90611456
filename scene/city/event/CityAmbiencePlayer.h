// The town's looping background sound over the stream player's four slots:
// 0 the district's night ambience, 1 the zone ambience of the street, 2 and
// 3 in turn for every other bank (an indoor place's ambience, a script's
// music). It follows place entries, script starts, zones and the BGM
// command. DoorSoundTable plays the door sound of a place change.
#pragma once
#include <cstdint>

#include "host/PlaceFile.h"

class CityAmbiencePlayer {
public:
    static constexpr int kSlots = 4;
    static constexpr uint32_t kEscapeFlag = 0x296DE212u;

    CityAmbiencePlayer();
    void Init();
    void Term();
    void OpenPlaceFile(const void* data, uint32_t size);
    void LoadBank(const char* path, int slot);
    void SelectBank(const char* path);
    void Play(int slot);
    void Restore();
    void StopSlots(int slot);
    void SetZoneAmbience(bool inside);
    void OnPlaceEntered(int place);
    void OnPlaceChanged(int place);
    int FindSlot(uint32_t key) const;
    bool IsPlaying(uint32_t key) const { return IsPlayingSlot(FindSlot(key)); }
    bool IsPlayingSlot(int slot) const { return slot >= 0 && slot == playingSlot; }

    int selectedSlot;
    int alternate;
    int playingSlot;
    int previousSlot;
    uint8_t playFlag;
    uint32_t slotKeys[kSlots];
    PlaceFile placeFile;
    uint8_t zoneActive;

private:
    // Stops every other slot and starts `slot` (0..3).
    void PlayOnly(int slot);
    // Selects and plays `path` unless it already plays.
    void SwitchTo(const char* path);
    // The action of a place category 1..6 (false for 0).
    bool PlayCategory(int place);
    void PlayPlaceAmbience(int place);
};

class DoorSoundTable {
public:
    static constexpr uint32_t kRowSize = 12;
    // `size` bytes of a door-sound file; a missing file (null) or one shorter
    // than its rows leaves the table empty.
    void Attach(const void* data, uint32_t size);
    void Reset();
    void Play(int currentPlace, int targetPlace);
    int Count() const { return count; }

    const uint8_t* rows = nullptr;
    int count = 0;
};
