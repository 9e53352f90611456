// The screen object seen from tests: the value last posted to it.
#pragma once

namespace ScreenControl {
// The value of the last Screen::PostValue (0: none since the reset).
int LastPostedValue();
int PostCount();
}  // namespace ScreenControl
