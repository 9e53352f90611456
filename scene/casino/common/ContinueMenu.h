// The continue question after a round. Results: 1 asking, 2 go on, 3 leave
// (kept after the menu has closed).
#pragma once
#include <string>

#include "scene/casino/common/CasinoMenu.h"

class DialogMenu;

class ContinueMenu : public CasinoMenu {
public:
    ~ContinueMenu() override;
    void Release() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;

    DialogMenu* dialog = nullptr;

private:
    // The question and its choices, looked up once when the menu is made.
    std::string question_, goOn_, leave_;
};
