/*
 * Marks the command list as shown or hidden and sets the stream music's volume to match. Opening
 * raises a flag that makes SetOpen refuse to close until the next Update clears it.
 */
#include "scene/battle/screen/BattleCommandList.h"

#include "host/Sound.h"
#include "scene/battle/BattleManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr int kRefusalCue = 3;
// Music volume while the list is shown (0.2 of full).
constexpr int kLoweredVolume = 128 / 5;
constexpr int kFullVolume = 128;
}  // namespace

BattleCommandList::BattleCommandList() : shown(0), opening(0) {}

int BattleCommandList::SetOpen(bool open) {
    BattleManager* m = BattleManager::Current();
    if (m && m->adhoc) return 0;
    if (open) {
        shown = 1;
        opening = 1;
        GetStreamPlayer()->SetVolume(kLoweredVolume);
        return 1;
    }
    if (opening) return 0;
    // A close with nothing shown is silent, yet it still restores the volume and returns 1.
    if (shown) GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankCommon], kRefusalCue, 0);
    shown = 0;
    GetStreamPlayer()->SetVolume(kFullVolume);
    return 1;
}

void BattleCommandList::Update() { opening = 0; }
