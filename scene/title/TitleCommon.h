// What the title states share: the menu cues, the title state ids and the
// fade-out of a state's own ending.
#pragma once
#include <cstddef>
#include <cstdint>

namespace TitleCue {
constexpr uint32_t kOpen = 0x96693F6F;
constexpr uint32_t kCancel = 0xC5493A16;
constexpr uint32_t kDecide = 0xBCC3DE48;
constexpr uint32_t kDecide2 = 0xBCC3DE4B;
constexpr uint32_t kCursor = 0x1BA05DC6;
}  // namespace TitleCue

enum TitleStateId {
    kTitleStateLogo = 0,
    kTitleStateTitle = 1,
    kTitleStateMainMenu = 2,
    kTitleStateDeathMatch = 5,
    kTitleStateMovie = 6,
    kTitleStatePremiumMode = 7,
    kTitleStateOption = 8,
    kTitleStateExtraUnlock = 9,
    kTitleStateNetLobby = 1000,
    kTitleStateNetSetup = 1001,
};

// The extras record's bytes the title reads and writes.
namespace TitleExtras {
constexpr size_t kUnlockByte = 4;    // 0x01 extras, 0x02/0x08 premium entries, 0x20/0x80 chosen
constexpr size_t kProgressByte = 5;  // bits 0..4 death-match opponents, 0x40 newest started
constexpr size_t kNewGameByte = 6;   // 0x02 fourth difficulty, 0x04 chosen
constexpr size_t kNoticeByte = 46;   // 0x01 network notices shown
}  // namespace TitleExtras

void PlayTitleCue(uint32_t key);
