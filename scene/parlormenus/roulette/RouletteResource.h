// The roulette table's resource: everything loaded from the parlour archive
// (layouts, HUD and chip sprites, the camera, the bet-spot table, the wheel
// machine and its models), the board (bets, history, the drawn number, the
// betting time, cursor and last bet) and the id of the state to run.
#pragma once
#include <cstdint>

#include "host/Motion.h"
#include "scene/parlormenus/common/ParlorMenus.h"
#include "scene/parlormenus/common/ParlorWindows.h"
#include "scene/parlormenus/roulette/RouletteMachine.h"

class SceneRoulette;
class StageObject;

// The bet spots (entry 40) and the help pages (entry 41).
class RouletteParameterFile {
public:
    static constexpr int kSpotCount = 161;
    static constexpr int kSpotSize = 11;
    static constexpr int kSpotBytes = kSpotCount * kSpotSize;
    static constexpr int kHelpBytes = 1024;

    RouletteParameterFile();
    // Copies entries of exactly their size; another size is reported and the
    // table stays zero. False when either was refused.
    bool Load(RouletteResource* res);
    void Release() {}
    // Spot s (1..161); null outside.
    const uint8_t* GetSpot(unsigned s) const;
    // Number n (1..38) lies in spot s's mask; false for n = 0 or a bad spot.
    bool SpotCovers(int spot, unsigned n) const;
    // The count byte (the payout divisor); 0 for a bad spot.
    int Count(int spot) const;
    const uint8_t* GetHelpTable() const { return help; }

    uint8_t spots[kSpotBytes];
    uint8_t help[kHelpBytes];
};

class RouletteResource : public ParlormenusResource {
public:
    static constexpr int kHudCount = 11;
    static constexpr int kSpots = RouletteParameterFile::kSpotCount;
    static constexpr unsigned kChipCap = 99999999u;

    explicit RouletteResource(SceneRoulette* scene);
    ~RouletteResource() override;
    void Init() override;
    void Release() override;
    void Update() override { sound.Update(); }
    ParlorArchive* GetArchive() override { return &archive; }

    void SetState(int id);
    int GetState() const { return stateId; }
    int GetPreviousState() const { return previousStateId; }
    void UpdateStage(float dt);
    void DrawStage();
    RouletteCamera* GetCamera() { return &camera; }
    RouletteMachineModel* GetMachine() { return &machine; }
    ParlormenusSprite* GetSprite(int index) { return index >= 0 && index < kHudCount ? hud[index] : nullptr; }
    void UpdateChipSprites(float dt);
    void DrawChipSprites();
    // Shows exactly the number highlights of `mask` (bit n - 1 for number
    // n); only the parts that change are written.
    void ShowHighlights(uint64_t mask);
    // Shows digit d (0..9) of a group of ten parts from firstPart (and its
    // twin group from twinPart) on a HUD sprite; `shown` keeps the digit on
    // screen (-1 before the first).
    void ShowDigit(int hud, int firstPart, int twinPart, int d, int8_t* shown);

    // The board.
    unsigned GetBet(unsigned spot) const;
    void SetBet(unsigned spot, int amount);
    unsigned GetTotalBet() const;
    void ClearBets();
    unsigned GetChips() const;
    void SetChips(int value);
    unsigned GetMaxBet() const;
    // The confirmed amount on the cursor spot: the old amount back to the
    // chips, the new one taken.
    void PlaceBet(unsigned amount);
    // SQUARE: the last amount again on the cursor spot; false (cue 6) when
    // there is none or the chips do not reach it.
    bool RepeatBet();
    // CROSS: the cursor spot's chips back.
    void RemoveBet();
    // One draw of the generator's raw value: number 1..38.
    unsigned DrawNumber();
    // The winning number by the item effect (which is then spent).
    void DrawResult();
    unsigned GetResult() const { return result; }
    // 0 none, 1 the zeros, 2 the colour of spot 157, 3 the other colour.
    int GetCategory(unsigned n) const;
    unsigned GetWinnings() const;
    // Pays the winnings (held at the cap), records them, clears the board
    // and pushes the number into the history.
    void Settle();
    void PushHistory(unsigned n);
    unsigned GetHistory(unsigned i) const { return i < 3 ? history[i] : 0; }
    bool InSpot153(unsigned n) const { return params.SpotCovers(153, n); }
    bool InSpot154(unsigned n) const { return params.SpotCovers(154, n); }
    bool InSpot155(unsigned n) const { return params.SpotCovers(155, n); }
    bool InSpot156(unsigned n) const { return params.SpotCovers(156, n); }

    int stateId = 0;
    int previousStateId = 0;
    ParlorArchive archive;
    MotionLibrary motions;
    StageObject* stage = nullptr;
    ParlormenusSprite* hud[kHudCount] = {};
    ParlormenusSprite* chipSprites[kSpots] = {};
    RouletteCamera camera;
    RouletteParameterFile params;
    ParlormenusSkeletonModelFactory skeletons;
    RouletteMachineModel machine;
    uint16_t bets[kSpots] = {};
    uint8_t history[3] = {};
    uint8_t result = 0;
    float timeLeft = 0.0f;
    uint8_t cursorSpot = 1;
    uint16_t lastBet = 0;
    // What the HUD shows now (the sprites live as long as the resource).
    uint64_t highlightMask = 0;
    bool highlightsKnown = false;
    int8_t timerDigits[2] = {-1, -1};
    int8_t resultDigits[4] = {-1, -1, -1, -1};
    // The windows of the betting and payout states, made once with the
    // resource (a new spin reuses them) and the spot information's format.
    ParlormenusBetWindow betWindow;
    ParlormenusResultWindow resultWindow;
    const char* spotInfoFormat = nullptr;
};
