/*
 * Runs four counters as thin layers over shared counter classes. A spec table gives each counter
 * its menu values, message ids and, where it sells a currency, the prices and the functions that
 * read and write the balance. In the casino and the den, a list value goes from BuildGameList to
 * CursorOnGame, which picks the limits and rules page, then to DecideGame, which checks the
 * balance and pushes the next scenes. Mahjong and pachinko have no game list and work from their
 * specs alone. Balances, unlock flags and casino stakes live in global player and session records,
 * so they outlast the states.
 */
#include "scene/parlormenus/counters/Counters.h"

#include <cstdio>

#include "host/CasinoSession.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/HonourRecord.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/SecondHeap.h"
#include "host/TextCodes.h"
#include "scene/common/guide/HelpPages.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneCasinomenu)
OVERLAY_SCENE_CONSTRUCTOR(SceneTobamenu)
OVERLAY_SCENE_CONSTRUCTOR(SceneMahjongmenu)
OVERLAY_SCENE_CONSTRUCTOR(ScenePachinkomenu)

namespace {
constexpr int kHonourHighTables = 46;
// Paired by index with kBuyAmounts: 5000 buys 50 and 100000 buys 1000, a flat rate of 100 each.
// The casino and den specs share both arrays, so a new price changes both counters.
const int kBuyPrices[4] = {5000, 10000, 50000, 100000};
const int kBuyAmounts[4] = {50, 100, 500, 1000};
// The mahjong spec passes this array as prices and as amounts, so 50000 buys 50000 points.
const int kPointPrices[4] = {50000, 100000, 500000, 1000000};

int CountersChips() { return GetCasinoChips(PlayerDataPtr); }
void SetChips(int v) { SetCasinoChips(PlayerDataPtr, v, ParlorCounterState::kCap); }
int Tokens() { return GetDenTokens(PlayerDataPtr); }
void SetTokens(int v) { SetDenTokens(PlayerDataPtr, v); }
int Points() { return GetMahjongPoints(MiniGameRecordsPtr); }
void SetPoints(int v) {
    // The new count goes into the mini-game records first, so the update of the player data runs
    // with it already in place.
    SetMahjongPoints(MiniGameRecordsPtr, v);
    PlayerData_UpdateMahjongPoints(PlayerDataPtr);
}

// The third argument is always 0. The pachinko counter reads the first one as its parlour index.
void PushScene(int id, int a, int b) {
    const SceneRequest request = {id, {a, b, 0}};
    GetSceneManager()->PushScene(&request);
}

// The caller owns the sprite and must delete it.
ParlormenusSprite* RowSprite(ParlormenusResource* res, int row) {
    ParlormenusSprite* s = new ParlormenusSprite(res);
    s->SetAnimation(row);
    return s;
}

void DrawSpriteAt(ParlormenusSprite* s, int x, int y) {
    if (!s) return;
    // List rows are drawn 4 units above the y the list box passes in. The sprite is moved on each
    // call, so one sprite can serve several rows.
    const Vector3 at = {float(x), float(y - 4), 1.0f};
    s->SetPosition(&at);
    s->Draw();
}

// --- casino

const int kCasinoSlots[] = {3, 6, 7, 8, 9, 10, 11, 13};
const int kCasinoHelpEntries[6] = {21, 18, 24, 30, 27, 41};
// The same six entries as kCasinoHelpEntries in another order: the constructor takes that array,
// Load takes this one. A changed entry number has to be changed in both.
const int kCasinoHelpOrder[6] = {21, 41, 24, 27, 30, 18};
// Indexed by helpIndex, not by game number: roulette is game 0 but uses the last row, because its
// helpIndex is 5.
const int kCasinoPageParts[6][3] = {{255, 256, 257}, {257, 258, 259}, {265, 266, 267},
                                    {217, 218, 219}, {368, 369, 370}, {1604, 1605, 1606}};
// Minimum and maximum bet by table. The minimum is also the number of chips needed to sit down.
const int kTableLimits[3][2] = {{10, 100}, {100, 1000}, {1000, 10000}};
// Ante, raise and second raise by table. Poker uses these in place of kTableLimits.
const int kPokerStakes[3][3] = {{100, 10, 100}, {200, 100, 200}, {400, 200, 400}};
constexpr int kPokerHelp = 4, kPokerHiddenText = 204;

// True only for text 204 while the high tables are still closed. OnGuideText passes this test for
// the poker help alone, so a text 204 in another game's help is not affected.
bool CasinoHiddenText(int id) {
    return id == kPokerHiddenText &&
           !CasinoSession::TestFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kHighTablesOpen);
}

