#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Csv.h"
#include "host/Graphics.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/movie/MovieText.h"
#include "scene/movie/SubtitleLayer.h"

using namespace movie;

namespace {
void Parse(CCsv* csv, const std::string& text) { csv->Parse(text.data(), uint32_t(text.size())); }

struct DrawnLine {
    std::string text;
    double x, y;
};
std::vector<DrawnLine> DrawnLines() {
    std::vector<DrawnLine> lines;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op == "TextRenderer::DrawTextPlain") lines.push_back({r.args[0].s, r.args[1].f, r.args[2].f});
    }
    return lines;
}
}  // namespace

TEST(SubtitleTable, DueRowAtATime) {
    CCsv table;
    // Rows in any order; the later row of two that cover a time wins, and a
    // later row ending no later cuts an earlier one short.
    Parse(&table,
          "100,200,first\n"
          "150,180,inner\n"
          "300,400,late a\n"
          "300,400,late b\n"
          "start,end,not a row\n"
          "500,600\n"
          "700,4294967296,overflowing end\n");
    struct Case {
        uint32_t time;
        int row;
    } cases[] = {
        {99, -1}, {100, 0}, {149, 0}, {150, 1}, {179, 1}, {180, -1},  // cut short by row 1's start
        {199, -1}, {200, -1}, {300, 3}, {399, 3}, {400, -1}, {550, -1}, {800, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(FindSubtitleRow(&table, c.time, nullptr, nullptr), c.row);
    }
    uint32_t next = 0;
    int32_t prev = 0;
    EXPECT_EQ(FindSubtitleRow(&table, 250, &next, &prev), -1);
    EXPECT_EQ(next, 300u);
    EXPECT_EQ(prev, 150);

    CCsv narrow;
    Parse(&narrow, "1,2\n");
    EXPECT_EQ(FindSubtitleRow(&narrow, 1, &next, &prev), -1);
    EXPECT_EQ(next, 0xFFFFFFFFu);
    EXPECT_EQ(prev, -1);
    EXPECT_EQ(FindSubtitleRow(nullptr, 1, nullptr, nullptr), -1);
}

TEST(SubtitleTable, LinesAreStackedFromTheBottomAndShareOneLeftEdge) {
    StandIn::Reset();
    HostTrace::Reset();
    SubtitleLayer::GetInstance().Setup(0x110000, 0, 1, 1);
    CCsv table;
    Parse(&table, "0,10,one line,\n10,20,upper,the longer lower line\n");

    DrawSubtitle(&table, 5, 1, nullptr, nullptr, true);
    std::vector<DrawnLine> lines = DrawnLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "one line");
    EXPECT_EQ(lines[0].y, 234.0);

    HostTrace::Reset();
    DrawSubtitle(&table, 10, 1, nullptr, nullptr, true);
    lines = DrawnLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "the longer lower line");
    EXPECT_EQ(lines[0].y, 234.0);
    EXPECT_EQ(lines[1].text, "upper");
    EXPECT_EQ(lines[1].y, 210.0);
    EXPECT_EQ(lines[0].x, lines[1].x);
    EXPECT_LT(lines[0].x, 240.0);
    EXPECT_EQ(HostTrace::Count("TextRenderer::TextWidthF"), 2u);  // both lines measured in float
    // The layer goes on the frame in five sprites: the outline at the four
    // diagonal one-pixel offsets, then the text in place (rows from 1).
    std::vector<std::vector<int>> sprites;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "Graphics::DrawSprite")
            sprites.push_back({int(r.args[0].i), int(r.args[1].i), int(r.args[2].i), int(r.args[3].i),
                               int(r.args[4].i), int(r.args[5].i)});
    const std::vector<std::vector<int>> want = {{0, 1, 480, 270, 1, 2},  {0, 1, 480, 270, -1, 2},
                                                {0, 1, 480, 270, 1, 0},  {0, 1, 480, 270, -1, 0},
                                                {0, 1, 480, 270, 0, 1}};
    EXPECT_EQ(sprites, want);

    // The subtitle option off draws nothing.
    HostTrace::Reset();
    DrawSubtitle(&table, 10, 1, nullptr, nullptr, false);
    EXPECT_TRUE(DrawnLines().empty());
}

