/*
 * Drives a job state's frame and its dialogs. Update moves the fader and the guide on first, then
 * calls the virtual steps a concrete state overrides, so their order is fixed here. ShowMessage
 * binds the state to the shared window, whose report comes back through MessageListener to
 * OnMessage.
 */
#include "scene/common/arbeit/ArbeitState.h"

#include "host/Memory.h"
#include "host/InputState.h"
#include "scene/common/arbeit/ArbeitResource.h"

void* ArbeitState::operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
void ArbeitState::operator delete(void* p) { OperatorDelete(p); }

ArbeitState::ArbeitState(ArbeitResource* res) : resource(res) {}
ArbeitState::~ArbeitState() {}

bool ArbeitState::IsBusy() { return GetMessageWindow()->IsBusy() || guide.IsOpen(); }

bool ArbeitState::IsInputEnabled(const InputState* input, float dt) {
    (void)input;
    (void)dt;
    return !IsBusy();
}

bool ArbeitState::UpdateGuideInput(const InputState* input, float dt) {
    (void)dt;
    if (GetMessageWindow()->IsBusy()) return false;
    if (!guide.HandleInput(input)) return false;
    // A press that leaves the guide open gives false, as the guide then counts as busy.
    return !IsBusy();
}

float ArbeitState::GetDeltaTime(float dt) { return IsBusy() ? 0.0f : dt; }

bool ArbeitState::IsFadeFinished() { return resource && resource->fader.state == 3; }

void ArbeitState::Enter() { guide.Reset(); }
void ArbeitState::Leave() { guide.Finish(); }

bool ArbeitState::Update(float dt) {
    if (resource) resource->fader.Update(dt);
    guide.Update(dt);
    // The result is dropped: an overriding state acts on the input inside this call.
    if (IsFadeFinished()) IsInputEnabled(GetInputState(), dt);
    UpdateMain(dt);
    // Asked again because UpdateMain may have changed the answer, as a window state does on
    // reaching sub-state 3.
    if (IsFadeFinished()) return UpdateGuideInput(GetInputState(), dt);
    return false;
}

void ArbeitState::OnMessage(int id, const int* answer, MessageWindow* window) {
    (void)id;
    (void)answer;
    (void)window;
    CloseMessage();
}

void ArbeitState::ShowMessage(int id, bool question, const char* text) {
    MessageWindow* window = GetMessageWindow();
    window->SetListener(&ArbeitState::MessageListener, this);
    if (question)
        window->OpenQuestion(id, 0, 0, 0, text, 1);
    else
        window->OpenMessage(id, 0, 0, text, 1);
}

void ArbeitState::CloseMessage() {
    MessageWindow* window = GetMessageWindow();
    // With the listener gone first, closing cannot call OnMessage, which itself comes back here.
    window->ClearListener();
    window->Close();
}

void ArbeitState::MessageListener(void* context, MessageWindow* window, int id, const int* answer) {
    if (context) static_cast<ArbeitState*>(context)->OnMessage(id, answer, window);
}
