// The four counters on the menu machine: the casino counter (119) with its
// table list, chip purchase and help pages; the gambling-den counter (122)
// with its game list and token purchase; the mahjong counter (136) with its
// points purchase; the pachinko counter (121), a prize exchange only.
#pragma once
#include "scene/parlormenus/common/ParlorCounter.h"

// The scene of a counter: one resource, one state (the id never changes).
template <class Resource, class State, int kId>
class CounterScene : public SceneParlormenus {
public:
    int GetSceneId() override { return kId; }
    // The cast is unchecked. It holds because NewResource creates exactly this type.
    Resource* GetResource() { return static_cast<Resource*>(resource_); }
    State* GetState() { return static_cast<State*>(state_); }

protected:
    ArbeitResource* NewResource() override { return new Resource(this); }
    // Answers 0 until the resource exists, then passes on the resource's own state id.
    int RequestedStateId() override { return resource_ ? GetResource()->GetStateId() : 0; }
    // Ignores the requested id, as a counter has one state. The resource must exist first, because
    // the state keeps the pointer it is given here.
    ArbeitState* NewState(int) override { return new State(GetResource()); }
};

// --- casino counter

class CasinomenuParameterFile : public CounterHelpFile {
public:
    CasinomenuParameterFile();
};

class CasinomenuResource : public CounterResource {
public:
    explicit CasinomenuResource(SceneParlormenus* scene);
    CasinomenuParameterFile* GetParameterFile() { return &params; }
    CasinomenuParameterFile params;
    // Both shop buffers come from the archive and are owned here: LoadOwn fills them and
    // ReleaseOwn frees them. The state hands out the bare pointers, so they must not be used after
    // the release.
    const void* shopGoods = nullptr;
    uint32_t shopGoodsSize = 0;
    const void* shopPrices = nullptr;
    uint32_t shopPricesSize = 0;

protected:
    void LoadOwn() override;
    void ReleaseOwn() override;
};

// Adds the casino's table list to the shared counter state. List values run from 0 to 17, and most
// overrides split them into game and table.
class CasinomenuMainState : public ParlorCounterState {
public:
    // The order is fixed by kCasinoSpec, which repeats the values 1 to 4 as plain numbers.
    enum Menu { kTop, kTables, kChips, kShop, kLeave };
    // Table i = 3 * game + table; game 0 roulette, 1 blackjack, 2 baccarat,
    // 3 FreeCell, 4 Speed, 5 poker.
    struct Game {
        int sceneId;
        // Chooses the help block, the page parts and the text prefix. It differs from the game's
        // own number.
        int helpIndex;
        int rulesSlot;
        // Session flag byte and bit that record a first visit to the game's third table. The bytes
        // differ between games, so the two fields belong together.
        size_t thirdFlagByte;
        uint8_t thirdFlag;
    };
    static const Game kGames[6];
    // Also the highest valid game number in the range checks, so a seventh game would need those
    // checks changed.
    static constexpr int kPokerGame = 5;
    // The chips a table needs (its minimum bet, or the poker ante).
    static int ChipsNeeded(int table);

    explicit CasinomenuMainState(CasinomenuResource* res);
    ~CasinomenuMainState() override;
    void Enter() override;
    void Leave() override;
    void OnGuidePage(OperationGuide* guide, int page, CSE* layout) override;
    void OnGuideText(OperationGuide* guide, int page, CSE* layout) override;

    CasinomenuResource* casino;
    // Indexed by table, not by row. Owned by the state, and deleted in Leave or, failing that, in
    // the destructor.
    ParlormenusSprite* tableSprites[3] = {};

protected:
    void BuildGameList() override;
    void CursorOnGame(int value) override;
    void DecideGame(int value) override;
    void DrawRow(const ListBoxRowDraw* row, int x, int y) override;
    void UpdateRowSprites(float dt) override;
    void MakeRowSprites() override;
    // Null until the resource has loaded, and again after its release.
    const void* ShopGoods() override { return casino->shopGoods; }
    const void* ShopPrices() override { return casino->shopPrices; }
    bool DrawsGuide() override { return true; }
};

class SceneCasinomenu : public CounterScene<CasinomenuResource, CasinomenuMainState, ParlorScene::kCasinoCounter> {};

// --- gambling den

class TobamenuParameterFile : public CounterHelpFile {
public:
    TobamenuParameterFile();
};

class TobamenuResource : public CounterResource {
public:
    explicit TobamenuResource(SceneParlormenus* scene);
    TobamenuParameterFile* GetParameterFile() { return &params; }
    TobamenuParameterFile params;

protected:
    void LoadOwn() override;
};

// Works like the casino state, but each game has two tables, so a value v means game v / 2 and
// table v % 2. Limits come from kDenGames rather than from the session.
class TobamenuMainState : public ParlorCounterState {
public:
    enum Menu { kTop, kGames, kTokens, kShop, kLeave };
    struct Game {
        int tokensNeeded;
        int minBet, maxBet;
        int helpIndex;
        int rulesSlot;
    };
    static const Game kDenGames[6];

    explicit TobamenuMainState(TobamenuResource* res);
    ~TobamenuMainState() override;
    void Enter() override;
    void Leave() override;
    void OnGuidePage(OperationGuide* guide, int page, CSE* layout) override;
    void OnGuideText(OperationGuide* guide, int page, CSE* layout) override;

    TobamenuResource* den;
    // One sprite per list value, so rows do not share them as in the casino. Owned like the
    // casino's table sprites.
    ParlormenusSprite* rowSprites[12] = {};

protected:
    void BuildGameList() override;
    void CursorOnGame(int value) override;
    void DecideGame(int value) override;
    void DrawRow(const ListBoxRowDraw* row, int x, int y) override;
    void UpdateRowSprites(float dt) override;
    void MakeRowSprites() override;
    bool DrawsGuide() override { return true; }
};

class SceneTobamenu : public CounterScene<TobamenuResource, TobamenuMainState, ParlorScene::kDenCounter> {};

// --- mahjong parlour

class MahjongmenuResource : public CounterResource {
public:
    explicit MahjongmenuResource(SceneParlormenus* scene);
};

// Overrides nothing: the points purchase and the prize exchange are described entirely by
// kMahjongSpec.
class MahjongmenuMainState : public ParlorCounterState {
public:
    enum Menu { kTop, kPoints, kShop, kLeave };
    explicit MahjongmenuMainState(MahjongmenuResource* res);
};

class SceneMahjongmenu : public CounterScene<MahjongmenuResource, MahjongmenuMainState, ParlorScene::kMahjongCounter> {
};

// --- pachinko parlour

class PachinkomenuResource : public CounterResource {
public:
    explicit PachinkomenuResource(SceneParlormenus* scene);
    // 0 or 1: the first argument of the request that opened the scene.
    int GetParlourIndex() const { return parlourIndex; }
    // Kept at 0 or 1 by ReadRequest, which replaces other values with 0.
    int parlourIndex = 0;

protected:
    void ReadRequest() override;
};

class PachinkomenuMainState : public ParlorCounterState {
public:
    enum Menu { kTop, kShop, kLeave };
    explicit PachinkomenuMainState(PachinkomenuResource* res);
    void Enter() override;

private:
    // Held per object, unlike the other counters' constant specs, because its contents depend on
    // the parlour.
    CounterSpec spec_;
    // The first caption in spec_ points into this array, so the text must live as long as the
    // state. A name such as GZ8_1001 takes 9 of the 16 bytes.
    char caption_[16];
};

class ScenePachinkomenu
    : public CounterScene<PachinkomenuResource, PachinkomenuMainState, ParlorScene::kPachinkoCounter> {};