// The passes blend over the frame; afterwards blending and the stencil test
// are off and the depth test on, each switched by its own render state.
TEST(SubtitleTable, TheLayerBlendsItsPassesAndLeavesBlendingAndTheStencilTestOff) {
    StandIn::Reset();
    HostTrace::Reset();
    SubtitleLayer::GetInstance().Setup(0x110000, 0, 1, 1);
    CCsv table;
    Parse(&table, "0,10,one line,\n");
    Graphics::DisableState(Graphics::kBlending);
    Graphics::EnableState(Graphics::kStencilTest);
    Graphics::DisableState(Graphics::kDepthTest);
    const size_t from = HostTrace::Calls().size();

    DrawSubtitle(&table, 5, 1, nullptr, nullptr, true);
    bool blendingAtFirstPass = false, sawPass = false;
    bool blending = false;
    for (size_t i = from; i < HostTrace::Calls().size(); ++i) {
        const TraceRecord& r = HostTrace::Calls()[i];
        const bool enable = r.op == "Graphics::EnableState", disable = r.op == "Graphics::DisableState";
        if ((enable || disable) && r.args[0].AsInt() == Graphics::kBlending) blending = enable;
        if (r.op == "Graphics::DrawSprite" && !sawPass) {
            sawPass = true;
            blendingAtFirstPass = blending;
        }
    }
    ASSERT_TRUE(sawPass);
    EXPECT_TRUE(blendingAtFirstPass);
    // The text pass adds with both fixed factors white.
    const TraceRecord* fixed = HostTrace::Last("Graphics::SetBlendFuncFixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(uint32_t(fixed->args[3].i), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(fixed->args[4].i), 0xFFFFFFFFu);
    EXPECT_FALSE(GraphicsControl::IsStateEnabled(Graphics::kBlending));
    EXPECT_FALSE(GraphicsControl::IsStateEnabled(Graphics::kStencilTest));
    EXPECT_TRUE(GraphicsControl::IsStateEnabled(Graphics::kDepthTest));
}

TEST(SubtitleTable, LongCellsAreCutAtACharacterBoundary) {
    StandIn::Reset();
    HostTrace::Reset();
    CCsv table;
    std::string text;
    for (int i = 0; i < 70; ++i) text += "\xE3\x81\x82";  // 70 three-byte characters
    Parse(&table, "0,10," + text + "\n");
    DrawSubtitle(&table, 1, 1, nullptr, nullptr, true);
    const std::vector<DrawnLine> lines = DrawnLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.size(), 63u * 3u);
}

TEST(SubtitleLayerPalette, OutlineAlphaRampInSinglePrecision) {
    SubtitleLayer& layer = SubtitleLayer::GetInstance();
    layer.Setup(0x110000, 0, 1, 1);
    EXPECT_EQ(layer.Height(), 272);
    const uint32_t alphas[][2] = {{0, 0}, {1, 8}, {5, 41}, {30, 246}, {31, 255}};
    for (const auto& a : alphas) {
        SCOPED_TRACE(a[0]);
        EXPECT_EQ(layer.PaletteEntry(int(a[0])), a[1] << 24 | 0x202020u);
    }
}

// Setup clears the layer and the 2048 bytes behind it with the console's fill.
TEST(SubtitleLayerPalette, SetupClearsTheLayerWithTheSystemFill) {
    StandIn::Reset();
    auto* layer = reinterpret_cast<uint8_t*>(Graphics::GetVramAddress() + 0x110000u);
    layer[0] = 0x5A;
    layer[0x44800 - 1] = 0x5A;
    layer[0x44800] = 0x5A;
    HostTrace::Reset();
    SubtitleLayer::GetInstance().Setup(0x110000, 0, 1, 1);
    const TraceRecord* fill = HostTrace::Last("SystemMemset");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->args[0].i, 0);
    EXPECT_EQ(fill->args[1].i, 0x44800);
    EXPECT_EQ(layer[0], 0);
    EXPECT_EQ(layer[0x44800 - 1], 0);
    EXPECT_EQ(layer[0x44800], 0x5A);
}

TEST(MovieList, LaterRowOfOneNumberWins) {
    CCsv list;
    Parse(&list, "number,directory\n3,first\n7,other\n3,second\nx,bad\n");
    ASSERT_NE(FindMovieDirectory(list, 3), nullptr);
    EXPECT_STREQ(FindMovieDirectory(list, 3), "second");
    EXPECT_STREQ(FindMovieDirectory(list, 7), "other");
    EXPECT_EQ(FindMovieDirectory(list, 9), nullptr);
    EXPECT_EQ(FindMovieDirectory(list, -1), nullptr);
    // The header row is never a movie, even when it reads as a number.
    CCsv numeric;
    Parse(&numeric, "4,header\n");
    EXPECT_EQ(FindMovieDirectory(numeric, 4), nullptr);
}

