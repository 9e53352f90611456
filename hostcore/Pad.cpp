#include "host/Pad.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {
struct ScriptLine {
    uint32_t frame;
    uint32_t held;
    int stickX, stickY;
};

PadState g_pad = {};
std::vector<ScriptLine> g_script;

bool ParseNumber(const std::string& word, long long min, long long max, long long* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (*end != '\0' || v < min || v > max) return false;
    *out = v;
    return true;
}
}  // namespace

const PadState* GetPad() { return &g_pad; }

namespace PadControl {
void SetHeld(uint32_t held, int stickX, int stickY) {
    uint32_t before = g_pad.held;
    g_pad.held = held;
    g_pad.pressed = held & ~before;
    g_pad.released = before & ~held;
    g_pad.stickX = stickX;
    g_pad.stickY = stickY;
}

bool LoadScript(const std::string& text, std::string* error) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        long long frame, held, x = 0, y = 0;
        bool ok = (w.size() == 2 || w.size() == 4) && ParseNumber(w[0], 0, 0xFFFFFFFFll, &frame) &&
                  ParseNumber(w[1], 0, 0xFFFFFFFFll, &held);
        if (ok && w.size() == 4) ok = ParseNumber(w[2], -128, 127, &x) && ParseNumber(w[3], -128, 127, &y);
        if (ok && !lines.empty() && uint32_t(frame) < lines.back().frame) ok = false;
        if (!ok) {
            if (error)
                *error = "pad script line " + std::to_string(number) + ": expected FRAME HELD [X Y] in frame order";
            return false;
        }
        lines.push_back({uint32_t(frame), uint32_t(held), int(x), int(y)});
    }
    g_script.swap(lines);
    return true;
}

void ApplyScriptFrame(uint32_t frame) {
    const ScriptLine* current = nullptr;
    for (const ScriptLine& l : g_script) {
        if (l.frame > frame) break;
        current = &l;
    }
    if (current)
        SetHeld(current->held, current->stickX, current->stickY);
    else
        SetHeld(0);
}

void Reset() {
    g_pad = PadState{};
    g_script.clear();
}
}  // namespace PadControl

#include "hostcore/StandInModule.h"
namespace {
StandIn::Module g_padModule("Pad", &PadControl::Reset);
}  // namespace
