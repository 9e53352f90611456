/*
 * Swaps the player's figure for that of the current costume in two script steps, and stores a
 * camera area on the player. The load step queues the files and notes the costume in
 * queuedCostume; the apply step hands the script a wait object. That object polls the resource
 * manager, then frees the old model and builds the new one. The player pointer is set from outside
 * and may be null.
 */
#include "scene/city/sequence/city_sequence_player.h"

#include <boost/shared_ptr.hpp>
#include <cstdio>

#include "host/CityState.h"
#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "host/ResourceManager.h"
#include "scene/city/CityResourceNames.h"
#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kPlayerUnit[] = "scene/city/sequence/city_sequence_player";
}

void CCitySequencePlayer::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kCostume, &Costume, this);
    SequenceRegisterCommand(e->GetCommandTable(), kCameraArea, &CameraArea, this);
}

// Pads the number to two digits: costume 7 gives PLAYER_MDL07.bin and PLAYER_TEX07.bin. Both
// buffers must hold 64 bytes.
void CCitySequencePlayer::CostumeNames(int costume, char* model, char* texture) {
    std::snprintf(model, 64, "PLAYER_MDL%02d.bin", costume);
    std::snprintf(texture, 64, "PLAYER_TEX%02d.bin", costume);
}

void CCitySequencePlayer::QueueCostume(int costume) {
    char model[64], texture[64];
    CostumeNames(costume, model, texture);
    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("city.cpk");
    rm->QueueFile(model, 0);
    rm->QueueFile(texture, 0);
    rm->StartLoad();
    queuedCostume = costume;
}

void CCitySequencePlayer::Costume(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    auto* self = static_cast<CCitySequencePlayer*>(owner);
    Count(argc, 1, kPlayerUnit, __LINE__);
    Type(argc, args, 0, kSequenceName, kPlayerUnit, __LINE__);
    const uint32_t step = Key(argc, args, 0, kPlayerUnit, __LINE__);
    // The argument names the step only; the costume itself comes from the city state.
    const int costume = ::CityState::GetCostume(CityStatePtr);
    if (step == kLoadStep) {
        self->QueueCostume(costume);
    } else if (step == kApplyStep) {
        // An apply with no load of this costume before it starts that load
        // rather than rebuilding from files nobody asked for.
        if (self->queuedCostume != costume) self->QueueCostume(costume);
        // The load is used up by this apply, so another apply without a load step queues the files
        // again.
        self->queuedCostume = -1;
        wait->reset(new CCitySequencePlayerWait(self->player));
    }
}

// Returning true keeps the script waiting; both outcomes after the load, rebuilt or not, return
// false and let it go on.
bool CCitySequencePlayerWait::Update(float) {
    if (!GetResourceManager()->IsLoaded()) return true;
    GraphicsSync(4, 0);
    CityState* city = CityState::Instance();
    // Read again here, not carried over from the command, so the lookup follows the costume set at
    // the time the load is done.
    const int costume = ::CityState::GetCostume(CityStatePtr);
    const void* model = city && city->resourceNames ? city->resourceNames->PlayerModelOf(costume, true) : nullptr;
    const void* texture = city && city->resourceNames ? city->resourceNames->PlayerTextureOf(costume, true) : nullptr;
    // Checked before anything is released: past this point the old model is gone and there must be
    // a new one to build.
    if (!model || !texture || !player) {
        // The player keeps the figure it has.
        HostPrintf("city: costume %02d has no model or texture\n", costume);
        return false;
    }
    player->ReleaseModel();
    // The old costume's figure and model go before the new one is built, so
    // the heap has room for it.
    ObjectManager* objects = GetObjectManager();
    objects->ReleaseModelData();
    objects->FlushReleased();
    CompactHeaps();
    objects->CreatePlayerModel(model, texture, costume, 0);
    // Comes last, as the player's model is made after the object manager has created the new
    // costume's data.
    player->CreateModel(0, 0);
    return false;
}

void CCitySequencePlayer::CameraArea(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kPlayerUnit, __LINE__);
    Type(argc, args, 0, kSequenceInt, kPlayerUnit, __LINE__);
    const int area = Int(argc, args, 0, kPlayerUnit, __LINE__);
    if (PlayerTypeBMale* p = static_cast<CCitySequencePlayer*>(owner)->player) p->cameraArea = area;
}
}  // namespace city
