/*
 * Opens a job window from a byte record and steps it through sub-states: 0 waits for the clear
 * screen, 1 lets the window run, 2 waits for idle dialogs before leaving the scene, and 3 is the
 * end. The window reports back through static callbacks that get the state as context;
 * CloseCallback picks 2 or 3 by ShouldLeaveScene. Enter opens the window that UpdateMain and Draw
 * use, and Leave terminates it.
 */
#include "scene/common/arbeit/ArbeitWindowState.h"

#include "host/Graphics.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitWindowRecord.h"

template <typename Window, uint32_t RecordSize>
ArbeitWindowState<Window, RecordSize>::ArbeitWindowState(ArbeitResource* r) : ArbeitState(r), res(r), subState(0) {}

template <typename Window, uint32_t RecordSize>
ArbeitWindowState<Window, RecordSize>::~ArbeitWindowState() {}

template <typename Window, uint32_t RecordSize>
bool ArbeitWindowState<Window, RecordSize>::IsInputEnabled(const InputState* input, float dt) {
    return ArbeitState::IsInputEnabled(input, dt);
}

template <typename Window, uint32_t RecordSize>
bool ArbeitWindowState<Window, RecordSize>::IsFadeFinished() {
    // Sub-state 3 counts as not clear, which makes the base Update skip both input steps.
    return ArbeitState::IsFadeFinished() && subState != 3;
}

template <typename Window, uint32_t RecordSize>
void ArbeitWindowState<Window, RecordSize>::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    uint8_t record[RecordSize] = {0};
    JobWindowLinks links;
    FillRecord(record, &links);
    // Set after FillRecord, so these two replace whatever it put there; FromContext relies on the
    // context being exactly this type.
    links.context = this;
    links.text = &ArbeitWindowState::TextCallback;
    window.Open(record, RecordSize, &links);
    if (res) res->fader.StartFadeIn();
}

template <typename Window, uint32_t RecordSize>
void ArbeitWindowState<Window, RecordSize>::Leave() {
    window.Term();
    ArbeitState::Leave();
}

template <typename Window, uint32_t RecordSize>
void ArbeitWindowState<Window, RecordSize>::UpdateMain(float dt) {
    // While busy t is 0, so background and window get no time, yet the sub-states below still run.
    const float t = GetDeltaTime(dt);
    UpdateBackground(t);
    window.Update(t);
    switch (subState) {
        case 0:
            ArbeitStartWindowWhenClear(res, &window, &subState);
            break;
        case 2:
            ArbeitLeaveWhenIdle(this, res, &subState);
            break;
        case 3:
            // Both paths end here: a state that leaves just waits for the scene to end.
            if (!ShouldLeaveScene()) GoToNextState();
            break;
        default:
            break;
    }
}

template <typename Window, uint32_t RecordSize>
void ArbeitWindowState<Window, RecordSize>::Draw() {
    Graphics::ClearScreen(7);
    DrawBackground();
    ArbeitDrawWindow(res, &window, nullptr);
}

template <typename Window, uint32_t RecordSize>
void ArbeitWindowState<Window, RecordSize>::GetLineText(uint16_t* out, int capacity, int line) {
    window.FormatDefaultText(out, capacity, line);
}

template <typename Window, uint32_t RecordSize>
void ArbeitWindowState<Window, RecordSize>::TextCallback(int first, void* context, uint16_t* out, int capacity,
                                                         int line) {
    (void)first;
    if (context) FromContext(context)->GetLineText(out, capacity, line);
}

template <typename Window, uint32_t RecordSize>
void ArbeitWindowState<Window, RecordSize>::CloseCallback(int first, void* context) {
    (void)first;
    ArbeitWindowState* self = FromContext(context);
    if (!self) return;
    if (self->ShouldLeaveScene()) {
        if (self->res) self->res->audio.StopAll();
        self->subState = 2;
    } else {
        self->subState = 3;
    }
}

// The bodies live in this file, so a new pair of window and record size needs its own
// instantiation here to link.
template class ArbeitWindowState<ResultWindow, 104>;
template class ArbeitWindowState<RankResultWindow, 372>;
