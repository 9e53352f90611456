#include "scene/nightclub/state/event/NightclubEventBattlePraise.h"

#include "host/NameHash.h"
#include "host/Pad.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/hud/NightclubHud.h"

void NightclubEventBattlePraise::PlayCue(const char* name) {
    if (owner_->sound) owner_->sound->PlaySe(HashName(name));
}

void NightclubEventBattlePraise::Start() {
    state_ = kPanels;
    intro_ = elapsed_ = hold_ = 0.0f;
    decided_ = false;
}

void NightclubEventBattlePraise::Update(float dt) {
    NightclubHud* hud = owner_->hud;
    switch (state_) {
        case kPanels:
            if (hud && hud->battleChoice) hud->battleChoice->Start(), hud->battleChoice->ShowPair();
            intro_ = 0.0f;
            state_ = kIntro;
            break;
        case kIntro:
            intro_ += dt;
            if (intro_ < kIntroSeconds) break;
            if (hud && hud->battlePointer) hud->battlePointer->Start(), hud->battlePointer->SetPosition(240, 136);
            PlayCue("tenkei_timer");
            state_ = kAim;
            break;
        case kAim: {
            elapsed_ += dt;
            if (elapsed_ > kBattleSeconds) elapsed_ = kBattleSeconds;
            if (!decided_ && (GetPad()->held & kPadCircle)) {
                hold_ += dt;
                if (hold_ >= kHoldSeconds) {
                    hold_ = kHoldSeconds;
                    PlayCue("cab_decide");
                    decided_ = true;
                    elapsed_ = kBattleSeconds;
                }
            } else if (!decided_) {
                hold_ *= 0.8f;
            }
            if (elapsed_ < kBattleSeconds) break;
            if (!decided_) PlayCue("button_miss");
            if (owner_->sound) owner_->sound->StopSe(HashName("tenkei_timer"));
            if (hud && hud->battleChoice) hud->battleChoice->DecideFirst(), hud->battleChoice->Stop();
            if (hud && hud->battlePointer) hud->battlePointer->Stop();
            state_ = kResult;
            break;
        }
        case kResult:
            // No target is ever held (see above): the praise is poor.
            if (owner_->param) owner_->param->battleResult = 2;
            state_ = kFinished;
            break;
        case kFinished:
            break;
    }
}

void NightclubEventBattlePraise::End() {
    if (owner_->param) owner_->param->MarkPraise();
}
