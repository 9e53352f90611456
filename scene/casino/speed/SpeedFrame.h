// The chips-and-bet frame of a Speed round (objects 8 and 9).
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class SpeedFrame : public CasinoMenu {
public:
    void Release() override {}
    void OnInit() override {}
    void OnUpdate() override;
    void OnDraw() override;
    void RefreshTexts();
    void StartClose();
};
