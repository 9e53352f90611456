/*
 * Unpacks two layout packs and two texture packs, creates nine widgets and hands them their
 * layouts together with one shared texture manager. Initialize has to come first; until then the
 * widget pointers are null, and the frame methods pass over null widgets. Update moves the
 * animated widgets, and drawing is split into Draw and DrawOverlay so the caller can place other
 * output between them. Terminate takes the widgets down before the buffers their layouts came
 * from, and the destructor runs it as well.
 */
#include "scene/nightclub/hud/NightclubHud.h"

#include <cstdio>

#include "host/Console.h"
#include "host/MainHeap.h"
#include "host/Memory.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SecondHeap.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"

OVERLAY_STATIC_INIT_PLAIN()

NightclubHud::NightclubHud(NightclubGame* owner)
    : check(nullptr),
      battleChoice(nullptr),
      battleGauge(nullptr),
      battleInfo(nullptr),
      battlePointer(nullptr),
      heatButton(nullptr),
      nameCard(nullptr),
      operationGuide(nullptr),
      illustration(nullptr),
      owner_(owner) {}

NightclubHud::~NightclubHud() { Terminate(); }

// The buffer is filled in once a block has been allocated, so on an earlier return it stays empty
// and its data pointer tells Initialize to skip the pack.
void NightclubHud::Unpack(Buffer* buffer, const char* alias, bool second) {
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(alias);
    const uint32_t size = rm->GetSizeByName(alias);
    if (!data) return;  // a missing file: its widgets get no entry
    const uint32_t unpacked = ResourceUnpackedSize(data, size);
    if (unpacked == 0) return;  // reported by the resource manager
    void* block = second ? SecondHeap::Alloc(unpacked) : MainHeap::Alloc(unpacked);
    if (!block) {
        HostPrintf("nightclub: no memory for %s (%u bytes)\n", alias, unpacked);
        return;
    }
    // The fields are set before unpacking because Free reads them: if ResourceUnpack fails, the
    // block goes back to the heap it came from and the buffer is empty again.
    buffer->data = static_cast<uint8_t*>(block);
    buffer->size = unpacked;
    buffer->second = second;
    if (!ResourceUnpack(block, unpacked, data, size)) Free(buffer);
}

void NightclubHud::Free(Buffer* buffer) {
    // The flag recorded by Unpack picks the heap, since a block has to return to the one that
    // supplied it. An empty buffer takes the main heap branch with a null pointer.
    if (buffer->second)
        SecondHeap::Free(buffer->data);
    else
        MainHeap::Free(buffer->data);
    *buffer = Buffer();
}

namespace {
// An entry of a layout pack; a missing entry gives the widget an empty
// layout, without a word.
struct Entry {
    const void* data;
    uint32_t size;
    // The pack is asked for an entry only when it is attached; otherwise the entry is null with
    // size 0, the same as for a file that failed to unpack.
    Entry(const PackReader& pack, const char* name)
        : data(pack.IsAttached() ? pack.EntryDataByName(name) : nullptr),
          size(pack.IsAttached() ? pack.EntrySizeByName(name) : 0) {}
};
}  // namespace

