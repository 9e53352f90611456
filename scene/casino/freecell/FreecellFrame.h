// The FreeCell round's frame: the chips (after the bet was taken), the bet
// and the running score (objects 0, 1 and 2 of the FreeCell layout).
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class FreecellFrame : public CasinoMenu {
public:
    enum Step { kFrameShow = 0, kFrameWait, kFrameShown, kFrameClosing, kFrameClosed };
    void Release() override {}
    void Open() override;
    void OnInit() override {}
    void OnUpdate() override;
    void OnDraw() override;
    void SetScore(int score);
    void StartClose();
};

// The deal prompt: play this deal (result 0) or deal again (result 1); a
// carried item may be used from it, which deals again by the deal table.
class FreecellDialog : public CasinoMenu {
public:
    enum Step { kPromptShow = 0, kPromptWait, kPromptChoose, kPromptHide, kPromptClosed, kPromptItems };
    ~FreecellDialog() override;
    void Release() override;
    void Open() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;

    class CasinoCursor* cursor = nullptr;

private:
    CasinoCSEObj* ItemPrompt() const;
    // The closing animations for the chosen answer; PromptHide next.
    void Hide(int column);
};
