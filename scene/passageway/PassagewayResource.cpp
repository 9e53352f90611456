/*
 * Loads what one passage needs, hands it to the states and tears it down again. Load picks the
 * stage, collision and script by the request's first argument. Its reads go through ReadPackFile
 * into one of two heaps: blocks needed only while loading come from the temporary heap and vanish
 * at its reset, the others are freed one by one. Term undoes the load, dropping users before the
 * data they use. In between, the update and draw methods pass the frame on to the script engine,
 * stage and letterbox bars.
 */
#include "scene/passageway/PassagewayResource.h"

#include <new>

#include "host/Graphics.h"
#include "host/Lighting.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/ScreenEffect.h"
#include "host/SecondHeap.h"
#include "host/Sound.h"
#include "host/Draw2D.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
struct LayoutRow {
    const char* layout;
    const char* textures;
};
// LoadCse uses one index for both this table and layoutSlots, so a new row needs a new slot as
// well. GetCse and ReleaseCse handle slot 0 only.
constexpr LayoutRow kLayoutTable[] = {{"QTE_CSE", "QTE_TEX"}};
constexpr uint32_t kStageGraphics = 0x40000;

// An opaque black bar across the 480-pixel screen. At rest it lies just outside the 272 lines: the
// top one covers -15 to -1, the bottom one starts at 272.
void SetBar(FadeQuad* bar, int y) {
    bar->x = 0;
    bar->y = y;
    bar->width = bar->width2 = 480;
    bar->height = bar->height2 = PassagewayResource::kBarHeight;
    bar->colour = ColorFromArgb(0xFF000000u);
}
}  // namespace

PassagewayResource::PassagewayResource()
    : sequence{nullptr, 0}, background(nullptr), collisionWork(nullptr), request{0, {0, 0, 0}} {}

// Term leaves this pointer null, so the delete here only acts when Term has not run since the
// load.
PassagewayResource::~PassagewayResource() { delete[] collisionWork; }

void PassagewayResource::Load() {
    if (const SceneRequest* r = GetSceneManager()->GetSceneParameter()) request = *r;
    // Passage 8 has its own stage and collision; every other value uses the BG01 set.
    const int passage = request.arg[0];
    // Never set back: the temporary heap stays active for the whole scene.
    GetTempHeap()->SetActive(1);
    LoadCse(0);

    FileBuffer mot;
    ReadPackFile("MOT", &mot, false);
    RequirePack(mot);
    motions.LoadPack(mot.data, mot.size, 0, -1);
    SecondHeap::Free(mot.data);

    FileBuffer model, textures;
    ReadPackFile(passage == 8 ? "BG02_00_MDL" : "BG01_00_MDL", &model, true);
    ReadPackFile(passage == 8 ? "BG02_00_TEX" : "BG01_00_TEX", &textures, true);
    void* memory = Graphics::Allocate(kStageGraphics, 64);
    background = GetObjectManager()->CreateBackground(model.data, model.size, textures.data, memory, kStageGraphics);
    // Drops the model and texture buffers together, so neither pointer may be used below.
    GetTempHeap()->Reset();
    if (background && background->GetScreenFilter() != 0)
        GetScreenEffect()->SetStageFilter(background->GetScreenFilter());

    FileBuffer cli;
    ReadPackFile(passage == 8 ? "BG02_99_CLI" : "BG01_99_CLI", &cli, true);
    collisionWork = new (std::nothrow) uint8_t[kCollisionWorkSize];
    // The collision works inside this buffer, so it must be set before the mesh is loaded and
    // outlive the collision's use of it.
    collision.SetWorkBuffer(collisionWork, kCollisionWorkSize);
    collision.Load(cli.data, cli.size, 50.0f);
    collision.ResetGroups();
    // All five groups are enabled, but W000 is kept out of the mode set on the next line.
    for (const char* g : {"W000", "G000", "G010", "G011", "G012"}) collision.EnableGroup(HashName(g));
    for (const char* g : {"G000", "G010", "G011", "G012"}) collision.SetGroupModeA(HashName(g));
    // The collision keeps its own copy of the mesh.
    GetTempHeap()->Reset();

    sequence = FileBuffer{nullptr, 0};
    const char* script = passage == 0 ? "SEQ_PASSAGEWAY_01"
                         : passage == 4 ? "SEQ_PASSAGEWAY_02"
                         : passage == 5 ? "SEQ_PASSAGEWAY_03"
                                        : nullptr;
    // Read into the second heap because the script must survive the temporary heap's resets.
    // Passages other than 0, 4 and 5 have none, and HasSequence is then false.
    if (script) ReadPackFile(script, &sequence, false);
    // Opened again when a talk starts, which a run may never reach.
    if (sequence.data && !RequirePack(sequence)) {
        SecondHeap::Free(sequence.data);
        sequence = FileBuffer{nullptr, 0};
    }
    // From here on, non-null script data also means that the engine and module were initialised;
    // Term relies on this to decide whether to end them.
    if (sequence.data) {
        engine.Init();
        module.Init();
        module.RegisterCommands(engine.GetCommandTable());
    }

    camera.Setup(this);
    GetSceneManager()->BeginLoading();

    GetSoundSystem()->LoadBank(kSoundBankNames[kBankBattle], kSoundBankNames[kBankBattle]);
    // The common city voices answer to the key of the whole city voice bank.
    GetSoundSystem()->LoadBank("sound/voice_city_all.sgd", "sound/voice_city_common.sgd");
    GetStreamPlayer()->Play("sound/advbgm_escape.sgd", 60, 0);

    // The passage never switches this mode off again.
    ScreenEffect* effect = GetScreenEffect();
    effect->SetModeInt(0);
    effect->SetModeFloatA(0.0f);
    effect->SetModeFloatB(0.76f);
    effect->SetLevel(0.5f);
    effect->EnableMode(2);

    SetBar(&topBar, kTopRest);
    SetBar(&bottomBar, kBottomRest);
    // Must follow LoadCse(0), as the prompt takes its layout from slot 0.
    prompt.Init(this);
}

