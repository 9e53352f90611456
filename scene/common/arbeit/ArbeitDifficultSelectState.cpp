/*
 * Fills a window record from the answers of the derived job class, opens the window with it and
 * runs the screen from fade-in to the choice of the next state. subState carries the progress:
 * from 0 the start helper takes over, and DecideCallback sets 2 and starts the fade-out.
 * UpdateMain then calls OnFadedOut once the fader reports state 1. The window keeps a pointer to
 * this object, which must therefore outlive it; Leave ends the window before the base class
 * leaves.
 */
#include "scene/common/arbeit/ArbeitDifficultSelectState.h"

#include "host/Graphics.h"
#include "host/InputState.h"
#include "host/JobWindow.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitWindowRecord.h"

ArbeitDifficultSelectState::ArbeitDifficultSelectState(ArbeitResource* r) : ArbeitState(r), res(r), subState(0) {}
ArbeitDifficultSelectState::~ArbeitDifficultSelectState() {}

bool ArbeitDifficultSelectState::IsInputEnabled(const InputState* input, float dt) {
    return ArbeitState::IsInputEnabled(input, dt);
}

void ArbeitDifficultSelectState::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    // Bytes that no write below touches reach the window as 0.
    uint8_t record[kRecordSize] = {0};
    WriteU8(record + 0x008, GetSelectFlag1());
    WriteU8(record + 0x009, GetSelectFlag2());
    WriteU8(record + 0x00A, GetSelectFlag3());
    WriteU8(record + 0x00B, GetSelectFlag4());
    // Just the low byte survives in each 16-bit field: 300 is stored as 44, and -1 as 255.
    WriteU16LE(record + 0x00C, uint16_t(GetSelectValueA() & 0xFF));
    WriteU16LE(record + 0x00E, uint16_t(GetSelectValueB() & 0xFF));
    WriteU16LE(record + 0x010, uint16_t(GetSelectValueC() & 0xFF));
    WriteU16LE(record + 0x012, uint16_t(GetSelectValueD() & 0xFF));
    ArbeitCopyText(record + 0x014, GetTitleLine(true));
    ArbeitCopyText(record + 0x054, GetTitleLine(false));
    // Five names in slots of 64 bytes: the last starts at 0x194 and ends at 0x1D4, exactly where
    // the next flag is stored. A longer slot or a sixth name would run into it.
    for (uint8_t i = 0; i < 5; ++i) ArbeitCopyText(record + 0x094 + 64 * i, GetDifficultyName(i));
    WriteU8(record + 0x1D4, GetSelectFlag5());
    // Six 32-bit values fill 0x1E4 to 0x1FB, the last bytes of the 508-byte record.
    for (uint8_t i = 0; i < 6; ++i) WriteS32LE(record + 0x1E4 + 4 * i, GetDifficultyValue(i));
    JobWindowLinks links;
    if (res) links.layout[0] = res->cse[3].cse;
    // The callback is static, so the object travels as the context pointer and is cast back in
    // DecideCallback.
    links.context = this;
    links.decide = &ArbeitDifficultSelectState::DecideCallback;
    window.Open(record, kRecordSize, &links);
    if (res) res->fader.StartFadeIn();
    dimmer.colour = ColorFromArgb(0x9B000000u);
}

void ArbeitDifficultSelectState::Leave() {
    window.Term();
    ArbeitState::Leave();
}

void ArbeitDifficultSelectState::UpdateMain(float dt) {
    const float t = GetDeltaTime(dt);
    UpdateBackground(t);
    window.Update(t);
    if (subState == 0) {
        ArbeitStartWindowWhenClear(res, &window, &subState);
    } else if (subState == 2) {
        // The fader is looked at only after a decision, so a covered screen before the fade-in
        // does not count as the end.
        if (res && res->fader.state == 1) OnFadedOut();
    }
}

void ArbeitDifficultSelectState::Draw() {
    Graphics::ClearScreen(7);
    DrawBackground();
    ArbeitDrawWindow(res, &window, &dimmer);
}

void ArbeitDifficultSelectState::DecideCallback(int first, void* context, uint8_t a, uint8_t b) {
    (void)first;
    ArbeitDifficultSelectState* self = static_cast<ArbeitDifficultSelectState*>(context);
    if (!self) return;
    // The job hears the choice before the fade-out starts, so it can store it for use in
    // OnFadedOut.
    self->OnDecided(a, b);
    self->subState = 2;
    if (self->res) self->res->fader.StartFadeOut();
}
