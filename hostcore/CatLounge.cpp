#include "host/CatLounge.h"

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
}  // namespace CatLounge
