/*
 * Loads the visit's sound banks and runs its music and footsteps. Initialize picks the tracks and
 * must come before StartMusic, which plays the first on stream slot 0. RequestSwitch only sets
 * musicState_; Update then does the change over several calls, bridging with an in-memory track on
 * slot 1 while slot 0 is reloaded. Terminate releases the banks and the copied track.
 */
#include "scene/nightclub/NightclubSound.h"

#include <cmath>
#include <cstring>

#include "host/MainHeap.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
const char* const kTheme = "sound/kaiwabgm_love.sgd";
const char* const kRoomMusic[2][3] = {
    {"sound/amb_caba_jewel01.sgd", "sound/amb_caba_jewel02.sgd", "sound/amb_caba_jewel03.sgd"},
    {"sound/amb_caba_shine01.sgd", "sound/amb_caba_shine02.sgd", "sound/amb_caba_shine03.sgd"},
};
// The hostesses' voice banks by hostess index.
const char* const kVoiceBanks[7] = {
    "sound/voice_cab_n_host1.sgd", "sound/voice_cab_n_host2.sgd", "sound/voice_cab_n_host3.sgd",
    "sound/voice_cab_n_host4.sgd", "sound/voice_cab_n_host5.sgd", "sound/voice_cab_n_host6.sgd",
    "sound/voice_cab_n_host7.sgd",
};
constexpr float kSwitchSeconds = 2.0f;
constexpr float kStepSeconds = 2.0f;
constexpr int kFadeFrames = 120;
}  // namespace

NightclubSound::NightclubSound(NightclubGame* owner)
    : owner_(owner),
      module_(owner),
      initialized_(false),
      musicState_(0),
      switchTimer_(0.0f),
      footsteps_(false),
      footTimer_{0.0f, 1.0f},
      first_(nullptr),
      second_(nullptr),
      bgm_(nullptr),
      bgmSize_(0) {}

NightclubSound::~NightclubSound() { Terminate(); }

void NightclubSound::Initialize() {
    module_.Init();
    initialized_ = true;
    ResourceManager* rm = GetResourceManager();
    const void* bgm = rm->GetDataByName("BGM_00");
    bgmSize_ = bgm ? rm->GetSizeByName("BGM_00") : 0;
    // The track is copied to the main heap, and this object owns the copy. If the resource is
    // missing or the allocation fails, bgm_ is null and bgmSize_ zero, and the switch later skips
    // PlayFrom.
    bgm_ = bgmSize_ ? static_cast<uint8_t*>(MainHeap::Alloc(bgmSize_)) : nullptr;
    if (bgm_)
        SystemMemcpy(bgm_, bgm, bgmSize_);
    else
        bgmSize_ = 0;

    SoundSystem* sound = GetSoundSystem();
    sound->LoadBank("sound/se_nightclub.sgd");
    sound->LoadBank("sound/voice_cab_renkaru.sgd");
    sound->LoadBank("VOICE_CAB_MAINCAST_SLOT", kVoiceBanks[GetClubHostess()]);
    sound->LoadBank("VOICE_CAB_HELPCAST_SLOT", "sound/voice_cab_n_help.sgd");
    GetStreamPlayer()->AllocSlot(0, 0x100000);

    const int mode = GetClubVisitMode();
    if (mode != 0) {
        first_ = kTheme;
        second_ = nullptr;
    } else {
        const int venue = GetClubVenue() == 1 ? 1 : 0;
        const int i = NightclubRandom(3);
        int j = NightclubRandom(3);
        while (j == i) j = NightclubRandom(3);
        first_ = kRoomMusic[venue][i];
        second_ = kRoomMusic[venue][j];
    }
    musicState_ = 0;
    switchTimer_ = 0.0f;
    footsteps_ = mode == 2 || mode == 3 || mode == 5;
    footTimer_[0] = 0.0f;
    // The two timers share a two-second period but start one second apart, so the steps alternate:
    // as_walk_03 at 1 s, as_walk_02 at 2 s, as_walk_03 at 3 s.
    footTimer_[1] = 1.0f;
}

void NightclubSound::Terminate() {
    GetSoundSystem()->UnloadBanks();
    if (initialized_) module_.Term();
    initialized_ = false;
    // The destructor calls Terminate too, so the flag and the pointer are cleared to keep a second
    // call from ending the module or freeing the buffer twice.
    if (bgm_) MainHeap::Free(bgm_);
    bgm_ = nullptr;
    bgmSize_ = 0;
}

void NightclubSound::RegisterCommands(SequenceCommandTable* table) { module_.RegisterCommands(table); }

void NightclubSound::StartMusic() {
    StreamPlayer* player = GetStreamPlayer();
    player->LoadSlot(0, first_, 0);
    player->PlaySlot(0, kFadeFrames, 0, 0);
}

void NightclubSound::RequestSwitch() {
    // Ignored once a switch has begun, and also on visits with the single theme, where second_ is
    // null.
    if (musicState_ == 0 && second_) musicState_ = 1;
}

namespace {
// A position carried over to a slot of `length` seconds (a slot of no
// length starts at its beginning).
float Wrap(float position, float length) { return length > 0.0f ? std::fmod(position, length) : 0.0f; }
}  // namespace

void NightclubSound::Update(float dt) {
    module_.Update(dt);
    StreamPlayer* player = GetStreamPlayer();
    switch (musicState_) {
        case 1: {
            // The position is read before the slot is stopped and wrapped to the next track's
            // length: 130 s carried into a 60 s track resumes at 10 s.
            const float p = player->GetSlotPosition(0);
            player->StopSlot(0, kFadeFrames);
            if (bgm_) player->PlayFrom(bgm_, kFadeFrames, 0, 0, 0.0f);
            player->SetSlotPosition(1, Wrap(p, player->GetSlotLength(1)));
            musicState_ = 2;
            switchTimer_ = kSwitchSeconds;
            break;
        }
        case 2:
            // Slot 0 is still fading out, so its reload waits until the timer runs down.
            switchTimer_ -= dt;
            if (switchTimer_ <= 0.0f) musicState_ = 3;
            break;
        case 3:
            player->LoadSlot(0, second_, 0);
            musicState_ = 4;
            break;
        case 4: {
            // Loading may take several updates; slot 1 is left alone until slot 0 is ready.
            if (!player->IsSlotLoaded(0)) break;
            const float p = player->GetSlotPosition(1);
            player->StopSlot(1, kFadeFrames);
            player->PlaySlot(0, kFadeFrames, 0, 0);
            player->SetSlotPosition(0, Wrap(p, player->GetSlotLength(0)));
            musicState_ = 5;
            break;
        }
        default:
            break;
    }
    if (!footsteps_) return;
    static const char* const kSteps[2] = {"as_walk_02", "as_walk_03"};
    for (int i = 0; i < 2; ++i) {
        footTimer_[i] += dt;
        if (footTimer_[i] < kStepSeconds) continue;
        while (footTimer_[i] >= kStepSeconds) footTimer_[i] -= kStepSeconds;
        // One sound per update at most: a 5 s frame from 0 leaves the timer at 1 s and plays a
        // single step.
        PlaySe(HashName(kSteps[i]));
    }
}

void NightclubSound::PlaySe(uint32_t key) { module_.PlaySe(key, 0); }
void NightclubSound::StopSe(uint32_t key) { module_.StopSe(key, 0); }
