#include "scene/battle/stage/BattleIntro.h"

#include <cstdio>
#include <cstring>

#include "host/Adhoc.h"
#include "host/NetState.h"
#include "host/InputState.h"
#include "host/NameHash.h"
#include "host/ScreenEffect.h"
#include "host/Trace.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionIntro.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraMotion.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleScreenOverlay.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr float kNoOffset[2] = {0.0f, 0.0f};
constexpr uint32_t kCutFilter = 0x470E2C99;

BattleBackground* Background() {
    BattleManager* m = BattleManager::Current();
    return m ? m->background : nullptr;
}

void ClearOffsets(BattleBackground* b) { b->SetOffsets(kNoOffset, kNoOffset, kNoOffset); }

constexpr int kLoadName = 0;
constexpr int kLoadWaitModel = 1;
constexpr int kLoadNext = 2;
constexpr int kRetryWaitStart = 10;
constexpr int kRetryWaiting = 11;
constexpr int kRetryDone = 12;
constexpr float kRetryWaitFrames = 120.0f;
constexpr uint32_t kOpeningCamera = 0x6E9C3D35;

struct Offset {
    Vector3 at;
    float yaw;
};
const Offset kEnemyOffsets[4] = {{{-0.1f, 0, -26.3f}, -4.8f},
                                 {{8.0f, 0, -25.4f}, -4.8f},
                                 {{-10.2f, 0, -26.1f}, -4.8f},
                                 {{-0.6f, 0, -19.5f}, -9.8f}};
const Offset kPlayerOffsets[4] = {{{0.4f, 0, -26.4f}, 27.9f},
                                  {{-8.3f, 0, -24.6f}, 27.9f},
                                  {{8.7f, 0, -28.8f}, 27.9f},
                                  {{-1.0f, 0, -20.0f}, 22.8f}};
const Offset kOwnOffsets[4] = {{{-1.0f, 0, -28.9f}, 27.9f},
                               {{-8.1f, 0, -24.2f}, 27.9f},
                               {{7.9f, 0, -28.2f}, 27.9f},
                               {{-0.5f, 0, -18.9f}, 22.8f}};

// Happen records: camera, player-side motion, enemy-side motion, then the
// words the intro action reads.
const uint32_t kHappen1[4] = {0x3C4B4D68, 0x3A2087AF, 0x3A2087AC, 0};
const uint32_t kHappen2[10] = {0xBD67EB2C, 0x37AACF13, 0x37AACF10, 0xBD67EB2F, 0x292EC1F8,
                               0x292EC1FB, 0xBD67EB2E, 0xFE14EF61, 0xFE14EF62, 0};
const uint32_t kHappen3[10] = {0xBD67EB2B, 0x6EDB9054, 0x6EDB9057, 0xBD67EB2A, 0x605F823D,
                               0x605F823E, 0xBD67EB25, 0x3545AFA2, 0x3545AFA1, 0};
const uint32_t kHappen7[10] = {0xC5468E34, 0x4C15B00B, 0x4C15B008, 0xC5468E37, 0x68234EB0,
                               0x68234EB3, 0xC5468E36, 0x59A74119, 0x59A7411A, 0};

struct FixedEntry {
    int kind;
    Vector3 at;
    int yaw;
};
struct FixedSetUp {
    int battleId;
    FixedEntry slots[4];
};
const FixedSetUp kFixedSetUps[4] = {
    {11010, {{1, {-8, 0, -3}, 94}, {10, {3, 0, -4}, -86}, {1, {-16, 0, 1}, 124}, {1, {0, 0, 0}, 0}}},
    {11011, {{9, {20, 0, 0}, 94}, {1, {0, 0, 0}, 86}, {1, {-8, 0, 5}, 124}, {1, {0, 0, 0}, 0}}},
    {11030, {{1, {0, 0, 0}, -90}, {2, {-15, 0, 0}, 90}, {1, {6, 0, 6}, -139}, {1, {6, 0, -8}, -34}}},
    {11031, {{9, {0, 0, 0}, 88}, {1, {-12, 0, 0}, 88}, {1, {6, 0, 6}, -159}, {1, {8, 0, -8}, -14}}},
};

Fighter* IntroSlotFighter(BattleManager* m, int slot) {
    return (m && m->fighters && m->fighters->fighters) ? &m->fighters->fighters[slot] : nullptr;
}