// The first five fields and the list {1, 2, 3, 4} hold values of the state's Menu enum, the list
// as bare digits. Renumbering the enum means changing the list too.
const CounterSpec kCasinoSpec = {
    CasinomenuMainState::kTop,
    CasinomenuMainState::kTables,
    CasinomenuMainState::kChips,
    CasinomenuMainState::kShop,
    CasinomenuMainState::kLeave,
    {"GZ0_1001", "GZ0_2001", "GZ0_3001", nullptr, nullptr},
    "GZ0_3201",
    "GZ0_11%02d",
    "GZ0_12%02d",
    4,
    {1, 2, 3, 4},
    "GZ0_31%02d",
    kBuyPrices,
    kBuyAmounts,
    {&CountersChips, &SetChips},
    "GZ0_0003",
    "GZ0_0004",
    "GZ0_0005",
    {12, 13},
    37,
    27,
};

// --- den

const int kDenSlots[] = {3, 6, 14, 15, 16};
const int kDenHelpEntries[3] = {44, 47, 50};
const int kDenPageParts[3] = {1604, 1605, 1606};

const CounterSpec kDenSpec = {
    TobamenuMainState::kTop,
    TobamenuMainState::kGames,
    TobamenuMainState::kTokens,
    TobamenuMainState::kShop,
    TobamenuMainState::kLeave,
    {"GZ7_1001", "GZ7_2001", "GZ7_3001", nullptr, nullptr},
    "GZ7_3201",
    "GZ7_11%02d",
    "GZ7_12%02d",
    4,
    {1, 2, 3, 4},
    "GZ7_31%02d",
    kBuyPrices,
    kBuyAmounts,
    {&Tokens, &SetTokens},
    "GZ7_0003",
    "GZ7_0004",
    "GZ7_0005",
    {20, 21},
    38,
    70,
};

// --- mahjong and pachinko

const int kPlainSlots[] = {3, 6};

// The -1 stands where the casino and den specs name their game list, which mahjong lacks. Its Menu
// enum is therefore one shorter, and leaving is 3 instead of 4.
const CounterSpec kMahjongSpec = {
    MahjongmenuMainState::kTop,
    -1,
    MahjongmenuMainState::kPoints,
    MahjongmenuMainState::kShop,
    MahjongmenuMainState::kLeave,
    {"GZ9_1001", "GZ9_3001", nullptr, nullptr, nullptr},
    "GZ9_3201",
    "GZ9_11%02d",
    "GZ9_12%02d",
    3,
    {1, 2, 3, 3},
    "GZ9_31%02d",
    kPointPrices,
    kPointPrices,
    {&Points, &SetPoints},
    "GZ9_0003",
    "GZ9_0004",
    "GZ9_0005",
    {14, 15},
    41,
    29,
};
}  // namespace

// --- casino counter

CasinomenuParameterFile::CasinomenuParameterFile() : CounterHelpFile(kCasinoHelpEntries, 6) {}

// The slot list includes each rulesSlot used in kGames (7 to 11 and 13). Keep the two in step when
// a game is added.
CasinomenuResource::CasinomenuResource(SceneParlormenus* scene)
    : CounterResource(scene, kCasinoSlots, int(sizeof(kCasinoSlots) / sizeof(int)), "sound/amb_casino_LR.sgd") {}

void CasinomenuResource::LoadOwn() {
    params.Load(&archive, kCasinoHelpOrder);
    // Both entries start out null, so a buffer that GetEntry does not fill stays null and
    // ReleaseOwn skips it. Filled buffers belong to this resource.
    JobEntry goods = {nullptr, 0}, prices = {nullptr, 0};
    archive.GetEntry(14, &goods, 0);
    archive.GetEntry(15, &prices, 0);
    shopGoods = goods.data;
    shopGoodsSize = goods.size;
    shopPrices = prices.data;
    shopPricesSize = prices.size;
}

void CasinomenuResource::ReleaseOwn() {
    if (shopGoods) SecondHeap::Free(shopGoods);
    if (shopPrices) SecondHeap::Free(shopPrices);
    // Cleared so that a second release does not free the same buffers again.
    shopGoods = shopPrices = nullptr;
    params.Release();
}

