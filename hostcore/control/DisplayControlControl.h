// The display control's settings, set by tests.
#pragma once

namespace DisplayControlControl {
void SetGuideHidden(bool hidden);
}  // namespace DisplayControlControl
