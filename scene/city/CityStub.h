// An empty sub-system of the town: created, initialised, updated, drawn and
// ended like the others, doing nothing.
#pragma once

class CityResourceNames;
namespace city {
class CityState;
}

class CityStub {
public:
    city::CityState* Init(CityResourceNames* names);
    void Term() {}
    void Update(float) {}
    void Draw() {}
};