bool IntroPresent(const Fighter* f) { return f && f->slot != -1 && (f->flags & kFighterPresent); }
bool IntroEnemySide(const Fighter* f) { return (f->flags & kFighterEnemy) != 0; }

const FixedSetUp* FixedFor(int battleId) {
    for (const FixedSetUp& s : kFixedSetUps)
        if (s.battleId == battleId) return &s;
    return nullptr;
}

void Hide(Fighter* f) {
    f->flags |= kFighterHidden;
    if (f->motion) f->motion->SetPaused(true);
}

void Show(Fighter* f) {
    f->flags &= ~kFighterHidden;
    if (f->motion) f->motion->SetPaused(false);
}

void PlaceAt(Fighter* f, const Vector3& at, const Vector3& angles) {
    if (f->body) f->body->position = f->body->centre = at;
    if (f->push) f->push->Reset(true);
    if (f->facing) f->facing->angles = f->facing->motionAngles = angles;
}

ActionIntro* IntroOf(Fighter* f) { return f->action ? f->action->intro : nullptr; }
}  // namespace

BattleIntro::BattleIntro() { Clear(); }

void BattleIntro::Clear() {
    for (uint32_t& n : names) n = 0;
    nameCount = 0;
    ClearState();
}

void BattleIntro::ClearState() {
    running = 0;
    step = introId = happenKind = loadingCursor = 0;
    waitingTime = 0.0f;
    skipped = endedThisFrame = 0;
    enemyCount = playerCount = 0;
    filterTimer = 0.0f;
    filterPhase = 0;
    savedLevel = 0.0f;
    happenPair[0] = happenPair[1] = nullptr;
}

void BattleIntro::LoadNames(const void* data, uint32_t size) {
    Clear();
    EntryCopy text;
    if (!text.Load(data, size, "intro names", 1, true)) return;
    // The copy is zero-terminated one past the entry's bytes.
    char* p = reinterpret_cast<char*>(text.Data());
    char* const end = p + size;
    while (nameCount < kNameCount && p < end) {
        char* comma = static_cast<char*>(std::memchr(p, ',', size_t(end - p)));
        if (!comma) break;
        *comma = '\0';
        names[nameCount++] = HashName(p);
        p = comma + 1;
    }
}

void BattleIntro::Prepare(bool retry) {
    running = 1;
    BattleManager* m = BattleManager::Current();
    const bool keepFighters = retry && m && !m->SkipsIntro();
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!f || f->slot == -1) continue;
        // Kept fighters keep their models: brought back into play at once.
        if (keepFighters) f->TryActivate(true);
        Hide(f);
    }
    if (m && m->effects) m->effects->markersEnabled = 0;
    if (m && m->cameras) {
        const Vector3 origin{0, 0, 0};
        m->cameras->StartMotionCamera(0, kOpeningCamera, &origin, true, nullptr, true, 0.0f);
        if (m->cameras->motion && m->stageLayout) m->cameras->motion->speed = m->stageLayout->GetOpeningCameraSpeed();
    }
    step = keepFighters ? kRetryWaitStart : kLoadName;
    loadingCursor = 0;
    if (BattleBackground* b = Background()) {
        ClearOffsets(b);
        b->EnableModes(1 | 2);
        char name[32];
        std::snprintf(name, sizeof(name), "bat_in_bg%03d.csc", m && m->startInfo ? m->startInfo->stage : 0);
        b->SetFilterA(HashName(name));
    }
    savedLevel = GetScreenEffect()->GetLevel();
}

bool BattleIntro::StepLoading() {
    BattleManager* m = BattleManager::Current();
    if (BattleBackground* b = Background()) b->SetLevel(0.5f);
    switch (step) {
        case kLoadName: {
            const BattleStartInfo* info = m ? m->startInfo : nullptr;
            Fighter* f = IntroSlotFighter(m, loadingCursor);
            if (info && f && f->slot != -1 && info->fighters[loadingCursor].fighterId != 0) {
                f->ReloadModel(0, -1);
                step = kLoadWaitModel;
            } else {
                step = kLoadNext;
            }
            return true;
        }
        case kLoadWaitModel: {
            Fighter* f = IntroSlotFighter(m, loadingCursor);
            if (!f || f->TryActivate(true)) step = kLoadNext;
            return true;
        }
        case kLoadNext:
            if (++loadingCursor < BattleFighterManager::kCount) {
                step = kLoadName;
                return true;
            }
            return false;
        case kRetryWaitStart:
            waitingTime = 0;
            step = kRetryWaiting;
            return true;
        case kRetryWaiting:
            waitingTime += m ? m->frameTicks : 1.0f;
            if (waitingTime > kRetryWaitFrames) step = kRetryDone;
            return true;
        default:
            return false;
    }
}

