// The poker table's computer players: the cast read from "poker_cpu.xml",
// dealt to empty seats like cards from a bag, the leave roll after a hand,
// and each seat's betting action from its character's betting table.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/casino/common/CasinoCpu.h"

class CasinoResource;
class PokerBetRecord;
class PokerCpuSet;
class TrumpPlayer;
class XmlReader;

struct CpuPokerBettingType {
    int32_t value = 0;
};

// One computer character. A seat holds its own copy (own chips) sharing the
// list entry's rows; only the list entries free the rows (ClearRows).
struct CpuPokerData {
    using Row = std::vector<std::shared_ptr<CpuPokerBettingType>>;
    static constexpr int kRowCount = 8;
    static constexpr int kColumnCount = 6;

    void ClearRows();

    uint32_t nameKey = 0;
    // The text of nameKey, looked up when the cast is read: the table shows
    // it on seating, in notices and results without a look-up each time.
    std::string name;
    int32_t chips = 0;
    int32_t leaveType = 0;
    std::vector<Row*> rows;
};

class CasinoCpuPoker : public CasinoCpu {
public:
    // The elements one character takes in the document-order walk: the cpu
    // element, name, chips, leave type, then 8 rows of a row element and 6 cells.
    static constexpr int kElementsPerCharacter = 4 + CpuPokerData::kRowCount * (1 + CpuPokerData::kColumnCount);
    static constexpr int kMinCharacters = 3;

    CasinoCpuPoker();
    ~CasinoCpuPoker() override;
    void Release() override;

    // Loads the cast from the resource's configuration pack; false (with a
    // console message, the cast left empty) when the file is missing or
    // malformed or holds fewer than three characters.
    bool Init(CasinoResource* resource);
    // The same from the file's bytes.
    bool LoadTable(const void* data, uint32_t size);
    void FillSeats(PokerCpuSet seats[3]);
    bool WantsToLeave(const CpuPokerData& character);
    int DecideAction(CpuPokerData& character, TrumpPlayer& hand, int score, const PokerBetRecord& bets);

    int LookupBettingType(const CpuPokerData& character, TrumpPlayer& hand, int score, int column);
    static int GetDrawRow(TrumpPlayer& hand);
    static bool HasSuitCount(TrumpPlayer& hand, int n);
    static bool HasRunCount(TrumpPlayer& hand, int n);

    const std::vector<std::shared_ptr<CpuPokerData>>& GetCharacters() const { return characters_; }
    const std::vector<std::shared_ptr<CpuPokerData>>& GetPool() const { return pool_; }

private:
    bool ReadRow(XmlReader& reader, CpuPokerData::Row* row);
    void RefillPool(PokerCpuSet seats[3]);

    std::vector<std::shared_ptr<CpuPokerData>> characters_;
    std::vector<std::shared_ptr<CpuPokerData>> pool_;
};
