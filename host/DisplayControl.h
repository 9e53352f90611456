// hostcore's display control: what the player chose to keep off the screen.
#pragma once

namespace DisplayControl {
// The player hid the button guide (scenes then leave their guide bar undrawn).
bool IsGuideHidden();
}  // namespace DisplayControl
