/*
 * Reads and changes play statistics, completion lists, the defend ranking and the mahjong setup,
 * all stored at fixed places in a GameRecord. Totals and counters are tables of words that are
 * kept from going negative or overflowing when added to. A completion list has a done bit and a
 * seen bit for each entry, and an entry is new while it is done but not seen. The functions for
 * cards, dishes, crimes and the like turn their own numbering into a list and an entry, then call
 * shared helpers that check the range.
 */
#include "host/PlayRecords.h"

#include <charconv>
#include <cstring>

#include <cstdint>
#include <cstdio>

#include "host/Console.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Trace.h"

void PlayRecords_Refresh(GameRecord* records) { HOST_CALL(records); }

namespace {
// Word `id` of a 64-word table at `table`: `add` is added, the word kept
// within 0..2,147,483,647; another id is reported and ignored.
void AddToTableWord(GameRecord* records, size_t table, int count, int id, int add, const char* what) {
    if (!records) return;
    if (id < 0 || id >= count) {
        HostError("play records: no %s %d", what, id);
        return;
    }
    const size_t at = table + 4 * size_t(id);
    // The sum is made in 64 bits so that it cannot overflow before it is limited: 2,147,483,640
    // plus 100 is stored as 2,147,483,647, and 5 plus -8 as 0.
    int64_t v = int64_t(records->S32(at)) + add;
    if (v < 0) v = 0;
    if (v > INT32_MAX) v = INT32_MAX;
    records->SetS32(at, int32_t(v));
}
// Gives 0 without a report for a null record or an id out of range, whereas AddToTableWord reports
// the id.
int TableWord(GameRecord* records, size_t table, int count, int id) {
    if (!records || id < 0 || id >= count) return 0;
    return records->S32(table + 4 * size_t(id));
}
}  // namespace

void PlayRecords_AddValue(GameRecord* records, int id, int amount) {
    HOST_CALL(id, amount);
    AddToTableWord(records, PlayRecordTotals::kTotals, PlayRecordTotals::kCount, id, amount, "total");
}
int PlayRecords_GetValue(GameRecord* records, int id) {
    return TableWord(records, PlayRecordTotals::kTotals, PlayRecordTotals::kCount, id);
}
void PlayRecords_AddCount(GameRecord* records, int id, int count) {
    HOST_CALL(id, count);
    AddToTableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, id, count, "counter");
}
// Uses the fixed id 3 in the same table as PlayRecords_AddCount, so PlayRecords_GetCount with id 3
// reads it back. The stagger function does the same with id 4.
void PlayRecords_CountBump(GameRecord* records) {
    HOST_CALL();
    AddToTableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, 3, 1, "counter");
}
void PlayRecords_CountStagger(GameRecord* records) {
    HOST_CALL();
    AddToTableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, 4, 1, "counter");
}
void PlayRecords_AddDistance(GameRecord* records, float distance) {
    if (records) records->SetF32(kWalkedDistance, records->F32(kWalkedDistance) + distance);
}
void PlayRecords_SetMailHold(GameRecord* records, bool hold) {
    if (records) records->SetU8(kMailHold, hold ? 1 : 0);
}

void PlayRecords_AdvancePlayTime(GameRecord* records, int idle) {
    HOST_CALL(idle);
    if (!records) return;
    // The first word gains one at each call, the second only if idle is not zero. The break ends
    // the loop, so kFreeRoamSeconds has to stay last in the list. A word at its limit stays there.
    for (size_t at : {kPlaySeconds, kFreeRoamSeconds}) {
        if (at == kFreeRoamSeconds && !idle) break;
        const int32_t v = records->S32(at);
        if (v < INT32_MAX) records->SetS32(at, v + 1);
    }
}
int PlayRecords_GetCount(GameRecord* records, int id) {
    return TableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, id);
}

