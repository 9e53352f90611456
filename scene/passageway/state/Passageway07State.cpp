/*
 * Plays a passage without pad control. The player goes on rails to z -60, the sequence s01 runs,
 * then he turns round as two men walk up from behind, and the passage closes. The phases run 1, 4,
 * 2, 3, 5.
 */
#include "scene/passageway/state/Passageway07State.h"

#include "host/NameHash.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

Passageway07State::Passageway07State(PassagewayResource* r) : PassagewayState(r, men_, 2) {}

int Passageway07State::ManKind(int i) const { return i; }

void Passageway07State::PlaceMan(int i) {
    // Both men wait 30 units behind the origin, side by side and 14 apart, facing the way the
    // player goes.
    const Vector3 at[2] = {{7.0f, 0.0f, 30.0f}, {-7.0f, 0.0f, 30.0f}};
    const Vector3 ahead{0.0f, 0.0f, -1.0f};
    men_[i].SetPosition(&at[i]);
    men_[i].SetDirection(&ahead);
}

void Passageway07State::OnLoaded() {
    Push(15, Passage() + 1);
    // The fight is pushed last because it is the first to follow; the next passage comes after it.
    Push(2, 11000);
    EndLoading();
}

void Passageway07State::Script(float dt, float, float, float* d) {
    switch (phase) {
        case 1:
            RailWalk(&player, false, dt);
            if (player.GetPositionRef()->z <= -60.0f) {
                phase = 4;
                // The walk state stays 2: the footsteps go on under the talk.
                LoopMotion(&player, "MB_F0602");
                resource->StartSequence(HashName("s01"));
            }
            break;
        case 4:
            resource->UpdateLetterbox(true, dt);
            if (resource->IsSequenceFinished()) {
                phase = 2;
                GetSePlayer()->PlayByKey(HashName("city_d_03_enccount"));
                // The state was still walking, so this is a real change: it stops the footsteps
                // and replaces the talk motion with the standing one.
                player.SetWalkState(PassagewayWalkerCharacter::kStanding);
                const Vector3 back{0.0f, 0.0f, 1.0f};
                player.SetDirection(&back);
            }
            break;
        case 2:
            resource->UpdateLetterbox(true, dt);
            for (PassagewayEventCharacter& man : men_) {
                Vector3 ahead{0.0f, 0.0f, -1.0f};
                man.MoveBy(&ahead, dt);
            }
            // From z 30 to -55 is 85 units, about 1.7 seconds at 51 units a second, and ends just
            // short of the player.
            if (men_[0].GetPositionRef()->z <= -55.0f) phase = 3;
            break;
        case 3:
            Leave(false, dt, 5, d);
            break;
        case 5:
            Done(false, dt, d);
            break;
        default:
            break;
    }
}
