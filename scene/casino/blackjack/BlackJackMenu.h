// The command menu of the hand in play: hit and stand always, then double,
// split and surrender when the hand allows them. No cancel: it stays until a
// command is chosen, then reports it as its result.
#pragma once
#include <cstdint>

#include "scene/casino/common/CasinoMenu.h"

class BlackJackSeat;
class CasinoCursor;

enum class BlackJackCommand : int32_t {
    None = 0,
    Hit = 1,
    Stand = 2,
    Split = 3,
    Double = 4,
    Surrender = 5,
};

class BlackJackMenu : public CasinoMenu {
public:
    static constexpr int kRowCount = 5;

    BlackJackMenu();
    ~BlackJackMenu() override;
    void Release() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    // The rows offered to the player's hand in play; before Open.
    void Prepare(BlackJackSeat* player);

    int GetRowCount() const { return rows_; }
    BlackJackCommand GetCommand(int row) const { return commands_[row]; }

private:
    void UpdateObjects();
    void AddRow(BlackJackCommand command, const char* label);

    CasinoCursor* cursor_;
    BlackJackCommand commands_[kRowCount];
    int rows_;
};