int PlayRecords_GetListValue(GameRecord* records, int index) {
    // Reported here because TableWord gives 0 for a bad index without a word. A null record also
    // gives 0, but with no report.
    if (records && (index < 0 || index >= PlayRecordLists::kCount)) HostError("play records: no list value %d", index);
    return HOST_RETURN(TableWord(records, PlayRecordLists::kValues, PlayRecordLists::kCount, index), index);
}

void PlayRecords_AddClubBill(GameRecord* records, size_t block, uint32_t bill) {
    HOST_CALL(block, bill);
    const size_t at = block + kClubBillTotal;
    // A block so near the end of the record that the 4-byte total would not fit is ignored.
    if (!records || at + 4 > records->Size()) return;
    // A negative stored total counts as 0. With the sum in 64 bits, a total of 2,000,000,000 and a
    // bill of 500,000,000 stop at 2,147,483,647.
    const uint64_t total = uint64_t(uint32_t(records->S32(at) < 0 ? 0 : records->S32(at))) + bill;
    records->SetS32(at, total > INT32_MAX ? INT32_MAX : int32_t(total));
}
void PlayRecords_SetValue(GameRecord* records, size_t offset, int slot, int32_t value) {
    HOST_CALL(offset, slot, value);
    if (slot < 0) return;
    // The offset is in bytes and the slot in 4-byte words: offset 100 and slot 3 write at 112. The
    // value is stored as given, without the limits that the adding functions apply.
    const size_t at = offset + 4 * size_t(slot);
    if (at + 4 <= records->Size()) records->SetS32(at, value);
}

// Qualified, not brought in: the stand-in compiles in unity batches.
namespace completion = PlayRecordCompletion;

namespace {
// Guards the access to single bits, and so lets callers pass on an entry of -1 as their sign for
// no such entry. Callers that need to check only the list pass entry 0.
bool InList(GameRecord* records, int list, int entry) {
    return records && list >= 0 && list < completion::kLists && entry >= 0 && entry < completion::kListSizes[list];
}
bool Bit(GameRecord* records, size_t table, int list, int entry) {
    if (!InList(records, list, entry)) return false;
    // Each list takes kListBytes bytes, with the lowest bit first: entry 13 is bit 5 of byte 1 in
    // its list.
    return (records->U8(table + size_t(list) * completion::kListBytes + size_t(entry) / 8) >> (entry % 8)) & 1;
}
void SetBit(GameRecord* records, size_t table, int list, int entry, bool on) {
    if (!InList(records, list, entry)) return;
    const size_t at = table + size_t(list) * completion::kListBytes + size_t(entry) / 8;
    const uint8_t mask = uint8_t(1u << (entry % 8));
    // The byte is read and written back with one bit changed, as the other seven belong to other
    // entries.
    records->SetU8(at, on ? uint8_t(records->U8(at) | mask) : uint8_t(records->U8(at) & ~mask));
}
// A list's bits of one table, read once (menus ask for whole lists each frame).
const uint8_t* ListBits(GameRecord* records, size_t table, int list) {
    // The size is rounded up to whole bytes: 20 entries ask for 3 bytes. There is no range test
    // here, so callers check the list with InList first.
    return records->Bytes(table + size_t(list) * completion::kListBytes,
                          (size_t(completion::kListSizes[list]) + 7) / 8);
}
// Tabs are numbered from 1, and tab 0 stands for the whole list, in which case tabOf is not
// called. Callers whose categories start at 0 pass the category plus one.
int CountWhere(GameRecord* records, int list, int (*tabOf)(int), int tab) {
    if (!InList(records, list, 0)) return 0;
    const uint8_t* done = ListBits(records, completion::kDone, list);
    int n = 0;
    for (int i = 0; i < completion::kListSizes[list]; ++i)
        if ((done[i / 8] >> (i % 8) & 1) && (tab == 0 || tabOf(i) == tab)) ++n;
    return n;
}
int SizeWhere(int list, int (*tabOf)(int), int tab) {
    int n = 0;
    for (int i = 0; i < completion::kListSizes[list]; ++i)
        if (tab == 0 || tabOf(i) == tab) ++n;
    return n;
}
// The remainder deals entries out in turn: with three tabs, entries 0 to 4 would go to tabs 1, 2,
// 3, 1 and 2. GameTab works the same way.
int ActionTab(int i) { return 1 + i % completion::kActionTabs; }
int GameTab(int i) { return 1 + i % completion::kGameTabs; }
// Division cuts the list into runs instead: with ten crimes to a category, entries 0 to 9 would be
// tab 1 and entry 10 the first of tab 2. Cards, dishes and titles are grouped like this too.
int CrimeTab(int i) { return 1 + i / completion::kCrimesPerCategory; }
int CardTab(int i) { return 1 + i / completion::kCardSetSize; }
int DishTab(int i) { return 1 + i / completion::kDishesPerShop; }
int TitleTab(int i) { return 1 + i / completion::kTitlesPerCategory; }
// These numbers pick both the list's size and its place in the stored bit tables, so changing one
// would give the bits of an existing record to another list.
constexpr int kHostesses = 0, kCards = 1, kDishes = 2, kActions = 3, kTitles = 4, kGames = 5, kCrimes = 6;
// Category and crime are tested separately, because a crime number that is too high would
// otherwise land in the next category. The -1 for a bad pair is refused later by InList, so
// callers need no test of their own.
int CrimeEntry(int category, int crime) {
    if (category < 0 || category >= completion::kCrimeCategories || crime < 0 ||
        crime >= completion::kCrimesPerCategory)
        return -1;
    return category * completion::kCrimesPerCategory + crime;
}
}  // namespace