// Indexed by list value / 3, so the row order is the game numbering that the names GZ0_2101 to
// GZ0_2106 and kPokerGame rely on. The helpIndex column has an order of its own and selects the
// help block and its page parts.
const CasinomenuMainState::Game CasinomenuMainState::kGames[6] = {
    {115, 5, 13, CasinoSession::kFlagsB, CasinoSession::kRouletteThirdTable},
    {110, 0, 8, CasinoSession::kFlagsA, CasinoSession::kBlackjackThirdTable},
    {111, 1, 7, CasinoSession::kFlagsA, CasinoSession::kBaccaratThirdTable},
    {113, 2, 9, CasinoSession::kFlagsB, CasinoSession::kFreecellThirdTable},
    {112, 3, 11, CasinoSession::kFlagsB, CasinoSession::kSpeedThirdTable},
    {114, 4, 10, CasinoSession::kFlagsB, CasinoSession::kPokerThirdTable},
};

// Splits the list value: 16 is game 5, table 1, so the answer is the poker ante of 200, while 4 is
// game 1, table 1, with a minimum bet of 100. Values outside 0 to 17 give 0.
int CasinomenuMainState::ChipsNeeded(int i) {
    const int game = i / 3, table = i % 3;
    if (game < 0 || game > kPokerGame || table < 0) return 0;
    return game == kPokerGame ? kPokerStakes[table][0] : kTableLimits[table][0];
}

CasinomenuMainState::CasinomenuMainState(CasinomenuResource* res) : ParlorCounterState(res, kCasinoSpec), casino(res) {}

CasinomenuMainState::~CasinomenuMainState() {
    for (auto& s : tableSprites) delete s;
}

void CasinomenuMainState::MakeRowSprites() {
    // One sprite per table level, animation rows 42 to 44. DrawRow reuses them for all six games.
    for (int t = 0; t < 3; ++t) tableSprites[t] = RowSprite(casino, 42 + t);
}

void CasinomenuMainState::Enter() {
    ParlorCounterState::Enter();
    GameRecord* session = CasinoSessionPtr;
    // Runs until the honour is held, then once more to open the high tables: the flag set here
    // stays in the session, so later visits skip the message.
    if (!CasinoSession::TestFlag(session, CasinoSession::kFlagsA, CasinoSession::kHighTablesOpen) &&
        HonourRecord::IsHeld(HonourRecordPtr, kHonourHighTables)) {
        CasinoSession::SetFlag(session, CasinoSession::kFlagsA, CasinoSession::kHighTablesOpen);
        ShowMessage(3, false, casino->GetMessage("GZ0_0012"), false, false);
    }
}

void CasinomenuMainState::Leave() {
    for (auto& s : tableSprites) {
        delete s;
        // Nulled because the destructor deletes the same array. It also keeps UpdateRowSprites and
        // DrawSpriteAt off deleted sprites.
        s = nullptr;
    }
    ParlorCounterState::Leave();
}

void CasinomenuMainState::BuildGameList() {
    NewList(200, 260, 6, 197);
    listBox->SetOptionF20(1);
    listBox->SetTextInsets(0, -2, 0, 0);
    listBox->SetDrawCallback(&ParlorCounterState::DrawThunk, this);
    const bool high = CasinoSession::TestFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kHighTablesOpen);
    for (int i = 0; i < 18; ++i) {
        // The third tables are listed once the high tables are open.
        if (i % 3 == 2 && !high) continue;
        // The row carries its value, not its position. With the high tables closed there are 12
        // rows and the third one has value 3, so the other methods must work from the value.
        AddRow(casino->GetMessage("GZ0_21%02d", i / 3 + 1), i, true);
    }
    listBox->SetVisible(1);
    listBox->SetActive(1);
    // Called by hand so that the caption and rules page match the selected row before the player
    // moves the cursor.
    OnCursorMove(listBox, listBox->GetSelectedItem());
}

void CasinomenuMainState::CursorOnGame(int i) {
    const int game = i / 3, table = i % 3;
    if (game < 0 || game > kPokerGame) return;
    char text[64];
    GameRecord* session = CasinoSessionPtr;
    // The stakes go into the session as soon as the cursor rests on a table, so they are already
    // there when DecideGame pushes the game scene. Value 7 (game 2, table 1) stores 100 and 1000.
    // Poker writes the ante and raises and leaves the bet limits as they were.
    if (game == kPokerGame) {
        const int* stakes = kPokerStakes[table];
        WideSnprintf(text, 64, casino->GetMessage("GZ0_2202"), {stakes[0]});
        if (session) {
            session->SetS32(CasinoSession::kAnte, stakes[0]);
            session->SetS32(CasinoSession::kRaise, stakes[1]);
            session->SetS32(CasinoSession::kRaise2, stakes[2]);
        }
    } else {
        WideSnprintf(text, 64, casino->GetMessage("GZ0_2201"), {kTableLimits[table][0], kTableLimits[table][1]});
        if (session) {
            session->SetS32(CasinoSession::kMinBet, kTableLimits[table][0]);
            session->SetS32(CasinoSession::kMaxBet, kTableLimits[table][1]);
        }
    }
    // Only tells the lowest table (0) from the two higher ones (1).
    if (session) session->SetS32(CasinoSession::kTableFlag, table == 0 ? 0 : 1);
    // Set before the guide gets its layout, because both guide callbacks read helpIndex to choose
    // their block.
    helpIndex = kGames[game].helpIndex;
    guide.SetLayout(casino->GetCse(kGames[game].rulesSlot), 1);
    SetCaption(1, text);
}

