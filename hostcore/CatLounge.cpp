#include "host/CatLounge.h"

#include <cstdint>

#include "host/FrameClock.h"
#include "host/Trace.h"

namespace {
int CatLoungeWord(GameRecord* lounge, size_t at) {
    const int v = lounge ? lounge->S32(at) : 0;
    return v < 0 ? 0 : v;
}
}  // namespace

namespace CatLounge {
int GetCount(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kCount)); }
int GetRareCount(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kRareCount)); }
int GetCatCount(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kCount)); }
int GetRank(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kRank)); }

float GetStayTime(GameRecord* lounge) {
    if (!lounge) return HOST_RETURN(0.0f);
    const uint64_t start = uint64_t(lounge->U32(kStayStart)) | uint64_t(lounge->U32(kStayStart + 4)) << 32;
    const uint64_t now = GetSystemTick();
    return HOST_RETURN(now > start ? float(double(now - start) / 1e6) : 0.0f);
}

void ResetStayTime(GameRecord* lounge) {
    HOST_CALL();
    if (!lounge) return;
    const uint64_t now = GetSystemTick();
    lounge->SetU32(kStayStart, uint32_t(now));
    lounge->SetU32(kStayStart + 4, uint32_t(now >> 32));
}
}  // namespace CatLounge