TEST(SegmentList, ChainOfVectorAndVideoSegments) {
    CCsv list;
    Parse(&list, "intro.gfx\nscene1.pmf\n\nmiddle.gfx\nscene2.pmf\nend.gfx\n");
    SegmentTable table;
    EXPECT_EQ(BuildSegments(list, 0, &table), 1);
    EXPECT_EQ(table.segmentCount, 5);
    EXPECT_EQ(table.vectorCount, 3);
    EXPECT_EQ(table.segmentPaths[1], "disc0:/PSP_GAME/USRDIR/psmf/scene1.pmf");
    const int toVector[] = {0, -1, 1, -1, 2};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(table.segmentToVector[j], toVector[j]) << j;
    EXPECT_EQ(table.vectorToSegment[1], 2);
    EXPECT_EQ(table.vectorToSegment[2], 4);
    // A reload past the first video finds the next one.
    SegmentTable later;
    EXPECT_EQ(BuildSegments(list, 2, &later), 3);

    // Rows past the table's size are dropped, not written past it.
    std::string many;
    for (int i = 0; i < kMaxListRows + 10; ++i) many += "v" + std::to_string(i) + ".gfx\n";
    CCsv big;
    Parse(&big, many);
    SegmentTable full;
    EXPECT_EQ(BuildSegments(big, 0, &full), -1);
    EXPECT_EQ(full.segmentCount, kMaxListRows);
}

TEST(VectorFileList, PathsAndGfxNames) {
    CCsv list;
    Parse(&list, "a.swf\nsub/b.data.swf\nplain\n");
    std::vector<std::string> paths, files;
    BuildVectorFiles(list, "scaleform/ev01", &paths, &files);
    const std::vector<std::string> wantPaths = {"scaleform/ev01/a.swf", "scaleform/ev01/sub/b.data.swf",
                                                "scaleform/ev01/plain"};
    const std::vector<std::string> wantFiles = {"a.gfx", "b.data.gfx", "plain.gfx"};
    EXPECT_EQ(paths, wantPaths);
    EXPECT_EQ(files, wantFiles);
}

// The text goes into the 16-bit layer, cleared first; the frame buffer is the
// target again before the passes, which read the layer through a 32-bit
// palette masked to 31 entries, and the draw list is handed back at the end.
TEST(SubtitleTable, TheLayerIsItsOwnDrawTargetAndTheFrameIsGivenBack) {
    StandIn::Reset();
    SubtitleLayer::GetInstance().Setup(0x110000, 0, 1, 1);
    uint8_t* layer = reinterpret_cast<uint8_t*>(Graphics::GetVramAddress() + 0x110000);
    layer[0] = 0x1F;  // last frame's text
    layer[512 * 271 * 2 + 1] = 0xFF;
    HostTrace::Reset();
    CCsv table;
    Parse(&table, "0,10,one line,\n");
    DrawSubtitle(&table, 5, 1, nullptr, nullptr, true);
    EXPECT_EQ(layer[0], 0);
    EXPECT_EQ(layer[512 * 271 * 2 + 1], 0);

    std::vector<std::string> seen;
    for (const TraceRecord& r : HostTrace::Calls()) {
        std::string op(r.op);
        if (op == "SetDrawBuffer" || op == "ClearColorRaw" || op == "ClearRaw" || op == "Graphics::SetPaletteMode" ||
            op == "TextureFunctionReset" || op == "DrawListSync" || op == "Graphics::SetDeviceWord") {
            for (const auto& a : r.args) op += " " + std::to_string(a.AsInt());
            seen.push_back(op);
        } else if (op == "Graphics::DrawSprite" || op == "Graphics::SetPalette" || op == "TextRenderer::DrawTextPlain") {
            seen.push_back(op);
        }
    }
    const std::vector<std::string> want = {
        "SetDrawBuffer 0 1114112 512",
        "ClearColorRaw 0",
        "ClearRaw 1 0 1114112",
        "TextRenderer::DrawTextPlain",
        "SetDrawBuffer 3 0 512",
        "Graphics::SetPaletteMode 3 31",
        "Graphics::SetPalette",
        "Graphics::DrawSprite",
        "Graphics::DrawSprite",
        "Graphics::DrawSprite",
        "Graphics::DrawSprite",
        "TextureFunctionReset 0 0 0 0",
        "Graphics::DrawSprite",
        "DrawListSync 0 0",
        "Graphics::SetDeviceWord 1764 0",
    };
    EXPECT_EQ(seen, want);
    // White for the outline, for the text pass and after it.
    int white = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "Graphics::SetColor" && uint32_t(r.args[0].i) == 0xFFFFFFFFu) ++white;
    EXPECT_EQ(white, 3);
}
