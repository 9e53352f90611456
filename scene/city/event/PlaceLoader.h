// The town's place loader, in the least form the place set-up needs: on
// entering it opens the current place's ".plce" and applies it. The fades,
// door sounds, citizens and companions of a place change come with the
// town's places.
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

    CityState* owner = nullptr;
    int place = -1;
};
}  // namespace city
