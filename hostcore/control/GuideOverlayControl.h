// The guide overlay and the mark icon seen from tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/GuideOverlay.h"

namespace GuideOverlayControl {
struct Button {
    uint32_t button;
    int label;
    int pressed = 0;
    uint32_t colour = 0xFFFFFFFFu;
};
// The entry of `button` (null when the row has none).
const Button* FindButton(uint32_t button);
std::string PartText(int part);
bool IsPartVisible(int part);
const std::vector<Button>& Buttons();
// The bar's opacity, 0..100.
float Alpha();
bool HasButton(uint32_t button);
struct PanelMetrics {
    int part = -1;
    float scale = 0.0f;
    int spacing = 0, margin = 0;
    int refreshed = 0;  // RefreshPanel calls since the metrics were set
};
const PanelMetrics& Panel();
int Mode();
struct Mark {
    int x, y;
};
// Marks drawn since the last call of TakeMarks.
std::vector<Mark> TakeMarks();
}  // namespace GuideOverlayControl
