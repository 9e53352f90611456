// The special conditions of a battle (up to two slots of kind, id, value from
// the set-up): an explanation window at the start of the fight, closed with
// CIRCLE, then a counter panel, a percentage panel and a footer repeating the
// condition texts while the fight runs.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/BackdropBox.h"
#include "host/Layout.h"
#include "host/NodeClone.h"

class BattleResource2D;
class TextPanel;

class BattleConditionDisplay {
public:
    static constexpr uint32_t kLayoutKey = 0xE325E357;
    // After this long an ad hoc battle's window closes by itself (seconds).
    static constexpr float kTimedCloseSeconds = 10.0f;

    BattleConditionDisplay();
    ~BattleConditionDisplay();
    void Create(BattleResource2D* resources);
    void Destroy();
    void Clear();
    void Close() { Clear(); }

    // Opens the window for the set-up's conditions; with none nothing opens.
    void Start();
    void OpenWindow(int variant, bool open);
    void SetWindowLine(int variant, int line, const char* text);
    void ClearWindowLines();
    bool IsWindowOpen() const { return windowState != 0; }
    void OpenCountPanel(int variant, bool open);
    void OpenPercentPanel(int variant, bool open);
    void SetCount(int16_t value);
    void SetPercent(int16_t value);
    void SetFooter(int conditions);
    void SetFooterText(const char* text);
    void SetFooterLineText(int line, const char* text);
    void ClearFooterTexts();
    // The ad hoc waiting indicator is the loading screen now; kept for the
    // link-loss path, it only records the state.
    void SetNetWaiting(bool on) { netWaiting = on; }
    void Update();

    CSE* layout;
    BackdropBox* backdrop;
    TextPanel* textPanel;
    CseNodeRef oldCountDigits;
    CseNodeRef oldPercentDigits;
    int16_t count;
    int16_t percent;
    int16_t previousCount;
    int16_t previousPercent;
    float windowTimer;
    int32_t windowState;
    int32_t countState;
    int32_t percentState;
    int32_t footer;
    int32_t windowVariant;
    bool active;
    bool netWaiting;

private:
    void UpdateWindow(float dt);
    void ShowPanels();
    void DrawPanel(int labelNode, int digitsNode, int firstGlyph, int16_t value, int32_t* panelState,
                   CSENodeClone* old, int16_t previous, float dt);
    CSENode* FrameNode() const;
};
