// A character item: an icon model instance (overhead icons, map marks). The
// least form the town's map marks need: made by icon model number, placed,
// scaled, shown or hidden, updated and drawn through the draw list; the icon
// models themselves come with the town's characters.
#pragma once
#include "host/DrawList.h"
#include "host/Types.h"

class Figure;
struct SceneMemoryAccess;

namespace city {
class CharacterBase;

class CCharacterItem : public DrawObject {
public:
    // An instance of icon model `model` (null when there is no memory).
    static CCharacterItem* CreateIcon(int model);
    static void Release(CCharacterItem*& item);

    void Draw() override;
    void Update(float dt);

    int model;
    Vector3 position;
    Vector3 scale;
    bool visible;
    bool mapMark;
    Figure* follow;  // the figure the icon is bound to (not owned), or null
    float time;
    // What the town's characters write: the owner (not owned), whether the
    // owner's event shows its icon, the alert byte, the place the icon was
    // noted in and its tint.
    CharacterBase* owner;
    uint8_t show;
    uint8_t secondFlag;
    int32_t place;
    ColorArgb colour;
    // The urgency of a companion's request its icon shows (0..2).
    int32_t stage = 0;

private:
    friend struct ::SceneMemoryAccess;
    explicit CCharacterItem(int iconModel);
};
}  // namespace city
