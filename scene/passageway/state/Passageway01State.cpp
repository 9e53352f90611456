/*
 * Plays a passage with no other men in it. The player walks by pad until he meets ground group
 * G010, then on rails until G011, and phases 3 and 4 close the passage. The next passage is
 * already queued when loading ends.
 */
#include "scene/passageway/state/Passageway01State.h"

#include "host/LoadingScreen.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

Passageway01State::Passageway01State(PassagewayResource* r, const Vector3& start)
    : PassagewayState(r, nullptr, 0), start_(start) {}

void Passageway01State::Enter() {
    // Load comes first: without a figure SetPosition does nothing and the start position would be
    // lost.
    player.Load(resource);
    player.SetPosition(&start_);
    resource->GetCamera()->Follow(player.GetPositionRef());
    LoadingScreen::ShowBusy();
}

void Passageway01State::PlaceMan(int) {}
int Passageway01State::ManKind(int) const { return 0; }

void Passageway01State::OnLoaded() {
    // Scene 15 is this same scene, requested again with the next passage number: 2 leads to 3.
    Push(15, Passage() + 1);
    EndLoading();
}

void Passageway01State::Script(float dt, float, float, float* d) {
    switch (phase) {
        case 1:
            if (PadWalk(dt) == GroupMark("G010")) {
                player.SetWalkState(PassagewayWalkerCharacter::kStanding);
                phase = 2;
            }
            break;
        case 2:
            if (RailWalk(&player, true, dt) == GroupMark("G011")) phase = 3;
            break;
        case 3:
            Leave(true, dt, 4, d);
            break;
        case 4:
            Done(true, dt, d);
            break;
        default:
            break;
    }
}
