// The mis-play mark over the player's hand slot (object 11): open exactly
// while its animation plays, and the player is locked out for that long.
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class SpeedPosCsv;

class SpeedPenalty : public CasinoMenu {
public:
    void Init(CasinoResource*, AbstractCasinoCseObjFactory*) override {}
    void Release() override {}
    void Open() override {}
    void OnInit() override { Hide(); }
    void OnUpdate() override;
    void OnDraw() override;
    void Show(int slot);
    void Hide();
    SpeedPosCsv* positions = nullptr;
};
