/*
 * Turns small row numbers into sounds and sprites for the parlour scenes, and gives their states a
 * common guide and message window. A resource loads layout slots from archive entries. A sprite
 * row then names a slot, a node and an animation key, so a slot has to be loaded with LoadCse
 * before a sprite can bind to its rows. Sounds go through a cue table in the same way, which is
 * filled at static initialisation because its bank keys are computed hashes. States register
 * themselves with the guide in Enter, and the guide calls back into their virtual page and text
 * methods.
 */
#include "scene/parlormenus/common/ParlorMenus.h"

#include <new>

#include "host/Console.h"
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/ItemWindow.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"

namespace {
void FillParlorCues();
}  // namespace
OVERLAY_STATIC_INIT_PLAIN_EX(FillParlorCues)

namespace {
// The parlour's layout slots: {layout entry, texture entry}.
const int16_t kSlotEntries[ParlormenusResource::kSlotCount][2] = {
    {0, 1},   {2, 3},   {4, 5},   {6, 7},   {8, 9},   {10, 11}, {12, 13}, {16, 17}, {19, 20},
    {22, 23}, {25, 26}, {28, 29}, {38, 39}, {36, 37}, {42, 43}, {45, 46}, {48, 49},
};

// Each row is {layout slot, node, animation key}. Row 22, for example, uses slot 12, which LoadCse
// fills from entries 38 and 39. The windows address these rows by plain number, so inserting or
// moving a row breaks their calls. The panels come in threes: opening, idle and closing.
const ParlorSpriteRow kSpriteRows[ParlormenusResource::kSpriteRowCount] = {
    {0, 3445, 0x75170141}, {0, 3445, 0x75170141}, {0, 3445, 0x75170141},                         // bet window frame
    {0, 109, 0xB6817445},  {0, 109, 0x728F59E6},  {0, 109, 0x96935BAC},                          // message panel
    {0, 108, 0xD5613379},  {0, 108, 0x9509417A},  {0, 108, 0x92FF4D50},                          // limit panel
    {0, 70, 0x289F349A},   {0, 70, 0xCE457321},   {0, 70, 0xF4A4B7AF},                           // chip and bet panel
    {0, 263, 0x68F1C737},  {0, 263, 0x83D4449B},  {0, 263, 0x3C0C9856},                          // result panel
    {0, 317, 0xA8A2CE18},  {0, 317, 0xF81BD813},  {0, 317, 0x630D6555},                          // win mark
    {0, 3533, 0xF4BCB5A3}, {0, 3533, 0xD5E8EE20}, {0, 3533, 0x007A8562}, {0, 3533, 0xF86F66B4},  // item button
    {12, 374, 0x612A7750},                                                                       // roulette board
    {12, 311, 0xD5E8EE20},                                              // chip and history panel
    {12, 327, 0xE575C947}, {12, 327, 0xA8303617},                       // bet timer
    {12, 379, 0xF4BCB5A3},                                              // spot information
    {12, 477, 0xD5E8EE20}, {12, 477, 0x05639D7A},                       // number highlights
    {12, 475, 0x612A7750},                                              // spot cursor
    {12, 434, 0x612A7750},                                              // chip on a spot
    {12, 501, 0x868E47C8},                                              // result display
    {12, 797, 0x868E47C8},                                              // result digits
    {1, 0, 0x8D707FF6},    {1, 14, 0xFCC26F92},   {1, 15, 0x3D4A0097},  // banners
    {2, 217, 0xF3AD32D9},                                               // no more bets
    {3, 0, 0x612A7750},    {3, 2, 0x612A7750},    {3, 6, 0x612A7750},    {3, 9, 0x612A7750},
    {3, 12, 0x612A7750},                                               // counter backdrops
    {6, 2, 0x612A7750},    {6, 0, 0x612A7750},    {6, 7, 0x612A7750},  // counter row icons
    {4, 0, 0x612A7750},                                                // item-selection backdrop
};

// The position decides the bank as well as the cue, so keys cannot be reordered freely. Rows 6 and
// 22 hold the same key in the same bank, so StopSe on either one also stops the other's sound.
const uint32_t kCueKeys[ParlormenusAudio::kCueCount] = {
    0xEDDE823A, 0x8C14C321, 0xDCE9B51B, 0x96693F6F, 0xA9F8AA30, 0xE87A1F0C, 0x5AFD32B5, 0xC336D955,
    0x1F7E8211, 0x23B8E292, 0xAA1DD6F7, 0xAA1DD6F4, 0xC429F079, 0xDB6DFCBB, 0xFD548426, 0xA08BDE76,
    0xE85937DB, 0x24B66FAF, 0x2D2E1C90, 0xE74FAD97, 0xB4C23FD1, 0x2D2E1C92, 0x5AFD32B5,
};
constexpr const char* kCasinoBank = "sound/se_ming_casino.sgd";

// All zero until FillParlorCues has run; GetCue hands out pointers into this table, not copies.
ArbeitCue g_parlorCues[ParlormenusAudio::kCueCount];

// Bank keys exist once the name hash can run.
void FillParlorCues() {
    const uint32_t common = HashName("sound/se_common.sgd"), casino = HashName(kCasinoBank);
    for (int i = 0; i < ParlormenusAudio::kCueCount; ++i)
        g_parlorCues[i] = ArbeitCue{i < 5 ? common : casino, kCueKeys[i]};
}

const uint16_t kRouletteItems[12] = {300, 301, 302, 303, 304, 305, 306, 0, 0, 0, 0, 0};
}  // namespace

