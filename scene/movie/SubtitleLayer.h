// Subtitles of a movie: the table's due row at a movie time, and the layer
// the lines are rendered into and composited from with a dark outline.
#pragma once
#include <cstdint>

class CCsv;

namespace movie {

class SubtitleLayer {
public:
    static constexpr int kPaletteSize = 32;
    static constexpr uint32_t kClearBytes = 0x44800;

    static SubtitleLayer& GetInstance();
    void Setup(int vramOffset, int top, int16_t outlineX, int16_t outlineY);
    void BeginDraw();
    void Composite();
    void Release() {}

    int VramOffset() const { return vramOffset_; }
    int Height() const { return height_; }
    uint32_t PaletteEntry(int i) const { return palette_[i]; }

private:
    int vramOffset_ = 0;
    int top_ = 0;
    int height_ = 272;
    int16_t outlineX_ = 0, outlineY_ = 0;
    uint32_t palette_[kPaletteSize] = {};
};

// Row index due at `time` (frames), or -1. nextStart: the smallest start
// after `time`; prevStart: the start of the latest row already ended.
int FindSubtitleRow(const CCsv* table, uint32_t time, uint32_t* nextStart, int32_t* prevStart);
void DrawSubtitle(const CCsv* table, uint32_t time, int mode, uint32_t* nextStart, int32_t* prevStart, bool shown);
void DrawSubtitleLines(const char* line1, const char* line2);

}  // namespace movie
