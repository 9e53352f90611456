// hostcore's guide overlay (the button guide and caption bar of the menu
// screens: numbered parts with texts, a row of buttons with labels) and the
// mark icon that flags new entries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/Types.h"

class GuideOverlay {
public:
    void Clear();
    void SetMode(int mode);
    void AddButton(uint32_t button, int label);
    void AddButton(uint32_t button, int label, int flags) { (void)flags, AddButton(button, label); }
    // The counter (a rolling number of the bar): the stand-in's rolls at once,
    // it is never busy.
    void StartCounter(int counter, int mode);
    bool IsCounterBusy(int counter);
    void RemoveButton(uint32_t button);
    void ClearButtons();
    void RemoveButtonByLabel(int label);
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
    // Shows `button`'s icon pressed (1) or released (0).
    void SetButtonPressed(uint32_t button, int pressed);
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

// The guide overlay takes what was set on it (the stand-in records it).
void GuideOverlay_Commit(GuideOverlay* overlay);
// One help text of the how-to-play window drawn at (x, y): the label and
// the text it names (the stand-in records both).
void GuideText_Draw(const char* label, const char* text, float x, float y);
