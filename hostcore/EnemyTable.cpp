// The enemy table of the battle set-up. The stand-in's own table holds the
// sample disc's street enemies: enemy 855, who fights the street encounter
// script "street_encounter" (battle 4001, group 160), and the patrolling
// enemy 805 (its figure carries the patrol lamp) with the same fight.
#include <cstdint>

#include "host/BattleSetup.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/EnemyTableControl.h"

namespace {
constexpr int kCapacity = 64;
struct Table {
    EnemyTable::Record records[kCapacity];
    int count = 0;
    EnemyTable::LookRecord looks[kCapacity];
    int lookCount = 0;
};
Table g_table;

void ResetEnemyTable() {
    g_table = Table();
    EnemyTable::Record street{};
    street.enemyId = 855;
    street.characterId = 855;
    street.valueLow = 4001;
    street.valueHigh = 4001;
    street.words[0] = int32_t(HashName("street_encounter"));
    street.words[1] = 0;
    street.bytes[0] = 1;    // behaviour kind
    street.bytes[1] = 0;    // request kind
    street.bytes[2] = 160;  // group
    EnemyTableControl::Set(street);
    EnemyTable::Record patrol = street;
    patrol.enemyId = 805;
    patrol.characterId = 805;
    EnemyTableControl::Set(patrol);
}
StandIn::Module g_enemyTableModule("EnemyTable", &ResetEnemyTable);
const bool g_filled = (ResetEnemyTable(), true);
}  // namespace

namespace EnemyTable {
const Record* Find(int enemyId) {
    HOST_CALL(enemyId);
    for (int i = 0; i < g_table.count; ++i)
        if (g_table.records[i].enemyId == enemyId) return &g_table.records[i];
    return nullptr;
}

const LookRecord* FindLook(int characterId) {
    for (int i = 0; i < g_table.lookCount; ++i)
        if (g_table.looks[i].characterId == characterId) return &g_table.looks[i];
    return nullptr;
}
}  // namespace EnemyTable

namespace EnemyTableControl {
bool Set(const EnemyTable::Record& record) {
    for (int i = 0; i < g_table.count; ++i) {
        if (g_table.records[i].enemyId == record.enemyId) {
            g_table.records[i] = record;
            return true;
        }
    }
    if (g_table.count >= kCapacity) return false;
    g_table.records[g_table.count++] = record;
    return true;
}

bool SetLook(const EnemyTable::LookRecord& look) {
    for (int i = 0; i < g_table.lookCount; ++i) {
        if (g_table.looks[i].characterId == look.characterId) {
            g_table.looks[i] = look;
            return true;
        }
    }
    if (g_table.lookCount >= kCapacity) return false;
    g_table.looks[g_table.lookCount++] = look;
    return true;
}

void Clear() {
    g_table.count = 0;
    g_table.lookCount = 0;
}
}  // namespace EnemyTableControl
