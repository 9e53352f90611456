// Moves the player between the town's places: fades out, plays the door
// sound, applies the new place's placement file, rebuilds its people, puts
// the player in front of the door it came through and fades back in. Also the
// quick entry when the town opens and the rebuilds scripts ask for.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Types.h"

namespace city {
class CityState;
class CitizenInfo;

class PlaceLoader {
public:
    void SetOwner(CityState* city) { owner = city; }

    // Ignored while a change runs.
    void Request(int placeId);
    // One step of the change (fade out, door sound, wait, enter, fade in).
    void Update(float dt);
    int GetState() const { return state; }
    // The full change; `withTransition` stores and restores the street's crime.
    void Enter(int placeId, bool withTransition);
    // The entry when the town scene starts (no fade, no door).
    void EnterQuick(int placeId);
    // A building's camera area makes its place current; nothing is loaded.
    void ChangeTo(int placeId);
    // Rebuilds the current place's people.
    void Apply();
    void ReloadPeople() { Apply(); }
    void LoadSpecialPeople(uint32_t fileKey);
    void RequestReload() { reloadPending = 1; }
    // The district's data was read again: a change under way is dropped, the
    // screen and the player handed back, and the loader starts idle.
    void Restart();
    void PlaceCompanion();
    // The place file by the precedence of its variants; null when absent.
    const void* FindPlaceFile(int district, int placeId, bool reverse, uint32_t* size) const;
    // The file name FindPlaceFile looks for (at most `n` bytes).
    void PlaceFileName(char* out, size_t n, int district, int placeId, bool reverse) const;
    static void GetDoorPoint(Vector3* out, const Vector3* min, const Vector3* max, int direction, bool centreOnly);
    // The start in front of the door that leads back to `prev`.
    void PlaceAtDoor(int placeId, int prev);

    int state = 0;
    int targetPlace = 0;
    uint8_t reloadPending = 0;
    uint8_t specialPeople = 0;
    uint8_t placeChanged = 1;
    CityState* owner = nullptr;

private:
    bool LoadPlaceFile(int placeId);
    void CopyPlaceInfo();
    void SpawnFile(const char* name, bool placeTable);
    // A street reloads the district's citizen route graph.
    void LoadRouteGraph();
    void LoadNpcFiles(int placeId);
    void LoadExtraNpcFiles(int placeId);
    void LoadWalkers(int placeId);
    void ResetRegistry();
    // Around a rebuild of the people: the companions kept, and when `prev` is
    // a street its citizens hidden and its crime saved (then given back).
    void HideForChange(int prev);
    void ShowAfterChange(int prev);
    // The companions meet the player once per visit (a network session's
    // take the player's scale).
    void EnterCompanions();
    // A network partner is arranged (the mission's battle word is set): the
    // place's ambience is left alone.
    static bool PartnerArranged();
    void SetPlayerPlace(int placeId);
};
}  // namespace city