int BattleIntro::VersusNumber(int id) { return (id >= 801 && id <= 811) || (id >= 821 && id <= 832) ? id : 801; }

int BattleIntro::OffsetEntry(int count, int i) {
    if (count == 1) return 3;
    if (count == 2) return i == 0 ? 1 : 0;
    return i < 0 ? 0 : (i > 3 ? 3 : i);
}

bool BattleIntro::Start() {
    BattleManager* m = BattleManager::Current();
    const BattleStartInfo* info = m ? m->startInfo : nullptr;
    running = 1;
    introId = info ? info->intro : 0;
    happenKind = info ? info->happenIntro : 0;
    step = introId > 800 ? kStepVersus : (happenKind ? kStepHappen : kStepEnemySide);
    if (info && FixedFor(info->battleId)) step = kStepFixed;
    filterTimer = 0.0f;
    if (BattleBackground* b = Background()) {
        ClearOffsets(b);
        b->EnableModes(1 | 2 | 4);
    }
    filterPhase = 1;
    return Update();
}

// A skip needs the circle press. In an ad hoc battle whose input is
// exchanged, the press is read from the exchanged records: every machine
// sees it in the same exchanged frame and leaves the intro in step with the
// others (acting on the own press at once, or on the message as it arrives,
// would let the machines' fights start frames apart). Without the exchange,
// the own press or the peer's skip message skips.
bool BattleIntro::SkipRequested() {
    const InputState* input = GetInputState();
    const bool enabled = input && (CardInput::Enabled(input) & kSkipButton);
    const bool pressed = enabled && (input->pressed & kSkipButton);
    BattleManager* m = BattleManager::Current();
    if (!m || !m->adhoc) return pressed;
    AdhocSession* session = GetAdhocSession();
    if (!session) return pressed;
    if (pressed) AdhocSendMessage(session, kSkipMessage, 0, 0);
    uint32_t exchangedPresses = 0;
    const bool skip = m->padInput && m->padInput->ExchangedPresses(&exchangedPresses)
                          ? enabled && (exchangedPresses & kSkipButton)
                          : pressed || AdhocSession_LastMessage(session, 0) == kSkipMessage;
    if (!skip) return false;
    // The press must not carry into the fight on any machine.
    if (m->padInput) m->padInput->clearFrames = 3;
    return true;
}

void BattleIntro::ShowSkipPrompt(bool show) const {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->lowHealthEffect) return;
    if (show)
        m->lowHealthEffect->ShowSkipPrompt(1);
    else
        m->lowHealthEffect->HideSkipPrompt();
}

bool BattleIntro::Update() {
    if (!running) return false;
    BattleManager* m = BattleManager::Current();
    if (filterPhase == 1) AnimateFilter(m ? m->frameTicks : 1.0f);
    if (step != kStepEnemySide && step != kStepVersus && step < kStepHappen && SkipRequested()) {
        skipped = 1;
        step = kStepEnd;
        HostTrace::Event("BattleIntro::Skipped");
    }
    HostTrace::Event("BattleIntro::Step", step);
    switch (step) {
        case kStepEnemySide: {
            StageSide(true);
            CutFilter();
            const NetGameState* net = GetNetGameState();
            // A linked battle shows it in network mode or with the network
            // game state's mode byte set (the fight runs with the latter: the
            // mode word hands its network bit to the fight's for its length).
            if (!(m && m->adhoc) || NetState::IsNetworkMode(NetStatePtr) || (net && net->NetworkMode()))
                ShowSkipPrompt(true);
            step = kStepPlayerSide;
            return true;
        }
        case kStepPlayerSide:
            if (!SideDone(true)) return true;
            if (m && m->weapons) m->weapons->active = 0;
            StageSide(false);
            CutFilter();
            step = kStepPlayerWait;
            return true;
        case kStepPlayerWait:
            if (SideDone(false) && !GetScreenEffect()->IsBusy()) step = kStepEnd;
            return true;
        case kStepVersus:
            StageVersus();
            ShowSkipPrompt(true);
            step = kStepVersusWait;
            return true;
        case kStepVersusWait:
            if (AllDone()) step = kStepEnd;
            return true;
        case kStepHappen:
            StageHappen();
            step = kStepHappenWait;
            return true;
        case kStepHappenWait: {
            const bool done = happenPair[0] && happenPair[1] && IntroOf(happenPair[0]) &&
                              IntroOf(happenPair[1]) && IntroOf(happenPair[0])->done && IntroOf(happenPair[1])->done;
            if (done || !happenPair[0] || !happenPair[1]) step = kStepEnd;
            return true;
        }
        case kStepFixed:
            step = kStepEnd;
            return true;
        default:
            End();
            return false;
    }
}

