#include "host/Pad.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "hostcore/IntegerText.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"

namespace {
// What an "on" line waits for: a scene event, and the values its first
// arguments must equal, in order (none: any such event). A value is a
// number, or a text when the word is not one.
struct CueValue {
    bool isNumber = false;
    long long number = 0;
    std::string text;
};
// A "gap" cue: two fighters standing nearer than, or farther apart than, a
// distance on the ground, as the battle's fighter states give them.
struct GapCondition {
    int first = 0, second = 0;  // fighter slots
    bool nearer = true;         // '<': nearer than `distance`; '>': farther
    double distance = 0.0;
};
// A "place" cue: the player standing in a box on the town's ground (x, z),
// edges included. A "witness" cue's box is around the player: the walker
// stands in it when its x and z less the player's lie within the edges.
struct PlaceBox {
    double x0 = 0.0, z0 = 0.0, x1 = 0.0, z1 = 0.0;
    bool Holds(double x, double z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};
struct ScriptCue {
    std::string op;
    std::vector<CueValue> values;  // the event's first arguments, in order
    bool alternative = false;      // an "or" line: one more way out of the wait before it
    bool isGap = false;            // a gap cue: `gap` holds the condition, `op` the fighter states
    GapCondition gap;
    bool isPlace = false;    // a place cue: `place` holds the box, `op` the player's positions
    bool isWitness = false;  // a witness cue: `place` holds the box around the player, `op` the walker's positions
    PlaceBox place;
    size_t detourEnd = 0;  // an "or" line opening a detour: the script line of its "back"
    size_t seen = 0;       // the event's count when the wait began
};

struct ScriptLine {
    uint32_t frame;
    uint32_t held;
    int stickX, stickY;
    int cue;     // index into g_cues, -1 for a plain state
    bool again;  // "FRAME again": the branch starts over here
    int back;    // "FRAME back F": the cue of the "or" line at F whose wait the script goes back to, else -1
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
std::vector<ScriptCue> g_cues;
// The lines that hold a cue, in order. A wait is an "on" cue and the "or"
// cues after it: whichever is met first, the script plays on from its frame
// up to the next cue line or "again" line, the end of its branch.
std::vector<size_t> g_cueLines;
// The lines a branch ends at (cue, "again" and "back" lines), in order.
std::vector<size_t> g_branchEnds;
// For each cue: the first cue of its wait (its "on" line), and the "back"
// line of the detour it lies in (kNoDetour when none). A detour is an "or"
// line's branch that holds waits of its own and ends at a "back" line: its
// cues are no part of the waits around it.
constexpr size_t kNoDetour = size_t(-1);
std::vector<size_t> g_waitOf, g_detourOf;
// For each wait: the branch that played while it was watched (its first
// script frame and the line it stops at), which a "back" to the wait plays
// again from its start.
std::vector<std::pair<uint32_t, size_t>> g_leadOf;
// Playing the cues: the wait being watched (its first cue, an index into
// g_cueLines; g_cueLines.size() when none is left), the line the script
// stops at until it is met (g_script.size() for none), the script frame the
// branch being played starts at (where an "again" line sends it back), and
// the runner's frame minus the script's frame since the last cue met.
size_t g_pending = 0;
size_t g_stop = 0;
uint32_t g_branchStart = 0;
long long g_shift = 0;

// A decimal or 0x hexadecimal number in [min, max]; a sign only where `min`
// is negative, and then only '-'.
bool ParseNumber(const char* p, const char* end, long long min, long long max, long long* out) {
    if (p < end && (*p == '+' || (*p == '-' && min >= 0))) return false;
    return ParseIntegerIn(p, end, min, max, out);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The battle records every fighter's state after each frame: slot, action,
// health, stamina, x, y, z, yaw. A gap cue reads where two of them stand.
constexpr std::string_view kFighterStates = "BattleFighterManager::FighterState";
constexpr size_t kStateX = 4, kStateZ = 6;
// A battle's fighter slots, and the farthest a gap cue measures (a stage is
// a few hundred units across at most).
constexpr long long kMaxFighterSlot = 3;
constexpr double kMaxGap = 10000.0;
// The town records where the player stands after each frame: x, y, z. A
// place cue reads it.
constexpr std::string_view kPlayerPlace = "CityState::PlayerAt";
constexpr size_t kPlaceX = 0, kPlaceZ = 2;
// It also records where the walker a bump would turn avenger stands (the
// one nearest the player, when one walks): x, y, z. A witness cue reads it
// against the player's place of the same frame.
constexpr std::string_view kWitnessPlace = "CitizenManager::WitnessAt";

// A gap's distance: decimal digits, with at most three after a point, from
// 0 to kMaxGap (no sign, no hexadecimal).
bool ParseDistance(const char* p, const char* end, double* out) {
    long long whole = 0, fraction = 0, scale = 1;
    const char* q = p;
    for (; q < end && *q >= '0' && *q <= '9'; ++q) {
        whole = whole * 10 + (*q - '0');
        if (whole > (long long)kMaxGap) return false;
    }
    if (q == p) return false;
    if (q < end) {
        if (*q != '.' || end - ++q > 3 || q == end) return false;
        for (; q < end; ++q) {
            if (*q < '0' || *q > '9') return false;
            fraction = fraction * 10 + (*q - '0');
            scale *= 10;
        }
    }
    *out = double(whole) + double(fraction) / double(scale);
    return *out <= kMaxGap;
}

// A place's coordinate: a distance with '-' allowed before it.
bool ParseCoordinate(const char* p, const char* end, double* out) {
    const bool negative = p < end && *p == '-';
    if (!ParseDistance(p + (negative ? 1 : 0), end, out)) return false;
    if (negative) *out = -*out;
    return true;
}

// Longest event name a cue takes (the scenes' names are far shorter), and
// the most arguments it matches.
constexpr long kMaxCueName = 200;
constexpr size_t kMaxCueValues = 4;

ScriptCue& CueAt(size_t k) { return g_cues[size_t(g_script[g_cueLines[k]].cue)]; }

// The cue of the "or" line at `frame` among the lines read so far, or -1.
int OrCueAt(const std::vector<ScriptLine>& lines, const std::vector<ScriptCue>& cues, uint32_t frame) {
    const auto at = std::lower_bound(lines.begin(), lines.end(), frame,
                                     [](const ScriptLine& l, uint32_t f) { return l.frame < f; });
    if (at == lines.end() || at->frame != frame || at->cue < 0 || !cues[size_t(at->cue)].alternative) return -1;
    return at->cue;
}

// A place or witness cue's four coordinates (words 3 to 6: X0 Z0 X1 Z1); on a bad one,
// what is wrong with it.
bool ParseCorners(const char* const (*word)[2], double* corner, std::string* wrong) {
    for (int i = 0; i < 4; ++i) {
        if (ParseCoordinate(word[3 + i][0], word[3 + i][1], &corner[i])) continue;
        *wrong = "coordinate '" + std::string(word[3 + i][0], word[3 + i][1]) + "' is not a number from -" +
                 std::to_string(int(kMaxGap)) + " to " + std::to_string(int(kMaxGap)) + " (at most three decimals)";
        return false;
    }
    return true;
}

// The cue after cue k in the script's order of waits: past the cues of the
// detour an "or" line opens.
size_t NextOfWait(size_t k) {
    const size_t end = CueAt(k).detourEnd;
    ++k;
    if (end)
        while (k < g_cueLines.size() && g_cueLines[k] < end) ++k;
    return k;
}

// Whether cue a is one more way out of the wait before it.
bool MoreOfWait(size_t a) { return a < g_cueLines.size() && CueAt(a).alternative; }

// The wait after the one that starts at cue k: the next "on" cue, past its
// "or" lines and their detours; none (g_cueLines.size()) after the last
// wait of a detour, whose branch ends at its "back" line.
size_t WaitEnd(size_t k) {
    const size_t detour = g_detourOf[k];
    do k = NextOfWait(k);
    while (MoreOfWait(k));
    if (detour != kNoDetour && k < g_cueLines.size() && g_cueLines[k] > detour) return g_cueLines.size();
    return k;
}

// Watch the wait at cue k: only its events from now on count.
void Watch(size_t k) {
    g_pending = k;
    if (k >= g_cueLines.size()) return;
    g_leadOf[k] = {g_branchStart, g_stop};
    for (size_t a = k; a == k || MoreOfWait(a); a = NextOfWait(a)) CueAt(a).seen = HostTrace::EventCount(CueAt(a).op);
}

// The line that ends the branch whose first line is `line` (a cue line, or
// 0 for the script's start, whose branch may be empty).
size_t BranchEnd(size_t line, bool fromStart) {
    const auto end = fromStart ? std::lower_bound(g_branchEnds.begin(), g_branchEnds.end(), line)
                               : std::upper_bound(g_branchEnds.begin(), g_branchEnds.end(), line);
    return end == g_branchEnds.end() ? g_script.size() : *end;
}

void RestartCues() {
    g_shift = 0;
    g_branchStart = 0;
    g_stop = BranchEnd(0, true);
    Watch(0);
}

bool ValueMatches(const CueValue& want, const HostTrace::Value& v) {
    if (want.isNumber)
        return v.kind != HostTrace::Value::kText && v.kind != HostTrace::Value::kObject && v.AsInt() == want.number;
    return v.Text() == want.text;
}

// Whether the latest of the `fresh` fighter states recorded since the last
// look put the gap's two fighters on its side of the distance (both must
// be among them: a fighter out of the fight stands nowhere).
bool GapMet(const GapCondition& gap, size_t fresh) {
    const TraceRecord* at[2] = {nullptr, nullptr};
    for (size_t k = 0; k < fresh && !(at[0] && at[1]); ++k) {
        const TraceRecord* r = HostTrace::Last(kFighterStates, k);
        if (!r) break;
        if (r->args.size() <= kStateZ) continue;
        const int64_t slot = r->args[0].AsInt();
        if (slot == gap.first && !at[0]) at[0] = r;
        if (slot == gap.second && !at[1]) at[1] = r;
    }
    if (!at[0] || !at[1]) return false;
    const double dx = at[0]->args[kStateX].AsFloat() - at[1]->args[kStateX].AsFloat();
    const double dz = at[0]->args[kStateZ].AsFloat() - at[1]->args[kStateZ].AsFloat();
    const double d = std::sqrt(dx * dx + dz * dz);
    return gap.nearer ? d < gap.distance : d > gap.distance;
}

// Takes in the cue's events recorded since the last look: any of them whose
// first arguments equal the cue's values meets it.
bool CueMet(ScriptCue& cue) {
    const size_t count = HostTrace::EventCount(cue.op);
    if (count < cue.seen) cue.seen = count;  // the trace was reset
    const size_t fresh = count - cue.seen;
    cue.seen = count;
    if (fresh == 0) return false;
    if (cue.isGap) return GapMet(cue.gap, fresh);
    if (cue.isPlace) {
        // Where the player stood last.
        const TraceRecord* r = HostTrace::Last(kPlayerPlace);
        if (!r || r->args.size() <= kPlaceZ) return false;
        return cue.place.Holds(r->args[kPlaceX].AsFloat(), r->args[kPlaceZ].AsFloat());
    }
    if (cue.isWitness) {
        // The walker's last place against the player's of the same frame (a
        // player of another frame, or none, stands nowhere near).
        const TraceRecord* w = HostTrace::Last(kWitnessPlace);
        const TraceRecord* r = HostTrace::Last(kPlayerPlace);
        if (!w || !r || w->frame != r->frame || w->args.size() <= kPlaceZ || r->args.size() <= kPlaceZ) return false;
        return cue.place.Holds(w->args[kPlaceX].AsFloat() - r->args[kPlaceX].AsFloat(),
                               w->args[kPlaceZ].AsFloat() - r->args[kPlaceZ].AsFloat());
    }
    if (cue.values.empty()) return true;
    for (size_t k = 0; k < fresh; ++k) {
        const TraceRecord* r = HostTrace::Last(cue.op, k);
        if (!r) return false;
        if (r->args.size() < cue.values.size()) continue;
        size_t i = 0;
        while (i < cue.values.size() && ValueMatches(cue.values[i], r->args[i])) ++i;
        if (i == cue.values.size()) return true;
    }
    return false;
}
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
namespace {
float Tilt(int32_t v) { return v >= 128 ? 1.0f : v <= -128 ? -1.0f : float(v) / 128.0f; }
}  // namespace
float StickX() { return Tilt(g_pad.stickX); }
float StickY() { return Tilt(g_pad.stickY); }
uint32_t HeldBits() { return g_plain.held; }
uint32_t PressedBits() { return g_plain.pressed; }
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

void SetEnabled(uint32_t mask) { g_pad.enabled = mask; }

void ConsumePressed(uint32_t bits) {
    g_pad.pressed &= ~bits;
    g_plain.pressed &= ~bits;
    g_plain.repeated &= ~bits;
    g_stick.pressed &= ~bits;
    g_stick.repeated &= ~bits;
}

bool LoadScript(const std::string& text, std::string* error, bool (*recorded)(std::string_view event)) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (text.size() > kMaxScriptSize)
        return fail("pad script of " + std::to_string(text.size()) + " bytes is larger than " +
                    std::to_string(kMaxScriptSize));
    std::vector<ScriptLine> lines;
    std::vector<ScriptCue> cues;
    size_t states = 0;
    bool haveDetour = false;
    uint32_t lastBackFrame = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (size_t number = 1; p < end; ++number) {
        const char* eol = std::find(p, end, '\n');
        const char* stop = std::find(p, eol, '#');
        // Up to kMaxCueValues + 3 words: one more means the line is malformed.
        constexpr size_t kWords = kMaxCueValues + 4;
        const char* word[kWords][2];
        size_t n = 0;
        for (const char* q = p; q < stop && n < kWords;) {
            while (q < stop && IsSpace(*q)) ++q;
            if (q == stop) break;
            word[n][0] = q;
            while (q < stop && !IsSpace(*q)) ++q;
            word[n++][1] = q;
        }
        p = eol < end ? eol + 1 : end;
        if (n == 0) continue;
        const std::string_view second = n >= 2 ? std::string_view(word[1][0], size_t(word[1][1] - word[1][0])) : "";
        const bool isAlternative = second == "or";
        const bool isCue = second == "on" || isAlternative;
        const bool isAgain = second == "again";
        const bool isBack = second == "back";
        const std::string_view third = n >= 3 ? std::string_view(word[2][0], size_t(word[2][1] - word[2][0])) : "";
        const bool isGap = isCue && third == "gap";
        const bool isPlace = isCue && third == "place";
        const bool isWitness = isCue && third == "witness";
        long long frame = 0, held = 0, x = 0, y = 0, gapFirst = 0, gapSecond = 0, backFrom = 0;
        double gapDistance = 0.0;
        double corner[4] = {0.0, 0.0, 0.0, 0.0};
        int backCue = -1;
        auto text = [&](size_t w) { return std::string(word[w][0], word[w][1]); };
        const uint32_t previous = lines.empty() ? 0 : lines.back().frame;
        // What is wrong with the line, said as precisely as the line allows:
        // a pad is the run's only input, and a fault in it is easiest found
        // by what it is.
        std::string wrong;
        if (!ParseNumber(word[0][0], word[0][1], 0, 0xFFFFFFFFll, &frame))
            wrong = "'" + text(0) + "' is not a frame (a number from 0 to 4294967295)";
        else if (isAgain && n != 2)
            wrong = "'again' takes nothing after it ('" + text(2) + "')";
        else if (isAgain && frame == 0)
            wrong = "'again' needs a frame after the branch's start (frame 0 would repeat nothing)";
        else if (isAgain && !lines.empty() && uint32_t(frame) <= previous)
            wrong = "'again' needs a frame of its own after frame " + std::to_string(previous) +
                    " (a round of no frames would repeat for ever)";
        else if (isBack && n != 3)
            wrong = "'back' takes the frame of the 'or' line whose wait the script goes back to (FRAME back F), the "
                    "line gives " + std::to_string(n - 2) + (n == kWords ? " or more" : "") + " words after it";
        else if (isBack && !ParseNumber(word[2][0], word[2][1], 0, 0xFFFFFFFFll, &backFrom))
            wrong = "'" + text(2) + "' is not a frame (a number from 0 to 4294967295)";
        else if (isBack && (lines.empty() || uint32_t(frame) <= previous))
            wrong = "'back' needs a frame of its own after frame " + std::to_string(previous) +
                    " (the detour ends there)";
        else if (isBack && (backCue = OrCueAt(lines, cues, uint32_t(backFrom))) < 0)
            wrong = "'back " + text(2) + "' needs an 'or' line at frame " + text(2) + " before it";
        else if (isBack && cues[size_t(backCue)].detourEnd != 0)
            wrong = "the 'or' line at frame " + text(2) + " already has its 'back'";
        else if (isBack && haveDetour && uint32_t(backFrom) <= lastBackFrame)
            wrong = "detours neither nest nor overlap: the 'or' line at frame " + text(2) +
                    " is not after the last 'back' (frame " + std::to_string(lastBackFrame) + ")";
        else if (isCue && n < 3)
            wrong = "'" + text(1) + "' needs an event after it";
        else if (isGap && n != 7)
            wrong = "'gap' takes two fighter slots, '<' or '>' and a distance (FRAME " + text(1) +
                    " gap A B < D), the line gives " + std::to_string(n - 3) + (n == kWords ? " or more" : "") +
                    " words after it";
        else if (isGap && !ParseNumber(word[3][0], word[3][1], 0, kMaxFighterSlot, &gapFirst))
            wrong = "fighter slot '" + text(3) + "' is not a number from 0 to " + std::to_string(kMaxFighterSlot);
        else if (isGap && !ParseNumber(word[4][0], word[4][1], 0, kMaxFighterSlot, &gapSecond))
            wrong = "fighter slot '" + text(4) + "' is not a number from 0 to " + std::to_string(kMaxFighterSlot);
        else if (isGap && gapFirst == gapSecond)
            wrong = "'gap' needs two fighters, the line names slot " + text(3) + " twice";
        else if (isGap && text(5) != "<" && text(5) != ">")
            wrong = "'" + text(5) + "' is neither '<' (nearer than) nor '>' (farther apart than)";
        else if (isGap && !ParseDistance(word[6][0], word[6][1], &gapDistance))
            wrong = "distance '" + text(6) + "' is not a number from 0 to " + std::to_string(int(kMaxGap)) +
                    " (at most three decimals)";
        else if (isPlace && n != 7)
            wrong = "'place' takes a box on the ground (FRAME " + text(1) + " place X0 Z0 X1 Z1), the line gives " +
                    std::to_string(n - 3) + (n == kWords ? " or more" : "") + " words after it";
        else if (isWitness && n != 7)
            wrong = "'witness' takes a box around the player (FRAME " + text(1) +
                    " witness DX0 DZ0 DX1 DZ1), the line gives " + std::to_string(n - 3) +
                    (n == kWords ? " or more" : "") + " words after it";
        else if ((isPlace || isWitness) && !ParseCorners(word, corner, &wrong)) {
            // `wrong` names the coordinate.
        } else if ((isPlace || isWitness) && (corner[0] > corner[2] || corner[1] > corner[3]))
            wrong = "the box's corners go lowest first (X0 <= X1 and Z0 <= Z1)";
        else if (isCue && n > kMaxCueValues + 3)
            wrong = "a cue matches at most " + std::to_string(kMaxCueValues) + " values, the line gives " +
                    std::to_string(n - 3) + (n == kWords ? " or more" : "");
        else if (isCue && word[2][1] - word[2][0] > kMaxCueName)
            wrong = "the event name is longer than " + std::to_string(kMaxCueName) + " characters";
        else if (isAlternative && cues.empty())
            wrong = "an 'or' line needs an 'on' line before it";
        else if (!isCue && !isAgain && !isBack && n != 2 && n != 4)
            wrong = std::to_string(n) + (n == kWords ? " or more" : "") +
                    " words where a state has 2 (FRAME HELD) or 4 (FRAME HELD X Y)";
        else if (!isCue && !isAgain && !isBack && !ParseNumber(word[1][0], word[1][1], 0, 0xFFFFFFFFll, &held))
            wrong = "'" + text(1) + "' is not a button mask (decimal or 0x hexadecimal, the bits of the buttons down)";
        // The pad's buttons are the low 16 bits; a higher one would be held
        // for a button no scene has, and the line would press nothing.
        else if (!isCue && !isAgain && !isBack && (uint64_t(held) & ~uint64_t(0xFFFF)) != 0)
            wrong = "'" + text(1) + "' holds buttons the pad does not have (the buttons are the bits 0x0001 to 0x8000)";
        else if (!isCue && !isAgain && !isBack && n == 4 && !ParseNumber(word[2][0], word[2][1], -128, 127, &x))
            wrong = "stick X '" + text(2) + "' is not a number from -128 to 127";
        else if (!isCue && !isAgain && !isBack && n == 4 && !ParseNumber(word[3][0], word[3][1], -128, 127, &y))
            wrong = "stick Y '" + text(3) + "' is not a number from -128 to 127";
        else if (!lines.empty() && uint32_t(frame) < previous)
            wrong = "frame " + std::to_string(frame) + " comes after frame " + std::to_string(previous) +
                    ": the lines go in frame order";
        // One cue a frame: two would race for the same jump.
        else if (isCue && !lines.empty() && previous == uint32_t(frame) && lines.back().cue >= 0)
            wrong = "a second cue in frame " + std::to_string(frame) + " (one cue a frame)";
        // Only a cue of a later frame leads on from an "again" or "back"
        // line: nothing else is reached.
        else if (!lines.empty() && lines.back().again && (!isCue || uint32_t(frame) == previous))
            wrong = "after 'FRAME again' only a cue line of a later frame can be reached";
        else if (!lines.empty() && lines.back().back >= 0 && (!isCue || uint32_t(frame) == previous))
            wrong = "after 'FRAME back' only a cue line of a later frame can be reached";
        if (!wrong.empty())
            return fail("pad script line " + std::to_string(number) + ": " + wrong);
        if (++states > kMaxScriptLines)
            return fail("pad script line " + std::to_string(number) + ": more than " + std::to_string(kMaxScriptLines) +
                        " states");
        ScriptLine line = {uint32_t(frame), uint32_t(held), int(x), int(y), -1, isAgain, isBack ? backCue : -1};
        if (isBack) {
            cues[size_t(backCue)].detourEnd = lines.size();
            haveDetour = true;
            lastBackFrame = uint32_t(frame);
        }
        if (isCue) {
            ScriptCue cue;
            cue.alternative = isAlternative;
            cue.isGap = isGap;
            cue.isPlace = isPlace;
            cue.isWitness = isWitness;
            if (isGap) {
                cue.op = kFighterStates;
                cue.gap = {int(gapFirst), int(gapSecond), text(5) == "<", gapDistance};
            } else if (isPlace || isWitness) {
                cue.op = isWitness ? kWitnessPlace : kPlayerPlace;
                cue.place = {corner[0], corner[1], corner[2], corner[3]};
            } else {
                cue.op.assign(word[2][0], word[2][1]);
            }
            // A witness cue also needs the player's places it is measured from.
            for (std::string_view op : {std::string_view(cue.op), isWitness ? kPlayerPlace : std::string_view()})
                if (recorded && !op.empty() && !recorded(op))
                    return fail("pad script line " + std::to_string(number) + ": no scene records the event '" +
                                std::string(op) + "' (the cue would wait for ever)");
            for (size_t w = 3; w < n && !isGap && !isPlace && !isWitness; ++w) {
                CueValue v;
                v.isNumber = ParseIntegerIn(word[w][0], word[w][1], LLONG_MIN, LLONG_MAX, &v.number);
                if (!v.isNumber) v.text.assign(word[w][0], word[w][1]);
                cue.values.push_back(std::move(v));
            }
            line.cue = int(cues.size());
            cues.push_back(std::move(cue));
        }
        // A later line of the same frame gives the state; a cue of that
        // frame stays with it (it starts the state the frame ends with).
        if (!lines.empty() && lines.back().frame == line.frame) {
            if (isCue) {
                lines.back().cue = line.cue;
            } else {
                line.cue = lines.back().cue;
                lines.back() = line;
            }
        } else {
            lines.push_back(line);
        }
    }
    lines.shrink_to_fit();
    g_script.swap(lines);
    g_cues.swap(cues);
    g_cueLines.clear();
    g_branchEnds.clear();
    for (size_t i = 0; i < g_script.size(); ++i) {
        if (g_script[i].cue >= 0) g_cueLines.push_back(i);
        if (g_script[i].cue >= 0 || g_script[i].again || g_script[i].back >= 0) g_branchEnds.push_back(i);
    }
    // Each cue's wait and detour, in one pass (detours do not nest).
    const size_t n = g_cueLines.size();
    g_waitOf.assign(n, 0);
    g_detourOf.assign(n, kNoDetour);
    g_leadOf.assign(n, {0, 0});
    size_t wait = 0, outer = 0, detour = kNoDetour;
    for (size_t k = 0; k < n; ++k) {
        if (detour != kNoDetour && g_cueLines[k] > detour) {
            detour = kNoDetour;
            wait = outer;
        }
        g_detourOf[k] = detour;
        if (!CueAt(k).alternative) wait = k;
        g_waitOf[k] = wait;
        if (CueAt(k).detourEnd) {
            outer = wait;
            detour = CueAt(k).detourEnd;
        }
    }
    RestartCues();
    return true;
}

namespace {
// Takes in the events since the last look, as the frame `frame` sees them.
void TakeInCues(uint32_t frame) {
    if (g_pending < g_cueLines.size()) {
        // Each cue of the wait takes in its new events; the first met in
        // script order decides.
        size_t met = g_cueLines.size();
        for (size_t k = g_pending; k == g_pending || MoreOfWait(k); k = NextOfWait(k))
            if (CueMet(CueAt(k)) && met == g_cueLines.size()) met = k;
        if (met < g_cueLines.size()) {
            // The script jumps (or, having waited, goes on) to the cue's
            // line: its frame is now, and its branch ends at the next cue.
            g_branchStart = g_script[g_cueLines[met]].frame;
            g_shift = (long long)frame - (long long)g_branchStart;
            g_stop = BranchEnd(g_cueLines[met], false);
            // A detour's own waits come next (none when it holds none).
            const size_t detourEnd = CueAt(met).detourEnd;
            size_t next = detourEnd ? met + 1 : WaitEnd(g_pending);
            if (detourEnd && (next >= g_cueLines.size() || g_cueLines[next] > detourEnd)) next = g_cueLines.size();
            Watch(next);
        }
    }
}
}  // namespace

void ApplyScriptFrame(uint32_t frame) {
    TakeInCues(frame);
    auto stopLine = g_script.begin() + long(g_stop);
    long long t = (long long)frame - g_shift;
    // A detour played to its "back" line: the wait of its "or" line is
    // watched again, and the branch that played while it was watched plays
    // again from its start, from this frame.
    if (stopLine != g_script.end() && stopLine->back >= 0 && t >= (long long)stopLine->frame) {
        const size_t wait = g_waitOf[size_t(stopLine->back)];
        g_branchStart = g_leadOf[wait].first;
        g_stop = g_leadOf[wait].second;
        g_shift = (long long)frame - (long long)g_branchStart;
        Watch(wait);
        stopLine = g_script.begin() + long(g_stop);
        t = (long long)frame - g_shift;
    }
    // A branch that ends "again" plays round after round from its start
    // until the next wait is met (worked out from t alone, so frames may
    // still come in any order).
    if (stopLine != g_script.end() && stopLine->again && t >= (long long)stopLine->frame) {
        const long long round = (long long)stopLine->frame - (long long)g_branchStart;
        t = g_branchStart + (t - g_branchStart) % round;
    }
    // At the end of the branch: nothing held until the next wait is met.
    if (t < 0 || (stopLine != g_script.end() && t >= (long long)stopLine->frame)) {
        SetHeld(0);
        return;
    }
    auto after = std::upper_bound(g_script.begin(), stopLine, uint64_t(t),
                                  [](uint64_t f, const ScriptLine& l) { return f < l.frame; });
    if (after == g_script.begin()) {
        SetHeld(0);
        return;
    }
    const ScriptLine& current = *(after - 1);
    SetHeld(current.held, current.stickX, current.stickY);
}

std::string CuePlace(uint32_t nextFrame) {
    TakeInCues(nextFrame);
    return std::to_string(g_pending) + " " + std::to_string(g_stop) + " " + std::to_string(g_branchStart) + " " +
           std::to_string(g_shift);
}

bool ResumeCuePlace(std::string_view place) {
    long long v[4];
    const char* p = place.data();
    const char* const end = p + place.size();
    const long long limits[4][2] = {{0, (long long)g_cueLines.size()},
                                    {0, (long long)g_script.size()},
                                    {0, 0xFFFFFFFFll},
                                    {-0xFFFFFFFFll, 0xFFFFFFFFll}};
    for (int i = 0; i < 4; ++i) {
        const char* q = std::find(p, end, ' ');
        if (!ParseNumber(p, q, limits[i][0], limits[i][1], &v[i])) return false;
        p = q == end ? end : q + 1;
        if ((i < 3) == (q == end)) return false;
    }
    g_stop = size_t(v[1]);
    g_branchStart = uint32_t(v[2]);
    g_shift = v[3];
    Watch(size_t(v[0]));
    return true;
}

void Reset() {
    g_pad = PadState{};
    g_plain = Tracked{};
    g_stick = Tracked{};
    g_script.clear();
    g_script.shrink_to_fit();
    g_cues.clear();
    g_cueLines.clear();
    g_branchEnds.clear();
    g_waitOf.clear();
    g_detourOf.clear();
    g_leadOf.clear();
    RestartCues();
}
}  // namespace PadControl

namespace {
StandIn::Module g_padModule("Pad", &PadControl::Reset);
}  // namespace
