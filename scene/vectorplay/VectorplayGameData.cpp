/*
 * Builds the parts of a game's start string and takes apart the result string that comes back.
 * SetInitData must come first, since pay values, limits and default tables are read from that
 * buffer. FillDefaultTables works on the record itself, Snapshot then copies a range of it into
 * the mirror, and AppendHeader and ParseResult change the mirror until Commit copies it back. Play
 * records are changed by ParseResult at once, without waiting for Commit.
 */
#include "scene/vectorplay/VectorplayGameData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/HonourRecord.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace vectorplay {
// In "3||7" field 0 is "3", field 1 is empty but present, and field 2 is "7". In "3|" field 1 is
// reported as absent, because the text ends right after the separator. Field 0 of an empty text is
// present and empty.
bool ReadField(const char* text, int k, std::string* out) {
    out->clear();
    if (!text || k < 0) return false;
    const char* p = text;
    for (int i = 0; i < k; ++i) {
        p = std::strchr(p, '|');
        if (!p) return false;
        ++p;
    }
    if (k > 0 && *p == '\0') return false;
    const char* end = std::strchr(p, '|');
    const size_t n = std::min<size_t>(end ? size_t(end - p) : std::strlen(p), 255);
    out->assign(p, n);
    return true;
}

int32_t ReadNumber(const char* text) {
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    // Capping at 2^32 after each digit keeps the next multiplication inside 64 bits however long
    // the number is. The cap lies above the int32 range, so the last line still cuts to the right
    // limit: "99999999999" gives 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(1) << 32);
    if (negative) value = -value;
    return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

int ReadValues(const std::string& field, char separator, int max, int32_t* out) {
    int n = 0;
    size_t at = 0;
    while (n < max) {
        // The number parser stops at the separator by itself, so no piece has to be copied out. An
        // empty piece counts and reads as 0: "3,,5" gives 3, 0, 5, and an empty field gives one 0.
        out[n++] = ReadNumber(field.c_str() + at);
        const size_t next = field.find(separator, at);
        if (next == std::string::npos) break;
        at = next + 1;
    }
    return n;
}
}  // namespace vectorplay

using vectorplay::ReadField;
using vectorplay::ReadNumber;
using vectorplay::ReadValues;
namespace VG = VectorGameState;

namespace {
// Table entry kinds: game 1 {u16, u8 at +3, u8 at +2}, game 2 {u16, u16},
// game 5 {s16, s16, s16}.
enum TableKind { kTable1, kTable2, kTable5 };
constexpr int kTableEntries = 10;
constexpr int kGame3Items = 20;

size_t EntrySize(int kind) { return kind == kTable5 ? 6 : 4; }

void AppendFormatted(std::string& out, const char* text) { out += text; }
}  // namespace

VectorplayGameData::VectorplayGameData() { std::memset(mirror, 0, sizeof mirror); }
VectorplayGameData::~VectorplayGameData() { std::memset(mirror, 0, sizeof mirror); }

// The buffer is borrowed, not copied, so it must outlive its use here. A null pointer keeps the
// data set before.
void VectorplayGameData::SetInitData(const uint8_t* data, uint32_t size) {
    if (!data) return;
    initData = data;
    initSize = size;
}

int32_t VectorplayGameData::InitS32(size_t offset) const {
    // A word that lies even partly past the end reads as 0, so a short data file yields zeros
    // instead of a read outside the buffer.
    return initData && offset + 4 <= initSize ? ReadS32LE(initData + offset) : 0;
}
int32_t VectorplayGameData::InitU16(size_t offset) const {
    return initData && offset + 2 <= initSize ? ReadU16LE(initData + offset) : 0;
}
int32_t VectorplayGameData::InitS16(size_t offset) const {
    return initData && offset + 2 <= initSize ? ReadS16LE(initData + offset) : 0;
}

