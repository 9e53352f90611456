#include "scene/city/event/PlaceLoader.h"

#include <cstdio>

#include "host/CityState.h"
#include "host/NameHash.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/ui/CXmlCreateScene.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
bool PlaceLoader::LoadPlace(int placeId, int) {
    if (!owner || !owner->placeSetup) return false;
    char name[64];
    std::snprintf(name, sizeof name, "Place_%s_%03d.plce", GetDistrictPrefix(-1), placeId);
    uint32_t size = 0;
    const void* data = owner->FindPackEntry(HashName(name), &size);
    if (!data) return false;
    place = placeId;
    owner->placeSetup->Apply(data, size, owner);
    SpawnCitizens(placeId);
    return true;
}

// The place's citizens: "Citizen_<district>_<place>.ctif" when the town's
// data has one (the place's set-up tables come with the town's places).
void PlaceLoader::SpawnCitizens(int placeId) {
    CitizenManager* citizens = owner->citizens;
    if (!citizens) return;
    citizens->place = placeId;
    citizens->Clear();
    char name[64];
    std::snprintf(name, sizeof name, "Citizen_%s_%03d.ctif", GetDistrictPrefix(-1), placeId);
    uint32_t size = 0;
    const void* data = owner->FindPackEntry(HashName(name), &size);
    CitizenInfo table;
    if (table.Attach(data, size)) citizens->SpawnTable(&table);
    owner->RebuildCollisionList(true);
    citizens->Reset();
}
}  // namespace city
