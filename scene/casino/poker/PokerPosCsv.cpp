/*
 * Supplies the base class with the path and bare name of the poker position table.
 */
#include "scene/casino/poker/PokerPosCsv.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const char* PokerPosCsv::GetPath() { return "casino/poker_pos.csv"; }
const char* PokerPosCsv::GetFileName() { return "poker_pos.csv"; }
