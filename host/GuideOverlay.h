// hostcore's guide overlay (the button guide and caption bar of the menu
// screens: numbered parts with texts, a row of buttons with labels) and the
// mark icon that flags new entries.
#pragma once
#include <cstdint>

#include "host/Types.h"

class GuideOverlay {
public:
    void Clear();
    // Back to the bar's opening look in layout `mode`: every part hidden and
    // without text, full opacity (the buttons stay).
    void Reset(int mode);
    void SetMode(int mode);
    // The caption panel's metrics: its part, text scale, line spacing and
    // margin; RefreshPanel lays the panel out again with them.
    void SetPanelMetrics(int part, float scale, int spacing, int margin);
    void RefreshPanel();
    void AddButton(uint32_t button, int label);
    void AddButton(uint32_t button, int label, int flags) { (void)flags, AddButton(button, label); }
    // The counter (a rolling number of the bar): the stand-in's rolls at once,
    // it is never busy.
    void StartCounter(int counter, int mode);
    bool IsCounterBusy(int counter);
    // Bring the bar on screen (the stand-in's is always there: recorded).
    void Open();
    void RemoveButton(uint32_t button);
    void ClearButtons();
    void RemoveButtonByLabel(int label);
    // A button's entry drawn pressed (it then plays its press; the
    // stand-in's press ends at once, so it is never busy) or tinted.
    void SetButtonPressed(uint32_t button, int pressed);
    bool IsButtonBusy(uint32_t button);
    void SetButtonColor(uint32_t button, uint32_t argb);
    // Lay the button row out again after changes.
    void RefreshButtons();
    // The fade value: 1 shown, at or below 0 faded out.
    float Fade() const;
    // Hide the bar under a window hostcore draws, and bring it back.
    void Suspend();
    void Resume();
    // Show parts a, b and c (-1: none).
    void SetPartVisible(int a, int b = -1, int c = -1);
    // Hide parts a, b and c (-1: none).
    void SetPartHidden(int a, int b = -1, int c = -1);
    // Null or empty text clears the part.
    void SetPartText(int part, const char* text);
    // Every part back to hidden and without text (the buttons stay).
    void ResetParts();
    // The bar's opacity, 0..100.
    void SetAlpha(float alpha);
    // Fade the bar in (opacity to 100) or out (to 0) over `seconds`; the
    // stand-in's bar takes the end opacity at once.
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    // Which of the bar's layouts the buttons sit in (0 the common one).
    void SetLayoutMode(int mode);
    // Plays the pressed look on the buttons shown (the player confirmed).
    void ConfirmButtons();
    // Advances the bar's frame counter (its blinking).
    void Tick();
    void Update(float dt);
    void Draw();
    // Set while hostcore hides the scene's 2D (its hide flag); the scene
    // keeps its own gauges off meanwhile.
    void SetHidden(int hidden);
    bool IsHidden() const;
};
GuideOverlay* GetGuideOverlay();

class MarkIcon {
public:
    void Draw(ColorArgb colour, int x, int y);
};
MarkIcon* GetMarkIcon();
// hostcore's small marks (a part's changed colours: kinds 3 and 4) at
// (x, y), scaled by (sx, sy).
void DrawSmallMark(int kind, ColorArgb colour, int x, int y, float sx, float sy);

// The guide overlay takes what was set on it (the stand-in records it).
void GuideOverlay_Commit(GuideOverlay* overlay);