bool BattleIntro::SideDone(bool enemy) const {
    BattleManager* m = BattleManager::Current();
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!IntroPresent(f) || IntroEnemySide(f) != enemy) continue;
        const ActionIntro* intro = IntroOf(f);
        if (intro && !intro->done) return false;
    }
    return true;
}

bool BattleIntro::AllDone() const { return SideDone(true) && SideDone(false); }

// The filter animation of a cut: the picture zooms back from an offset
// and brightens over 0.3 seconds.
void BattleIntro::AnimateFilter(float frames) {
    BattleBackground* b = Background();
    filterTimer += frames / 60.0f / 0.3f;
    if (!b) return;
    if (filterTimer > 1.0f) {
        ClearOffsets(b);
        return;
    }
    const float e = EaseCurve(0.0f, 1.0f, filterTimer);
    const float c = 8.0f * (1.0f - e);
    const float offset[2] = {-c, -c}, scale[2] = {c, c};
    b->SetOffsets(offset, nullptr, scale);
    const float level = (1.0f - e) + 0.6f;
    b->SetLevel(level > 1.0f ? 1.0f : level < 0.0f ? 0.0f : level);
}

void BattleIntro::CutFilter() {
    filterTimer = 0.0f;
    if (BattleBackground* b = Background()) {
        b->SetLevel(1.0f);
        b->SetFilterA(kCutFilter);
    }
}

void BattleIntro::StageSide(bool enemy) {
    BattleManager* m = BattleManager::Current();
    const BattleStageLayout* layout = m ? m->stageLayout : nullptr;
    int count = 0;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!IntroPresent(f)) continue;
        if (IntroEnemySide(f) == enemy)
            ++count;
        else
            Hide(f);
    }
    (enemy ? enemyCount : playerCount) = count;
    if (count == 0) return;
    const StageBasePoint base = !layout ? StageBasePoint{{0, 0, 0}, 0.0f}
                                : enemy ? layout->GetEnemyBase(count - 1)
                                        : layout->GetPlayerBase(count - 1);
    const Fighter* first = IntroSlotFighter(m, 0);
    const int hundreds = first ? first->code / 100 : 0;
    const bool own = !enemy && !(m && m->adhoc) && (hundreds == 1 || hundreds == 35);
    const Offset* table = enemy ? kEnemyOffsets : (own ? kOwnOffsets : kPlayerOffsets);
    int i = 0;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!IntroPresent(f) || IntroEnemySide(f) != enemy) continue;
        const Offset& o = table[OffsetEntry(count, i)];
        Vector3 at;
        TransformOffsetXZ(&base.point, &o.at, &at, base.yaw);
        PlaceAt(f, at, Vector3{0.0f, AngleAdd(base.yaw, o.yaw), 0.0f});
        int motion = i < 3 ? i : 2;
        if (own && count == 2) motion = i == 0 ? 1 : 0;
        if (f->motion) {
            f->motion->Play(names[(enemy ? 4 : 0) + motion], 0, true, nullptr);
            f->motion->SetWholeFrames();
        }
        if (f->action) f->action->ChangeAction(56);
        Show(f);
        f->flags &= ~uint32_t(kFighterInactive);
        if (i > 0 && m && m->sound && slot < 4) m->sound->quiet[slot] = 1;
        ++i;
    }
    if (enemy && m && m->weapons)
        for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
            Fighter* f = IntroSlotFighter(m, slot);
            if (IntroPresent(f) && IntroEnemySide(f) && !(f->flags & kFighterHoldsWeapon))
                m->weapons->GiveSpecialBattleWeapon(f);
        }
    if (m && m->cameras)
        m->cameras->StartMotionCamera(0, names[enemy ? 7 : 3], &base.point, true, nullptr, false, base.yaw);
}