void CasinomenuMainState::DecideGame(int i) {
    const int game = i / 3;
    if (game < 0 || game > kPokerGame) return;
    // Holding exactly the required amount is enough. A refused table returns here, before its
    // third-table flag is set, and so keeps its mark in the list.
    if (CountersChips() < ChipsNeeded(i)) {
        ShowMessage(2, false, casino->GetMessage("GZ0_0002"), true, false);
        return;
    }
    if (i % 3 == 2) CasinoSession::SetFlag(CasinoSessionPtr, kGames[game].thirdFlagByte, kGames[game].thirdFlag);
    // The table opens first; the counter comes back when it ends.
    PushScene(ParlorScene::kCasinoCounter, 0, 0);
    // Pushed after the counter so that it lies on top of the stack.
    PushScene(kGames[game].sceneId, 0, 0);
    requested = kLeave;
}

void CasinomenuMainState::DrawRow(const ListBoxRowDraw* row, int x, int y) {
    if (!row || !row->item) return;
    const int i = row->item->GetValue();
    DrawSpriteAt(tableSprites[i % 3], x, y);
    const Game& g = kGames[(i / 3) % 6];
    // A third table carries the mark, 32 units left of its row, until it has been entered once.
    // DecideGame sets the flag tested here.
    if (i % 3 == 2 && !CasinoSession::TestFlag(CasinoSessionPtr, g.thirdFlagByte, g.thirdFlag))
        GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFFu), x - 32, y - 2);
}

void CasinomenuMainState::UpdateRowSprites(float dt) {
    for (ParlormenusSprite* s : tableSprites)
        if (s) s->Update(dt);
}

void CasinomenuMainState::OnGuidePage(OperationGuide* g, int page, CSE* layout) {
    HelpPages::FillPage(casino->params.GetBlock(helpIndex), page, layout, kCasinoPageParts[helpIndex % 6],
                        g ? g->GetPageCount() : 1);
}

void CasinomenuMainState::OnGuideText(OperationGuide*, int page, CSE*) {
    // The text prefix counts from 1, so poker, helpIndex 4, reads the GH5 texts.
    HelpPages::DrawTexts(casino->params.GetBlock(helpIndex), page, "GH%d_%04d", helpIndex + 1,
                         helpIndex == kPokerHelp ? &CasinoHiddenText : nullptr);
}

// --- gambling den

TobamenuParameterFile::TobamenuParameterFile() : CounterHelpFile(kDenHelpEntries, 3) {}

TobamenuResource::TobamenuResource(SceneParlormenus* scene)
    : CounterResource(scene, kDenSlots, int(sizeof(kDenSlots) / sizeof(int)), "sound/amb_toba.sgd") {}

// Unlike the casino, the den gives Load the same order as the constructor.
void TobamenuResource::LoadOwn() { params.Load(&archive, kDenHelpEntries); }

// Two rows per game, low table then high table, which is why DecideGame and MakeRowSprites split
// the value by 2. The tokens needed equal the minimum bet in each row.
const TobamenuMainState::Game TobamenuMainState::kDenGames[6] = {
    {10, 10, 100, 2, 16},    {100, 100, 1000, 2, 16}, {10, 10, 100, 1, 15},
    {100, 100, 1000, 1, 15}, {10, 10, 100, 0, 14},    {100, 100, 1000, 0, 14},
};

TobamenuMainState::TobamenuMainState(TobamenuResource* res) : ParlorCounterState(res, kDenSpec), den(res) {}

TobamenuMainState::~TobamenuMainState() {
    for (auto& s : rowSprites) delete s;
}

void TobamenuMainState::MakeRowSprites() {
    // Even values get animation row 42 and odd ones 43, matching the low and high tables in
    // kDenGames.
    for (int k = 0; k < 12; ++k) rowSprites[k] = RowSprite(den, k % 2 == 0 ? 42 : 43);
}

void TobamenuMainState::Enter() { ParlorCounterState::Enter(); }

void TobamenuMainState::Leave() {
    for (auto& s : rowSprites) {
        delete s;
        s = nullptr;
    }
    ParlorCounterState::Leave();
}

