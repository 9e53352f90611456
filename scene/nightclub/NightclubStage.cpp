#include "scene/nightclub/NightclubStage.h"

#include "host/ClubState.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubTables.h"

OVERLAY_STATIC_INIT_PLAIN()

void NightclubStage::Initialize(void* workBuffer, uint32_t workSize) {
    work_ = workBuffer;
    workSize_ = workSize;
    background_ = owner_->tables ? owner_->tables->FindBackground() : nullptr;
}

void NightclubStage::Terminate() {
    background_ = nullptr;
    work_ = nullptr;
    workSize_ = 0;
}

void NightclubScreenFilter::DrawGauge() {
    if (owner_->param) HostTrace::Event("NightclubScreenFilter::Gauge", owner_->param->Field(ClubHostess::kLikability));
}
