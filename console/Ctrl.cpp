#include "console/Ctrl.h"

#include <deque>
#include <mutex>

#include "console/Control.h"
#include "console/Display.h"

namespace console {
namespace {
std::mutex g_mutex;
uint32_t g_buttons = 0;
uint8_t g_lx = 128, g_ly = 128;
std::deque<uint32_t> g_script;
bool g_repeat = false;
uint32_t g_lastRead = 0;

CtrlData Sample(bool advance) {
    std::lock_guard<std::mutex> lock(g_mutex);
    uint32_t b = g_buttons;
    if (!g_script.empty()) {
        b = g_script.front();
        if (advance) {
            g_script.pop_front();
            if (g_repeat) g_script.push_back(b);
        }
    }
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
    std::lock_guard<std::mutex> lock(g_mutex);
    g_buttons = buttons;
    g_lx = lx;
    g_ly = ly;
}

void SetPadScript(std::vector<uint32_t> buttonsPerRead, bool repeat) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script.assign(buttonsPerRead.begin(), buttonsPerRead.end());
    g_repeat = repeat;
}

void ResetCtrl() {
    SetPad(0);
    SetPadScript({});
    g_lastRead = 0;
}
}  // namespace control
}  // namespace console