void TobamenuMainState::BuildGameList() {
    NewList(200, 260, 6, 210);
    listBox->SetDrawCallback(&ParlorCounterState::DrawThunk, this);
    for (int v = 0; v < 6; ++v) AddRow(den->GetMessage("GZ7_21%02d", v + 1), v, true);
    listBox->SetVisible(1);
    listBox->SetActive(1);
    OnCursorMove(listBox, listBox->GetSelectedItem());
}

void TobamenuMainState::CursorOnGame(int v) {
    if (v < 0 || v > 5) return;
    char text[64];
    WideSnprintf(text, 64, den->GetMessage("GZ7_2201"), {kDenGames[v].minBet, kDenGames[v].maxBet});
    helpIndex = kDenGames[v].helpIndex;
    guide.SetLayout(den->GetCse(kDenGames[v].rulesSlot), 1);
    SetCaption(1, text);
}

void TobamenuMainState::DecideGame(int v) {
    if (v < 0 || v > 5) return;
    if (Tokens() < kDenGames[v].tokensNeeded) {
        ShowMessage(2, false, den->GetMessage("GZ7_0002"), true, false);
        return;
    }
    PushScene(ParlorScene::kDenCounter, 0, 0);
    // All den games share scene 10 and are told apart by arguments: value 3 passes 9 and 1, the
    // second game at its high table. No limits are written to the session here.
    PushScene(10, 8 + v / 2, v % 2);
    requested = kLeave;
}

void TobamenuMainState::DrawRow(const ListBoxRowDraw* row, int x, int y) {
    if (row && row->item) DrawSpriteAt(rowSprites[row->item->GetValue() % 12], x, y);
}

void TobamenuMainState::UpdateRowSprites(float dt) {
    for (ParlormenusSprite* s : rowSprites)
        if (s) s->Update(dt);
}

void TobamenuMainState::OnGuidePage(OperationGuide* g, int page, CSE* layout) {
    HelpPages::FillPage(den->params.GetBlock(helpIndex), page, layout, kDenPageParts, g ? g->GetPageCount() : 1);
}

void TobamenuMainState::OnGuideText(OperationGuide*, int page, CSE*) {
    HelpPages::DrawTexts(den->params.GetBlock(helpIndex), page, "BH%d_%04d", helpIndex + 1, nullptr);
}

// --- mahjong

MahjongmenuResource::MahjongmenuResource(SceneParlormenus* scene)
    : CounterResource(scene, kPlainSlots, 2, "sound/amb_mahjong.sgd") {}

MahjongmenuMainState::MahjongmenuMainState(MahjongmenuResource* res) : ParlorCounterState(res, kMahjongSpec) {}

// --- pachinko

PachinkomenuResource::PachinkomenuResource(SceneParlormenus* scene)
    : CounterResource(scene, kPlainSlots, 2, "sound/amb_pachinko_LR.sgd") {}

void PachinkomenuResource::ReadRequest() {
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // Without a request the counter falls back to parlour 0. The value is settled here because the
    // state's constructor reads it once to choose its caption and other numbers.
    parlourIndex = request ? request->arg[0] : 0;
    if (parlourIndex < 0 || parlourIndex > 1) {
        HostPrintf("pachinko counter: parlour index %d is not 0 or 1; parlour 0 is shown\n", parlourIndex);
        parlourIndex = 0;
    }
}

// The spec is built at run time because the parlour decides part of it: index 1 gives caption
// GZ8_1002 with 40 and 71, index 0 gives GZ8_1001 with 39 and 30. No currency is sold here, so the
// purchase fields are -1 or null. A null resource counts as parlour 0.
PachinkomenuMainState::PachinkomenuMainState(PachinkomenuResource* res) : ParlorCounterState(res, spec_) {
    const int index = res ? res->GetParlourIndex() : 0;
    std::snprintf(caption_, sizeof(caption_), "GZ8_%04d", 1001 + index);
    spec_ = CounterSpec{
        kTop,
        -1,
        -1,
        kShop,
        kLeave,
        {caption_, nullptr, nullptr, nullptr, nullptr},
        nullptr,
        "GZ8_11%02d",
        "GZ8_12%02d",
        2,
        {kShop, kLeave, kLeave, kLeave},
        nullptr,
        nullptr,
        nullptr,
        {nullptr, nullptr},
        nullptr,
        nullptr,
        nullptr,
        {18, 19},
        index == 1 ? 40 : 39,
        index == 1 ? 71 : 30,
    };
}

void PachinkomenuMainState::Enter() { ParlorCounterState::Enter(); }
