/*
 * Loads what a card table needs while its scene runs, and answers questions whose result depends
 * on which table it is. Init opens the archive before anything reads from it, then finds the
 * table's row by scene id to get the help pages, the guide layout and the game index. The
 * operation guide calls back through two static functions, which get the resource as user data and
 * forward to the page and text methods. Release takes the parts down again and closes the archive
 * after them.
 */
#include "scene/casino/common/CasinoResource.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/Archive.h"
#include "host/CasinoSession.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/Memory.h"
#include "host/Layout.h"
#include "host/OperationGuide.h"
#include "host/SecondHeap.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/common/guide/HelpPages.h"
#include "scene/casino/common/SceneCasino.h"

namespace {
// One row per table. The help, layout and texture fields are entry numbers in the archive; a 0 in
// itemKinds marks a place with no item kind.
struct TableSettings {
    int sceneId;
    int gameIndex;
    int helpEntry;
    int guideLayout;
    int guideTextures;
    int pageParts[3];
    int itemKinds[2];
};
// The game index does not follow the scene id: scene 113 has index 2 and scene 112 has index 3, so
// it has to be looked up here and cannot be worked out as the id minus 110.
const TableSettings kTables[] = {
    {110, 0, 24, 20, 21, {255, 256, 257}, {256, 257}}, {111, 1, 19, 15, 16, {257, 258, 259}, {313, 314}},
    {113, 2, 29, 25, 26, {265, 266, 267}, {924, 0}},   {112, 3, 39, 35, 36, {217, 218, 219}, {923, 0}},
    {114, 4, 34, 30, 31, {368, 369, 370}, {290, 0}},
};
// Gives null for a scene id without a row, so callers have to check before they use the result.
const TableSettings* FindTable(int sceneId) {
    for (const TableSettings& t : kTables)
        if (t.sceneId == sceneId) return &t;
    return nullptr;
}
constexpr int kPokerHiddenText = 204;
}  // namespace

// The help pages start as zeros, so they hold defined bytes even if Init finds no usable help
// entry.
CasinoResource::CasinoResource(SceneCasino* owner) : scene(owner) { std::memset(helpPages, 0, sizeof(helpPages)); }

CasinoResource::~CasinoResource() {
    // The current card set is a shared pointer. It is cleared only while it still points at this
    // object's set, so a set made current by another owner stays in place.
    if (TrumpCseSet::Current() == &cardSprites) TrumpCseSet::SetCurrent(nullptr);
    operateLayout.cse.reset();
}

// Without a scene the id is 0, which matches no row of the table.
int CasinoResource::GetSceneId() { return scene ? scene->GetSceneId() : 0; }

void CasinoResource::Init() {
    archive.Open();
    configFile.Init(this);
    commonFactory.Init(this);
    cardSprites.Init(this);
    TrumpCseSet::SetCurrent(&cardSprites);
    commonCse.Init(this);
    menus.Create(this);
    if (const TableSettings* table = FindTable(GetSceneId())) {
        JobEntry help = {nullptr, 0};
        archive.GetEntry(table->helpEntry, &help, 1);
        // The entry is taken only if it is exactly 1024 bytes long, the size of the buffer. With
        // another size the pages stay zero.
        if (help.data && help.size == uint32_t(kHelpPageBytes)) SystemMemcpy(helpPages, help.data, kHelpPageBytes);
        // Has to come after the copy above, which is the last use of the entry's bytes.
        GetTempHeap()->Reset();
        gameIndex = table->gameIndex;
        LoadLayout(&operateLayout, table->guideLayout, table->guideTextures);
    }
    guide.Reset();
    guide.SetUserData(this);
    guide.SetPageCallback(&CasinoResource::OnGuidePage);
    guide.SetTextCallback(&CasinoResource::OnGuideText);
    // The guide is handed the layout loaded above, so this must follow LoadLayout. For a scene
    // without a row the reference is still empty.
    guide.SetLayout(operateLayout.cse, 1);
    itemWindow.Init(this);
    CasinoSound::LoadBanks();
    betInfo.SetPlayerChips(betInfo.GetPlayerChips());
    GameRecord* session = CasinoSessionPtr;
    // Without a session record the limits keep the values the bet record already has.
    if (session) {
        betInfo.minBet = session->S32(CasinoSession::kMinBet);
        betInfo.maxBet = session->S32(CasinoSession::kMaxBet);
        betInfo.ante = session->S32(CasinoSession::kAnte);
        betInfo.raise = session->S32(CasinoSession::kRaise);
        betInfo.raise2 = session->S32(CasinoSession::kRaise2);
        betInfo.tableFlag = session->S32(CasinoSession::kTableFlag);
    }
}

