/*
 * Loads two table props and makes them follow the motion of character 1. Load builds a skeleton
 * and a drawable for each prop and fills the motion library. Update looks up the character's
 * motion in kRows when it changes, attaches the matching prop motions and poses the skeletons at
 * the character's motion time; Draw shows the props that hold a motion. Load comes before Update,
 * and Update before Draw, so that the pose is current.
 */
#include "scene/nightclub/state/event/NightclubItems.h"

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"

const char* const NightclubItems::kRows[5][3] = {{"MA_Z2001", "IZ2001_W", "IZ2001_G"},
                                                 {"MA_Z2021", "IZ2021_W", "IZ2021_G"},
                                                 {"MA_Z2061", "IZ2061_W", "IZ2061_G"},
                                                 {"MA_Z2141", "IZ2141_W", "IZ2141_G"},
                                                 {"MA_Z2181", "IZ2181_W", "IZ2181_G"}};

namespace {
// The data of an alias unpacked into the temporary area, and its size (null
// and 0 when the archive lacks it).
const void* Unpacked(const char* alias, uint32_t* size) {
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(alias);
    const uint32_t packed = rm->GetSizeByName(alias);
    *size = data ? ResourceUnpackedSize(data, packed) : 0;
    // The result lives in the temporary area, so it is good until Load calls ResourceFreeTemp.
    return data ? ResourceUnpackTemp(data, packed) : nullptr;
}
}  // namespace

NightclubItems::NightclubItems(NightclubGame* owner)
    : owner_(owner),
      textures_(new QwTextureManager(nullptr)),
      waterGlass_(new Item()),
      glass_(new Item()),
      lastKey_(0) {
    waterGlass_->model.reset(new QwLod());
    glass_->model.reset(new QwLod());
}

NightclubItems::~NightclubItems() {
    // The props hold references to library motions and to models that use the textures, so they go
    // first.
    waterGlass_.reset();
    glass_.reset();
    motions_.Clear();
    textures_.reset();
}

void NightclubItems::Load() {
    uint32_t modelSize = 0, textureSize = 0, motionSize = 0;
    const void* models = Unpacked("ITEM_MDL", &modelSize);
    const void* textures = Unpacked("ITEM_TEX", &textureSize);
    const void* motions = Unpacked("ITEM_MOT", &motionSize);
    const PackReader pack(models, modelSize);
    const struct {
        Item* item;
        const char* entry;
    } props[] = {{waterGlass_.get(), "item_glass_water"}, {glass_.get(), "item_glass"}};
    for (const auto& prop : props) {
        const uint32_t key = HashName(prop.entry);
        const void* data = pack.IsAttached() ? pack.EntryData(key) : nullptr;
        if (!data) continue;
        // The skeleton and the drawable keep what they need of the model:
        // the model data goes at the end of this block.
        ModelData model;
        if (!model.LoadFromPack(data, pack.EntrySize(key), textures_)) continue;
        model.CreateSkeleton(&prop.item->skeleton, 0);
        prop.item->model->SetModel(0, &model, model.GetNameKey());
        prop.item->model->SetSkeleton(prop.item->skeleton);
    }
    // After the models: they requested the textures they name.
    if (textures) LoadCseTexturePack(textures, textures_, 4);
    if (motions) motions_.LoadPack(motions, motionSize, 0, -1);
    // Goes after the last use of all three unpacked packs: models, textures and motions.
    ResourceFreeTemp();
    // Makes the next Update treat a motion already playing as new and bind it from the library
    // just loaded.
    lastKey_ = 0;
}

void NightclubItems::Update(float) {
    NightclubCharacterManager* characters = owner_ ? owner_->characters : nullptr;
    const bool visible = characters && characters->IsVisible(1);
    const uint32_t key = characters ? characters->GetCurrentMotionKey(1) : 0;
    const float t = characters ? characters->GetMotionTime(1) : 0.0f;
    // A hidden character counts as having no motion, so hiding it idles the props through the same
    // change test.
    const uint32_t current = visible ? key : 0;
    // Lookup and attaching happen once per change of motion; the time below is set each frame.
    if (current != lastKey_) {
        // Cleared before the search, so a motion outside kRows, or a prop motion the library
        // lacks, leaves the prop idle.
        waterGlass_->motion.reset();
        glass_->motion.reset();
        for (const auto& row : kRows) {
            if (HashName(row[0]) != current) continue;
            const struct {
                Item* item;
                const char* motion;
            } props[] = {{waterGlass_.get(), row[1]}, {glass_.get(), row[2]}};
            for (const auto& prop : props)
                if (MotionLibrary::Find(&motions_, &prop.item->motion, HashName(prop.motion)) && prop.item->skeleton)
                    prop.item->skeleton->AttachMotion(prop.item->motion);
            break;
        }
        lastKey_ = current;
    }
    for (Item* item : {waterGlass_.get(), glass_.get()}) {
        if (!item->motion || !item->skeleton) continue;
        // The order matters: the time selects the pose, applying it moves the bones, and the
        // matrices are then built from them for Draw.
        item->skeleton->SetMotionTime(item->motion, visible ? t : 0.0f);
        item->skeleton->ApplyMotion(0);
        item->skeleton->UpdateMatrices(0);
    }
}

void NightclubItems::Draw() {
    // No model matrix: the props' motions place them in the room.
    for (Item* item : {waterGlass_.get(), glass_.get()}) {
        if (!item->motion) continue;
        item->model->Prepare(0);
        item->model->Draw(0);
        Graphics::SetOption(0);
        Graphics::Commit();
        Graphics::SetOption(1);
    }
}