void NightclubHud::Initialize() {
    // Layout packs go to the main heap and texture packs to the second heap.
    Unpack(&commonLayouts_, "CSE_CMN_DAT", false);
    Unpack(&commonTextures_, "CSE_CMN_TEX", true);
    Unpack(&hostessLayouts_, "CSE_CHR_DAT", false);
    Unpack(&hostessTextures_, "CSE_CHR_TEX", true);
    textures_.reset(new QwTextureManager(nullptr));

    check = SceneNew<NightclubHudCheck>(owner_);
    battleChoice = SceneNew<NightclubHudBattleChoice>(owner_);
    battleGauge = SceneNew<NightclubHudBattleGauge>(owner_);
    battleInfo = SceneNew<NightclubHudBattleInfo>(owner_);
    battlePointer = SceneNew<NightclubHudBattlePointer>(owner_);
    heatButton = SceneNew<NightclubHudHeatButton>(owner_);
    nameCard = SceneNew<NightclubHudNameCard>(owner_);
    operationGuide = SceneNew<NightclubHudOperationGuide>(owner_);
    illustration = SceneNew<NightclubHudIllustration>(owner_);

    {
        PackReader pack;
        if (commonLayouts_.data) pack.Attach(commonLayouts_.data, commonLayouts_.size);
        // The widget parameter is generic because the widgets are separate classes; each call
        // resolves to that class's own Load. A widget that could not be created is skipped.
        auto load = [&](auto* widget, const char* name) {
            const Entry e(pack, name);
            if (widget) widget->Load(e.data, e.size, textures_);
        };
        load(check, "20_01_caba_check");
        load(battleChoice, "20_05_caba_battle");
        load(battleGauge, "20_05_caba_battle_gage");
        load(battlePointer, "20_05_caba_battle_pointer");
        load(heatButton, "20_04_caba_heat");
        // The guide takes three layouts through three differently named calls, so the load helper
        // does not fit it.
        if (operationGuide) {
            const Entry normal(pack, "20_caba_operate00"), heat(pack, "20_caba_operate01"),
                battle(pack, "20_caba_operate02");
            operationGuide->LoadNormal(normal.data, normal.size, textures_);
            operationGuide->LoadHeat(heat.data, heat.size, textures_);
            operationGuide->LoadBattle(battle.data, battle.size, textures_);
        }
        load(illustration, "20_07_caba_illust");
        if (commonTextures_.data) LoadCseTexturePack(commonTextures_.data, textures_, 4);
    }
    {
        PackReader pack;
        if (hostessLayouts_.data) pack.Attach(hostessLayouts_.data, hostessLayouts_.size);
        char name[48];  // room for any int the format could take (warnings clean)
        // Hostess numbers start at 0 and the entry names at 1: hostess 2 gives "20_03_caba_nc113"
        // here and "20_05_caba_battle_info_113" below.
        std::snprintf(name, sizeof name, "20_03_caba_nc11%d", GetClubHostess() + 1);
        const Entry card(pack, name);
        if (nameCard) nameCard->Load(card.data, card.size, textures_);
        std::snprintf(name, sizeof name, "20_05_caba_battle_info_11%d", GetClubHostess() + 1);
        const Entry banner(pack, name);
        if (battleInfo) battleInfo->Load(banner.data, banner.size, textures_);
        if (hostessTextures_.data) LoadCseTexturePack(hostessTextures_.data, textures_, 4);
    }
}

void NightclubHud::Terminate() {
    // This drops the HUD's own reference to the texture manager; the widgets were handed the same
    // pointer in Initialize.
    textures_.reset();
    // The pointer is taken by reference so that SceneDelete works on the member itself and not on
    // a copy.
    auto drop = [](auto*& widget) {
        if (widget) widget->Release();
        SceneDelete(widget);
    };
    drop(illustration);
    // The guide needs its own Terminate first, while the object still exists; drop then releases
    // and deletes it like the others.
    if (operationGuide) operationGuide->Terminate();
    drop(operationGuide);
    drop(nameCard);
    drop(heatButton);
    drop(battlePointer);
    drop(battleInfo);
    drop(battleGauge);
    drop(battleChoice);
    drop(check);
    // The buffers go last, after the widgets loaded from them have been released.
    Free(&hostessTextures_);
    Free(&hostessLayouts_);
    Free(&commonTextures_);
    Free(&commonLayouts_);
}

void NightclubHud::Update(float dt) {
    if (check) check->Update(dt);
    if (battleChoice) battleChoice->Update(dt);
    if (battleGauge) battleGauge->Update(dt);
    if (battleInfo) battleInfo->Update(dt);
    if (battlePointer) battlePointer->Update(dt);
    if (heatButton) heatButton->Update(dt);
    if (nameCard) nameCard->Update(dt);
    if (illustration) illustration->Update(dt);
}

// The battle pointer and the battle choice are left to DrawOverlay, so a caller that wants the
// whole HUD has to call both methods.
void NightclubHud::Draw() {
    if (check) check->Draw();
    if (battleGauge) battleGauge->Draw();
    if (battleInfo) battleInfo->Draw();
    if (heatButton) heatButton->Draw();
    if (nameCard) nameCard->Draw();
    if (illustration) illustration->Draw();
}

void NightclubHud::DrawOverlay() {
    if (battlePointer) battlePointer->Draw();
    // Drawn after the pointer, so the choice covers it where the two overlap.
    if (battleChoice) battleChoice->Draw();
}
