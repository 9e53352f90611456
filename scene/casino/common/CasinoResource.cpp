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
#include "host/Layout.h"
#include "host/OperationGuide.h"
#include "host/SecondHeap.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/SceneCasino.h"

namespace {
struct TableSettings {
    int sceneId;
    int gameIndex;
    int helpEntry;
    int guideLayout;
    int guideTextures;
    int pageParts[3];
    int itemKinds[2];
};
const TableSettings kTables[] = {
    {110, 0, 24, 20, 21, {255, 256, 257}, {256, 257}}, {111, 1, 19, 15, 16, {257, 258, 259}, {313, 314}},
    {113, 2, 29, 25, 26, {265, 266, 267}, {924, 0}},   {112, 3, 39, 35, 36, {217, 218, 219}, {923, 0}},
    {114, 4, 34, 30, 31, {368, 369, 370}, {290, 0}},
};
const TableSettings* FindTable(int sceneId) {
    for (const TableSettings& t : kTables)
        if (t.sceneId == sceneId) return &t;
    return nullptr;
}
constexpr int kPokerHiddenText = 204;
}  // namespace

CasinoResource::CasinoResource(SceneCasino* owner) : scene(owner) { std::memset(helpPages, 0, sizeof(helpPages)); }

CasinoResource::~CasinoResource() {
    if (TrumpCseSet::Current() == &cardSprites) TrumpCseSet::SetCurrent(nullptr);
    operateLayout.cse.reset();
}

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
        if (help.data && help.size == uint32_t(kHelpPageBytes)) std::memcpy(helpPages, help.data, kHelpPageBytes);
        GetTempHeap()->Reset();
        gameIndex = table->gameIndex;
        LoadLayout(&operateLayout, table->guideLayout, table->guideTextures);
    }
    // The host guide takes no page callbacks: FillGuidePage and
    // DrawGuideTexts are called by whoever shows the pages.
    guide.Reset();
    itemWindow.Init(this);
    CasinoSound::LoadBanks();
    betInfo.SetPlayerChips(betInfo.GetPlayerChips());
    GameRecord* session = CasinoSessionPtr;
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
    guide.Finish();
    AbstractCasinoCseObjFactory::ReleaseLayout(&operateLayout);
    menus.Release();
    commonCse.Release();
    commonFactory.Release();
    cardSprites.Term();
    if (TrumpCseSet::Current() == &cardSprites) TrumpCseSet::SetCurrent(nullptr);
    configFile.Release();
    archive.Close();
}

void CasinoResource::Update() { cardSprites.RewindCards(); }

void CasinoResource::LoadLayout(CseSlot* slot, int layoutEntry, int textureEntry) {
    if (!slot) return;
    TextureManagerRef textures = Layout_CreateTextureManager(nullptr);
    CSE* made = new (std::nothrow) CSE();
    slot->cse.reset(made);
    if (!made) return;
    JobEntry layout = {nullptr, 0};
    archive.GetEntry(layoutEntry, &layout, 0);
    made->Load(layout.data, layout.size, &textures);
    SecondHeap::Free(slot->data);
    slot->data = layout.data;
    JobEntry pack = {nullptr, 0};
    if (archive.GetEntry(textureEntry, &pack, 1)) LoadCseTexturePack(pack.data, textures);
    GetTempHeap()->Reset();
}

void CasinoResource::SetGuideEnabled(bool on) {
    guideEnabled = on ? 1 : 0;
    guide.SetFlag(on ? 1 : 0);
}

bool CasinoResource::IsItemKindUsable(int kind) {
    if (kind == 0) return false;
    const TableSettings* table = FindTable(GetSceneId());
    return table && (kind == table->itemKinds[0] || kind == table->itemKinds[1]);
}

bool CasinoResource::HasUsableItem() {
    GameRecord* store = ItemStorePtr;
    if (!store) return false;
    for (int i = 0; i < ItemBag_GetSlotCount(store, 0); ++i) {
        if (ItemBag_GetSlotState(store, 0, i) == -1) continue;
        if (IsItemKindUsable(GetItemDefinition(ItemBag_GetItemId(store, 0, i)).kind)) return true;
    }
    return false;
}

namespace {
// Record i of the help pages; false at the first unused record.
bool HelpRecord(const uint8_t* pages, int i, int* page, int* kind, int* id, float* x, float* y) {
    const uint8_t* r = pages + size_t(i) * CasinoResource::kHelpRecordSize;
    if (ReadU8(r) == 0) return false;
    *page = ReadU8(r + 1);
    *kind = ReadU8(r + 2);
    *id = ReadU16LE(r + 4);
    *x = ReadF32LE(r + 8);
    *y = ReadF32LE(r + 12);
    return true;
}
}  // namespace

void CasinoResource::FillGuidePage(OperationGuide* guidePtr, int page, CSE* layout) {
    if (!layout) return;
    int p, kind, id;
    float x, y;
    for (int i = 0; i < kHelpRecordCount && HelpRecord(helpPages, i, &p, &kind, &id, &x, &y); ++i) {
        if (p != page || kind != 1) continue;
        if (CSENode* node = layout->GetNodeById(id)) node->SetPosition(float(int(x)), float(int(y)));
    }
    const TableSettings* table = FindTable(GetSceneId());
    if (!table) return;
    char text[32];
    std::snprintf(text, sizeof(text), "%d", page + 1);
    if (CSENode* n = layout->GetNodeById(table->pageParts[0])) n->SetText(text);
    if (CSENode* n = layout->GetNodeById(table->pageParts[1])) n->SetText("/");
    // The host guide keeps no page count of its own: the help table's pages.
    int pages = 0;
    for (int i = 0; i < kHelpRecordCount && HelpRecord(helpPages, i, &p, &kind, &id, &x, &y); ++i)
        if (p + 1 > pages) pages = p + 1;
    (void)guidePtr;
    std::snprintf(text, sizeof(text), "%d", pages);
    if (CSENode* n = layout->GetNodeById(table->pageParts[2])) n->SetText(text);
}

void CasinoResource::DrawGuideTexts(int page) {
    int p, kind, id;
    float x, y;
    const bool pokerExtra = CasinoSessionPtr && (CasinoSessionPtr->U8(CasinoSession::kFlags) & 1) != 0;
    for (int i = 0; i < kHelpRecordCount && HelpRecord(helpPages, i, &p, &kind, &id, &x, &y); ++i) {
        if (p != page || kind != 0) continue;
        if (gameIndex == 4 && id == kPokerHiddenText && !pokerExtra) continue;
        char label[32];
        std::snprintf(label, sizeof(label), "GH%d_%04d", gameIndex + 1, id);
        // The stand-in draws no text: the label's text is looked up as the
        // game would and handed to the trace.
        GuideText_Draw(label, MessageTable::GetText(HashName(label)), x, y);
    }
}

void CasinoResource::OnGuidePage(OperationGuide* g, void* user, uint8_t page, CSE* layout) {
    if (user) static_cast<CasinoResource*>(user)->FillGuidePage(g, page, layout);
}

void CasinoResource::OnGuideText(OperationGuide*, void* user, uint8_t page, CSE*) {
    if (user) static_cast<CasinoResource*>(user)->DrawGuideTexts(page);
}
