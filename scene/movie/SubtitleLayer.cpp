/*
 * Finds the subtitle row due at a movie time and draws its one or two lines with a dark outline.
 * DrawSubtitle looks the row up, cuts the cell texts to length and hands them to
 * DrawSubtitleLines, which renders them into a separate 16-bit buffer and then blends that buffer
 * over the frame. The buffer's place, the outline offsets and the palette live in the single
 * SubtitleLayer, so Setup has to run before drawing: until then the offset is 0, and BeginDraw and
 * Composite return at once.
 */
#include "scene/movie/SubtitleLayer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/Csv.h"
#include "host/Draw2D.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/movie/MovieText.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace movie {

namespace {
constexpr float kScreenWidth = 480.0f;
constexpr float kLowerLineY = 234.0f;
constexpr float kLineStep = 24.0f;
// A subtitle line holds at most this many characters; longer cells are cut
// at a character boundary.
constexpr size_t kMaxLineChars = 63;
// Blend factors of the composite.
constexpr int kSourceAlpha = 2, kOneMinusSourceAlpha = 3, kFixed = 10;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDeviceWordAfterDirectDraw = 0x6E4;

bool CellTime(const CCsv* table, int column, int row, uint32_t* out) {
    return ParseUnsigned(table->GetCell(column, row), out);
}

std::string LineText(const CCsv* table, int column, int row) {
    const CsvCell* cell = table->GetCell(column, row);
    if (!cell) return std::string();
    // Count UTF-8 lead bytes so that no character is split.
    size_t chars = 0, i = 0;
    for (; i < cell->text.size(); ++i) {
        if ((uint8_t(cell->text[i]) & 0xC0) != 0x80) {
            // The break falls on the lead byte of character 64, so i is the byte length of 63
            // whole characters: 70 three-byte characters give i = 189. A shorter cell is kept
            // whole.
            if (chars == kMaxLineChars) break;
            ++chars;
        }
    }
    return cell->text.substr(0, i);
}
}  // namespace

SubtitleLayer& SubtitleLayer::GetInstance() {
    static SubtitleLayer layer;
    return layer;
}

void SubtitleLayer::Setup(int vramOffset, int top, int16_t outlineX, int16_t outlineY) {
    vramOffset_ = vramOffset;
    top_ = top;
    height_ = 272 - top;
    outlineX_ = outlineX;
    outlineY_ = outlineY;
    for (int i = 0; i < kPaletteSize; ++i) {
        // Single precision on purpose: entry 31 must come out opaque (255).
        const float alpha = float(i) * 8.225806f;
        // Alpha climbs with the index while the colour stays dark: entry 0 is fully transparent,
        // entry 1 has alpha 8 and entry 16 has 131, so soft text edges get a soft outline.
        const uint32_t a = uint32_t(std::min(255.0f, std::max(0.0f, alpha)));
        palette_[i] = a << 24 | 0x202020u;
    }
    SystemMemset(reinterpret_cast<void*>(Graphics::GetVramAddress() + uintptr_t(vramOffset)), 0, kClearBytes);
}

void SubtitleLayer::BeginDraw() {
    if (vramOffset_ == 0) return;
    SetDrawBuffer(kDrawBuffer16, uint32_t(vramOffset_), 512);
    ClearColorRaw(0);
    ClearRaw(1);
}

// The layer over the frame: four passes through the dark palette at the
// diagonal offsets draw the outline, a fifth in place the text itself.
void SubtitleLayer::Composite() {
    if (vramOffset_ == 0) return;
    const int height = 272 - top_;
    Graphics::SetScissor(0, 0, 480, 272);
    SetDrawBuffer(kDrawBuffer32, Graphics::GetFrameBufferOffset(), 512);
    Graphics::DisableState(Graphics::kDepthTest);
    Graphics::DisableState(Graphics::kAlphaTest);
    Graphics::EnableState(Graphics::kTexturing);
    Graphics::EnableState(Graphics::kBlending);
    Graphics::SetBlendFunc(0, kSourceAlpha, kOneMinusSourceAlpha);
    Graphics::SetColor(ColorFromArgb(kWhite));
    const void* layer = reinterpret_cast<const void*>(Graphics::GetVramAddress() + uintptr_t(vramOffset_));
    // The texture height is a power of two that covers the layer: 272 rows need 512, while 256
    // rows or fewer fit in 256.
    Graphics::SetTextureImage(Graphics::kTexturePalette16, layer, 512, height <= 256 ? 256 : 512, 512);
    Graphics::SetTextureFilter(1, 1);
    Graphics::SetTextureWrap(1, 1);
    // The text's red bits (the low five) pick the entry.
    Graphics::SetPaletteMode(Graphics::kPalette32, kPaletteSize - 1);
    Graphics::SetPalette(palette_, kPaletteSize);
    const int ox = outlineX_, oy = outlineY_;
    const int offsets[4][2] = {{ox, oy}, {-ox, oy}, {ox, -oy}, {-ox, -oy}};
    for (const auto& d : offsets) {
        // Reading starts at row oy and takes height - 2 rows, which leaves room for the shift.
        // With top_ 0 and oy 1, rows 1 to 270 land on 0 to 269 or on 2 to 271, inside the 272-row
        // screen both times.
        const Graphics::SpriteRect pass = {0, oy, 480, height - 2, d[0], top_ + oy + d[1]};
        Graphics::DrawSprite(&pass);
    }
    // Both factors are fixed at full white, so the layer is added to the frame: its cleared pixels
    // add nothing and white text saturates over the outline.
    Graphics::SetBlendFuncFixed(0, kFixed, kFixed, 0xFFFFFFFFu, 0xFFFFFFFFu);
    TextureFunctionReset(0, 0, 0, 0);
    Graphics::SetColor(ColorFromArgb(kWhite));
    const Graphics::SpriteRect text = {0, oy, 480, height - 2, 0, top_ + oy};
    Graphics::DrawSprite(&text);
    Graphics::SetColor(ColorFromArgb(kWhite));
    Graphics::DisableState(Graphics::kBlending);
    Graphics::EnableState(Graphics::kDepthTest);
    Graphics::DisableState(Graphics::kStencilTest);
    // Hand over what was drawn here before the renderer draws on; the device
    // word is reset as the renderer expects after drawing around it.
    DrawListSync(0, 0);
    Graphics::SetDeviceWord(kDeviceWordAfterDirectDraw, 0);
}

