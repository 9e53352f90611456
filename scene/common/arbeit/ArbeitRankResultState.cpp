#include "scene/common/arbeit/ArbeitRankResultState.h"

#include "host/Graphics.h"
#include "host/InputState.h"
#include "host/JobWindow.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitWindowRecord.h"

ArbeitRankResultState::ArbeitRankResultState(ArbeitResource* r) : ArbeitState(r), res(r), subState(0) {}
ArbeitRankResultState::~ArbeitRankResultState() {}

bool ArbeitRankResultState::IsInputEnabled(const InputState* input, float dt) {
    return ArbeitState::IsInputEnabled(input, dt);
}

bool ArbeitRankResultState::IsFadeFinished() { return ArbeitState::IsFadeFinished() && subState != 3; }

void ArbeitRankResultState::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    uint8_t record[kRecordSize] = {0};
    WriteU8(record + 0x014, GetRankFlag1());
    WriteU8(record + 0x015, GetRankFlag2());
    WriteU8(record + 0x016, GetRankFlag3());
    WriteS32LE(record + 0x010, GetRankValue());
    WriteU8(record + 0x017, GetRankFlag4());
    WriteU8(record + 0x018, GetRankFlag5());
    WriteU16LE(record + 0x01A, uint16_t(GetRankValueA() & 0xFF));
    WriteU16LE(record + 0x01C, uint16_t(GetRankValueB() & 0xFF));
    WriteU16LE(record + 0x01E, uint16_t(GetRankValueC() & 0xFF));
    WriteU16LE(record + 0x020, uint16_t(GetRankValueD() & 0xFF));
    WriteU16LE(record + 0x022, uint16_t(GetRankValueE() & 0xFF));
    for (uint8_t i = 0; i < 5; ++i) ArbeitCopyText(record + 0x024 + 64 * i, GetRankText(i));
    JobWindowLinks links;
    if (res) {
        links.layout[0] = res->cse[2].cse;
        links.layout[1] = res->cse[6].cse;
    }
    links.context = this;
    links.text = &ArbeitRankResultState::TextCallback;
    links.notify[0] = &ArbeitRankResultState::CloseCallback;
    links.notify[1] = &ArbeitRankResultState::EventCallback;
    window.Open(record, kRecordSize, &links);
    if (res) res->fader.StartFadeIn();
}

void ArbeitRankResultState::Leave() {
    window.Term();
    ArbeitState::Leave();
}

void ArbeitRankResultState::UpdateMain(float dt) {
    const float t = GetDeltaTime(dt);
    UpdateBackground(t);
    window.Update(t);
    if (subState == 0)
        ArbeitStartWindowWhenClear(res, &window, &subState);
    else if (subState == 2)
        ArbeitLeaveWhenIdle(this, res, &subState);
}

void ArbeitRankResultState::Draw() {
    Graphics::ClearScreen(7);
    DrawBackground();
    ArbeitDrawWindow(res, &window, nullptr);
}

void ArbeitRankResultState::GetLineText(uint16_t* out, int capacity, int line) {
    window.FormatDefaultText(out, capacity, line);
}

void ArbeitRankResultState::TextCallback(int first, void* context, uint16_t* out, int capacity, int line) {
    (void)first;
    if (context) static_cast<ArbeitRankResultState*>(context)->GetLineText(out, capacity, line);
}

void ArbeitRankResultState::CloseCallback(int first, void* context) {
    (void)first;
    ArbeitRankResultState* self = static_cast<ArbeitRankResultState*>(context);
    if (!self) return;
    if (self->res) self->res->audio.StopAll();
    self->subState = 2;
}

void ArbeitRankResultState::EventCallback(int first, void* context) {
    (void)first;
    if (context) static_cast<ArbeitRankResultState*>(context)->OnWindowEvent();
}
