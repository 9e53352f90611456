/*
 * Loads the computer characters, seats them at random and picks their betting actions. LoadTable
 * fills characters_, and FillSeats draws from pool_, a second list of the same entries that is
 * refilled without the seated characters when it runs out. A seat gets a copy with its own chips
 * but the list entry's row pointers, so its betting table is usable just until Release.
 * DecideAction picks a row by the hand and a column by the bets so far, then fits the result to
 * the betting and the chips.
 */
#include "scene/casino/poker/CasinoCpuPoker.h"

#include <cstring>

#include "host/Console.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/MessageWindow.h"
#include "host/XmlReader.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpPlayer.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/casino/poker/PokerCpuSet.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char kFileName[] = "poker_cpu.xml";
}

// The rows are plain pointers, so dropping a character without this call would not free them.
void CpuPokerData::ClearRows() {
    for (Row* row : rows) {
        row->clear();
        delete row;
    }
    rows.clear();
}

CasinoCpuPoker::CasinoCpuPoker() {}

CasinoCpuPoker::~CasinoCpuPoker() {}

void CasinoCpuPoker::Release() {
    // Goes through characters_ alone: the pool shares these entries, and going through both would
    // free the rows twice.
    for (const auto& character : characters_) character->ClearRows();
    characters_.clear();
    pool_.clear();
}

bool CasinoCpuPoker::Init(CasinoResource* resource) {
    return LoadTable(resource->configFile.GetData(kFileName), resource->configFile.GetSize(kFileName));
}

bool CasinoCpuPoker::ReadRow(XmlReader& reader, CpuPokerData::Row* row) {
    // Steps from the row element to its first cell. Each cell read moves on by one, so a full row
    // leaves the cursor on the next row or the next character.
    reader.NextInDocument();
    for (int i = 0; i < CpuPokerData::kColumnCount; ++i) {
        auto cell = std::make_shared<CpuPokerBettingType>();
        if (reader.IsEnd() || !reader.GetInt(&cell->value)) return false;
        row->push_back(cell);
        reader.NextInDocument();
    }
    return true;
}

// Read by position, as the file is laid out; the walk is checked so that a
// short or damaged file refuses the table instead of seating garbage.
bool CasinoCpuPoker::LoadTable(const void* data, uint32_t size) {
    // The old cast goes first, so a load that fails at any point leaves an empty one.
    Release();
    XmlReader reader;
    if (!data || !reader.Parse(static_cast<const char*>(data), size)) {
        HostPrintf("CasinoCpuPoker: %s missing or malformed\n", kFileName);
        return false;
    }
    reader.Rewind();
    if (std::strcmp(reader.GetName(), "poker_cpu") != 0) {
        HostPrintf("CasinoCpuPoker: %s has no poker_cpu root\n", kFileName);
        return false;
    }
    // Our reader's Find puts the cursor on the first child of the path's
    // element: with the root's path that is the first cpu element.
    int expected = 0;
    if (reader.Find("poker_cpu")) {
        do ++expected;
        while (reader.Next());
        // Counting has used up the siblings, so the cursor is set back to the first cpu element
        // for the real walk.
        reader.Find("poker_cpu");
    }
    bool ok = expected > 0;
    while (ok && !reader.IsEnd()) {
        auto character = std::make_shared<CpuPokerData>();
        // Listed before it is filled, as is each row below, so that Release also frees a half-read
        // character.
        characters_.push_back(character);
        reader.NextInDocument();
        character->nameKey = HashName(reader.GetText());
        character->name = MessageTable::GetText(character->nameKey);
        reader.NextInDocument();
        ok = !reader.IsEnd() && reader.GetInt(&character->chips);
        reader.NextInDocument();
        ok = ok && !reader.IsEnd() && reader.GetInt(&character->leaveType);
        reader.NextInDocument();
        // Eight rows of one row element and six cells, after the four leading elements, make 60
        // per character.
        for (int r = 0; ok && r < CpuPokerData::kRowCount; ++r) {
            auto* row = new CpuPokerData::Row;
            character->rows.push_back(row);
            ok = !reader.IsEnd() && ReadRow(reader, row);
        }
    }
    // Each character must have taken exactly its own elements: then the walk
    // ends on the last cpu element's last cell with one character per element.
    if (!ok || int(characters_.size()) != expected) {
        HostPrintf("CasinoCpuPoker: %s is not %d elements per character\n", kFileName, kElementsPerCharacter);
        Release();
        return false;
    }
    if (int(characters_.size()) < kMinCharacters) {
        HostPrintf("CasinoCpuPoker: %s holds %d characters, the table needs %d\n", kFileName, int(characters_.size()),
                   kMinCharacters);
        Release();
        return false;
    }
    return true;
}

// Starts again from the whole cast less those seated, so nobody sits twice: five characters with
// two seated give a pool of three. Seats hold copies, so the match is by nameKey, not by pointer.
void CasinoCpuPoker::RefillPool(PokerCpuSet seats[3]) {
    pool_ = characters_;
    for (int s = 0; s < 3; ++s) {
        if (!seats[s].character) continue;
        for (size_t i = 0; i < pool_.size(); ++i) {
            if (pool_[i]->nameKey == seats[s].character->nameKey) {
                pool_.erase(pool_.begin() + long(i));
                break;
            }
        }
    }
}