bool PlayRecords_IsDone(GameRecord* records, int list, int entry) {
    return Bit(records, completion::kDone, list, entry);
}
// Leaves the seen bit alone, so an entry that was seen, then undone and done again does not become
// new a second time.
void PlayRecords_SetDone(GameRecord* records, int list, int entry, bool done) {
    HOST_CALL(list, entry, int(done));
    SetBit(records, completion::kDone, list, entry, done);
}
bool PlayRecords_IsNew(GameRecord* records, int list, int entry) {
    return Bit(records, completion::kDone, list, entry) && !Bit(records, completion::kSeen, list, entry);
}
// Marks the entry as seen whether or not it is done. If that happens before it is done, it will
// not show as new later.
void PlayRecords_ClearNew(GameRecord* records, int list, int entry) {
    HOST_CALL(list, entry);
    SetBit(records, completion::kSeen, list, entry, true);
}
int PlayRecords_ListDone(GameRecord* records, int list) {
    if (list < 0 || list >= completion::kLists) return 0;
    // With tab 0 the tab function is not used, so ActionTab can stand in for whichever list is
    // asked about.
    return CountWhere(records, list, &ActionTab, 0);
}
int PlayRecords_ListTotal(GameRecord*, int list) {
    return list < 0 || list >= completion::kLists ? 0 : completion::kListSizes[list];
}
// Compares the done and seen bits eight entries at a time and stops at the first byte with a new
// one, which spares a PlayRecords_IsNew call for each entry.
int PlayRecords_ListIsNew(GameRecord* records, int list) {
    if (!InList(records, list, 0)) return 0;
    const uint8_t* done = ListBits(records, completion::kDone, list);
    const uint8_t* seen = ListBits(records, completion::kSeen, list);
    const int size = completion::kListSizes[list];
    for (int byte = 0; byte * 8 < size; ++byte) {
        const int bits = size - byte * 8;
        // The last byte may hold fewer than eight entries, and the mask drops the bits beyond the
        // list's end. With 20 entries, byte 2 has 4 left, so the mask is 15.
        const unsigned mask = bits >= 8 ? 0xFFu : (1u << bits) - 1u;
        if (done[byte] & ~seen[byte] & mask) return 1;
    }
    return 0;
}
int PlayRecords_CompletionDone(GameRecord* records) {
    int n = 0;
    for (int l = 0; l < completion::kLists; ++l) n += PlayRecords_ListDone(records, l);
    return HOST_RETURN(n);
}
int PlayRecords_CompletionTotal(GameRecord* records) {
    int n = 0;
    for (int l = 0; l < completion::kLists; ++l) n += PlayRecords_ListTotal(records, l);
    return n;
}

