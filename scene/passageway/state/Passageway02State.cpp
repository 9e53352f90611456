/*
 * Plays an ambush that ends in a talk. The player walks by pad to ground group G010, two men come
 * in from the side, turn to him, and the sequence s01 runs before the passage closes. The phases
 * run 1, 2, 3, 5, 4, 6, not in the order of their numbers.
 */
#include "scene/passageway/state/Passageway02State.h"

#include "host/NameHash.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

Passageway02State::Passageway02State(PassagewayResource* r) : PassagewayState(r, men_, 2) {}

int Passageway02State::ManKind(int i) const { return i; }

void Passageway02State::PlaceMan(int i) {
    // Both wait to the side of the player's path, one 14 units behind the other, already facing
    // the way they will walk.
    const Vector3 at[2] = {{-28.0f, 0.0f, -270.0f}, {-42.0f, 0.0f, -270.0f}};
    const Vector3 east{1.0f, 0.0f, 0.0f};
    men_[i].SetPosition(&at[i]);
    men_[i].SetDirection(&east);
}

void Passageway02State::OnLoaded() {
    Push(15, Passage() + 1);
    // The fight comes straight after this passage although it is pushed last: requests go in
    // backwards, so the next passage waits behind it.
    Push(2, 11020);
    EndLoading();
}

void Passageway02State::Script(float dt, float, float, float* d) {
    switch (phase) {
        case 1:
            if (PadWalk(dt) == GroupMark("G010")) {
                phase = 2;
                GetSePlayer()->PlayByKey(HashName("city_d_02_enccount"));
                player.SetWalkState(PassagewayWalkerCharacter::kStanding);
                const Vector3 ahead{0.0f, 0.0f, -1.0f};
                player.SetDirection(&ahead);
            }
            break;
        case 2: {
            resource->UpdateLetterbox(true, dt);
            for (PassagewayEventCharacter& man : men_) {
                // With collision off MoveBy neither pushes the men aside nor sets them on the
                // ground, so they cross to the middle in a straight line at their own height.
                man.SetCollisionEnabled(false);
                Vector3 east{1.0f, 0.0f, 0.0f};
                man.MoveBy(&east, dt);
            }
            // The first man goes from x -28 to 7, 35 units or about 0.7 seconds at 51 units a
            // second; the second is then near x -7.
            if (men_[0].figure && men_[0].GetPositionRef()->x >= 7.0f) {
                phase = 3;
                for (int i = 0; i < 2; ++i) {
                    men_[i].SetWalkState(PassagewayWalkerCharacter::kStanding);
                    FacePlayer(i);
                }
            }
            break;
        }
        case 3:
            resource->UpdateLetterbox(true, dt);
            // The talk waits for both men, since their loop motions and the sequence start
            // together.
            if (!men_[0].IsTurning() && !men_[1].IsTurning()) {
                phase = 5;
                LoopMotion(&men_[0], "MB_F0006");
                LoopMotion(&men_[1], "MB_F0104");
                resource->StartSequence(HashName("s01"));
            }
            break;
        case 5:
            resource->UpdateLetterbox(true, dt);
            if (resource->IsSequenceFinished()) {
                phase = 4;
                player.SetWalkState(PassagewayWalkerCharacter::kSecondStance);
            }
            break;
        case 4:
            Leave(false, dt, 6, d);
            break;
        case 6:
            Done(false, dt, d);
            break;
        default:
            break;
    }
}
