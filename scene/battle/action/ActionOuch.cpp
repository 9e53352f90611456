#include "scene/battle/action/ActionOuch.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionOuch::Update(float step) { (void)step; }

void ActionOuch::TakeHit(uint32_t kinds, uint32_t hits, const AttackHit& struck) {
    kindFlags = kinds;
    hitFlags = hits;
    const int32_t fields[11] = {struck.start,   struck.end,        struck.part,       struck.hitStrength,
                                struck.hitSide, struck.hitLevel,   struck.mode,       struck.hitDamage,
                                struck.heat,    struck.damageSlot, struck.staminaCost};
    for (int i = 0; i < 11; ++i) window[i] = fields[i];
}

namespace {
const ActionLabel kLabels[] = {
    {23, "OUCH"},         {24, "OUCH_STAGGER"},   {25, "THROW_STAGGER"},   {26, "OUCH_KNEEL"},
    {27, "OUCH_DOWN"},    {28, "OUCH_WALL_DOWN"}, {29, "OUCH_WALL_DIZZY"}, {30, "OUCH_WALL_THROUGH"},
    {31, "OUCH_DOWN_K1"}, {32, "OUCH_VANISH"},    {88, "PINION_OUCH"},     {91, "BOSS_ATK_OUCH"}};
}  // namespace

const char* ActionOuch::GetName() { return LabelOf(kLabels, "Normal"); }
