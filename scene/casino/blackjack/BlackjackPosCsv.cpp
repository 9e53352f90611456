/*
 * Supplies the file name by which the base class's Load finds this table.
 */
#include "scene/casino/blackjack/BlackjackPosCsv.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const char* BlackjackPosCsv::GetPath() { return ""; }
const char* BlackjackPosCsv::GetFileName() { return "blackjack_pos.csv"; }
