// The town's place loader, in the least form the place set-up needs: on
// entering it opens the current place's ".plce", applies it and spawns the
// place's citizens. The fades, door sounds and companions of a place change
// come with the town's places.
#pragma once

namespace city {
class CityState;

class PlaceLoader {
public:
    void SetOwner(CityState* city) { owner = city; }
    // Applies the street's or building's placement file; false when the
    // town's data holds none.
    bool LoadPlace(int placeId, int variant);
    // Nothing runs between places yet.
    void Update(float) {}
    void SpawnCitizens(int placeId);

    CityState* owner = nullptr;
    int place = -1;
};
}  // namespace city
