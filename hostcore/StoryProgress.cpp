/*
 * Hands the record's address to HOST_CALL without reading the record.
 */
#include "host/StoryProgress.h"

#include "host/GameData.h"
#include "host/Trace.h"

namespace StoryProgress {
void EnterStorage(GameRecord* record) { HOST_CALL(static_cast<const void*>(record)); }
}  // namespace StoryProgress
