/*
 * Turns citizen records into characters. CitizenTypeC builds the model, motion, controller, place
 * and move script from one record and gives the model, controller and item back in Finalize;
 * CitizenPoint is only placed, with no figure or controller made for it.
 */
#include "scene/city/character/CitizenCharacters.h"

#include "common/bytes/Bytes.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CitizenAi.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr int kItemKinds = 12;
}

void CitizenTypeC::Initialize(const uint8_t* r) {
    if (!r) return;
    const int modelId = ReadS16LE(r);
    CreateModel(modelId, ReadS16LE(r + 2));
    model801 = modelId == 801;
    CityState* cs = CityState::Current();
    if (cs && cs->citizens) cs->citizens->GetScale(modelId, &scale);
    PlayMotion(ReadU32LE(r + 24), true);
    scriptId = ReadS32LE(r + 4);
    // The controller has to be set before LoadMoveScript below, which does nothing without one.
    CitizenAiBase* ctrl = SceneNew<CitizenAiBase>();
    SetAi(ctrl);
    ctrl->SetCharacter(this);
    SetRecord(r);
    motion.playing = 1;
    LoadMoveScript(ReadU32LE(r + 52), ReadU32LE(r + 56));
}

void CitizenTypeC::Finalize() {
    DetachItem();
    ReleaseModel();
    SceneDelete(ai);
    // Cleared so that a second Finalize, or a later SetAi, does not delete it again.
    ai = nullptr;
}

void CitizenTypeC::AttachItem(int kind) {
    // The old item goes first, so a kind out of range only takes the present icon away.
    DetachItem();
    // Only the twelve prototypes exist.
    if (kind < 0 || kind >= kItemKinds) return;
    item = CCharacterItem::CreateIcon(kind);
    if (!item) return;
    item->owner = this;
    item->shown = 0;
    item->onTop = 0;
    item->animate = kind == CCharacterItem::kExclamation ? 1 : 0;
}

void CitizenTypeC::DetachItem() { CCharacterItem::Delete(item); }

void CitizenPoint::Initialize(const uint8_t* r) {
    if (!r) return;
    SetRecord(r);
    cameraArea = ReadS16LE(r + 8);
    Vector3 centre;
    GetCameraAreaCentre(&centre);
    Position() = Vector3{centre.x + float(ReadS16LE(r + 10)), centre.y, centre.z + float(ReadS16LE(r + 12))};
}
}  // namespace city
