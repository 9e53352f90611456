// A fighter's computer player: its AI file ("AI_%03d") and mode machine.
// The file: two header words, the row counts of 14 sections, then the rows
// (64 bytes each) from byte 64, section after section.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

class FighterAi {
public:
    static constexpr int kSections = 14;
    static constexpr uint32_t kHeaderSize = 64;
    static constexpr uint32_t kRowSize = 64;

    FighterAi() = default;
    FighterAi(const FighterAi&) = delete;
    FighterAi& operator=(const FighterAi&) = delete;

    // Frees the AI file.
    void Clear();
    // Copies the AI file out of the fighter archive (which is temporary). A
    // missing file (null or size 0) leaves the AI empty; a file whose header
    // is cut short or whose rows run past its end is reported and left out.
    void Load(const void* data, uint32_t size);
    void Reset();

    EntryCopy file;
    int32_t totalRows = 0;
    int32_t sectionRows[kSections] = {};
    int32_t mode = 0;
};
