/*
 * Plays a talk that turns into a timed prompt. The player walks by pad to z -80 and on rails to z
 * -150, where the sequence s01 starts; after it the third man comes up from behind and RunPrompt
 * takes over. The phases run 1, 2, 4, 5, then 6 to 8 for the prompt, then 3 and 9 to close.
 */
#include "scene/passageway/state/Passageway04State.h"

#include "host/NameHash.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct ManPlace {
    int kind;
    Vector3 at;
    const char* loop;
};
// The first two stand beyond the player's stop at z -150. The third waits at z 50, behind him,
// until the talk is over.
const ManPlace kMen[3] = {
    {0, {8.0f, 0.0f, -170.0f}, "MB_F0006"},
    {1, {-8.0f, 0.0f, -180.0f}, "MB_F0104"},
    {2, {0.0f, 0.0f, 50.0f}, "MB_F0101"},
};
}  // namespace

Passageway04State::Passageway04State(PassagewayResource* r) : PassagewayPromptState(r, men_, 3) {}

void Passageway04State::Enter() {
    PassagewayState::Enter();
    const Vector3 back{0.0f, 0.0f, 1.0f};
    // Walkers begin facing -z, so this turns the men right round, toward the approaching player.
    for (PassagewayEventCharacter& man : men_) man.SetDirection(&back);
}

int Passageway04State::ManKind(int i) const { return kMen[i].kind; }

void Passageway04State::PlaceMan(int i) {
    men_[i].SetPosition(&kMen[i].at);
    LoopMotion(&men_[i], kMen[i].loop);
}

// The requests come with the prompt's outcome; only the loading ends here.
// Mends a loading left open: the game's prompt passages never end the
// loading the scene began, so hostcore would count the scene as loading for
// its whole life (and the count would pass on to the scenes after it).
void Passageway04State::OnLoaded() { EndLoading(); }

void Passageway04State::Script(float dt, float t0, float t1, float* d) {
    static const PromptPlan kPlan = {"CA_I0101", "MB_I0101_A", "MB_I0101_B", 2, {0, 1}, 2,
                                     "CA_I0102", {"MB_I0102_A", "MB_I0102_B"}, 11030,
                                     "CA_I0103", {"MB_I0103_A", "MB_I0103_B"}, 11031};
    // Cue times are written as counts of sixtieths: 32 / 60 is about 0.53 and 85 / 60 about 1.42.
    static const TimedCue kStartCues[] = {{"tenkei_blog", 32.0f / 60.0f}, {"city_d_02_enccount", 85.0f / 60.0f}};
    static const TimedCue kWonCues[] = {{"swing_03", 2.0f / 60.0f},
                                        {"city_a_02_renkaru", 30.0f / 60.0f},
                                        {"atk_k_01", 36.0f / 60.0f},
                                        {"city_b_10_male", 64.0f / 60.0f}};
    static const TimedCue kLostCues[] = {
        {"swing_03", 2.0f / 60.0f}, {"atk_p_04", 8.0f / 60.0f}, {"down_03", 52.0f / 60.0f}};
    // Each count must equal the length of the array before it; nothing derives it, so a cue added
    // above needs its count raised here.
    static const PromptCues kCues = {kStartCues, 2, kWonCues, 4, kLostCues, 3};
    switch (phase) {
        case 1:
            PadWalk(dt);
            if (player.GetPositionRef()->z <= -80.0f) phase = 2;
            break;
        case 2:
            RailWalk(&player, false, dt);
            if (player.GetPositionRef()->z <= -150.0f) {
                phase = 4;
                player.SetWalkState(PassagewayWalkerCharacter::kStanding);
                const Vector3 ahead{0.0f, 0.0f, -1.0f};
                player.SetDirection(&ahead);
                resource->StartSequence(HashName("s01"));
                // All three are turned to the player, the third man included, though he is still
                // far behind.
                for (int i = 0; i < 3; ++i) FacePlayer(i);
            }
            break;
        case 4:
            resource->UpdateLetterbox(true, dt);
            if (resource->IsSequenceFinished()) {
                phase = 5;
                // The third man is moved up to z -50, 100 units behind the player, so that his
                // walk in the next phase is short.
                const Vector3 near{0.0f, 0.0f, -50.0f};
                men_[2].SetPosition(&near);
            }
            break;
        case 5: {
            resource->UpdateLetterbox(true, dt);
            Vector3 ahead{0.0f, 0.0f, -1.0f};
            // The first call changes his walk state from standing to walking, which replaces the
            // loop motion PlaceMan gave him.
            men_[2].MoveBy(&ahead, dt);
            // From -50 to -120 is 70 units, about 1.4 seconds, and leaves him some 30 units behind
            // the player.
            if (men_[2].GetPositionRef()->z <= -120.0f) phase = 6;
            break;
        }
        case 6:
        case 7:
        case 8:
            // The prompt uses the phases from 6 on and goes to phase 3 when it is over.
            RunPrompt(kPlan, kCues, 6, 3, dt, t0, t1);
            break;
        case 3:
            Leave(false, dt, 9, d);
            break;
        case 9:
            Done(false, dt, d);
            break;
        default:
            break;
    }
}
