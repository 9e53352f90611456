// The bonuses a won fight earned: a table of conditions checked against the
// battle's statistics record, a level of earned marks per category (0
// experience, 1 style experience, 2 money) and the multiplier each level
// selects. Shown as a preview that reveals the rows one by one before the
// tally, and as a full list the player opens at the end of the result screen.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "host/Draw2D.h"
#include "host/Layout.h"
#include "host/ScreenGrab.h"

class BattleResource2D;
class ListBox;
struct ListBoxRowDraw;

// Fades the top and bottom edges of the preview rows: the rows are drawn
// into a screen grab, which is drawn back over their rectangle as a strip
// whose edge vertices are transparent where more rows lie beyond.
struct BonusListFade {
    int16_t x = 0, y = 0, width = 0, height = 0, fadeHeight = 0;
    ScreenGrab grab;
    void Create() { grab.Create(); }
    void Release() { grab.Release(); }
    void Set(int px, int py, int w, int h, int fade);
    void Grab() { grab.Begin(x, y, width, height); }
    void Finish() { grab.End(); }
    // Edge alphas: 0 at an edge with more rows beyond it, else 255.
    void Draw(bool moreAbove, bool moreBelow);
};

class BattleBonusList {
public:
    static constexpr uint32_t kPreviewLayoutKey = 0xB44027A4;
    static constexpr uint32_t kFullLayoutKey = 0xF12D0C46;
    static constexpr uint32_t kBonusTableKey = 0x3C83AFC8;
    static constexpr uint32_t kMultiplierTableKey = 0x25E0CAD9;
    static constexpr uint32_t kListColourKey = 0xC244F19C;
    static constexpr uint32_t kRecordSize = 36;
    static constexpr uint32_t kMultiplierSize = 8;
    static constexpr int kCategories = 3;
    static constexpr int kMaxLevel = 29;
    static constexpr int kStatistics = 54;
    static constexpr int kPreviewRows = 8;
    static constexpr float kRowHeight = 24.0f;
    static constexpr int kFullRows = 6;
    static constexpr int kTextColumnWidth = 240;
    // The list box's place and width; the full list moves it up into its panel.
    static constexpr int kListX = 20;
    static constexpr int kPreviewListY = 56;
    static constexpr int kListWidth = 434;
    static constexpr int kFullListY = 32;

    // Byte offsets of a bonus record.
    enum : uint32_t {
        kId = 0,
        kCategory = 1,
        kKind = 2,
        kVariant = 3,
        kThresholds = 4,
        kMarks = 24,
        kTextForm = 34,
        kResult = 35,
    };

    BattleBonusList();
    ~BattleBonusList();
    BattleBonusList(const BattleBonusList&) = delete;
    BattleBonusList& operator=(const BattleBonusList&) = delete;

    void Create(BattleResource2D& resources);
    void Release();
    // `statistics`: the battle's statistics record (kStatistics values).
    void Fill(bool enabled, const uint16_t* statistics);
    void Update(float dt);
    void Draw();

    void StartPreview();
    void ClosePreview();
    bool IsPreviewDone() const { return state == 3; }
    void OpenFull();
    void CloseFull() { state = 7; }
    bool IsShown() const { return state != 0; }
    int GetLevel(int k) const { return k >= 0 && k < kCategories ? levels[k] : 0; }
    int MarkCount(int k) const { return GetLevel(k) / 10 + GetLevel(k) % 10; }
    float GetMultiplier(int k) const;
    void DrawMarks(int k, int level, int limit, uint32_t colour, int x, int y) const;
    static bool Compare(int value, int threshold, int kind);

    // The row texts in list order (record index, text).
    struct Row {
        int record;
        char text[128];
    };

    BonusListFade edgeFade;
    CSE* previewLayout;
    CSE* fullLayout;
    // Copies of the preview layout's top node 1: one per visible row and
    // one for the row scrolling in (stepped here; they belong to no layout).
    boost::shared_ptr<CSENode> rowNodes[kPreviewRows + 1];
    QwTextureRef markTextures[kCategories];
    int32_t levels[kCategories];
    ListBox* listBox;
    std::vector<Row> rows;
    int32_t bonusCount;
    int32_t rowsShown;
    float scrollOffset;
    float revealSpeed;
    uint32_t listColour;
    float fade;
    uint8_t* bonusTable;
    int32_t bonusTableCount;
    uint8_t* multiplierTable;
    int32_t multiplierTableCount;
    int32_t state;  // 0 hidden; 1..4 preview; 5..7 full list

    // The preview's first row is the list box's top row (its own rows and
    // the preview's texts scroll together).
    int TopRow() const;

private:
    void UpdatePreview(float dt);
    void DrawPreview();
    void DrawFull();
    void DrawRow(int row, float x, float y, uint32_t alpha) const;
    static void DrawCell(void* context, const ListBoxRowDraw* row, int x, int y);
    void PlaceRows(float offset);
    int EvaluateRecord(int index, const uint16_t* statistics) const;
};
