/*
 * Closes a ring of seven men around the player. Five stand ahead of him from the start; the other
 * two are kept far behind, brought nearer while he walks on, and come up once he has stopped at z
 * -160. There is no talk and no prompt. What follows the passage, and the return to the town, is
 * settled as soon as loading ends.
 */
#include "scene/passageway/state/Passageway06State.h"

#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct Passageway06StateManPlace {
    int kind;
    Vector3 at;
    const char* loop;  // null: the men who come later keep their stance
};
// Rows are indexed by man. Script relies on the split: rows 0 to 4 are the men ahead, rows 5 and 6
// those who come from behind.
const Passageway06StateManPlace kPassageway06StateMen[7] = {
    {0, {15.0f, 0.0f, -170.0f}, "MB_F0006"}, {1, {7.0f, 0.0f, -180.0f}, "MB_F0104"},
    {2, {-15.0f, 0.0f, -170.0f}, "MB_F0101"}, {0, {-7.0f, 0.0f, -180.0f}, "MB_F0101"},
    {1, {0.0f, 0.0f, -175.0f}, "MB_F0104"},  {2, {0.0f, 0.0f, 100.0f}, nullptr},
    {0, {0.0f, 0.0f, 100.0f}, nullptr},
};
constexpr int kTownPlace = 550;
}  // namespace

Passageway06State::Passageway06State(PassagewayResource* r) : PassagewayState(r, men_, 7) {}

void Passageway06State::Enter() {
    PassagewayState::Enter();
    const Vector3 back{0.0f, 0.0f, 1.0f};
    // The two late men are turned too, but MoveBy sets them facing -z again as soon as they walk.
    for (PassagewayEventCharacter& man : men_) man.SetDirection(&back);
}

int Passageway06State::ManKind(int i) const { return kPassageway06StateMen[i].kind; }

void Passageway06State::PlaceMan(int i) {
    men_[i].SetPosition(&kPassageway06StateMen[i].at);
    if (kPassageway06StateMen[i].loop) LoopMotion(&men_[i], kPassageway06StateMen[i].loop);
}

void Passageway06State::OnLoaded() {
    GetSePlayer()->PlayByKey(HashName("city_d_02_enccount"));
    // The town is entered again at its place after the closing movie.
    CityState::SetPlace(CityStatePtr, kTownPlace);
    const Vector3 town{116.0f, 0.0f, -72.0f};
    SetPlayerPosition(PlayerDataPtr, &town);
    // Pushed in reverse of the order they play: movie 100, the fight 11040, then movie 101.
    Push(4, 101);
    Push(2, 11040);
    Push(4, 100);
    EndLoading();
}

void Passageway06State::Script(float dt, float, float, float* d) {
    switch (phase) {
        case 1:
            PadWalk(dt);
            if (player.GetPositionRef()->z <= -100.0f) {
                phase = 2;
                // The player is past z -100 and facing away, so the two men appear 30 units behind
                // his back.
                const Vector3 right{14.0f, 0.0f, -70.0f}, left{-14.0f, 0.0f, -70.0f};
                men_[5].SetPosition(&right);
                men_[6].SetPosition(&left);
            }
            break;
        case 2:
            RailWalk(&player, false, dt);
            if (player.GetPositionRef()->z <= -160.0f) {
                phase = 3;
                GetSePlayer()->PlayByKey(HashName("city_d_04_enccount"));
                // This ends the walking state, and with it the footsteps; he then turns back
                // toward the two men coming up.
                player.SetWalkState(PassagewayWalkerCharacter::kSecondStance);
                const Vector3 back{0.0f, 0.0f, 1.0f};
                player.SetDirection(&back);
                // Only the men ahead are turned here; men 5 and 6 take their direction from MoveBy
                // in the next phase.
                for (int i = 0; i < 5; ++i) FacePlayer(i);
            }
            break;
        case 3:
            resource->UpdateLetterbox(true, dt);
            for (int i = 5; i < 7; ++i) {
                Vector3 ahead{0.0f, 0.0f, -1.0f};
                men_[i].MoveBy(&ahead, dt);
            }
            // Both men start at z -70 with the same step, so one is tested for the two. The 80
            // units to -150 take about 1.6 seconds.
            if (men_[6].GetPositionRef()->z <= -150.0f) phase = 4;
            break;
        case 4:
            Leave(false, dt, 5, d);
            break;
        case 5:
            Done(false, dt, d);
            break;
        default:
            break;
    }
}
