/*
 * Adds frame ticks up into seconds, minutes and hours and holds the result at the battle's limit.
 * Update first passes the ticks through the ad hoc session if there is one, then leaves if the
 * fight is paused, not started or over, and otherwise carries the units upward. Reset has to run
 * once the start information is available, because the limit is read only there.
 */
#include "scene/battle/BattleClock.h"

#include "host/Adhoc.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kMaxHours = 99999;
}

void BattleClock::Reset() {
    ticks = 0.0f;
    seconds = minutes = hours = 0;
    reserved = 0;
    const BattleManager* manager = BattleManager::Current();
    limit = manager && manager->startInfo ? manager->startInfo->time : 0;
}

void BattleClock::Update(float frameTicks) {
    if (IsAdhocActive()) {
        AdhocSession* session = GetAdhocSession();
        AdhocConnection* connection = session ? session->GetConnection() : nullptr;
        // Comes before the pause and state checks, so the session is called even in updates where
        // the clock stands.
        if (connection) frameTicks = connection->SyncTicks(frameTicks);
    }

    const BattleManager* manager = BattleManager::Current();
    if (manager) {
        if (manager->IsPaused()) return;
        if (manager->flags & (kBattleNotStarted | kBattleDecided | kBattleResultShown)) return;
    }

    // At most one second per update: a long frame's surplus is taken later.
    ticks += frameTicks;
    if (ticks >= 60.0f) {
        seconds += 1;
        ticks -= 60.0f;
    }
    // One carry per unit is enough, as seconds grow by at most 1 per update: 0:59:59 becomes
    // 1:00:00 in a single pass.
    if (seconds > 59) {
        seconds -= 60;
        minutes += 1;
    }
    if (minutes > 59) {
        minutes -= 60;
        hours += 1;
    }
    if (hours > kMaxHours) hours = kMaxHours;

    // Time past the limit is pulled back to it, so IsTimeUp stays true. A limit of 3725 gives 1 h,
    // 2 min, 5 s.
    if (limit != 0 && ElapsedSeconds() >= limit) {
        hours = limit / 3600;
        minutes = limit % 3600 / 60;
        seconds = limit % 3600 % 60;
    }
}

void BattleClock::ShowTime(bool show) {
    const BattleManager* manager = BattleManager::Current();
    BattleTimeDisplay* display = manager ? manager->timeDisplay : nullptr;
    if (!display) return;
    if (show) {
        if (limit != 0) display->Set(true, limit, true, true);
    } else {
        display->Set(false, 300, false, true);
    }
}