bool PlayRecords_IsActionDone(GameRecord* records, int action) {
    return Bit(records, completion::kDone, kActions, action);
}
int PlayRecords_ActionIsNew(GameRecord* records, int action) { return PlayRecords_IsNew(records, kActions, action); }
void PlayRecords_ClearActionNew(GameRecord* records, int action) { PlayRecords_ClearNew(records, kActions, action); }
int PlayRecords_ActionsDone(GameRecord* records) { return CountWhere(records, kActions, &ActionTab, 0); }
int PlayRecords_ActionsTotal(GameRecord*) { return completion::kListSizes[kActions]; }
// Takes the tab as CountWhere does: 0 counts the whole list, and a number that no entry maps to
// gives 0.
int PlayRecords_ActionsDoneInTab(GameRecord* records, int tab) {
    return CountWhere(records, kActions, &ActionTab, tab);
}
int PlayRecords_ActionsInTab(GameRecord*, int tab) { return SizeWhere(kActions, &ActionTab, tab); }

int PlayRecords_GameIsNew(GameRecord* records, int game) { return PlayRecords_IsNew(records, kGames, game); }
void PlayRecords_ClearGameNew(GameRecord* records, int game) { PlayRecords_ClearNew(records, kGames, game); }
int PlayRecords_GamesCleared(GameRecord* records) { return CountWhere(records, kGames, &GameTab, 0); }
int PlayRecords_GamesTotal(GameRecord*) { return completion::kListSizes[kGames]; }
int PlayRecords_GamesClearedInTab(GameRecord* records, int tab) { return CountWhere(records, kGames, &GameTab, tab); }
int PlayRecords_GamesInTab(GameRecord*, int tab) { return SizeWhere(kGames, &GameTab, tab); }

int PlayRecords_CrimeCategories(GameRecord*) { return completion::kCrimeCategories; }
int PlayRecords_CrimesInCategory(GameRecord*, int category) {
    return category >= 0 && category < completion::kCrimeCategories ? completion::kCrimesPerCategory : 0;
}
// The category counts from 0 and CrimeTab from 1, hence the plus one. The range test has to come
// first: category -1 would become tab 0 and count the whole list.
int PlayRecords_CrimesDoneInCategory(GameRecord* records, int category) {
    return category >= 0 && category < completion::kCrimeCategories
               ? CountWhere(records, kCrimes, &CrimeTab, category + 1)
               : 0;
}
int PlayRecords_CrimeCleared(GameRecord* records, int category, int crime) {
    return Bit(records, completion::kDone, kCrimes, CrimeEntry(category, crime)) ? 1 : 0;
}
// Does not look at the record: the answer is 1 for a category and crime within range and 0
// otherwise.
int PlayRecords_CrimeTarget(GameRecord*, int category, int crime) { return CrimeEntry(category, crime) < 0 ? 0 : 1; }
int PlayRecords_CrimeIsNew(GameRecord* records, int category, int crime) {
    return PlayRecords_IsNew(records, kCrimes, CrimeEntry(category, crime));
}
void PlayRecords_ClearCrimeNew(GameRecord* records, int category, int crime) {
    PlayRecords_ClearNew(records, kCrimes, CrimeEntry(category, crime));
}
int PlayRecords_CrimesDone(GameRecord* records) { return CountWhere(records, kCrimes, &CrimeTab, 0); }
int PlayRecords_CrimesTotal(GameRecord*) { return completion::kListSizes[kCrimes]; }
int PlayRecords_HostessIsNew(GameRecord* records, int hostess) {
    return PlayRecords_IsNew(records, kHostesses, hostess);
}
void PlayRecords_ClearHostessNew(GameRecord* records, int hostess) { PlayRecords_ClearNew(records, kHostesses, hostess); }

