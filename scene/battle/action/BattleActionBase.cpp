/*
 * Finds an action's label by scanning the table from the top, so with duplicate ids the earliest
 * row wins.
 */
#include "scene/battle/action/BattleActionBase.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const char* FindActionLabel(const ActionLabel* table, int count, int id, const char* other) {
    for (int i = 0; i < count; ++i)
        if (table[i].id == id) return table[i].label;
    return other;
}