void CasinoCpuPoker::FillSeats(PokerCpuSet seats[3]) {
    // All vacated seats are cleared before any is filled; otherwise a refill would still leave out
    // a character whose seat comes later. The seated flag is not set here.
    for (int s = 0; s < 3; ++s)
        if (!seats[s].seated) seats[s].character.reset();
    for (int s = 0; s < 3; ++s) {
        if (seats[s].character) continue;
        if (pool_.empty()) RefillPool(seats);
        // Only a cast of fewer than three could empty a refilled pool, and
        // the loader refuses such a file.
        if (pool_.empty()) continue;
        const int k = RandomInt(int(pool_.size()));
        const std::shared_ptr<CpuPokerData>& entry = pool_[size_t(k)];
        // A fresh copy starts with the chips from the file, and play never changes the list entry.
        auto copy = std::make_shared<CpuPokerData>();
        copy->nameKey = entry->nameKey;
        copy->name = entry->name;
        copy->chips = entry->chips;
        copy->leaveType = entry->leaveType;
        copy->rows = entry->rows;
        // entry refers to this pool slot, so the copying has to be finished before the erase.
        pool_.erase(pool_.begin() + k);
        seats[s].SetCharacter(copy);
        seats[s].winnings[0] = seats[s].winnings[1] = 0;
    }
}

// The higher the code, the higher the roll needed to leave: 0 always leaves, and a code outside 0
// to 3 never does.
bool CasinoCpuPoker::WantsToLeave(const CpuPokerData& character) {
    switch (character.leaveType) {
        case 0:
            return true;
        case 1:
            return RandomInt(100) > 20;
        case 2:
            return RandomInt(100) > 60;
        case 3:
            return RandomInt(100) > 90;
        default:
            return false;
    }
}

bool CasinoCpuPoker::HasSuitCount(TrumpPlayer& hand, int n) {
    const int count = hand.GetCount();
    // Counts from card i onward, so a start with fewer than n cards left cannot succeed: five
    // cards and n = 4 need starts 0 and 1 only.
    for (int i = 0; i <= count - n; ++i) {
        int same = 0;
        for (int j = i; j < count; ++j) same += hand.GetCard(j)->GetSuit() == hand.GetCard(i)->GetSuit();
        if (same >= n) return true;
    }
    return false;
}

bool CasinoCpuPoker::HasRunCount(TrumpPlayer& hand, int n) {
    const int count = hand.GetCount();
    int steps = 0;
    // Compares neighbours in hand order. 4 5 6 9 11 gives two steps, enough for n = 3 but not for
    // n = 4.
    for (int i = 0; i < count - 1; ++i) steps += hand.GetCard(i + 1)->GetNumber() == hand.GetCard(i)->GetNumber() + 1;
    return steps >= n - 1;
}

int CasinoCpuPoker::GetDrawRow(TrumpPlayer& hand) {
    // The larger count is tested first, as four of a suit would also pass the test for three.
    // Suits go before runs, so a hand with both uses the suit row.
    if (HasSuitCount(hand, 4)) return 6;
    if (HasSuitCount(hand, 3)) return 5;
    if (HasRunCount(hand, 4)) return 4;
    if (HasRunCount(hand, 3)) return 3;
    return 0;
}

int CasinoCpuPoker::LookupBettingType(const CpuPokerData& character, TrumpPlayer& hand, int score, int column) {
    // Scores other than 100, 200 and 300 upward fall to the draw rows. A score of 200 with one bet
    // reads row 2, column 1; past the last column the type is 0, which DecideAction treats as a
    // check.
    const int row = score >= 300 ? 7 : score == 200 ? 2 : score == 100 ? 1 : GetDrawRow(hand);
    if (row >= int(character.rows.size()) || column < 0) return 0;
    const CpuPokerData::Row& cells = *character.rows[size_t(row)];
    return column < int(cells.size()) ? cells[size_t(column)]->value : 0;
}

int CasinoCpuPoker::DecideAction(CpuPokerData& character, TrumpPlayer& hand, int score, const PokerBetRecord& bets) {
    const int type = LookupBettingType(character, hand, score, bets.bets);
    static const int kMixed[3] = {Check, Bet, Fold};
    // The table speaks as if nobody had bet. Once bets is above 0, type 1 becomes a raise and type
    // 0 a call, while a fold stays a fold. A paying action with 30 chips against a level of 50
    // ends as all in; exactly 50 chips still pay normally.
    int action = type == 1 ? Bet : type == 2 ? Fold : type == 3 ? kMixed[RandomInt(3)] : Check;
    if (bets.bets > 0) {
        if (action == Check) action = Call;
        if (action == Bet) action = Raise;
    }
    // Measured against the level before a raise: a seat that covers the level
    // but not the raised one still raises, goes below 0 chips and leaves
    // after the hand unless it wins.
    if ((action == Call || action == Bet || action == Raise) && character.chips < bets.betLevel) action = AllIn;
    return action;
}
