#include "scene/nightclub/state/event/NightclubItems.h"

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/ResourceManager.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"

const char* const NightclubItems::kRows[5][3] = {{"MA_Z2001", "IZ2001_W", "IZ2001_G"},
                                                 {"MA_Z2021", "IZ2021_W", "IZ2021_G"},
                                                 {"MA_Z2061", "IZ2061_W", "IZ2061_G"},
                                                 {"MA_Z2141", "IZ2141_W", "IZ2141_G"},
                                                 {"MA_Z2181", "IZ2181_W", "IZ2181_G"}};

namespace {
const void* Unpacked(const char* alias, uint32_t* size) {
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(alias);
    const uint32_t packed = rm->GetSizeByName(alias);
    *size = data ? ResourceUnpackedSize(data, packed) : 0;
    return data ? ResourceUnpackTemp(data, packed) : nullptr;
}
}  // namespace

NightclubItems::~NightclubItems() {
    ObjectManager* om = GetObjectManager();
    om->Release(water_.figure);
    om->Release(glass_.figure);
    water_ = glass_ = Item();
    motions_.Clear();
    textures_.reset();
}

void NightclubItems::Load() {
    uint32_t modelSize = 0, motionSize = 0;
    const void* models = Unpacked("ITEM_MDL", &modelSize);
    const void* motions = Unpacked("ITEM_MOT", &motionSize);
    PackReader pack;
    if (models) pack.Attach(models, modelSize);
    ResourceManager* rm = GetResourceManager();
    const void* textures = rm->GetDataByName("ITEM_TEX");
    if (textures) texturePack_.Attach(textures, rm->GetSizeByName("ITEM_TEX"));
    textures_.reset(new QwTextureManager(&texturePack_));
    ObjectManager* om = GetObjectManager();
    const void* water = pack.IsAttached() ? pack.EntryDataByName("item_glass_water") : nullptr;
    const void* glass = pack.IsAttached() ? pack.EntryDataByName("item_glass") : nullptr;
    // Each prop is a figure of its model entry with the items' textures; its
    // motion poses it at the character's motion time.
    water_.figure = water ? om->CreateModel(water, textures) : nullptr;
    glass_.figure = glass ? om->CreateModel(glass, textures) : nullptr;
    if (motions) motions_.LoadPack(motions, motionSize, 0, -1);
    ResourceFreeTemp();
    lastKey_ = 0;
}

void NightclubItems::Update(float) {
    NightclubCharacterManager* characters = owner_->characters;
    const bool visible = characters && characters->IsVisible(1);
    const uint32_t key = characters ? characters->GetCurrentMotionKey(1) : 0;
    const float t = characters ? characters->GetMotionTime(1) : 0.0f;
    const uint32_t current = visible ? key : 0;
    if (current != lastKey_) {
        water_.motion.reset();
        glass_.motion.reset();
        for (const auto& row : kRows)
            if (HashName(row[0]) == current) {
                MotionLibrary::Find(&motions_, &water_.motion, HashName(row[1]));
                MotionLibrary::Find(&motions_, &glass_.motion, HashName(row[2]));
                if (water_.figure) water_.figure->SetMotion(water_.motion, 0);
                if (glass_.figure) glass_.figure->SetMotion(glass_.motion, 0);
                break;
            }
        lastKey_ = current;
    }
    for (Item* item : {&water_, &glass_}) {
        if (!item->motion) continue;
        item->time = visible ? t : 0.0f;
        if (item->figure) item->figure->SetFrame(0, item->time);
    }
}

void NightclubItems::Draw() {
    for (Item* item : {&water_, &glass_})
        if (item->motion && item->figure) item->figure->Draw();
}
