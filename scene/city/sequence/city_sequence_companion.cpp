/*
 * Carries out the script command that changes the companion. Command either makes the change at
 * once or gives the script a SequenceCompanionWait, which makes it while the screen is black. Both
 * ways end in Spawn when the new companion is known. The task owns the fader and updates, draws
 * and deletes it; the wait borrows the pointer, starts fades and asks whether they are over. The
 * wait therefore moves on only while the task is updated too, and it must not be updated after
 * Term.
 */
#include "scene/city/sequence/city_sequence_companion.h"

#include <boost/shared_ptr.hpp>

#include "host/CompanionData.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/ScreenFader.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kCompanionUnit[] = "scene/city/sequence/city_sequence_companion";
constexpr uint32_t kClear = 0x00000000u, kBlack = 0xFF000000u;

CompanionManager* Companions() {
    CityState* city = CityState::Instance();
    return city ? city->companions : nullptr;
}

// The companion manager's slot of the current companion, -1 without one.
int SlotState(CompanionManager* m) {
    // FindCurrent points into the slots array, so the pointer difference is the slot's index;
    // without a town there is no manager and the result is -1 as well.
    const CompanionManager::Slot* s = m ? m->FindCurrent() : nullptr;
    return s ? int(s - m->slots) : -1;
}

// A companion the record's table knows can walk with the player.
bool IsPresent(int id) { return id > 0 && CompanionData::FindCompanion(CompanionDataPtr, id) != nullptr; }

// The companion becomes the current one, is added to the town, followed and shown at once.
void Spawn(CompanionManager* m, int id) {
    // AddCurrent takes no id, so the current companion has to be set before it. This also happens
    // when there is no manager, so the record changes even without a town.
    CompanionData::SetCurrent(CompanionDataPtr, id);
    if (!m) return;
    m->AddCurrent();
    m->SetSelectedById(id);
    m->PlaceNearPlayer();
    m->Appear(true);
}
}  // namespace

void CCitySequenceCompanion::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kKey, &Command, this);
    // A repeated Regist keeps the fader it has and only initialises it again.
    if (!fader) fader = SceneNew<ScreenFader>();
    if (fader) fader->Init();
}

void CCitySequenceCompanion::Update(float) {
    if (fader) fader->Update();
}

void CCitySequenceCompanion::Term() {
    // The destructor calls Term too; the null pointer left by the first call makes the second do
    // nothing.
    if (!fader) return;
    fader->Release();
    SceneDelete(fader);
    fader = nullptr;
}

void CCitySequenceCompanion::DrawFader() {
    if (fader) fader->Draw();
}

void CCitySequenceCompanion::Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int*,
                                     void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kCompanionUnit, __LINE__);
    Type(argc, args, 0, kSequenceInt, kCompanionUnit, __LINE__);
    const int id = Int(argc, args, 0, kCompanionUnit, __LINE__);
    CompanionManager* m = Companions();
    HostTrace::Event("CCitySequenceCompanion::Command", id);
    // With a companion in slot 0, id -1 comes in here and only sets the mode, without a fade,
    // while id 0 goes on to the fade below.
    if (SlotState(m) < 0 || id < 0) {
        if (IsPresent(id)) {
            PlayRecords_AddCount(PlayRecordsPtr, kChangeCounter, 1);
            CompanionData::SetMode(CompanionDataPtr, 1, -1);
            Spawn(m, id);
            CompanionData::SetStateA(CompanionDataPtr, 3);
            CompanionData::SetStateB(CompanionDataPtr, 2);
        } else {
            CompanionData::SetMode(CompanionDataPtr, 1, -1);
        }
        return;
    }
    // Counted before the id is looked up, so an id the table does not know counts here, unlike in
    // the branch above.
    PlayRecords_AddCount(PlayRecordsPtr, kChangeCounter, 1);
    wait->reset(new SequenceCompanionWait(id, static_cast<CCitySequenceCompanion*>(owner)->fader));
}

// Returns true while the script has to wait. Step 0 starts the fade to black, step 1 waits for it
// and makes the change, step 2 waits for the fade back. At 0.5 seconds each way the script is held
// for about one second.
bool SequenceCompanionWait::Update(float) {
    if (!fader) return false;
    if (step == 0) {
        fader->FadeFromTo(ColorFromArgb(kClear), ColorFromArgb(kBlack), CCitySequenceCompanion::kFadeSeconds);
        step = 1;
    }
    if (step == 1 && !fader->IsFading()) {
        CompanionManager* m = Companions();
        if (m) m->PlaceAll(false);
        CompanionData::SetMode(CompanionDataPtr, 1, -1);
        if (IsPresent(companionId)) {
            CompanionData::SetStateB(CompanionDataPtr, 2);
            CompanionData::SetStateA(CompanionDataPtr, 3);
            Spawn(m, companionId);
            // Comes after Spawn, so that the list is rebuilt with the new companion already added
            // to the town.
            if (CityState* city = CityState::Instance()) city->RebuildCollisionList(true);
        }
        // An absent companion fades back too: the screen must not stay black.
        fader->FadeFromTo(ColorFromArgb(kBlack), ColorFromArgb(kClear), CCitySequenceCompanion::kFadeSeconds);
        step = 2;
    }
    return !(step == 2 && !fader->IsFading());
}
}  // namespace city
