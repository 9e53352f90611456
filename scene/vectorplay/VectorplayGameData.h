// One play of the vector-movie mini-game: the start string built from the
// vector game record and "vectorplay_init_data.bin", and the movie's result
// strings turned into record, player and play-record values. It works on a
// mirror of the record, written back only when the movie acknowledged the
// start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/VectorGameState.h"

namespace vectorplay {
// The text protocol: fields split by '|', values by '@', list entries by ','.
// Field k: false when the text has fewer than k separators or ends right
// after the k-th; at most 255 characters.
bool ReadField(const char* text, int k, std::string* out);
// The decimal number at the start of `text` (leading blanks and a sign
// accepted, 0 without digits), held within the int32 range.
int32_t ReadNumber(const char* text);
// The numbers of up to `max` pieces split by `separator`; returns how many
// pieces there were (values of missing pieces are left as they are).
int ReadValues(const std::string& field, char separator, int max, int32_t* out);
}  // namespace vectorplay

class VectorplayGameData {
public:
    struct PayLine {
        int32_t product, count, unit;
    };
    static constexpr size_t kMirrorSize = VectorGameState::kMirrorSize;

    VectorplayGameData();
    ~VectorplayGameData();

    void SetInitData(const uint8_t* data, uint32_t size);
    void FillDefaultTables();
    void Snapshot();
    void Commit();
    void AppendHeader(int game, std::string& out);
    void AppendSetup(int game, std::string& out);
    void AppendTables(int game, std::string& out);
    void ParseResult(int game, const char* text);
    void KeepCategoryBests(const char* text);
    void CommitGambling(int game);
    int32_t GetStartSends() const { return InitS32(0); }
    int32_t GetPlays() const;
    static bool IsGamblingGame(int game) { return game >= 8 && game <= 10; }

    // The data file's words (0 outside the file).
    int32_t InitS32(size_t offset) const;
    int32_t InitU16(size_t offset) const;
    int32_t InitS16(size_t offset) const;
    uint32_t InitSize() const { return initSize; }

    // The mirror by the record's offsets.
    int32_t MirrorS32(size_t recordOffset) const;
    int32_t MirrorS16(size_t recordOffset) const;
    uint8_t MirrorU8(size_t recordOffset) const;
    void SetMirrorS32(size_t recordOffset, int32_t v);
    void SetMirrorS16(size_t recordOffset, int16_t v);
    void SetMirrorU8(size_t recordOffset, uint8_t v);

    uint8_t mirror[kMirrorSize];
    const uint8_t* initData = nullptr;
    uint32_t initSize = 0;
    int32_t tokens = 0;
    int32_t wonTotal = 0;
    int32_t payTotal = 0;
    PayLine payLines[3] = {};
    int32_t game = 0;
    int32_t index = 0;
    uint8_t rankUp = 0;
    int32_t bests[3] = {0, 0, 0};

private:
    void AddWonValue(int* count, int32_t value);
    void ReadTableEntries(const std::string& field, size_t tableOffset, int entries, int kind);
};
