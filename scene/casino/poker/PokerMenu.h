// The human player's betting command at the poker table: two or three rows
// chosen from the betting record, one column, no cancel. The result is the
// chosen PokerCommand (0 until one is chosen).
#pragma once
#include <cstdint>
#include <string>

#include "scene/casino/common/CasinoMenu.h"

class CasinoCursor;
class PokerBetRecord;

enum PokerCommand : int32_t {
    PokerCommandNone = 0,
    CommandCheck = 1,
    CommandCall = 2,
    CommandBet = 3,
    CommandRaise = 4,
    CommandAllIn = 5,
    CommandFold = 6,
};

class PokerMenu : public CasinoMenu {
public:
    static constexpr int kMaxCommands = 3;

    PokerMenu();
    ~PokerMenu() override;
    void Release() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;

    // The rows for the human player's chips against the record; before Open.
    void SetCommands(PokerBetRecord* bets);
    // The offer rule alone: fills `out` in menu order, returns the count.
    static int ChooseCommands(int chips, int level, int raise, int bets, PokerCommand out[kMaxCommands]);
    // The PokerAction a command stands for.
    static int ActionOf(int command);

    int GetCommandCount() const { return count_; }
    PokerCommand GetCommand(int row) const { return commands_[row]; }
    int GetRow() const;

private:
    CasinoCursor* cursor_;
    PokerCommand commands_[kMaxCommands];
    int count_;
    // Each command's caption, looked up once when the menu is made.
    std::string captions_[CommandFold + 1];
};