void PassagewayResource::Term() {
    // The ring is attached to a part of the layout, so it goes before ReleaseCse drops that
    // layout.
    prompt.Release();
    GetStreamPlayer()->Stop(0);
    GetSoundSystem()->UnloadBanks();
    ReleaseCse();
    motions.Clear();
    GetObjectManager()->Release(background);
    background = nullptr;
    // Cleared before its work buffer is deleted below.
    collision.Clear();
    delete[] collisionWork;
    collisionWork = nullptr;
    // The module and engine end while the script's bytes still exist; only then are these freed.
    if (sequence.data) {
        module.Term();
        engine.Term();
        GetLayoutManager()->Clear();
        SecondHeap::Free(sequence.data);
        sequence = FileBuffer{nullptr, 0};
    }
    camera.Term();
    QwTextureManager::Clear(GetTextureManager());
}

// Gives either a filled buffer with its size or null with size 0, never a mix, so callers need
// only test the data pointer. A block from the second heap belongs to the caller.
void PassagewayResource::ReadPackFile(const char* name, FileBuffer* out, bool temporary) {
    *out = FileBuffer{nullptr, 0};
    const uint32_t key = HashName(name);
    ResourceManager* manager = GetResourceManager();
    FileReader* reader = manager->GetFileReader();
    const void* data = manager->GetData(key);
    // The size to allocate is asked of the reader and may differ from the stored size, which is
    // what Read takes as its input length.
    const uint32_t size = reader->BufferSize(data, manager->GetSize(key));
    out->size = size;
    void* buffer = nullptr;
    if (size) buffer = temporary ? GetTempHeap()->Alloc(size, 16) : SecondHeap::Alloc(size);
    if (buffer && reader->Read(data, manager->GetSize(key), buffer, size)) {
        *out = FileBuffer{buffer, size};
        return;
    }
    // A temporary block goes with the heap's next reset.
    if (buffer && !temporary) SecondHeap::Free(buffer);
    *out = FileBuffer{nullptr, 0};
}

bool PassagewayResource::RequirePack(const FileBuffer& file) {
    // The motions, the prompt's textures and the talks are packs: other bytes
    // there are damage, which the reader reports (the consumers would take
    // them as none).
    return file.data && PackReader().Attach(file.data, file.size);
}

