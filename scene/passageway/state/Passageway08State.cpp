/*
 * Plays a chase that ends in a timed prompt. The player walks by pad to z -60 and on rails to z
 * -120, while two men are set down behind him and run after him from z -70 on. When the first
 * reaches z -115, RunPrompt takes phases 5 to 7, and 8 and 9 close the passage. The fight depends
 * on how the prompt ends, so no request is queued at loading.
 */
#include "scene/passageway/state/Passageway08State.h"

#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

Passageway08State::Passageway08State(PassagewayResource* r) : PassagewayPromptState(r, men_, 2) {}

void Passageway08State::Enter() {
    PassagewayState::Enter();
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    // The position is set after the base Enter, so it replaces whatever start that gave him.
    player.SetPosition(&origin);
}

// The men are of kinds 1 and 2; kind 0 does not appear in this passage.
int Passageway08State::ManKind(int i) const { return i + 1; }

void Passageway08State::PlaceMan(int i) {
    // Both share one spot behind the start, and are only set apart when they are moved up at the
    // end of phase 1.
    const Vector3 at{0.0f, 0.0f, 50.0f};
    const Vector3 ahead{0.0f, 0.0f, -1.0f};
    men_[i].SetPosition(&at);
    men_[i].SetDirection(&ahead);
}

// The requests come with the prompt's outcome; only the loading ends here.
// Mends a loading left open: the game's prompt passages never end the
// loading the scene began, so hostcore would count the scene as loading for
// its whole life (and the count would pass on to the scenes after it).
void Passageway08State::OnLoaded() { EndLoading(); }

void Passageway08State::Script(float dt, float t0, float t1, float* d) {
    static const PromptPlan kPlan = {"CA_I0106", "MB_I0106_A", "MB_I0106_B", 0, {1, 0}, 1,
                                     "CA_I0107", {"MB_I0107_A", "MB_I0107_B"}, 11010,
                                     "CA_I0108", {"MB_I0108_A", "MB_I0108_B"}, 11011};
    // Times count sixtieths, as in 73 / 60, about 1.22. The counts in kCues must follow the
    // lengths of these arrays.
    static const TimedCue kStartCues[] = {{"tenkei_blog", 32.0f / 60.0f}, {"city_d_01_enccount", 73.0f / 60.0f}};
    static const TimedCue kWonCues[] = {{"swing_kick_02", 10.0f / 60.0f}, {"city_a_02_renkaru", 86.0f / 60.0f},
                                        {"swing_03", 90.0f / 60.0f},      {"atk_p_04", 91.0f / 60.0f},
                                        {"city_b_10_male", 106.0f / 60.0f}, {"down_03", 110.0f / 60.0f}};
    static const TimedCue kLostCues[] = {
        {"atk_k_04", 2.0f / 60.0f}, {"down_03", 47.0f / 60.0f}, {"cpt02_walk_02", 55.0f / 60.0f}};
    static const PromptCues kCues = {kStartCues, 2, kWonCues, 6, kLostCues, 3};
    switch (phase) {
        case 1:
            PadWalk(dt);
            if (player.GetPositionRef()->z <= -60.0f) {
                phase = 2;
                // The men are set 30 units behind the player, 12 apart, while he faces away from
                // them.
                const Vector3 right{6.0f, 0.0f, -30.0f}, left{-6.0f, 0.0f, -30.0f};
                men_[0].SetPosition(&right);
                men_[1].SetPosition(&left);
            }
            break;
        case 2:
            RailWalk(&player, false, dt);
            if (player.GetPositionRef()->z <= -70.0f) phase = 3;
            break;
        case 3: {
            RailWalk(&player, false, dt);
            for (PassagewayEventCharacter& man : men_) {
                // The length 1.5 makes them half as fast again as a unit step: 1.5 * 1.7 * 30 =
                // 76.5 units a second. The vector is made anew for each man because MoveBy scales
                // it in place; shared, the second man would start from 2.55 instead of 1.5.
                Vector3 ahead{0.0f, 0.0f, -1.5f};
                man.MoveBy(&ahead, dt);
            }
            if (player.GetPositionRef()->z <= -120.0f) {
                player.SetWalkState(PassagewayWalkerCharacter::kStanding);
                phase = 4;
            }
            break;
        }
        case 4: {
            resource->UpdateLetterbox(true, dt);
            // The player stands still now and the men go on alone until the first is within about
            // 5 units of him.
            for (PassagewayEventCharacter& man : men_) {
                Vector3 ahead{0.0f, 0.0f, -1.5f};
                man.MoveBy(&ahead, dt);
            }
            if (men_[0].GetPositionRef()->z <= -115.0f) phase = 5;
            break;
        }
        case 5:
        case 6:
        case 7:
            // The prompt begins at phase 5 and hands on to phase 8.
            RunPrompt(kPlan, kCues, 5, 8, dt, t0, t1);
            break;
        case 8:
            Leave(false, dt, 9, d);
            break;
        case 9:
            Done(false, dt, d);
            break;
        default:
            break;
    }
}
