#include "console/Ctrl.h"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "console/Control.h"
#include "console/Display.h"

namespace console {
namespace {
std::mutex g_ctrl_mutex;
uint32_t g_buttons = 0;
uint8_t g_lx = 128, g_ly = 128;
std::deque<uint32_t> g_script;
bool g_repeat = false;
uint32_t g_lastRead = 0;
// Armed by a non-empty script; runs once, at the first read past its end.
std::function<void()> g_usedUp;
bool g_armed = false;
// Runs once, at the first read that takes a script's sample with a button down.
std::function<void()> g_started;
bool g_startArmed = false;

CtrlData Sample(bool advance) {
    std::function<void()> usedUp, started;
    uint32_t b;
    {
        std::lock_guard<std::mutex> lock(g_ctrl_mutex);
        b = g_buttons;
        if (!g_script.empty()) {
            b = g_script.front();
            if (advance && g_startArmed && b != 0) {
                g_startArmed = false;
                started = g_started;
            }
            if (advance) {
                g_script.pop_front();
                if (g_repeat) g_script.push_back(b);
            }
        } else if (advance && g_armed) {
            g_armed = false;
            usedUp = g_usedUp;
        }
    }
    // Outside the lock: the hooks may read the pad themselves.
    if (started) started();
    if (usedUp) usedUp();
    return CtrlData{DisplayGetVcount(), b, g_lx, g_ly};
}
}  // namespace

// Every read takes the script's next sample, stick included, whatever the
// cycle and mode: both are accepted and not kept.
int CtrlSetSamplingCycle(int) { return 0; }
int CtrlSetSamplingMode(int) { return 0; }

int CtrlReadBufferPositive(CtrlData* data, int count) {
    if (!data || count < 1) return 0;
    *data = Sample(true);
    g_lastRead = data->buttons;
    return 1;
}

int CtrlPeekBufferPositive(CtrlData* data, int count) {
    if (!data || count < 1) return 0;
    *data = Sample(false);
    return 1;
}

int CtrlReadLatch(CtrlLatch* latch) {
    if (latch) *latch = CtrlLatch{g_lastRead, 0, g_lastRead, 0};
    return 1;
}

namespace control {
void SetPad(uint32_t buttons, uint8_t lx, uint8_t ly) {
    std::lock_guard<std::mutex> lock(g_ctrl_mutex);
    g_buttons = buttons;
    g_lx = lx;
    g_ly = ly;
}

bool ParsePadScript(const std::string& text, std::vector<uint32_t>* script, std::string* error) {
    script->clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A NUL would end the words where the line goes on (a binary file is no script).
        if (line.find('\0') != std::string::npos)
            return *error = "line " + std::to_string(number) + ": a NUL byte", false;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<uint32_t> masks;
        long times = 1;
        std::string w;
        const std::string where = "line " + std::to_string(number) + ": '";
        while (words >> w) {
            char* end = nullptr;
            errno = 0;
            if (w[0] == '*') {
                times = std::strtol(w.c_str() + 1, &end, 10);
                if (*end || errno || times < 1 || times > 100000)
                    return *error = where + w + "' is not a repeat count *1..*100000", false;
            } else {
                const unsigned long m = std::strtoul(w.c_str(), &end, 16);
                if (*end || errno || w[0] == '-' || m > 0xFFFFFFFFul)
                    return *error = where + w + "' is not a hexadecimal button mask", false;
                masks.push_back(uint32_t(m));
            }
        }
        if (double(script->size()) + double(times) * double(masks.size()) > double(kMaxPadReads))
            return *error = "line " + std::to_string(number) + ": the script passes " + std::to_string(kMaxPadReads) +
                            " pad reads",
                   false;
        for (long i = 0; i < times; ++i) script->insert(script->end(), masks.begin(), masks.end());
    }
    // A script of no reads would never be used up, so the run would never end.
    if (script->empty()) return *error = "holds no pad reads", false;
    return true;
}

void SetPadScript(std::vector<uint32_t> buttonsPerRead, bool repeat) {
    std::lock_guard<std::mutex> lock(g_ctrl_mutex);
    g_script.assign(buttonsPerRead.begin(), buttonsPerRead.end());
    g_repeat = repeat;
    g_armed = !g_script.empty() && !repeat;
}

void SetPadScriptUsedUp(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_ctrl_mutex);
    g_usedUp = std::move(hook);
}

void SetPadScriptFirstPress(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_ctrl_mutex);
    g_startArmed = hook != nullptr;
    g_started = std::move(hook);
}

void ResetCtrl() {
    SetPad(0);
    SetPadScript({});
    SetPadScriptUsedUp(nullptr);
    SetPadScriptFirstPress(nullptr);
    g_lastRead = 0;
}
}  // namespace control
}  // namespace console
