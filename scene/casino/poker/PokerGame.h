// Five-card draw against three computer players, under the house rules: a
// showdown by hand class alone, a split paying pot / n to each winner. The
// phase machine plays one hand a frame at a time with the seats' effects
// and the table's frames, through the rule steps below.
#pragma once
#include <string>

#include "scene/casino/common/AbstractCasinoGame.h"
#include "scene/casino/poker/AbstractPokerPlayerSet.h"
#include "scene/casino/poker/CasinoCpuPoker.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/casino/poker/PokerCpuSet.h"
#include "scene/casino/poker/PokerPlayerSet.h"
#include "scene/common/layout/InOutCse.h"

class PokerChipFrame;
class PokerEffectCseObjFactory;
class PokerMenu;
class PokerPosCsv;
class PokerPotFrame;
class PokerResultFrame;
class PokerStateMsg;

enum class PokerPhase : int32_t {
    CheckLeavers = 0,
    SeatLeave = 1,
    FillSeats = 2,
    SeatEnter = 3,
    SeatEnterWait = 4,
    AnteNotice = 5,
    AnteNoticeWait = 6,
    CollectAnte = 7,
    DealStart = 8,
    DealStartWait = 9,
    PrepareDeck = 10,
    DealHuman = 11,
    DealCpu = 12,
    BettingStart = 13,
    RevealHuman = 14,
    RevealHumanWait = 15,
    BettingTurn = 16,
    HumanCommand = 17,
    HumanActionWait = 18,
    CpuActionWait = 19,
    DrawTurn = 20,
    DrawNotice = 21,
    DrawNoticeWait = 22,
    HumanDrawSelect = 23,
    HumanDrawDeal = 24,
    HumanDrawReveal = 25,
    HumanDrawWait = 26,
    CpuDrawDeal = 27,
    CpuDrawWait = 28,
    ShowdownOpen = 29,
    ShowdownTurn = 30,
    ShowdownClasses = 31,
    ShowdownResult = 32,
    ShowdownClose = 33,
    PayoutPot = 34,
    ResultWait = 35,
    HandIdle = 36,
};

class PokerGame : public AbstractCasinoGame {
public:
    static constexpr int kStraightFlushItem = 290;
    static constexpr int kPlayRecord = 21;

    PokerGame();
    ~PokerGame() override;

    void Update() override;
    void Draw() override;
    void Setup() override;
    void Shutdown() override;
    void NewRound() override;
    int GetDeckCount() override { return 1; }
    int GetDeckOption() override { return 0; }
    int GetBigCardCount() override { return 5; }
    int GetSmallCardCount() override { return 15; }
    int GetCursor1Count() override { return 1; }

    TrumpCard* DrawNextCard();
    void NextSeat(int& seat) const { seat = seat == 3 ? 0 : seat + 1; }
    bool IsOneLeft() const;
    bool BeatsAll(int seat, int other1, int other2, int other3) const;
    int CountWinners() const;
    int ChooseDealer();
    void PlaceCpuSeats();
    void ApplyItem();
    void StackStraightFlush();
    void Payout();

    // Between hands: seated characters that want to leave or cannot cover
    // the ante lose their seats; true when anyone left.
    bool MarkLeavers();
    // The ante of one seat at the current level (the level is set to the
    // ante before the first).
    void PayAnte(int seat);
    // After the fifth card of seat 3: the dealer button moves on and the
    // first round starts at the seat after it.
    void FinishDeal();
    // The human seat's chosen action, applied as a computer seat's is.
    void ApplyHumanAction(int action);
    // The human seat's replacements after its discards: the best completion
    // of its held cards when `lucky`, else cards from the deck, to five.
    void DealHumanDraw(bool lucky);
    // A computer seat's hand filled to five after its own draw.
    void FillHand(int seat);

    enum TurnResult { kTurnGoesOn = 0, kHumanTurn = 1, kRoundOver = 2, kCpuTurn = 3 };
    // One step of a betting round: a seat that cannot act is passed, a
    // computer seat acts (kCpuTurn: EndCpuAction follows once its effect
    // has played), the human seat's turn or the round's end is reported.
    int BettingTurn();
    // A computer seat's action done: a bet or raise moves the round end
    // there; the turn moves on.
    void EndCpuAction();
    // One step of the draw, going once round the table from where the first
    // round ended: a seat that cannot draw is passed, or a computer seat's
    // draw (the caller starts it), the human seat's or the draw's end is
    // reported.
    int DrawTurn();
    // The lucky draw's roll: never while an item is in use.
    bool RollLucky();
    // Seats still in the hand that can still act (neither folded nor all-in).
    int CountCanAct() const;

    AbstractPokerPlayerSet& Seat(int seat) {
        return seat == 0 ? static_cast<AbstractPokerPlayerSet&>(*human) : cpuSeats[seat - 1];
    }
    const AbstractPokerPlayerSet& Seat(int seat) const {
        return seat == 0 ? static_cast<const AbstractPokerPlayerSet&>(*human) : cpuSeats[seat - 1];
    }
    PokerPhase GetPhase() const { return phase; }

    PokerPosCsv* positions = nullptr;
    CasinoCpuPoker* cpu = nullptr;
    PokerEffectCseObjFactory* effects = nullptr;
    PokerPlayerSet* human = nullptr;
    PokerCpuSet* cpuSeats = nullptr;
    PokerChipFrame* chipFrame = nullptr;
    PokerPotFrame* potFrame = nullptr;
    PokerMenu* menu = nullptr;
    PokerStateMsg* stateMsg = nullptr;
    PokerResultFrame* resultFrame = nullptr;
    PokerBetRecord* betRecord = nullptr;
    int dealer = 0;
    int turn = 0;
    int roundEnd = 0;
    InOutCse inOut;
    bool lucky = false;
    PokerPhase phase = PokerPhase::HandIdle;
    // The cast could not be loaded: the table cannot seat anyone.
    bool refused = false;

private:
    // The notices' texts, looked up once at set-up.
    struct Texts {
        std::string ok, ante, turn, draw, player;
    } texts_;
    int HumanChips() const;
    void PayHuman(int amount);
    bool AnyHandMoving();
    bool AnyCpuFramePlaying();
    bool AnyActionPlaying();
    bool CommonEffectsPlaying() const;
    bool DialogOpen() const;
    void Notice(const char* text);
    void OpenState(int state);
    void StepBetting();
    void StepDraw();
    void Step();
};
