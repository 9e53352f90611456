#include "scene/city/character/PlayerTypeBMale.h"

#include <cmath>

#include "host/Camera.h"
#include "host/NameHash.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kStandName[] = "MB_V1001";
}

PlayerTypeBMale::PlayerTypeBMale() : modelIndex(0) {}

void PlayerTypeBMale::Initialize(const uint8_t*) {
    CreateModel(modelIndex, 0);
    kindValue = 1.0f;
    PlayerCtrlPc* ctrl = SceneNew<PlayerCtrlPc>();
    SetAi(ctrl);
    ctrl->SetCharacter(this);
    AttachItem(0);
    SetActiveIcon(0);
    CreateMarker();
}

void PlayerTypeBMale::AttachItem(int) {
    // Icons made before are given back first: new ones over them would leak them.
    DetachItem();
    CharacterItemSet* set = CCharacterItem::Create();
    icons[0] = CCharacterItem::CreateIcon(set, CCharacterItem::kAccessArrow);
    icons[1] = CCharacterItem::CreateIcon(set, CCharacterItem::kCircle);
    icons[2] = CCharacterItem::CreateIcon(set, CCharacterItem::kExclamation);
    if (icons[0]) icons[0]->colour = ColorArgb{0xFF00FF00u};
    if (icons[2]) icons[2]->animate = 1;
    // Over the player the icons are never hidden behind the scenery.
    for (CCharacterItem* icon : icons) {
        if (!icon) continue;
        icon->owner = this;
        icon->onTop = 1;
    }
}

void PlayerTypeBMale::DetachItem() {
    for (CCharacterItem*& icon : icons) CCharacterItem::Delete(icon);
    item = nullptr;
}

void PlayerTypeBMale::SetActiveIcon(int index) {
    if (index >= 0 && index < 3) item = icons[index];
}

void PlayerTypeBMale::Finalize() {
    DetachItem();
    ReleaseModel();
    SceneDelete(ai);
    ai = nullptr;
    DestroyMarker();
}

PlayerCtrlPc* PlayerTypeBMale::Controller() const { return static_cast<PlayerCtrlPc*>(ai); }

int PlayerTypeBMale::GetControllerState() const { return ai ? Controller()->state : 0; }

void PlayerTypeBMale::Update(float dt) {
    previousPosition = Position();
    if (Camera* cam = GetCamera()) {
        const float dx = Position().x - cam->eye.x, dz = Position().z - cam->eye.z;
        cameraDistance = std::sqrt(dx * dx + dz * dz);
    }
    if (!(stateFlags & kActive)) return;
    if (ai) ai->Update(dt);
    UpdateModel(dt);
    translate.Update(dt);
    rotate.Update(dt);
    // The overhead plate last: it stands where the movers put the player.
    UpdateKind(dt);
}

void PlayerTypeBMale::StandBy() {
    PlayerCtrlPc* ctrl = ai ? Controller() : nullptr;
    // No controller (before Create, after Release): the hand-over would call
    // through a null controller.
    if (!ctrl) return;
    ctrl->ChangeState(3);
    ctrl->flags &= uint8_t(~PlayerCtrlBase::kInputEnabled);
    CityState* cs = CityState::Current();
    const bool monologue =
        cs && cs->sequenceManager && (cs->sequenceManager->flags & CitySequenceManager::kFlagMonologue);
    if (!monologue) ChangeMotion(HashName(kStandName), true);
}

int PlayerTypeBMale::StopMotion() {
    PlayerCtrlPc* ctrl = ai ? Controller() : nullptr;
    // As StandBy: nothing to stop through a null controller.
    if (!ctrl) return 0;
    ctrl->ChangeState(0);
    ctrl->flags |= PlayerCtrlBase::kInputEnabled;
    return 1;
}

void PlayerTypeBMale::OnSequenceStart(void* self, CitySequenceManager*, bool) {
    static_cast<PlayerTypeBMale*>(self)->StandBy();
}

void PlayerTypeBMale::OnSequenceEnd(void* self, CitySequenceManager*, bool pending) {
    PlayerTypeBMale* p = static_cast<PlayerTypeBMale*>(self);
    if (!pending) {
        p->StopMotion();
        // Standing is the base motion again, and already played.
        p->baseMotion = HashName(kStandName);
        p->ChangeMotion(p->baseMotion, true);
        p->baseMotionApplied = 1;
        return;
    }
    // A network session's controller waits for the peers in state 12.
    if (CityState::IsNetworkMode() && p->ai) p->Controller()->ChangeState(12);
}
}  // namespace city