namespace {
bool CompletionIndexIn(int n, int count) { return n >= 0 && n < count; }
// A set's (shop's, category's) entries new: one done and not seen.
bool CompletionAnyNew(GameRecord* records, int list, int first, int count) {
    // Goes through PlayRecords_IsNew, so an entry beyond the list's end counts as not new.
    for (int i = first; i < first + count; ++i)
        if (PlayRecords_IsNew(records, list, i)) return true;
    return false;
}
}  // namespace

// Sets count from 0, so the range test keeps set -1 from becoming tab 0, which would count all
// cards. The shop and title category functions below rely on the same test.
int PlayRecords_CardsInSet(GameRecord* records, int set) {
    return CompletionIndexIn(set, completion::kCardSets) ? CountWhere(records, kCards, &CardTab, set + 1) : 0;
}
int PlayRecords_CardSetSize(GameRecord*) { return completion::kCardSetSize; }
int PlayRecords_CardsOwned(GameRecord* records) { return CountWhere(records, kCards, &CardTab, 0); }
int PlayRecords_CardsTotal(GameRecord*) { return completion::kListSizes[kCards]; }
int PlayRecords_CardSetIsNew(GameRecord* records, int set) {
    // A set is a run of entries: with eight cards to a set, set 2 would cover entries 16 to 23.
    return CompletionIndexIn(set, completion::kCardSets) &&
           CompletionAnyNew(records, kCards, set * completion::kCardSetSize, completion::kCardSetSize);
}
// Sets the seen bits directly and not through PlayRecords_ClearNew, so the whole set is traced as
// one call.
void PlayRecords_ClearCardSetNew(GameRecord* records, int set) {
    HOST_CALL(set);
    if (!CompletionIndexIn(set, completion::kCardSets)) return;
    for (int j = 0; j < completion::kCardSetSize; ++j)
        SetBit(records, completion::kSeen, kCards, set * completion::kCardSetSize + j, true);
}

int PlayRecords_DishesEatenInShop(GameRecord* records, int shop) {
    return CompletionIndexIn(shop, completion::kDishShops) ? CountWhere(records, kDishes, &DishTab, shop + 1) : 0;
}
int PlayRecords_DishesInShop(GameRecord*, int shop) {
    return CompletionIndexIn(shop, completion::kDishShops) ? completion::kDishesPerShop : 0;
}
int PlayRecords_DishesEaten(GameRecord* records) { return CountWhere(records, kDishes, &DishTab, 0); }
int PlayRecords_DishesTotal(GameRecord*) { return completion::kListSizes[kDishes]; }
// Takes an item number, not a list entry: kFirstDishItem is entry 0. An item below it gives a
// negative entry, which is never new.
int PlayRecords_DishIsNew(GameRecord* records, int item) {
    return PlayRecords_IsNew(records, kDishes, item - completion::kFirstDishItem);
}
void PlayRecords_ClearDishNew(GameRecord* records, int item) {
    PlayRecords_ClearNew(records, kDishes, item - completion::kFirstDishItem);
}

int PlayRecords_TitlesHeldInCategory(GameRecord* records, int category) {
    return CompletionIndexIn(category, completion::kTitleCategories) ? CountWhere(records, kTitles, &TitleTab, category + 1)
                                                           : 0;
}
// Counted entry by entry from the list's size, so a last category cut short by the end of the list
// gives its real number.
int PlayRecords_TitlesInCategory(GameRecord*, int category) {
    return CompletionIndexIn(category, completion::kTitleCategories) ? SizeWhere(kTitles, &TitleTab, category + 1) : 0;
}
int PlayRecords_TitlesHeld(GameRecord* records) { return CountWhere(records, kTitles, &TitleTab, 0); }
int PlayRecords_TitlesTotal(GameRecord*) { return completion::kListSizes[kTitles]; }
int PlayRecords_TitleIsNew(GameRecord* records, int title) { return PlayRecords_IsNew(records, kTitles, title); }
void PlayRecords_ClearTitleNew(GameRecord* records, int title) { PlayRecords_ClearNew(records, kTitles, title); }