void BattleIntro::StageVersus() {
    BattleManager* m = BattleManager::Current();
    const int number = VersusNumber(introId);
    char name[16];
    std::snprintf(name, sizeof name, "MB_I0%3d_A", number);
    const uint32_t motionA = HashName(name);
    std::snprintf(name, sizeof name, "MB_I0%3d_B", number);
    const uint32_t motionB = HashName(name);
    std::snprintf(name, sizeof name, "CA_I0%3d", number);
    const uint32_t camera = HashName(name);
    const Vector3 origin{0, 0, 0};
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!IntroPresent(f)) continue;
        PlaceAt(f, origin, origin);
        if (f->motion) {
            f->motion->Play(slot == 0 ? motionA : motionB, 0, true, nullptr);
            f->motion->SetWholeFrames();
        }
        if (f->action) f->action->ChangeAction(slot == 0 ? 56 : 57);
        if (ActionIntro* intro = IntroOf(f)) intro->SetIntro(1, nullptr);
        Show(f);
        f->flags &= ~uint32_t(kFighterInactive);
    }
    if (m && m->weapons && m->GetBossId() == 31)
        if (Fighter* armed = IntroSlotFighter(m, 1); IntroPresent(armed) && !(armed->flags & kFighterHoldsWeapon))
            if (BattleWeapon* w = m->weapons->GiveWeapon(armed, 13)) {
                armed->heldWeapon = w;
                armed->flags |= kFighterHoldsWeapon;
            }
    // Boss 32's cut-in motions carry their timed events at doubled frames.
    if (m && m->GetBossId() == 32)
        for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
            Fighter* f = IntroSlotFighter(m, slot);
            if (f && f->slot != -1 && f->motion) f->motion->SetDoubledEventFrames();
        }
    if (m && m->cameras) m->cameras->StartMotionCamera(0, camera, &origin, true, nullptr, false, 0.0f);
}

void BattleIntro::StageHappen() {
    BattleManager* m = BattleManager::Current();
    happenPair[0] = happenPair[1] = nullptr;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!IntroPresent(f)) continue;
        Fighter*& pick = happenPair[IntroEnemySide(f) ? 1 : 0];
        if (!pick)
            pick = f;
        else
            Hide(f);
    }
    const uint32_t* record = happenKind == 1 ? kHappen1
                             : happenKind == 3 ? kHappen3
                             : happenKind == 7 ? kHappen7
                                               : kHappen2;
    const int value = happenKind == 1 ? 2 : happenKind == 2 ? 3 : happenKind == 3 ? 4 : happenKind == 7 ? 5 : 0;
    const float yaw = m && m->stageLayout ? m->stageLayout->GetHappenYaw() : 0.0f;
    const Vector3 origin{0, 0, 0};
    for (int side = 0; side < 2; ++side) {
        Fighter* f = happenPair[side];
        if (!f) continue;
        PlaceAt(f, origin, Vector3{0.0f, yaw, 0.0f});
        if (f->motion) f->motion->Play(record[1 + side], 0, true, nullptr);
        if (f->action) f->action->ChangeAction(side == 0 ? 56 : 57);
        if (ActionIntro* intro = IntroOf(f)) intro->SetIntro(value, record);
        Show(f);
        f->flags &= ~uint32_t(kFighterInactive);
        if (Fighter* other = happenPair[1 - side]) f->opponent = f->lastAttacker = other;
    }
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (IntroPresent(f) && f != happenPair[0] && f != happenPair[1]) Hide(f);
    }
    if (m && m->cameras) m->cameras->StartMotionCamera(0, record[0], &origin, true, nullptr, false, yaw);
}