void CasinoResource::Release() {
    CasinoSound::Release();
    itemWindow.Release();
    // The guide is finished before the layout it was given is released on the next line.
    guide.Finish();
    AbstractCasinoCseObjFactory::ReleaseLayout(&operateLayout);
    menus.Release();
    commonCse.Release();
    commonFactory.Release();
    cardSprites.Term();
    if (TrumpCseSet::Current() == &cardSprites) TrumpCseSet::SetCurrent(nullptr);
    configFile.Release();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
}

void CasinoResource::Update() { cardSprites.RewindCards(); }

void CasinoResource::LoadLayout(CseSlot* slot, int layoutEntry, int textureEntry) {
    if (!slot) return;
    // The layouts' textures go into hostcore's shared texture manager.
    TextureManagerRef textures = GetTextureManager();
    if (textures) textures->SetPath("");
    CSE* made = new (std::nothrow) CSE();
    // Any earlier layout in the slot is dropped here. If the allocation failed, the slot is left
    // without a layout and keeps its old entry bytes.
    slot->cse.reset(made);
    if (!made) return;
    JobEntry layout = {nullptr, 0};
    archive.GetEntry(layoutEntry, &layout, 0);
    made->Load(layout.data, layout.size, &textures);
    // The slot owns its entry's bytes: bytes of an earlier load would be
    // lost (never freed) if overwritten.
    SecondHeap::Free(slot->data);
    slot->data = layout.data;
    JobEntry pack = {nullptr, 0};
    // The layout's bytes stay with the slot, but the texture pack is needed only until its
    // textures are made, so the temporary heap can be reset right after. If the pack cannot be
    // read, the layout is kept without it.
    if (archive.GetEntry(textureEntry, &pack, 1)) LoadCseTexturePack(pack.data, textures, 4);
    GetTempHeap()->Reset();
}

// Changes the stored flag and the guide's own flag together, so that IsGuideEnabled agrees with
// what the guide was told.
void CasinoResource::SetGuideEnabled(bool on) {
    guideEnabled = on ? 1 : 0;
    guide.SetFlag(on ? 1 : 0);
}

bool CasinoResource::IsItemKindUsable(int kind) {
    // Kind 0 is refused first because three rows hold 0 as their second kind: at scene 113, with
    // {924, 0}, it would otherwise count as a match.
    if (kind == 0) return false;
    const TableSettings* table = FindTable(GetSceneId());
    return table && (kind == table->itemKinds[0] || kind == table->itemKinds[1]);
}

bool CasinoResource::HasUsableItem() {
    GameRecord* store = ItemStorePtr;
    if (!store) return false;
    for (int i = 0; i < ItemBag_GetSlotCount(store, 0); ++i) {
        // A slot in state -1 is passed over before its item id is looked up.
        if (ItemBag_GetSlotState(store, 0, i) == -1) continue;
        if (IsItemKindUsable(GetItemDefinition(ItemBag_GetItemId(store, 0, i)).kind)) return true;
    }
    return false;
}

namespace {
// True means the text is left out. Only id 204 is affected, and it is hidden when the lowest flag
// bit is clear or there is no session at all.
bool PokerTextHidden(int id) {
    const bool highTables = CasinoSessionPtr && (CasinoSessionPtr->U8(CasinoSession::kFlags) & 1) != 0;
    return id == kPokerHiddenText && !highTables;
}
}  // namespace

void CasinoResource::FillGuidePage(OperationGuide* guidePtr, int page, CSE* layout) {
    const TableSettings* table = FindTable(GetSceneId());
    if (!table) return;
    // A page shown by a guide counts that guide's pages; without one, the table's.
    const int pages = guidePtr ? guidePtr->GetPageCount() : HelpPages::CountPages(helpPages);
    HelpPages::FillPage(helpPages, page, layout, table->pageParts, pages);
}

void CasinoResource::DrawGuideTexts(int page) {
    // The label number is the game index plus one, so scene 114 with index 4 uses labels starting
    // with GH5_. That table alone passes the filter that can hide a text.
    HelpPages::DrawTexts(helpPages, page, "GH%d_%04d", gameIndex + 1, gameIndex == 4 ? &PokerTextHidden : nullptr);
}

// The user pointer is the one Init gave to SetUserData, so the cast holds only as long as that
// call passes a CasinoResource.
void CasinoResource::OnGuidePage(OperationGuide* g, void* user, int page, CSE* layout) {
    if (user) static_cast<CasinoResource*>(user)->FillGuidePage(g, page, layout);
}

void CasinoResource::OnGuideText(OperationGuide*, void* user, int page, CSE*) {
    if (user) static_cast<CasinoResource*>(user)->DrawGuideTexts(page);
}
