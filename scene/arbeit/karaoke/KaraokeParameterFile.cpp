/*
 * Holds the karaoke charts as one raw byte block and decodes little-endian rows from it on
 * request, so nothing is parsed at load. Load or Assign fills the block, and until then the
 * constructor's zeros make lookups give zero values. The tables lie end to end: styles start at 4,
 * paths at 4 + 2 * 5120 = 10244, notes at 20484, songs at 28676 and ranks at 28700. The getters
 * return copies, so a result stays valid when the block is filled again.
 */
#include "scene/arbeit/karaoke/KaraokeParameterFile.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Archive.h"
#include "host/Memory.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// As wide as the widest row decoded through it, a 20-byte style or path, so a reader handed this
// row stays inside it.
const uint8_t kZeroRow[20] = {0};
}

KaraokeParameterFile::KaraokeParameterFile() { std::memset(block, 0, sizeof block); }
KaraokeParameterFile::~KaraokeParameterFile() {}

void KaraokeParameterFile::Load(ArbeitResource* res) { ArbeitLoadParameters(res, kEntry, block, kSize); }

void KaraokeParameterFile::Assign(const void* data, uint32_t size) { ArbeitAssignParameters(block, kSize, data, size); }

void KaraokeParameterFile::Unload() {}

// Row numbers start at 1 while blocks start at 0. Style row 3 of block 1 lies at 4 + 1 * 5120 + 2
// * 20 = 5164. The range test must come before the arithmetic, since row 0 would point ahead of
// the table.
const uint8_t* KaraokeParameterFile::Row(size_t table, size_t blockSize, size_t rowSize, int rows, uint8_t b,
                                         uint16_t i) const {
    if (b >= kBlocks || i < 1 || i > rows) return kZeroRow;
    return block + table + b * blockSize + (i - 1) * rowSize;
}

KaraokeNoteStyle KaraokeParameterFile::GetNoteStyle(uint8_t b, uint16_t i) const {
    const uint8_t* p = Row(kStyles, 5120, 20, kRowsPerBlock, b, i);
    return KaraokeNoteStyle{ReadU32LE(p), ReadS32LE(p + 4), ReadF32LE(p + 8), ReadU32LE(p + 12), ReadF32LE(p + 16)};
}

KaraokeNotePath KaraokeParameterFile::GetNotePath(uint8_t b, uint16_t i) const {
    const uint8_t* p = Row(kPaths, 5120, 20, kRowsPerBlock, b, i);
    return KaraokeNotePath{ReadU32LE(p), ReadF32LE(p + 4), ReadF32LE(p + 8), ReadF32LE(p + 12), ReadF32LE(p + 16)};
}

KaraokeNoteEntry KaraokeParameterFile::GetNote(uint8_t b, uint16_t i) const {
    const uint8_t* p = Row(kNotes, 4096, 8, kNotesPerBlock, b, i);
    return KaraokeNoteEntry{ReadF32LE(p), ReadU16LE(p + 4), ReadU16LE(p + 6)};
}

KaraokeSongRecord KaraokeParameterFile::GetSong(uint16_t s) const {
    const uint8_t* p = s >= 1 && s <= kSongCount ? block + kSongs + (s - 1) * 12 : kZeroRow;
    return KaraokeSongRecord{p[2], ReadF32LE(p + 4), p[8], ReadU16LE(p + 10)};
}

// Unlike the other getters, a row outside the table falls back to row 0, not to zeros.
KaraokeRankRow KaraokeParameterFile::GetRank(int row) const {
    const uint8_t* p = block + kRanks + 16 * size_t(row >= 0 && row < kRankCount ? row : 0);
    return KaraokeRankRow{ReadU16LE(p), ReadS32LE(p + 4), ReadS32LE(p + 8), ReadU16LE(p + 12), p[14]};
}

KaraokeRankRow KaraokeParameterFile::FindRank(uint16_t score) const {
    for (int r = 0; r < kRankCount; ++r) {
        const KaraokeRankRow row = GetRank(r);
        if ((row.minScore == -1 || score >= row.minScore) && (row.maxScore == -1 || score <= row.maxScore))
            return row;
    }
    return GetRank(0);
}