// The end of the intro: every fighter is shown, brought into play and
// placed for the fight, facing its opponent, in its idle motion.
void BattleIntro::GiveStartWeapons(BattleManager* m) {
    if (!m || !m->weapons || !m->startInfo) return;
    for (int slot = 0; slot < BattleFighterManager::kCount && slot < BattleStartInfo::kSlotCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        const int type = m->startInfo->fighters[slot].startWeapon;
        if (!f || f->slot == -1 || type == 0 || (f->flags & kFighterHoldsWeapon)) continue;
        if (BattleWeapon* w = m->weapons->GiveWeapon(f, type)) {
            f->heldWeapon = w;
            f->flags |= kFighterHoldsWeapon;
        }
    }
}

void BattleIntro::End() {
    BattleManager* m = BattleManager::Current();
    ShowSkipPrompt(false);
    if (m && m->padInput) m->padInput->MaskButtons(m->padInput->held);
    if (m && m->sound)
        for (uint8_t& q : m->sound->quiet) q = 0;
    if (m && m->effects) {
        m->effects->StopTrailingImages();
        m->effects->StopSpawnEffect();
    }
    if (m && m->weapons) m->weapons->active = 1;
    if (m && m->announcer) m->announcer->SayIntro30();
    GiveStartWeapons(m);
    const bool happen = happenKind != 0 && happenPair[0] && happenPair[1];
    const auto inPair = [&](const Fighter* f) { return happen && (f == happenPair[0] || f == happenPair[1]); };
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!f || f->slot == -1 || !(f->flags & kFighterReady)) continue;
        Show(f);
        if (!inPair(f)) f->PlaceForEntry(false);
    }
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = IntroSlotFighter(m, slot);
        if (!f || f->slot == -1 || !(f->flags & kFighterReady)) continue;
        if (inPair(f)) {
            // The intro action never leaves by itself: the pair is handed to
            // the follow-up of its last motion, so one the happening floored
            // stays down and the other fights on.
            f->flags |= kFighterStayDown;
            if (f->motion) f->motion->EndMotion(true);
            continue;
        }
        f->FaceOpponent();
        f->PlayIdleMotion();
        f->ResetAction(false);
        f->flags |= kFighterPlaced;
    }
    if (happen && happenKind == 1 && happenPair[0]->action && happenPair[0]->action->tukamiai) {
        happenPair[0]->action->ChangePairedAction(79, happenPair[1], 80);
        happenPair[0]->action->tukamiai->SetStarted(true);
    }
    const BattleStartInfo* info = m ? m->startInfo : nullptr;
    if (const FixedSetUp* fixed = info ? FixedFor(info->battleId) : nullptr) {
        for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
            Fighter* f = IntroSlotFighter(m, slot);
            if (!IntroPresent(f)) continue;
            const FixedEntry& e = fixed->slots[slot];
            if (f->body) f->body->position = f->body->centre = e.at;
            if (f->facing) f->facing->angles.y = float(e.yaw);
            if (!f->action) continue;
            // A fighter the fight opens with on the ground stays there longer
            // than one knocked down in it (the long down and kneel times).
            // The kind goes into its motion's kind word, which the down
            // action reads for the lying pose.
            if (e.kind == 9 || e.kind == 10) {
                if (f->motion) f->motion->attack.kind = e.kind;
                f->action->ChangeAction(33);
                if (f->action->down) f->action->down->longDown = 1;
                f->flags |= kFighterStayDown;
            } else if (e.kind == 2) {
                f->action->ChangeAction(34);
                if (f->action->kneel) f->action->kneel->longKneel = 1;
                f->flags |= kFighterStayDown;
            }
        }
    }
    if (m && m->effects) m->effects->markersEnabled = 1;
    if (m && m->cameras) m->cameras->Start(0, 0, false, nullptr);
    if (BattleBackground* b = Background()) {
        b->SetFilters(HashName("White"), HashName("Normal"), 1, 0.25f, 0.1f);
        b->DisableModes(4);
        const StageScreenSetting screen =
            m && m->stageLayout ? m->stageLayout->GetScreenSetting() : StageScreenSetting{0, 0, 0, 0, 0};
        if (screen.enabled) {
            b->SetLevel(screen.level);
            b->EnableModes(2);
        } else {
            b->DisableModes(2);
        }
        ClearOffsets(b);
    }
    filterTimer = 2.0f;
    filterPhase = 0;
    running = 0;
    endedThisFrame = 1;
}