// The text number joins both parts: category 2 and crime 7 ask for 207. Numbers stay distinct as
// long as a category has no more than 100 crimes.
const char* PlayRecords_CrimeName(GameRecord*, int category, int crime) {
    return GetMessageTextNumbered(HashName("CRIME_NAME"), category * 100 + crime, 4);
}
const char* PlayRecords_CrimeDescription(GameRecord*, int category, int crime) {
    return GetMessageTextNumbered(HashName("CRIME_INFO"), category * 100 + crime, 4);
}

int PlayRecords_GetTotal(GameRecord* records) { return PlayRecords_GetValue(records, 0); }
int PlayRecords_GetStat(GameRecord* records, int id) { return PlayRecords_GetCount(records, id); }
int PlayRecords_GetStatAlt(GameRecord* records, int id) { return PlayRecords_GetCount(records, id); }
// Divides total 1 by counter 0: a total of 30 over 4 gives 7.5. A count of zero or less gives 0,
// which avoids the division by zero.
float PlayRecords_GetRatio(GameRecord* records) {
    const int fights = PlayRecords_GetCount(records, 0);
    return fights <= 0 ? 0.0f : float(PlayRecords_GetValue(records, 1)) / float(fights);
}
bool PlayRecords_TestBonus(GameRecord*, int id) { return HOST_RETURN(false, id); }
const uint8_t* PlayRecords_GetNetRecord(GameRecord* records, int which) {
    HOST_CALL(which);
    return records ? records->Data() + PlayRecordsNet::kNetRecord : nullptr;
}

