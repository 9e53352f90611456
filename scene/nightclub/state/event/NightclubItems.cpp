#include "scene/nightclub/state/event/NightclubItems.h"

#include "host/NameHash.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"

const char* const NightclubItems::kRows[5][3] = {{"MA_Z2001", "IZ2001_W", "IZ2001_G"},
                                                 {"MA_Z2021", "IZ2021_W", "IZ2021_G"},
                                                 {"MA_Z2061", "IZ2061_W", "IZ2061_G"},
                                                 {"MA_Z2141", "IZ2141_W", "IZ2141_G"},
                                                 {"MA_Z2181", "IZ2181_W", "IZ2181_G"}};

void NightclubItems::Update(float) {
    const NightclubCharacter* hero = owner_->characters ? owner_->characters->Get(1) : nullptr;
    // The characters keep no visibility or motion time yet: a placed player is
    // visible and the props hold the pose of time 0.
    const bool visible = hero && hero->loaded();
    const uint32_t current = visible ? hero->motion() : 0;
    if (current != lastKey_) {
        water_ = glass_ = Item();
        for (const auto& row : kRows)
            if (HashName(row[0]) == current) {
                water_.motion = HashName(row[1]);
                glass_.motion = HashName(row[2]);
                break;
            }
        lastKey_ = current;
    }
}
