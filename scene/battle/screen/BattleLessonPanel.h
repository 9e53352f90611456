// The 2D window of the lesson battles: messages (title and body), notes, a
// score with a delayed doubling reveal, a list of values with their total,
// points popups, a step counter with animated digits, a six-level legend of
// the body-part damage icons and lesson parts that open, loop and close.
// Messages wait for CIRCLE through the shared text panel, then close.
//
// Main state (part 0): 0 idle, 1 opening, 2 revealing (score or list), 3
// timed, 4 waiting for CIRCLE, 5 closing the text, 6 closing the panel, 7
// pause, then 0. A display operation restarts at 1.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/NodeClone.h"
#include "host/Types.h"

class BackdropBox;
class BattleResource2D;
class CSE;
class CSENode;
class SlotIcons;
class TextPanel;

class BattleLessonPanel {
public:
    static constexpr uint32_t kLayoutKey = 0x8BF4F699;
    static constexpr uint32_t kTimingKey = 0xF8B20C24;  // lesson pack: count word, a skipped word, the timings
    static constexpr int kTimingCount = 12;
    static constexpr int kTopNodes = 13;
    static constexpr int kLegendLevels = 6;
    static constexpr int kMaxValues = 8;
    // Part states.
    enum { kNone = 0, kOpening = 1, kShown = 3, kClosing = 6 };
    // Main states beyond the part states.
    enum { kRevealing = 2, kWaitCircle = 4, kClosingText = 5, kPause = 7 };
    // Timing indexes.
    enum {
        kScoreDelay = 0,
        kFirstRowDelay = 1,
        kRowDelay = 2,
        kPointsTime = 3,
        kKind3Time = 4,
        kPromptWait = 10,
        kAfterClose = 11,
    };

    BattleLessonPanel();
    ~BattleLessonPanel();
    BattleLessonPanel(const BattleLessonPanel&) = delete;
    BattleLessonPanel& operator=(const BattleLessonPanel&) = delete;
    void Create(BattleResource2D& resources);
    void Update(float dt);
    void Draw();

    void ShowMessage(const char* title, const char* body);
    void ShowMessageLow(const char* title, const char* body);
    void ShowNote(const char* text);
    void ShowScore(const char* caption, int value);
    void ShowScoreOnly(int value);
    // `values` must stay valid while the list is revealed.
    void ShowValueList(const int32_t* values, int count);
    void ShowPoints(int points, bool last);
    void ShowStep(int index, bool single);
    void SetCaption(const char* text);
    void ShowKind(int kind);
    void ShowPart12(bool show);
    void HideAux();
    void Reset(bool aux);

    int MainState() const { return partStates[0]; }

    float timing[kTimingCount];
    CSE* layout;
    CSENode* panelNode;
    BackdropBox* backdrop;
    TextPanel* textPanel;
    bool active;
    float timer;
    int32_t partStates[kTopNodes];
    bool scoreMode;
    int32_t scoreValue;
    const int32_t* values;
    uint8_t valueCount;
    uint8_t valueShown;
    struct LegendIcon {
        CseNodeRef node;
        ColorArgb colour;
    };
    LegendIcon legend[kLegendLevels];
    SlotIcons* damageIcons;
    bool legendShown;
    bool hideScores;

private:
    void SetPartState(int part, int state);
    void ShowTop(int part, bool show);
    void PlaceBox(int dx, int dy, int width, int height);
    void Begin(int dx, int dy, int width, int height);
    void OpenPrompt();
    void ShowRows(int count);
    void SetNumber(int id, int value);
    void SetMessage(int id, uint32_t key, int value);
    void PlayCue(int cue);
    int originX, originY;
};
