#include "scene/city/character/CCharacterItem.h"

#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CCharacterItem::CCharacterItem(int iconModel)
    : model(iconModel),
      position{0, 0, 0},
      scale{1, 1, 1},
      visible(true),
      mapMark(false),
      follow(nullptr),
      time(0.0f),
      owner(nullptr),
      show(0),
      secondFlag(0),
      place(0),
      colour{0xFFFFFFFFu} {}

CCharacterItem* CCharacterItem::CreateIcon(int iconModel) { return SceneNew<CCharacterItem>(iconModel); }

void CCharacterItem::Release(CCharacterItem*& item) { SceneDelete(item); }

void CCharacterItem::Update(float dt) { time += dt; }

// The icon models are not built yet: an icon is drawn by the draw list's
// record of it only.
void CCharacterItem::Draw() {}
}  // namespace city
