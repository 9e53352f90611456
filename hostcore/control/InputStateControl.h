// The input state seen from tests: the card input's mode.
#pragma once

namespace InputStateControl {
int CardInputMode();
}  // namespace InputStateControl
