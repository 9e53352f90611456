// hostcore's style table: one entry per fighting style and style level.
#pragma once
#include <cstdint>

class StyleTable {
public:
    static constexpr int kStyleCount = 16;
    static constexpr int kLevelCount = 6;  // levels 0..5
    static constexpr uint32_t kEntrySize = 32;
    // From byte 16: seven unsigned 16-bit ids (five style parts, two vanish sets).
    static constexpr uint32_t kEntryIds = 16;

    // The kEntrySize bytes of (style, level); null for a style or level
    // outside the table.
    const uint8_t* GetEntry(int style, int level);
    // The display name of a style at a level; "" outside the table. The
    // stand-in holds no names: it answers "style S level L".
    const char* GetLevelName(int style, int level);

private:
    friend struct StyleTableAccess;
    uint8_t entries_[kStyleCount][kLevelCount][kEntrySize];
};
StyleTable* GetStyleTable();
