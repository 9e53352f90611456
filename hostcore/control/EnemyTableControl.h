// The battle set-up's enemy table seen from tests and the runner.
#pragma once

#include "host/BattleSetup.h"

namespace EnemyTableControl {
// Adds or replaces the record of its enemy id; false when the table is full.
// StandIn::Reset brings back the stand-in's own table.
bool Set(const EnemyTable::Record& record);
bool SetLook(const EnemyTable::LookRecord& look);
void Clear();
}  // namespace EnemyTableControl
