/*
 * Keeps honours as single bits at the start of a game record, where Award sets them and IsAwarded
 * reads them; nothing here clears one. The two book calls each set a whole byte in the same
 * record. Title entries and texts depend on the title number alone and ignore the record. The
 * remaining calls only leave a trace.
 */
#include "host/HonourRecord.h"

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Trace.h"

namespace HonourRecord {
void Award(GameRecord* honours, int honour) {
    HOST_CALL(honour);
    // The limit of 255 keeps the bits within the record's first 32 bytes.
    if (honour < 0 || honour > 255) return;
    // Honour 10 is bit 2 of byte 1, so 0x04 is added there and the other seven bits stay.
    honours->SetU8(size_t(honour) / 8, uint8_t(honours->U8(size_t(honour) / 8) | (1u << (honour % 8))));
}
bool IsAwarded(GameRecord* honours, int honour) {
    return honour >= 0 && honour <= 255 && (honours->U8(size_t(honour) / 8) >> (honour % 8) & 1) != 0;
}

const uint8_t* GetEntry(GameRecord*, int title) {
    struct Entries {
        uint8_t bytes[kTitleCount][kEntrySize] = {};
        Entries() {
            // Titles go in groups of 25: title 30 gets 1 in its first two bytes, and the rest of
            // the entry stays zero.
            for (int i = 0; i < kTitleCount; ++i) WriteS16LE(bytes[i], int16_t(i / 25));
        }
    };
    // Built once on the first call, so returned pointers stay valid until the program ends.
    static const Entries entries;
    return title >= 0 && title < kTitleCount ? entries.bytes[title] : nullptr;
}
const char* GetName(GameRecord*, int title) {
    return title >= 0 && title < kTitleCount ? GetMessageTextNumbered(HashName("HONOUR_NAME"), title, 4) : "";
}
const char* GetDescription(GameRecord*, int title) {
    return title >= 0 && title < kTitleCount ? GetMessageTextNumbered(HashName("HONOUR_INFO"), title, 4) : "";
}

void NoteVesmorRank(GameRecord*, int rank) { HOST_CALL(rank); }
void OnVectorGameComplete(GameRecord*) { HOST_CALL(); }
void NoteTrevaskRank(GameRecord*, int rank) { HOST_CALL(rank); }

void CheckClub(GameRecord*, const uint8_t* hostess) {
    // No club honours are defined in the stand-in yet: the check is recorded only.
    HOST_CALL(hostess ? ReadS32LE(hostess + ClubHostess::kVisits) : -1);
}
void CheckKaraokeScore(GameRecord*, int score) { HOST_CALL(score); }
void NoteMassagePlays(GameRecord*, int count) { HOST_CALL(count); }
}  // namespace HonourRecord

void HonourRecord_Update(GameRecord* honours) { HOST_CALL(static_cast<const void*>(honours)); }

void HonourRecord::Evaluate(GameRecord*) { HOST_CALL(); }
void HonourRecord::Commit(GameRecord*) { HOST_CALL(); }
void HonourRecord::SetBookCompleteA(GameRecord* honours) {
    HOST_CALL();
    honours->SetU8(HonourRecord::kBookCompleteA, 1);
}
void HonourRecord::SetBookCompleteB(GameRecord* honours) {
    HOST_CALL();
    honours->SetU8(HonourRecord::kBookCompleteB, 1);
}
