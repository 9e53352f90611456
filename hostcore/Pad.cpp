#include "host/Pad.h"

#include <algorithm>
#include <vector>

#include "hostcore/IntegerText.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/PadControl.h"

namespace {
struct ScriptLine {
    uint32_t frame;
    uint32_t held;
    int stickX, stickY;
};

PadState g_pad = {};

// Per-frame tests of one source of buttons (the buttons alone, or with the
// stick counted as the directions): what is down, what changed, and how
// long each bit has been held, for the repeat pulses.
struct Tracked {
    uint32_t held = 0, pressed = 0, released = 0, repeated = 0;
    uint32_t holdFrames[32] = {};

    void Step(uint32_t now) {
        pressed = now & ~held;
        released = held & ~now;
        held = now;
        repeated = 0;
        for (int bit = 0; bit < 32; ++bit) {
            const uint32_t m = 1u << bit;
            if (!(now & m)) {
                holdFrames[bit] = 0;
                continue;
            }
            const uint32_t n = ++holdFrames[bit];  // 1 on the press frame
            if (n == 1 || (n > uint32_t(Pad::kRepeatDelay) && (n - 1 - Pad::kRepeatDelay) % Pad::kRepeatRate == 0))
                repeated |= m;
        }
    }
};
Tracked g_plain, g_stick;

uint32_t StickDirections(int x, int y) {
    uint32_t dirs = 0;
    if (x <= -Pad::kStickThreshold) dirs |= kPadLeft;
    if (x >= Pad::kStickThreshold) dirs |= kPadRight;
    if (y <= -Pad::kStickThreshold) dirs |= kPadUp;
    if (y >= Pad::kStickThreshold) dirs |= kPadDown;
    return dirs;
}
// The script's states by rising frame, at most one per frame (the last line
// of a frame), so a frame's state is one binary search away.
std::vector<ScriptLine> g_script;

// A decimal or 0x hexadecimal number in [min, max]; a sign only where `min`
// is negative, and then only '-'.
bool ParseNumber(const char* p, const char* end, long long min, long long max, long long* out) {
    if (p < end && (*p == '+' || (*p == '-' && min >= 0))) return false;
    return ParseIntegerIn(p, end, min, max, out);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

const PadState* GetPad() { return &g_pad; }

namespace Pad {
bool IsPressed(uint32_t mask) { return (g_plain.pressed & mask) != 0; }
bool IsRepeated(uint32_t mask) { return (g_plain.repeated & mask) != 0; }
bool IsHeld(uint32_t mask) { return (g_plain.held & mask) != 0; }
bool IsReleased(uint32_t mask) { return (g_plain.released & mask) != 0; }
bool IsPressedWithStick(uint32_t mask) { return (g_stick.pressed & mask) != 0; }
bool IsRepeatedWithStick(uint32_t mask) { return (g_stick.repeated & mask) != 0; }
bool IsHeldWithStick(uint32_t mask) { return (g_stick.held & mask) != 0; }
bool IsReleasedWithStick(uint32_t mask) { return (g_stick.released & mask) != 0; }
bool AnyButton() { return g_plain.pressed != 0; }
bool AnyInput() { return g_stick.held != 0 || g_plain.held != 0; }
}  // namespace Pad

namespace PadControl {
void SetHeld(uint32_t held, int stickX, int stickY) {
    uint32_t before = g_pad.held;
    g_pad.held = held;
    g_pad.pressed = held & ~before;
    g_pad.released = before & ~held;
    g_pad.stickX = stickX;
    g_pad.stickY = stickY;
    g_plain.Step(held);
    g_stick.Step(held | StickDirections(stickX, stickY));
}

void ConsumePressed(uint32_t bits) {
    g_pad.pressed &= ~bits;
    g_plain.pressed &= ~bits;
    g_plain.repeated &= ~bits;
    g_stick.pressed &= ~bits;
    g_stick.repeated &= ~bits;
}

bool LoadScript(const std::string& text, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (text.size() > kMaxScriptSize)
        return fail("pad script of " + std::to_string(text.size()) + " bytes is larger than " +
                    std::to_string(kMaxScriptSize));
    std::vector<ScriptLine> lines;
    size_t states = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (size_t number = 1; p < end; ++number) {
        const char* eol = std::find(p, end, '\n');
        const char* stop = std::find(p, eol, '#');
        // Up to five words: a fifth means the line is malformed.
        const char* word[5][2];
        size_t n = 0;
        for (const char* q = p; q < stop && n < 5;) {
            while (q < stop && IsSpace(*q)) ++q;
            if (q == stop) break;
            word[n][0] = q;
            while (q < stop && !IsSpace(*q)) ++q;
            word[n++][1] = q;
        }
        p = eol < end ? eol + 1 : end;
        if (n == 0) continue;
        long long frame, held, x = 0, y = 0;
        bool ok = (n == 2 || n == 4) && ParseNumber(word[0][0], word[0][1], 0, 0xFFFFFFFFll, &frame) &&
                  ParseNumber(word[1][0], word[1][1], 0, 0xFFFFFFFFll, &held);
        if (ok && n == 4)
            ok = ParseNumber(word[2][0], word[2][1], -128, 127, &x) &&
                 ParseNumber(word[3][0], word[3][1], -128, 127, &y);
        if (ok && !lines.empty() && uint32_t(frame) < lines.back().frame) ok = false;
        if (!ok)
            return fail("pad script line " + std::to_string(number) + ": expected FRAME HELD [X Y] in frame order");
        if (++states > kMaxScriptLines)
            return fail("pad script line " + std::to_string(number) + ": more than " + std::to_string(kMaxScriptLines) +
                        " states");
        const ScriptLine line = {uint32_t(frame), uint32_t(held), int(x), int(y)};
        if (!lines.empty() && lines.back().frame == line.frame)
            lines.back() = line;
        else
            lines.push_back(line);
    }
    lines.shrink_to_fit();
    g_script.swap(lines);
    return true;
}

void ApplyScriptFrame(uint32_t frame) {
    auto after = std::upper_bound(g_script.begin(), g_script.end(), frame,
                                  [](uint32_t f, const ScriptLine& l) { return f < l.frame; });
    if (after == g_script.begin()) {
        SetHeld(0);
        return;
    }
    const ScriptLine& current = *(after - 1);
    SetHeld(current.held, current.stickX, current.stickY);
}

void Reset() {
    g_pad = PadState{};
    g_plain = Tracked{};
    g_stick = Tracked{};
    g_script.clear();
    g_script.shrink_to_fit();
}
}  // namespace PadControl

namespace {
StandIn::Module g_padModule("Pad", &PadControl::Reset);
}  // namespace
