// Animation keys every battle screen layout shares.
#pragma once
#include <cstdint>

namespace ScreenKeys {
constexpr uint32_t kAnimIn = 0xF4BCB5A3;
constexpr uint32_t kAnimLoop = 0xD5E8EE20;
constexpr uint32_t kAnimOut = 0x007A8562;
// Sound keys the screens share: the decide and cancel cues, the window's open cue.
constexpr uint32_t kSoundDecide = 0xBCC3DE48;
constexpr uint32_t kSoundCancel = 0xC5493A16;
constexpr uint32_t kSoundOpen = 0x96693F6F;
// Message key of the "press CIRCLE" caption under windows.
constexpr uint32_t kTextPrompt = 0x52634A93;
}  // namespace ScreenKeys
