#include "scene/city/sequence/city_sequence_objectcall.h"

#include <boost/shared_ptr.hpp>

#include "scene/city/CityState.h"
#include "scene/city/event/CallObjects.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Neither command checks its arguments: the first record's value is the id.
uint32_t FirstValue(int argc, const SequenceArgument* args) { return argc > 0 ? args[0].value : 0; }
}  // namespace

void CCitySequenceObjectCall::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kCall, &Call, this);
    SequenceRegisterCommand(e->GetCommandTable(), kPreload, &Preload, this);
    busy = false;
}

void CCitySequenceObjectCall::Update(float) {
    if (!holder) return;
    busy = holder->IsRunning();
    if (!busy) holder->Release();
}

void CCitySequenceObjectCall::Call(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int*, void* owner) {
    auto* self = static_cast<CCitySequenceObjectCall*>(owner);
    if (!self->holder) return;
    const CityState* city = CityState::Instance();
    self->holder->Set(CreateCallObject(FirstValue(argc, args), city ? city->shopWindow : nullptr));
    // Raised here so that a wait polled before the next Update sees the new object.
    self->busy = self->holder->IsRunning();
    wait->reset(new QSEQSequenceWait_bool(&self->busy));
}

void CCitySequenceObjectCall::Preload(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*) {
    PreloadCallObject(FirstValue(argc, args));
}
}  // namespace city