void PassagewayResource::LoadCse(int index) {
    if (index < 0 || index >= int(sizeof(kLayoutTable) / sizeof(kLayoutTable[0]))) return;
    LoadCseSlot(&layoutSlots[index], kLayoutTable[index].layout, kLayoutTable[index].textures);
}

// The layout's bytes stay in the slot beside the CSE, while the texture pack is only needed during
// the call. The reset at the end empties the whole temporary heap, so no caller may hold a
// temporary buffer across this.
void PassagewayResource::LoadCseSlot(CseSlot* slot, const char* layoutEntry, const char* textureEntry) {
    TextureManagerRef textures = GetTextureManager();
    QwTextureManager::Prepare(textures, "");
    slot->cse.reset(new (std::nothrow) CSE());
    if (!slot->cse) return;
    FileBuffer layout;
    ReadPackFile(layoutEntry, &layout, false);
    slot->cse->Load(layout.data, layout.size, &textures);
    slot->data = layout.data;
    FileBuffer pack;
    ReadPackFile(textureEntry, &pack, true);
    if (RequirePack(pack)) LoadCseTexturePack(pack.data, textures, 4);
    GetTempHeap()->Reset();
}

void PassagewayResource::ReleaseCse() { ArbeitResource::ReleaseCse(&layoutSlots[0]); }

// For any other index the caller's reference is left as it was.
void PassagewayResource::GetCse(CseRef* out, int index) {
    if (out && index == 0) *out = layoutSlots[0].cse;
}

void PassagewayResource::StartSequence(uint32_t labelKey) {
    // The passage's sequence file is a pack of compiled sequences by name.
    PackReader reader;
    const void* entry = nullptr;
    uint32_t size = 0;
    if (sequence.data && reader.Attach(sequence.data, sequence.size)) {
        entry = reader.EntryData(labelKey);
        size = reader.EntrySize(labelKey);
    }
    // Runs even when there is no script, with a null entry and size 0.
    engine.Start(labelKey, entry, size, 0);
}

bool PassagewayResource::IsSequenceFinished() const { return engine.IsFinished(); }

void PassagewayResource::UpdateSequence(float dt) {
    engine.Update(dt);
    module.Update(dt);
    GetLayoutManager()->Update(dt);
}

// Layouts are drawn first, so the engine's text lands on top of them.
void PassagewayResource::DrawSequence() {
    GetLayoutManager()->Draw();
    TextRenderer* text = GetTextRenderer();
    text->Begin(480, 272);
    engine.Draw();
    text->End();
}

void PassagewayResource::UpdateBackground(float dt) {
    if (!background) return;
    background->Advance(30.0f, dt);
    background->Update(dt);
}

void PassagewayResource::DrawBackground() {
    if (background) background->Draw();
}

// Pairs with EndLighting, which ends the light set and turns the lighting state off. Without a
// stage only a mid-grey ambient colour applies and no light set is begun, matching the same test
// there.
void PassagewayResource::BeginLighting(const Vector3* position) {
    Graphics::SetAmbientColor(background ? background->GetLightColor() : ColorFromArgb(0xFF808080u));
    Graphics::EnableState(Graphics::kLighting);
    if (!background) return;
    if (position)
        background->GetLightSet()->Begin(position);
    else
        background->GetLightSet()->Begin(0);
}

void PassagewayResource::EndLighting() {
    if (background) background->GetLightSet()->End();
    Graphics::DisableState(Graphics::kLighting);
}

// Hiding is immediate, showing slides. At 1/30 s the top bar goes from -15 to -14.5, cut to -14,
// and the bottom one from 272 to 271.5, cut to 271, so both arrive after 15 frames. The clamps
// then hold them at 0 and 257.
void PassagewayResource::UpdateLetterbox(bool show, float dt) {
    if (!show) {
        topBar.y = kTopRest;
        bottomBar.y = kBottomRest;
        return;
    }
    // Integer places, truncated toward zero: one pixel a frame at 1/30 s.
    topBar.y = int(float(topBar.y) + dt * 15.0f);
    if (topBar.y > kTopShown) topBar.y = kTopShown;
    bottomBar.y = int(float(bottomBar.y) - dt * 15.0f);
    if (bottomBar.y < kBottomShown) bottomBar.y = kBottomShown;
}

void PassagewayResource::DrawLetterbox() {
    topBar.Draw();
    bottomBar.Draw();
}
