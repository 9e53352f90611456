#include "scene/common/arbeit/ArbeitResultState.h"

#include "host/Graphics.h"
#include "host/InputState.h"
#include "host/JobWindow.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitWindowRecord.h"

ArbeitResultState::ArbeitResultState(ArbeitResource* r) : ArbeitState(r), res(r), subState(0) {}
ArbeitResultState::~ArbeitResultState() {}

bool ArbeitResultState::IsInputEnabled(const InputState* input, float dt) {
    return ArbeitState::IsInputEnabled(input, dt);
}

bool ArbeitResultState::IsFadeFinished() { return ArbeitState::IsFadeFinished() && subState != 3; }

void ArbeitResultState::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    uint8_t record[kRecordSize] = {0};
    WriteU8(record + 0x08, GetResultFlag1());
    WriteU8(record + 0x09, GetResultFlag2());
    WriteS32LE(record + 0x0C, GetResultValue1());
    WriteS32LE(record + 0x10, GetResultValue2());
    WriteS32LE(record + 0x14, GetResultValue3());
    ArbeitCopyText(record + 0x18, GetTitleText(uint8_t(GetTitleIndex())));
    JobWindowLinks links;
    if (res) links.layout[0] = res->cse[1].cse;
    links.context = this;
    links.text = &ArbeitResultState::TextCallback;
    links.notify[0] = &ArbeitResultState::CommitCallback;
    links.notify[1] = &ArbeitResultState::CloseCallback;
    window.Open(record, kRecordSize, &links);
    if (res) res->fader.StartFadeIn();
}

void ArbeitResultState::Leave() {
    window.Term();
    ArbeitState::Leave();
}

void ArbeitResultState::UpdateMain(float dt) {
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
            if (!ShouldLeaveScene()) GoToNextState();
            break;
        default:
            break;
    }
}

void ArbeitResultState::Draw() {
    Graphics::ClearScreen(7);
    DrawBackground();
    ArbeitDrawWindow(res, &window, nullptr);
}

void ArbeitResultState::GetLineText(uint16_t* out, int capacity, int line) {
    window.FormatDefaultText(out, capacity, line);
}

void ArbeitResultState::TextCallback(int first, void* context, uint16_t* out, int capacity, int line) {
    (void)first;
    if (context) static_cast<ArbeitResultState*>(context)->GetLineText(out, capacity, line);
}

void ArbeitResultState::CommitCallback(int first, void* context) {
    (void)first;
    if (context) static_cast<ArbeitResultState*>(context)->CommitResult();
}

void ArbeitResultState::CloseCallback(int first, void* context) {
    (void)first;
    ArbeitResultState* self = static_cast<ArbeitResultState*>(context);
    if (!self) return;
    if (self->ShouldLeaveScene()) {
        if (self->res) self->res->audio.StopAll();
        self->subState = 2;
    } else {
        self->subState = 3;
    }
}