// These accessors take offsets of the record, not of the mirror, and subtract the start of the
// mirrored range. They check no bounds: the whole value must lie inside that range.
int32_t VectorplayGameData::MirrorS32(size_t off) const { return ReadS32LE(mirror + (off - VG::kMirrorStart)); }
int32_t VectorplayGameData::MirrorS16(size_t off) const { return ReadS16LE(mirror + (off - VG::kMirrorStart)); }
uint8_t VectorplayGameData::MirrorU8(size_t off) const { return mirror[off - VG::kMirrorStart]; }
void VectorplayGameData::SetMirrorS32(size_t off, int32_t v) { WriteS32LE(mirror + (off - VG::kMirrorStart), v); }
void VectorplayGameData::SetMirrorS16(size_t off, int16_t v) { WriteS16LE(mirror + (off - VG::kMirrorStart), v); }
void VectorplayGameData::SetMirrorU8(size_t off, uint8_t v) { mirror[off - VG::kMirrorStart] = v; }

int32_t VectorplayGameData::GetPlays() const { return MirrorS32(VG::kPlays); }

void VectorplayGameData::FillDefaultTables() {
    GameRecord* record = VectorGameStatePtr;
    struct Default {
        size_t table, file, bytes;
    };
    static const Default kDefaults[] = {{VG::kGame1Table, 32, 40}, {VG::kGame2Table, 84, 40}, {VG::kGame5Table, 234, 60}};
    for (const Default& d : kDefaults) {
        // A table counts as unset when its first 16-bit value is 0; otherwise it is left alone.
        // The sizes are ten entries of 4 bytes, or of 6 for game 5. The defaults go into the
        // record, so Snapshot must run afterwards for the mirror to hold them.
        if (record->U16(d.table) != 0) continue;
        for (size_t i = 0; i < d.bytes; ++i)
            record->SetU8(d.table + i, initData && d.file + i < initSize ? initData[d.file + i] : 0);
    }
}

void VectorplayGameData::Snapshot() {
    std::memcpy(mirror, VectorGameStatePtr->Data() + VG::kMirrorStart, kMirrorSize);
}

void VectorplayGameData::Commit() {
    // The whole range is written back, so anything changed there in the record since Snapshot is
    // replaced by the mirror's bytes.
    for (size_t i = 0; i < kMirrorSize; ++i) VectorGameStatePtr->SetU8(VG::kMirrorStart + i, mirror[i]);
}

// Besides adding text, this stores the number of affordable plays in the mirror and loads the den
// tokens. A Snapshot taken afterwards would overwrite that number. With money 1050 and stake 100,
// game 1 gets "10@1050@100|".
void VectorplayGameData::AppendHeader(int g, std::string& out) {
    GameRecord* record = VectorGameStatePtr;
    const int32_t stake = record->S32(VG::kStake);
    const int32_t money = GetMoney(PlayerDataPtr);
    // In 64 bits and never below 0: a negative balance or stake buys no play.
    int64_t plays = stake == 0 ? 0 : int64_t(money) / int64_t(stake);
    plays = std::max<int64_t>(0, std::min<int64_t>(INT32_MAX, plays));
    SetMirrorS32(VG::kPlays, int32_t(plays));
    tokens = GetDenTokens(PlayerDataPtr);
    // The limits come from one pair of words for play without a stake (4 and 8) and from another
    // for play with one (12 and 16).
    const int32_t limitA = InitS32(stake == 0 ? 4 : 12);
    const int32_t limitB = InitS32(stake == 0 ? 8 : 16);
    char buffer[256];
    buffer[0] = '\0';
    if (g == 1 || g == 2 || g == 3 || g == 5) {
        std::snprintf(buffer, sizeof buffer, "%d@%d@%d|", int(plays), money, stake);
    } else if (g == 8) {
        std::snprintf(buffer, sizeof buffer, "%d|%d@%d@1@100|%d@%d@%d@%d|", tokens, limitB, limitA, InitS32(1488),
                      InitS32(1492), InitS32(1480), InitS32(1484));
    } else if (g == 9) {
        int32_t v[13];
        for (int i = 0; i < 13; ++i) v[i] = InitS32(1428 + 4 * size_t(i));
        std::snprintf(buffer, sizeof buffer, "%d|%d@%d@1@200|%d,%d@%d,%d@%d,%d@%d,%d@%d,%d@%d,%d@%d|", tokens, limitB,
                      limitA, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]);
    } else if (g == 10) {
        std::snprintf(buffer, sizeof buffer, "%d|%d@%d@%d@1|%d,%d@%d,%d@0@0|", tokens, limitB, limitA, InitS32(1496),
                      InitS32(1500), InitS32(1504), InitS32(1508), InitS32(1512));
    }
    AppendFormatted(out, buffer);
}