// --- scene

SceneParlormenus::SceneParlormenus() {}
SceneParlormenus::~SceneParlormenus() {}

void SceneParlormenus::Update() {
    if (!loadingEnded) {
        // Set before the call, so the loading screen is ended once even if an override of
        // EndLoading leads back into Update.
        loadingEnded = true;
        EndLoading();
    }
    ArbeitJobScene::Update();
}

void SceneParlormenus::EndLoading() { GetSceneManager()->EndLoading(); }

// --- sound

ParlormenusAudio::ParlormenusAudio() {
    // -1 marks an empty slot; PlaySe stops a slot's old sound only when its handle is 0 or more.
    for (int& h : handles) h = -1;
}

const ArbeitCue* ParlormenusAudio::GetCue(int cue) {
    return cue >= 0 && cue < kCueCount ? &g_parlorCues[cue] : nullptr;
}

// Starts the new sound first and stops the slot's old one afterwards, at once and without a fade.
// With a positive fade the handle is also faded to level 128 over that time. A caller that passes
// slot -1 must keep the returned handle itself if it wants to stop this one sound later.
int ParlormenusAudio::PlaySe(int cue, int slot, float fade) {
    const ArbeitCue* row = GetCue(cue);
    if (!row) return -1;
    SePlayer* se = GetSePlayer();
    const int handle = se->PlayCueFade(row->bankKey, row->cueKey, fade);
    if (fade > 0.0f) se->FadeHandle(handle, 128, fade);
    if (slot >= 0 && slot < kSlots) {
        if (handles[slot] >= 0) se->StopHandle(handles[slot], 0.0f);
        handles[slot] = handle;
    }
    return handle;
}

bool ParlormenusAudio::IsBankPlaying(int cue) {
    const ArbeitCue* row = GetCue(cue);
    return row && GetSePlayer()->IsPlayingKey(row->bankKey);
}

void ParlormenusAudio::StopSe(int cue) {
    if (const ArbeitCue* row = GetCue(cue)) GetSePlayer()->StopCue(row->bankKey, row->cueKey);
}

void ParlormenusAudio::StopHandle(int handle, float fade) { GetSePlayer()->StopHandle(handle, fade); }
void ParlormenusAudio::PlayStream(const char* path) { GetStreamPlayer()->Play(path, 60, 0); }
void ParlormenusAudio::StopStream() { GetStreamPlayer()->Stop(0); }

// Reaches the whole sound system, not only the sounds held in this object's slots.
void ParlormenusAudio::StopAll() {
    StopStream();
    GetSoundSystem()->StopAll();
}

void ParlormenusAudio::Release() {
    // Sounds stop before the banks are unloaded, so that nothing is still playing from a bank as
    // it goes.
    StopAll();
    GetSoundSystem()->UnloadBanks();
}

// --- resource

ParlormenusResource::ParlormenusResource(SceneParlormenus* scene) : ArbeitResource(scene), owner(scene) {}
ParlormenusResource::~ParlormenusResource() {}

// A layout entry is used whatever its size: an empty or missing one loads
// an empty layout, on which no sprite binds.
void ParlormenusResource::LoadCse(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    LoadCseEntries(&cse[slot], kSlotEntries[slot][0], kSlotEntries[slot][1]);
}

const CseRef& ParlormenusResource::GetCse(int slot) const {
    // A slot out of range yields this shared empty reference, so callers always get something
    // valid to bind against.
    static const CseRef kNone;
    return slot >= 0 && slot < kSlotCount ? cse[slot].cse : kNone;
}

// Loads the casino bank alone; cues 0 to 4 belong to the common bank, which this call does not
// bring in.
void ParlormenusResource::LoadAudio() { GetSoundSystem()->LoadBank(kCasinoBank); }
void ParlormenusResource::ReleaseAudio() { sound.Release(); }

