// A message box over the table (object 1 of the common factory). Results:
// 1 while shown, 0 once closed.
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class MessageMenu : public CasinoMenu {
public:
    static constexpr int kBox = 1;
    void Release() override {}
    void OnInit() override {}
    void OnUpdate() override;
    void OnDraw() override;
    // Title (part 130), line (part 3441) and text (part 131).
    void SetText(const char* title, const char* line, const char* text);
    // Closing, whatever the step.
    void Finish();
    void StartClose() { Finish(); }

    bool closesOnCircle = true;
};
