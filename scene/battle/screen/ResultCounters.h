// The digit displays of the result screen: a count-up meter for gained
// experience and a two-digit level counter, both drawn from the glyphs 0..9
// (children 667..676) of the result layout's digit template.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"

// Reveals its digits one at a time from the right with a spinning digit on
// the position being revealed, then absorbs later additions in small steps.
// The value it stands for at any moment is what the screen writes into the
// player record, so the record grows with the count.
class ResultCountMeter {
public:
    static constexpr int kFirstGlyph = 667;
    static constexpr int kMaxShown = 999999;
    static constexpr float kPendingTick = 0.01f;

    void Init(int value, CSENode* glyphs, float revealTime);
    void SetPending(int amount);
    void SetPlace(int x, int y, int spacing);
    void SetColor(uint32_t argb);
    void Update(float dt);
    void Draw();
    bool IsDone() const { return revealed >= digits && pending == 0; }
    int GetShownValue() const;
    // Decimal digits of `value` (0 has one); the meter shows at most six.
    static int DigitCount(int value);

    CSENode* glyph = nullptr;
    int32_t value = 0;
    int32_t pending = 0;
    int32_t step = 0;
    float revealTime = 0.0f;
    float timer = 0.0f;
    int32_t x = 0, y = 0, spacing = 0;
    int8_t digits = 0;
    int8_t revealed = 0;
    int8_t spin = 0;
    bool visible = false;
    bool running = false;

private:
    void DrawGlyph(int digit, int px);
};

// The player's level as two digits; each level gained plays one leaving and
// one entering animation.
class ResultLevelCounter {
public:
    static constexpr uint32_t kAnimLeave = 0x9D6EF1D9;
    static constexpr uint32_t kAnimEnter = 0xFD6E30CF;

    void Init(int level, CSENode* digitTemplate, CSE* layout);
    void AddTarget(int levels) { target = int8_t(target + levels); }
    void SetPlace(int x, int y, int spacing);
    void SetColor(uint32_t argb);
    void Update(float dt);
    void Draw();
    void RefreshDigits();

    // The glyph copy `node` shows: the child whose glyph is shown (-1 none).
    static int ShownDigit(CSENode* node);

    // Copies of the template, glyph children and all: each carries the
    // animation, the place and the one glyph child it shows.
    boost::shared_ptr<CSENode> ones;
    boost::shared_ptr<CSENode> tens;
    int8_t level = 0;
    int8_t target = 0;
    CSE* layout = nullptr;
    int32_t phase = 0;  // 0 idle, 1 leaving, 2 entering

private:
    static void ShowDigit(CSENode* node, int digit);
};