const ParlorSpriteRow* ParlormenusResource::GetSpriteRow(int row) {
    return row >= 0 && row < kSpriteRowCount ? &kSpriteRows[row] : nullptr;
}

bool ParlormenusResource::IsRouletteItem(unsigned code) {
    // Code 0 is refused up front because the item table is padded with zeros. Code 303 is accepted
    // in scene 115 but refused in scene 119.
    if (code == 0 || !owner || owner->GetSceneId() != ParlorScene::kRoulette) return false;
    for (uint16_t item : kRouletteItems)
        if (item != 0 && item == code) return true;
    return false;
}

bool ParlormenusResource::HasRouletteItem() {
    GameRecord* store = ItemStorePtr;
    if (!store) return false;
    // Walks bag 0 and skips slots whose state is -1 before looking up their item. The item
    // definition's kind, cut to 16 bits, is the code that IsRouletteItem tests, so outside the
    // roulette the answer is false whatever is carried.
    for (int i = 0; i < ItemBag_GetSlotCount(store, 0); ++i) {
        if (ItemBag_GetSlotState(store, 0, i) == -1) continue;
        if (IsRouletteItem(uint16_t(GetItemDefinition(ItemBag_GetItemId(store, 0, i)).kind))) return true;
    }
    return false;
}

// --- sprite and model

ParlormenusSprite::ParlormenusSprite(ParlormenusResource* res) : ArbeitSprite(res) {}
ParlormenusSprite::~ParlormenusSprite() {}

void ParlormenusSprite::SetAnimation(int row) {
    // Cleared first, so a refused row leaves -1 and not the number of the animation shown before.
    // Create returning 0 counts as a refusal and ends in FinishCreate, as does a row outside the
    // table.
    currentRow = -1;
    const ParlorSpriteRow* entry = ParlormenusResource::GetSpriteRow(row);
    CseRef layout;
    // The cast holds because the constructor accepts only a ParlormenusResource.
    if (entry && resource) layout = static_cast<ParlormenusResource*>(resource)->GetCse(entry->slot);
    if (entry && Create(layout, uint16_t(entry->node), entry->animKey) != 0) {
        currentRow = row;
        return;
    }
    FinishCreate();
}

void ParlormenusSkeletonModel::SetBoneMatrix(int bone, const Matrix4* m) {
    if (model && m) model->SetBoneMatrix(bone, m);
}

// --- state

namespace {
// The guide knows only a plain pointer, so this turns it back into the state and lets the virtual
// call reach the derived class. The page number is cut to 8 bits on the way: 256 would arrive as
// 0.
void GuidePageAdapter(OperationGuide* guide, void* user, int page, CSE* layout) {
    if (user) static_cast<ParlormenusState*>(user)->OnGuidePage(guide, uint8_t(page), layout);
}
void GuideTextAdapter(OperationGuide* guide, void* user, int page, CSE* layout) {
    if (user) static_cast<ParlormenusState*>(user)->OnGuideText(guide, uint8_t(page), layout);
}
}  // namespace

ParlormenusState::ParlormenusState(ParlormenusResource* res) : ArbeitState(res), parlor(res) {}
ParlormenusState::~ParlormenusState() {}

void ParlormenusState::Enter() {
    guide.Reset();
    // Must be passed as a ParlormenusState pointer, since the adapters cast it back to exactly
    // that type. A derived state that overrides Enter has to call this one, or its page and text
    // methods are not hooked up.
    guide.SetUserData(this);
    guide.SetPageCallback(&GuidePageAdapter);
    guide.SetTextCallback(&GuideTextAdapter);
}

void ParlormenusState::ShowMessage(int id, bool question, const char* text, bool defaultFirst, bool flag) {
    MessageWindow* window = GetMessageWindow();
    // The listener is set before the window opens, so the answer goes to this state and not to
    // whichever one used the window last.
    window->SetListener(&ArbeitState::MessageListener, this);
    if (question)
        window->OpenQuestion(id, 0, flag ? 1 : 0, defaultFirst ? 0 : 1, text, 1);
    else
        window->OpenMessage(id, 0, flag ? 1 : 0, text, 1);
}

void ParlormenusState::OnGuidePage(OperationGuide*, int, CSE*) {}
void ParlormenusState::OnGuideText(OperationGuide*, int, CSE*) {}

void ParlormenusState::DrawClosing() {
    // The fader is drawn before the guide, so the guide stays readable over a darkened screen.
    // Anything a state draws after this call would escape the fade.
    if (resource) resource->fader.Draw();
    guide.Draw();
}