namespace DefendRanking {
namespace {
bool ValidList(int list) { return list >= 0 && list < kLists; }
// Null for a missing record or a bad list. GetRecord and MarkPrize write through the pointer to
// change the stored ranking.
uint8_t* Record(GameRecord* records, int list) {
    if (!records || !ValidList(list)) return nullptr;
    return records->Bytes(kBlock + kRecordSize * size_t(list), kRecordSize);
}
// Returns one of two static buffers in turn, so a caller can hold a name and a title together. The
// second call after a result overwrites it, so a text that is needed longer has to be copied.
const char* Text(const char* kind, int list, int entrant) {
    static char buffer[2][32];
    static int next = 0;
    char* out = buffer[next ^= 1];
    if (!ValidList(list) || entrant < 0 || entrant >= kCounts[list])
        out[0] = '\0';
    else if (entrant == 0)
        std::strcpy(out, kind[0] == 'N' ? "PLAYER" : "");
    else {
        // KIND, the list, '_' and two digits at least; no printf: the board
        // fills its rows in one frame.
        char* at = out;
        // At most eight letters are taken, which leaves room in the 32 bytes for the numbers. NAME
        // with list 2 and entrant 7 gives NAME2_07.
        for (const char* k = kind; *k && at < out + 8; ++k) *at++ = *k;
        at = std::to_chars(at, out + 16, list).ptr;
        *at++ = '_';
        // std::to_chars neither pads a number nor ends the string, so the leading zero is added
        // here and the terminator after the last digit.
        if (entrant < 10) *at++ = '0';
        *std::to_chars(at, out + sizeof buffer[0] - 1, entrant).ptr = '\0';
    }
    return out;
}
}  // namespace

// A rank of 0 marks a ranking not yet set up, since ranks start at 1, and the first request then
// fills it in. With 5 entrants the order becomes 1, 2, 3, 4, 0, which puts the player, entrant 0,
// last, with rank and best rank 5. Later calls return the record unchanged. The row values and
// flags are only traced.
uint8_t* GetRecord(GameRecord* records, int list, float rowStep, float rowY, int flags) {
    HOST_CALL(list, rowStep, rowY, flags);
    uint8_t* r = Record(records, list);
    if (!r || r[kRank] != 0) return r;
    const int n = kCounts[list];
    for (int i = 0; i + 1 < n; ++i) r[kEntrants + i] = uint8_t(i + 1);
    r[kEntrants + n - 1] = 0;
    r[kRank] = r[kBestRank] = uint8_t(n);
    r[kChallenged] = 0;
    return r;
}

int GetCount(GameRecord*, int list) { return HOST_RETURN(ValidList(list) ? kCounts[list] : 0, list); }

const char* GetName(GameRecord*, int list, int entrant) { return Text("NAME", list, entrant); }
const char* GetTitle(GameRecord*, int list, int entrant) { return Text("TITLE", list, entrant); }

// The last rank earns one step and each rank above it one more: with 10 entrants and a step of
// 1,000, rank 10 would give 1,000 and rank 1 would give 10,000.
int32_t GetPrize(GameRecord*, int list, int rank) {
    if (!ValidList(list) || rank < 1 || rank > kCounts[list]) return 0;
    return kPrizeStep[list] * (kCounts[list] - rank + 1);
}

// Each list has a range of 16 keys, so the ranks of two lists never share one: list 2 and rank 3
// give 0x5223. Ranks below third have no key.
uint32_t GetFlagKey(GameRecord*, int list, int rank) {
    return HOST_RETURN(ValidList(list) && rank >= 1 && rank <= 3 ? 0x5200u + uint32_t(list) * 16u + uint32_t(rank)
                                                                 : kNoFlag,
                       list, rank);
}
// Only first place has a reward, so list 2 and rank 1 give 302, and 0 means none.
int GetRewardId(GameRecord*, int list, int rank) {
    return HOST_RETURN(ValidList(list) && rank == 1 ? 300 + list : 0, list, rank);
}
int GetRewardFlag(GameRecord*, int list, int rank) { return HOST_RETURN(ValidList(list) && rank == 1 ? 1 : 0, list, rank); }

void MarkPrize(GameRecord* records, int list, int row, int given) {
    HOST_CALL(list, row, given);
    uint8_t* r = Record(records, list);
    if (!r) return;
    if (row < 0 || row >= kPrizeRows) {
        HostPrintf("defend ranking: no prize row %d\n", row);
        return;
    }
    // Rows are packed eight to a byte: row 10 is bit 2 of the second byte. IsPrizeGiven reads them
    // in the same layout.
    const uint8_t bit = uint8_t(1u << (row % 8));
    uint8_t& b = r[kPrizeGiven + size_t(row / 8)];
    b = given ? uint8_t(b | bit) : uint8_t(b & ~bit);
}
bool IsPrizeGiven(GameRecord* records, int list, int row) {
    const uint8_t* r = Record(records, list);
    const bool given = r && row >= 0 && row < kPrizeRows && (r[kPrizeGiven + size_t(row / 8)] >> (row % 8) & 1);
    return HOST_RETURN(given, list, row);
}

void Leave(GameRecord*, int list) { HOST_CALL(list); }

bool IsBoss(GameRecord*, int32_t enemyId) {
    // Covers ten ids, the last being kBossIdFirst + 9.
    return HOST_RETURN(enemyId >= kBossIdFirst && enemyId < kBossIdFirst + 10, enemyId);
}
}  // namespace DefendRanking

namespace MiniGameRecords {
// The record must not be null. With null words only the mode changes and the stored setup stays;
// otherwise words has to hold kMahjongScriptWords values.
void SetScriptedMahjong(GameRecord* records, int32_t mode, const int32_t* words) {
    HOST_CALL(mode);
    records->SetS32(kMahjongEventMatch, mode);
    for (int i = 0; words && i < kMahjongScriptWords; ++i) records->SetS32(kMahjongScriptSetup + 4 * size_t(i), words[i]);
}

bool IsScriptedMahjong(GameRecord* records) { return records->S32(kMahjongEventMatch) != 0; }

// Reads the stored word whatever the mode is, so a caller that cares whether a scripted match is
// set asks IsScriptedMahjong first.
int32_t GetScriptedMahjongWord(GameRecord* records, int index) {
    if (index < 0 || index >= kMahjongScriptWords) return 0;
    return records->S32(kMahjongScriptSetup + 4 * size_t(index));
}
}  // namespace MiniGameRecords