int FindSubtitleRow(const CCsv* table, uint32_t time, uint32_t* nextStart, int32_t* prevStart) {
    // A null table returns before the outputs are written, so the caller's values stay; a table
    // with too few columns does reset them.
    if (!table) return -1;
    if (table->GetColumnCount() < 3) {
        if (nextStart) *nextStart = 0xFFFFFFFFu;
        if (prevStart) *prevStart = -1;
        return -1;
    }
    uint32_t next = 0xFFFFFFFFu, limit = 0xFFFFFFFFu;
    int found = -1;
    const int rows = table->GetRowCount();
    // Rows are scanned from the last to the first so that a later row wins over an earlier one it
    // overlaps. The scan stops at the row found, so nextStart relies on the starts rising down the
    // table.
    for (int row = rows - 1; row >= 0; --row) {
        uint32_t start = 0, end = 0;
        if (!CellTime(table, 0, row, &start)) continue;
        if (time < start) {
            next = std::min(next, start);
            continue;
        }
        if (!CellTime(table, 1, row, &end)) continue;
        uint32_t cutoff;
        // With rows 0-100 and 50-80, time 60 finds the second row. At time 90 that row has ended
        // but has set limit to 50, so the first row is cut off there and does not come back: the
        // result is -1.
        if (end <= limit) {
            // A later row that ends no later cuts this one short at its start.
            limit = start;
            cutoff = end;
        } else {
            cutoff = limit;
        }
        if (time < cutoff && table->GetCell(2, row)) {
            found = row;
            break;
        }
    }
    if (nextStart) *nextStart = next;
    if (prevStart) {
        *prevStart = -1;
        // The row found cannot match here, because its end is still after time; the search goes on
        // to the rows above it.
        for (int row = found >= 0 ? found : rows - 1; row >= 0; --row) {
            uint32_t start = 0, end = 0;
            if (CellTime(table, 0, row, &start) && CellTime(table, 1, row, &end) && end <= time) {
                *prevStart = int32_t(start);
                break;
            }
        }
    }
    return found;
}

void DrawSubtitle(const CCsv* table, uint32_t time, int, uint32_t* nextStart, int32_t* prevStart, bool shown) {
    // The lookup runs even when the subtitle is not shown, so nextStart and prevStart stay current
    // for the caller.
    const int row = FindSubtitleRow(table, time, nextStart, prevStart);
    if (row < 0 || !shown) return;
    const std::string line1 = LineText(table, 2, row);
    const std::string line2 = LineText(table, 3, row);
    TextRenderer* text = GetTextRenderer();
    text->Begin(480, 272);
    // White sets all five red bits, which makes solid text pick the opaque palette entry 31 in
    // Composite.
    text->SetColor(0xFFFFFFFFu);
    text->SetMode(2);
    DrawSubtitleLines(line1.c_str(), line2.c_str());
    text->End();
}

void DrawSubtitleLines(const char* line1, const char* line2) {
    TextRenderer* text = GetTextRenderer();
    const float width = std::max(text->TextWidthF(line1), text->TextWidthF(line2));
    // Both lines share one left edge, and the wider one is centred: widths 200 and 120 put both at
    // x = 140.
    const float x = (kScreenWidth - width) * 0.5f;
    SubtitleLayer& layer = SubtitleLayer::GetInstance();
    layer.BeginDraw();
    float y = kLowerLineY;
    // A single line takes the lower place at y 234; with two lines, the second goes there and the
    // first moves up to 210.
    if (line2[0] != '\0') {
        text->DrawTextPlain(line2, x, y, 0.0f);
        y -= kLineStep;
    }
    text->DrawTextPlain(line1, x, y, 0.0f);
    layer.Composite();
}

}  // namespace movie
