// The battle set-up's enemy table: look-ups, replacement and the reset that
// brings back the stand-in's own street enemy.
#include <gtest/gtest.h>

#include "host/BattleSetup.h"
#include "hostcore/control/EnemyTableControl.h"
#include "hostcore/control/StandIn.h"

TEST(EnemyTable, RecordsAreReplacedByIdAndTheResetRestoresTheOwnTable) {
    StandIn::Reset();
    ASSERT_NE(EnemyTable::Find(855), nullptr);
    EXPECT_EQ(EnemyTable::Find(855)->valueLow, 4001);
    EXPECT_EQ(EnemyTable::Find(12), nullptr);
    // The patrolling street enemy wears the patrol figure 805.
    ASSERT_NE(EnemyTable::Find(805), nullptr);
    EXPECT_EQ(EnemyTable::Find(805)->characterId, 805);
    EnemyTable::Record r{};
    r.enemyId = 855;
    r.characterId = 7;
    ASSERT_TRUE(EnemyTableControl::Set(r));
    EXPECT_EQ(EnemyTable::Find(855)->characterId, 7);
    ASSERT_TRUE(EnemyTableControl::SetLook({7, 3}));
    ASSERT_NE(EnemyTable::FindLook(7), nullptr);
    EXPECT_EQ(EnemyTable::FindLook(7)->variant, 3);
    StandIn::Reset();
    EXPECT_EQ(EnemyTable::Find(855)->characterId, 855);
    EXPECT_EQ(EnemyTable::FindLook(7), nullptr);
}
