/*
 * Holds three values and a position for a gauge. Draw only traces the values, so it reports
 * whatever SetValues or SetFromPlayer stored last.
 */
#include "host/GaugeBar.h"

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/Trace.h"

GaugeBar::GaugeBar() { HostTrace::ObjectCreated(this); }
GaugeBar::~GaugeBar() { HostTrace::ObjectReleased(this); }
void GaugeBar::Init() { HOST_CALL(static_cast<const void*>(this)); }
void GaugeBar::Release() { HOST_CALL(static_cast<const void*>(this)); }
void GaugeBar::Update(float) {}
void GaugeBar::Draw() { HOST_CALL(static_cast<const void*>(this), health, maximum, level); }
void GaugeBar::SetValues(int h, int m, int l) {
    health = h;
    maximum = m;
    level = l;
}
void GaugeBar::SetFromPlayer() {
    GameRecord* player = PlayerDataPtr;
    // Without a player record the gauge keeps its earlier values instead of falling to zero.
    if (!player) return;
    SetValues(GetHealth(player), GetMaxHealth(player), GetFreeSkill(player, PlayerData::kLevelTrack));
}
void GaugeBar::SetPosition(float px, float py) {
    x = px;
    y = py;
}
