// The club's small shared helpers: the visit block, random draws, the item
// shop's records and the text variables.
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Random.h"
#include "host/SequenceEngine.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Reads one signed little-endian word of the visit block. Without a club record it is 0, so
// hostess, mode, flags and venue all read as 0.
int VisitWord(size_t offset) { return ClubStatePtr ? ReadS32LE(ClubState::GetVisit(ClubStatePtr) + offset) : 0; }
}  // namespace

int GetClubHostess() {
    const int h = VisitWord(ClubState::kVisitHostess);
    if (h >= 0 && h < ClubState::kHostessCount) return h;
    HostError("nightclub: the club record names hostess %d (0..%d)", h, ClubState::kHostessCount - 1);
    return 0;
}

int GetClubVisitMode() { return VisitWord(ClubState::kVisitMode); }
uint32_t GetClubVisitFlags() { return uint32_t(VisitWord(ClubState::kVisitFlags)); }
int GetClubVenue() { return VisitWord(ClubState::kVisitVenue); }
int GetClubPraiseKind() { return VisitWord(ClubState::kVisitPraiseKind); }

int NightclubRandom(int n) {
    // The generator takes an unsigned bound, so a negative n would turn into a huge one.
    if (n <= 0) return 0;
    return int(GetRandomGenerator()->Next(uint32_t(n)));
}

// Both ends are included: 2 and 4 draw one of three values, 0 to 2, and add 2. When a is not below
// b the result is a, with no draw.
int NightclubRandomRange(int a, int b) { return a < b ? a + NightclubRandom(b - a + 1) : a; }

// The draw is 0 to 99, so 30 succeeds on 0 to 29; 0 or less never succeeds and 100 or more always
// does.
bool NightclubChance(int percent) { return NightclubRandom(100) < percent; }

namespace {
const ItemShopRecord* ShopRecord(int item) {
    // Caught before the table lookup, since -1 stands for "no item".
    if (item == -1) return nullptr;
    return ItemShop::GetRecord(ItemShop::GetTable(item, -1), item);
}
}  // namespace

int GetItemPrice(int item) {
    const ItemShopRecord* r = ShopRecord(item);
    return r ? r->price : 0;
}

uint32_t GetItemNameKey(int item) {
    const ItemShopRecord* r = ShopRecord(item);
    return r ? r->nameKey : 0;
}

uint32_t GetItemWord1(int item) {
    const ItemShopRecord* r = ShopRecord(item);
    return r ? r->word1 : 0;
}

void SetTextVariable(int slot, const char* text) {
    // A slot without a variable is ignored.
    if (TextVariable* v = TextVariables::Get(GetTextVariables(), slot)) v->SetText(text);
}

bool CheckClubCommand(const char* unit, int count, const SequenceArgument* args, const uint32_t* types, int need,
                      int countLine, int firstTypeLine) {
    // Too many arguments are reported as well, but the command still runs on the first `need` of
    // them.
    if (count != need) HostPrintf("%s(%d)\n", unit, countLine);
    // Too few arguments: going on would read past the script line's argument
    // block, so the command does nothing after its debug line.
    if (count < need || (need > 0 && !args)) return false;
    // A wrong type is only reported. With a firstTypeLine of 200, the second argument prints 201.
    for (int i = 0; i < need; ++i)
        if (args[i].type != types[i]) HostPrintf("%s(%d)\n", unit, firstTypeLine + i);
    return true;
}