void VectorplayGameData::AppendSetup(int g, std::string& out) {
    GameRecord* record = VectorGameStatePtr;
    const int32_t selector = record->S32(VG::kSelector);
    if (g == 1 || g == 5) {
        out += "-1@1,-1@2,-1@3|";
    } else if (g == 2) {
        out += selector != 0 ? "10,9,8|" : "-1_1@-1_1,-1_2@-1_2,-1_3@-1_3|";
    } else if (g == 3) {
        for (int i = 0; i < kGame3Items; ++i) {
            const int32_t item = InitS32(136 + 4 * size_t(i));
            // A 0 ends the item list early. With items 11, 12, 13 and selector 12 the text is
            // "0,8,0|". A selector of 0 marks nothing, since no 0 item gets past this test.
            if (item == 0) break;
            if (i > 0) out += ",";
            out += item == selector ? "8" : "0";
        }
        out += "|";
    }
}

void VectorplayGameData::AppendTables(int g, std::string& out) {
    GameRecord* record = VectorGameStatePtr;
    char entry[48];
    if (g == 1) {
        for (int i = 0; i < kTableEntries; ++i) {
            const size_t at = VG::kGame1Table + 4 * size_t(i);
            // The byte at +3 goes out before the one at +2. ReadTableEntries stores the pieces in
            // the same order, so the two must change together.
            std::snprintf(entry, sizeof entry, "%s%d@%d@%d", i ? "," : "", record->U16(at), record->U8(at + 3),
                          record->U8(at + 2));
            out += entry;
        }
        out += "|";
    } else if (g == 2) {
        const int32_t selector = record->S32(VG::kSelector);
        if (selector == 0) {
            for (int i = 0; i < kTableEntries; ++i) {
                const size_t at = VG::kGame2Table + 4 * size_t(i);
                std::snprintf(entry, sizeof entry, "%s%d@%d", i ? "," : "", record->U16(at), record->U16(at + 2));
                out += entry;
            }
        }
        // The separator is written even when the table is left out, so the fields after it keep
        // their numbers.
        out += "|";
        const int32_t limited = int32_t(std::min(1.0f, std::max(0.0f, float(selector))));
        // The limited selector is stored in the record too: a 7 goes out as 1 and is kept as 1,
        // which is the value ParseResult compares with when it picks the pay words.
        record->SetS32(VG::kSelector, limited);
        std::snprintf(entry, sizeof entry, "%d|", limited);
        out += entry;
    } else if (g == 5) {
        for (int i = 0; i < kTableEntries; ++i) {
            const size_t at = VG::kGame5Table + 6 * size_t(i);
            std::snprintf(entry, sizeof entry, "%s%d@%d@%d", i ? "," : "", record->S16(at), record->S16(at + 2),
                          record->S16(at + 4));
            out += entry;
        }
        out += "|";
    }
}

void VectorplayGameData::AddWonValue(int* count, int32_t value) {
    // Once the list is full, further values are dropped and the count stays as it is.
    if (*count >= VG::kWonValueCount) return;
    SetMirrorS16(VG::kWonValues + 2 * size_t(*count), int16_t(value));
    ++*count;
}

// Up to `entries` entries of `field` into the mirror's table at tableOffset
// (for a latest entry, entries = 1). An entry whose '@' pieces run out keeps
// what it read and ends the list.
void VectorplayGameData::ReadTableEntries(const std::string& field, size_t tableOffset, int entries, int kind) {
    const int pieces = kind == kTable2 ? 2 : 3;
    size_t at = 0;
    for (int e = 0; e < entries; ++e) {
        // Without another comma the entry runs to the end of the field, and the test at the end of
        // the loop then stops the list. Table entries the text does not reach keep their mirror
        // values.
        const size_t end = std::min(field.find(',', at), field.size());
        const std::string text = field.substr(at, end - at);
        const size_t base = tableOffset + EntrySize(kind) * size_t(e);
        int32_t v[3];
        for (int i = 0; i < 3; ++i) v[i] = INT32_MIN;
        const int got = ReadValues(text, '@', pieces, v);
        for (int i = 0; i < got; ++i) {
            if (kind == kTable1)
                i == 0 ? SetMirrorS16(base, int16_t(v[0])) : SetMirrorU8(base + (i == 1 ? 3 : 2), uint8_t(v[i]));
            else
                SetMirrorS16(base + 2 * size_t(i), int16_t(v[i]));
        }
        if (got < pieces || end >= field.size()) return;
        at = end + 1;
    }
}

