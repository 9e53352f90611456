#include "host/CompanionData.h"

#include "host/Trace.h"

namespace CompanionData {
int GetId(GameRecord* companion) { return companion->S32(kId); }
int GetState(GameRecord* companion) { return companion->S32(kState); }

int GetCurrent(GameRecord* companion) { return HOST_RETURN(companion->S32(kId)); }
void SetCurrent(GameRecord* companion, int id) {
    HOST_CALL(id);
    companion->SetS32(kId, id);
}
void SetMode(GameRecord* companion, int on, int target) {
    HOST_CALL(on, target);
    companion->SetS32(kState, on ? 1 : 0);
}
void SetFlag(GameRecord* companion, int flag) {
    HOST_CALL(flag);
    if (flag >= 0 && flag < 32) companion->SetU32(kFlags, companion->U32(kFlags) | 1u << flag);
}
void ClearFlag(GameRecord* companion, int flag) {
    HOST_CALL(flag);
    if (flag >= 0 && flag < 32) companion->SetU32(kFlags, companion->U32(kFlags) & ~(1u << flag));
}
bool TestFlag(GameRecord* companion, int flag) {
    return HOST_RETURN(flag >= 0 && flag < 32 && (companion->U32(kFlags) >> flag & 1u) != 0, flag);
}
void BeginChange(GameRecord* companion) {
    HOST_CALL();
    companion->SetU32(kChanges, companion->U32(kChanges) + 1);
}
bool HasPendingEvent(GameRecord* companion) { return HOST_RETURN(companion->U8(kPendingEvent) != 0); }
void EndEvent(GameRecord* companion) {
    HOST_CALL();
    companion->SetU8(kPendingEvent, 0);
}
}  // namespace CompanionData
