// The karaoke job's charts: one 28,780-byte record of the job package (entry
// 214) with two blocks of note styles, note paths and chart entries, the two
// song records and the rank table. An entry of any other size leaves the
// block zero (no song has notes). Indexes come from the data: a block,
// style, path or entry number outside its table reads a zero row (a zero
// entry ends a chart), a song outside 1..2 a zero record.
#pragma once
#include <cstddef>
#include <cstdint>

class ArbeitResource;

struct KaraokeNoteStyle {
    uint32_t word0;
    int32_t noteType;  // 0..9
    float leadTime;    // seconds of travel; the ring is reached after 0.8 of it
    uint32_t word3;
    float holdTime;  // seconds a long note is held
};

struct KaraokeNotePath {
    uint32_t word0;
    float startX, startY, targetX, targetY;  // 480 x 272 screen pixels
};

struct KaraokeNoteEntry {
    float noteTime;  // song seconds; 0 or less ends the chart
    uint16_t styleIndex;
    uint16_t pathIndex;
};

struct KaraokeSongRecord {
    uint8_t noteBlock;
    float endTime;
    uint8_t fullScore;  // non-zero: 1000 points, else 800
    uint16_t songId;
};

struct KaraokeRankRow {
    uint16_t rankGrade;  // 5 the top
    int32_t minScore;    // inclusive, -1 unbounded
    int32_t maxScore;
    uint16_t expPoints;
    uint8_t healthPercent;
};

class KaraokeParameterFile {
public:
    static constexpr int kEntry = 214;
    static constexpr uint32_t kSize = 28780;
    static constexpr size_t kStyles = 4;
    static constexpr size_t kPaths = 10244;
    static constexpr size_t kNotes = 20484;
    static constexpr size_t kSongs = 28676;
    static constexpr size_t kRanks = 28700;
    static constexpr int kBlocks = 2;
    static constexpr int kRowsPerBlock = 256;
    static constexpr int kNotesPerBlock = 512;
    static constexpr int kSongCount = 2;
    static constexpr int kRankCount = 5;

    KaraokeParameterFile();
    virtual ~KaraokeParameterFile();
    void Load(ArbeitResource* res);
    // The block from `size` bytes: copied when exactly kSize, else all zero.
    void Assign(const void* data, uint32_t size);
    void Unload();

    KaraokeNoteStyle GetNoteStyle(uint8_t block, uint16_t i) const;
    KaraokeNotePath GetNotePath(uint8_t block, uint16_t i) const;
    KaraokeNoteEntry GetNote(uint8_t block, uint16_t i) const;
    KaraokeSongRecord GetSong(uint16_t s) const;
    // The first row whose bounds hold `score`; row 0 when none does.
    KaraokeRankRow FindRank(uint16_t score) const;
    KaraokeRankRow GetRank(int row) const;

    uint8_t block[kSize];

private:
    const uint8_t* Row(size_t table, size_t blockSize, size_t rowSize, int rows, uint8_t b, uint16_t i) const;
};