// Gambling games only fill tokens and wonTotal, which CommitGambling stores later, and raise a
// play count. The others write their results into the mirror. As counts go to the play records
// directly, parsing the same text twice counts it twice.
void VectorplayGameData::ParseResult(int g, const char* text) {
    if (!text) return;
    GameRecord* records = PlayRecordsPtr;
    GameRecord* record = VectorGameStatePtr;
    std::string field;
    if (IsGamblingGame(g)) {
        const int countId = g == 8 ? 23 : g == 9 ? 24 : 25;
        tokens = ReadNumber(text);
        int32_t value = 0;
        wonTotal = ReadField(text, 2, &field) ? ReadNumber(field.c_str()) : 0;
        // The count grows by field 1 plus one: "500|3|200" sets tokens to 500 and wonTotal to 200
        // and adds 4.
        if (ReadField(text, 1, &field)) {
            value = ReadNumber(field.c_str());
            // The text is the movie's: a value at the top of the range wraps as the count's 16 bits do.
            PlayRecords_AddCount(records, countId, int16_t(uint16_t(uint32_t(value) + 1u)));
        }
        return;
    }
    const int32_t plays = ReadNumber(text);
    SetMirrorS32(VG::kPlays, plays);
    // Values won in an earlier play would otherwise stay beside the new ones, because the branches
    // below write only the slots that were won.
    for (int i = 0; i < VG::kWonValueCount; ++i) SetMirrorS16(VG::kWonValues + 2 * size_t(i), 0);
    const int countId = g == 1 ? 7 : g == 2 ? 9 : g == 3 ? 10 : g == 5 ? 8 : -1;
    if (countId < 0) return;
    PlayRecords_AddCount(records, countId, int16_t(plays));
    int won = 0;
    int a = -1;
    if (g == 1) {
        if (ReadField(text, 1, &field)) {
            int32_t flags[3] = {0, 0, 0};
            const int n = ReadValues(field, ',', 3, flags);
            for (int i = 0; i < n; ++i)
                if (flags[i] != 0) {
                    SetMirrorS16(VG::kWonValues + 2 * size_t(i), int16_t(InitS32(20 + 4 * size_t(i))));
                    // The last flag set decides which table entry is tested below. For "0,1,0" the
                    // second slot gets the word at 24 and a becomes 1.
                    a = i;
                }
        }
        const bool table = ReadField(text, 2, &field);
        if (table) ReadTableEntries(field, VG::kGame1Table, kTableEntries, kTable1);
        // The test reads the mirror, so it has to follow the table read above; without a table
        // field in this result, nothing is added.
        if (table && a >= 0 && MirrorU8(VG::kGame1Table + 4 * size_t(a) + 3) >= 15) PlayRecords_AddValue(records, 8, 1);
        if (ReadField(text, 3, &field)) ReadTableEntries(field, VG::kGame1Latest, 1, kTable1);
    } else if (g == 2) {
        // The mode is read ahead of the lower-numbered fields because it picks both the pay word
        // and the threshold below. If the field is absent, the mode already in the record applies.
        if (ReadField(text, 4, &field)) record->SetU8(VG::kGame2Mode, field[0] == '1' ? 1 : 0);
        const bool mode = record->U8(VG::kGame2Mode) != 0;
        const int32_t selector = record->S32(VG::kSelector);
        if (ReadField(text, 1, &field)) {
            int32_t flags[3] = {0, 0, 0};
            const int n = ReadValues(field, ',', 3, flags);
            for (int i = 0; i < n; ++i)
                if (flags[i] != 0) {
                    // Without a selector the pay words lie in pairs of 16-bit values, and the mode
                    // picks the first or the second of a pair. For i = 2 that is offset 80 with
                    // the mode set and 82 without it.
                    const size_t at = selector == 1 ? 126 + 4 * size_t(i) : (mode ? 72 : 74) + 4 * size_t(i);
                    SetMirrorS16(VG::kWonValues + 2 * size_t(i), int16_t(InitU16(at)));
                    a = i;
                }
        }
        // AppendTables sends no table entries when a selector is set, so none are taken back here.
        if (selector != 0) return;
        if (ReadField(text, 2, &field)) ReadTableEntries(field, VG::kGame2Table, kTableEntries, kTable2);
        if (a >= 0) {
            const size_t at = VG::kGame2Table + 4 * size_t(a) - VG::kMirrorStart;
            const int first = ReadU16LE(mirror + at), second = ReadU16LE(mirror + at + 2);
            if (mode ? first >= 150 : second >= 300) PlayRecords_AddValue(records, 9, 1);
        }
        if (ReadField(text, 3, &field)) ReadTableEntries(field, VG::kGame2Latest, 1, kTable2);
    } else if (g == 3) {
        if (ReadField(text, 1, &field)) {
            int32_t counts[kGame3Items] = {};
            const int n = ReadValues(field, ',', kGame3Items, counts);
            int appended = 0;
            // Each count repeats its item's pay value: "2,0,1" appends the word at 136 twice and
            // the one at 144 once. Both counters stop when the won list is full, which also bounds
            // the loop when the text holds a huge count.
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < counts[i] && won < VG::kWonValueCount; ++c, ++appended)
                    AddWonValue(&won, InitS32(136 + 4 * size_t(i)));
            if (appended >= 8) PlayRecords_AddValue(records, 10, 1);
        }
    } else if (g == 5) {
        // This has to run before the pay value is chosen, because it sets the index used for that.
        KeepCategoryBests(text);
        if (ReadField(text, 1, &field)) {
            int32_t flags[3] = {0, 0, 0};
            const int n = ReadValues(field, ',', 3, flags);
            for (int i = 0; i < n && a < 0; ++i)
                if (flags[i] != 0) a = i;
            // The flag picks the row and the index the column: a = 1 and index = 2 read offset
            // 226. When no category has improved, index still holds its earlier value.
            if (a >= 0 && index >= 0 && index <= 2)
                SetMirrorS16(VG::kWonValues + 2 * size_t(a), int16_t(InitS16(216 + 6 * size_t(a) + 2 * size_t(index))));
        }
        const bool table = ReadField(text, 2, &field);
        if (table) ReadTableEntries(field, VG::kGame5Table, kTableEntries, kTable5);
        if (table && a >= 0) {
            const size_t at = VG::kGame5Table + 6 * size_t(a);
            if (MirrorS16(at) == 1000 || MirrorS16(at + 2) == 1000 || MirrorS16(at + 4) == 1000)
                PlayRecords_SetValue(records, PlayRecordTotals::kTotals, 11, 1);
        }
        if (ReadField(text, 3, &field)) ReadTableEntries(field, VG::kGame5Latest, 1, kTable5);
        int complete = 0;
        for (int i = 0; i < 3; ++i) {
            // A flag is set here but not cleared, so the three categories can be completed over
            // several plays, given that Commit saves the mirror in between. The honour call is
            // repeated for later results that find all three set.
            if (bests[i] != 0) SetMirrorS16(VG::kCategoryFlags + 2 * size_t(i), 1);
            complete += MirrorS16(VG::kCategoryFlags + 2 * size_t(i)) == 1;
        }
        if (complete == 3) HonourRecord::OnVectorGameComplete(HonourRecordPtr);
    }
}

// Raises the bests held by this object and remembers which category rose. With bests of 0,
// "300@0@450" keeps 300 and 450 and leaves index at 2, as the last improvement wins. Equal or
// lower values change nothing.
void VectorplayGameData::KeepCategoryBests(const char* text) {
    std::string field;
    if (!ReadField(text, 4, &field)) return;
    int32_t v[3] = {0, 0, 0};
    const int n = ReadValues(field, '@', 3, v);
    for (int i = 0; i < n; ++i)
        if (v[i] != 0 && v[i] > bests[i]) {
            bests[i] = v[i];
            index = i;
        }
}

void VectorplayGameData::CommitGambling(int g) {
    if (!IsGamblingGame(g)) return;
    // Stores what ParseResult left in tokens and wonTotal, so it must follow that call; before it,
    // tokens still holds the amount AppendHeader loaded.
    SetDenTokens(PlayerDataPtr, tokens);
    PlayRecords_AddValue(PlayRecordsPtr, g == 8 ? 23 : g == 9 ? 24 : 25, wonTotal);
}
