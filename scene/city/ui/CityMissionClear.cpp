/*
 * Plays one of four result banners, then a short closing pause, then goes idle. Start asks
 * MenuPage for a state after a delay, EnterState passes it to Show, which picks the banner and its
 * sound, and Update moves to state 5 once the banner's animation has stopped. A follow-up script
 * starts at that same moment. SetFollowUp has to come after Load, which clears the stored pair.
 */
#include "scene/city/ui/CityMissionClear.h"

#include "host/NameHash.h"
#include "host/NetMission.h"
#include "host/Sound.h"
#include "scene/city/CityState.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr int kBannerParts[] = {349, 403, 409, 402, 319};
constexpr const char* kBank = "sound/se_city.sgd";
}  // namespace

void CityMissionClear::Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures) {
    layout.reset(new CSE());
    layout->Load(data, size, textures);
    ChangeState(0, 0, 0);
    followUpKey = followUpArgument = 0;
    countdown = 0;
}

void CityMissionClear::Unload() { layout.reset(); }

void CityMissionClear::Start(int kind) { ChangeState(kind, kStartDelayFrames, 0); }

void CityMissionClear::SetFollowUp(int32_t key, int32_t argument) {
    followUpKey = key;
    followUpArgument = argument;
}

// All banner parts are hidden first, so a banner left from an earlier kind cannot stay beside the
// new one. Kinds outside 1 to 5 leave no banner.
void CityMissionClear::Show(int kind) {
    if (layout)
        for (int part : kBannerParts) SetPartHidden(layout.get(), part, 1);
    sound = -1;
    banner = 0;
    SePlayer* se = GetSePlayer();
    switch (kind) {
        case 1:
            banner = 349;
            se->PlayCue(HashName(kBank), 37, 0);
            break;
        case 2:
            banner = 403;
            sound = se->PlayCueHandle(HashName(kBank), 50, 0);
            break;
        case 3:
            banner = 409;
            se->PlayCue(HashName(kBank), 37, 0);
            NetMission::Get()->NotifyCleared();
            break;
        case 4:
            banner = 402;
            break;
        case 5:
            countdown = kClosingFrames;
            break;
        default:
            break;
    }
    if (banner && layout) {
        layout->PlayAnimationById(banner, kBannerAnimation);
        SetPartHidden(layout.get(), banner, 0);
    }
    pageState = kind;
}

void CityMissionClear::Update(float dt) {
    MenuPage::Update(dt);
    if (pageState == 5) {
        // The pause counts calls and ignores dt: from 10, the tenth call reaches 0 and goes idle.
        if (--countdown <= 0) ChangeState(0, 0, 0);
        return;
    }
    if (pageState < 1 || pageState > 4 || !layout) return;
    layout->Update(dt);
    if (!banner || !IsPartStopped(layout.get(), banner)) return;
    // The sound is stopped before the change to state 5, because Show puts sound back to -1 and
    // the handle would be lost.
    if (sound >= 0) GetSePlayer()->StopHandle(sound, 1.0f);
    NetMission::Get()->NotifyBannerFinished();
    ChangeState(5, 0, 0);
    // Both values must be non-zero. They are cleared even if there is no sequence manager to take
    // them, so a follow-up never carries over to a later banner.
    if (followUpKey != 0 && followUpArgument != 0) {
        CityState* cs = CityState::Current();
        if (cs && cs->sequenceManager) cs->sequenceManager->StartScriptById(followUpKey, followUpArgument);
        followUpKey = followUpArgument = 0;
    }
}

void CityMissionClear::Draw() {
    if (pageState != 0 && layout) layout->Draw();
}
}  // namespace city
