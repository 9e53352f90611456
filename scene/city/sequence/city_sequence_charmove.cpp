/*
 * Moves, turns, places, hides and poses characters for scripts, over four independent channels. A
 * command only fills its channel and gives the script a wait built on it; the next Update starts
 * the action, and later ones check whether it is over and clear the channel's active mark. A new
 * command on a channel overwrites what was there. The paired pose works differently: it is applied
 * and undone in one step each, with the old poses kept in between.
 */
#include "scene/city/sequence/city_sequence_charmove.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/GameFlags.h"
#include "host/MapMarkers.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/common/StaticInit.h"
#include "scene/common/city/CityAngles.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kCharmoveUnit[] = "scene/city/sequence/city_sequence_charmove";
constexpr int kTurnFrames = 10;

CitySequenceManager* Manager() {
    CityState* city = CityState::Instance();
    return city ? city->sequenceManager : nullptr;
}

// The pose entry of `key` (48 bytes), bounded by the table's size; null when absent.
const uint8_t* FindPose(int32_t key) {
    CityState* city = CityState::Instance();
    uint32_t size = 0;
    const uint8_t* table = city ? static_cast<const uint8_t*>(city->FindPackEntry(
                                      CCitySequenceCharMove::kPoseTable, &size))
                                : nullptr;
    // This has to come before the subtraction below: the size is unsigned, and a value under 8
    // would wrap to a huge one.
    if (!table || size < 8) return nullptr;
    const int32_t count = ReadS32LE(table);
    // The number of whole entries the data has room for after the 8-byte header. With 104 bytes it
    // is 96 / 48 = 2, so a stored count of 5 still stops after two.
    const uint32_t room = (size - 8) / CCitySequenceCharMove::kPoseEntrySize;
    // The sign test comes first because a negative count cast to unsigned would pass as a very
    // large one.
    for (uint32_t i = 0; count > 0 && i < uint32_t(count) && i < room; ++i) {
        const uint8_t* e = table + 8 + i * CCitySequenceCharMove::kPoseEntrySize;
        if (ReadS32LE(e) == key) return e;
    }
    return nullptr;
}

// A move over `seconds` covers the distance at a speed per 1/30-s tick.
float SpeedOver(const Vector3& from, const Vector3& to, float seconds) {
    // Height is left out. For dx 30, dz 40 and 2 seconds the result is 50 / 60, about 0.83 a tick.
    // The time must not be 0, which Command sees to.
    const float dx = to.x - from.x, dz = to.z - from.z;
    return std::sqrt(dx * dx + dz * dz) / (seconds * 30.0f);
}

bool IsRotating(const CharacterBase* c) { return c->rotate.IsTurning(); }
}  // namespace

// Each row of five keys belongs to one channel.
const uint32_t CCitySequenceCharMove::kKeys[20] = {0x24FC6038, 0x989130CF, 0x17D3DFBD, 0xD6F32017, 0xC0128CA1,
                                                   0x24FC603B, 0x989130CC, 0x17D3DFBE, 0xD6F32014, 0xC0128CA2,
                                                   0x24FC603A, 0x989130CD, 0x17D3DFBF, 0xD6F32015, 0xC0128CA3,
                                                   0x24FC603D, 0x989130CA, 0x17D3DFB8, 0xD6F32012, 0xC0128CA4};

CCitySequenceCharMove::CCitySequenceCharMove() {
    // Zeroed channels are inactive, and a saved key of 0 marks an empty slot that RestorePose
    // passes over.
    std::memset(channels, 0, sizeof channels);
    std::memset(saved, 0, sizeof saved);
}

void CCitySequenceCharMove::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    registry = r;
    // The owner given to the engine is the channel, not this object: keys 0 to 4 get channel 0,
    // and 15 to 19 get channel 3. The keys of one row therefore act alike.
    for (int i = 0; i < 20; ++i) SequenceRegisterCommand(e->GetCommandTable(), kKeys[i], &Command, &channels[i / 5]);
    std::memset(saved, 0, sizeof saved);
}

void CCitySequenceCharMove::Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int*,
                                    void* owner) {
    using namespace SequenceArgs;
    Count(argc, 8, kCharmoveUnit, __LINE__);
    const uint32_t types[8] = {kSequenceInt,   kSequenceInt,   kSequenceInt,   kSequenceFloat,
                               kSequenceFloat, kSequenceFloat, kSequenceFloat, kSequenceFloat};
    for (int i = 0; i < 8; ++i) Type(argc, args, i, types[i], kCharmoveUnit, __LINE__);
    CharMoveChannel* ch = static_cast<CharMoveChannel*>(owner);
    ch->active = 1;
    // Null means not started yet: Update calls Start for an active channel in this state. The
    // lookup by key waits until then.
    ch->character = nullptr;
    ch->characterKey = Int(argc, args, 0, kCharmoveUnit, __LINE__);
    ch->kind = Int(argc, args, 1, kCharmoveUnit, __LINE__);
    ch->targetKey = Int(argc, args, 2, kCharmoveUnit, __LINE__);
    ch->speed = Float(argc, args, 3, kCharmoveUnit, __LINE__);
    ch->position = Vector3{Float(argc, args, 4, kCharmoveUnit, __LINE__), 0.0f, Float(argc, args, 5, kCharmoveUnit, __LINE__)};
    ch->angle = Float(argc, args, 6, kCharmoveUnit, __LINE__);
    ch->time = Float(argc, args, 7, kCharmoveUnit, __LINE__);
    ch->netTimer = 0.0f;
    ch->stuckCount = 0;
    // SpeedOver divides by the time, and a translate speed of 0 means standing still to Update, so
    // neither value may stay at 0 or below.
    if (ch->time <= 0.0f) ch->time = 1.0f;
    if (ch->speed <= 0.0f) ch->speed = 1.0f;
    // Kinds 0 and 8 start nothing: ending them here keeps a wait on them from hanging.
    if (ch->kind > 13 || ch->kind <= 0 || ch->kind == 8) ch->active = 0;
    HostTrace::Event("CCitySequenceCharMove::Command", ch->characterKey, ch->kind);
    // The wait is handed over even when the kind was turned down above. It refers to the channel
    // itself, which must outlive it.
    wait->reset(new CCitySequenceCharMoveWait(ch));
}

void CCitySequenceCharMove::Stop(CharacterBase* c) {
    // Update takes a translate speed of 0 as arrived. The character stays where it is and is not
    // moved to the goal.
    c->translate.speed = 0.0f;
    c->rotate.speed[0] = c->rotate.speed[1] = c->rotate.speed[2] = 0.0f;
}

bool CCitySequenceCharMove::NetTimeout(CharMoveChannel* ch, float dt, float limit) {
    // Outside a network town there is no time limit and the timer does not run.
    if (!CityState::IsNetworkMode()) return false;
    ch->netTimer += dt;
    if (ch->netTimer < limit) return false;
    // Starts the count afresh for the next limit. With dt 0.5 and a limit of 5, the tenth call
    // returns true.
    ch->netTimer = 0.0f;
    return true;
}

void CCitySequenceCharMove::SwapPose(CharMoveChannel* ch) {
    const uint8_t* e = FindPose(ch->targetKey);
    if (!e || !registry) return;
    if (CharacterBase* p = registry->Find(1)) {
        // Saved before anything changes, as RestorePose needs the old values. A restore should
        // come before another swap, or the swapped pose would be kept as the one to return to.
        saved[0] = SavedPose{1, p->Position(), p->rotate.angles, p->motionKey};
        p->Position() = Vector3{ReadF32LE(e + 4), ReadF32LE(e + 8), ReadF32LE(e + 12)};
        p->rotate.angles.y = AngleNormalize360(ReadF32LE(e + 16));
        p->ChangeMotion(ReadU32LE(e + 20), true);
    }
    if (CharacterBase* c = registry->Find(ch->characterKey)) {
        // Kept registered for the restore even if the script forgets it.
        if (c->record && c->scriptId != 0) registry->Regist(c->scriptId, c);
        saved[1] = SavedPose{ch->characterKey, c->Position(), c->rotate.angles, c->motionKey};
        c->Position() = Vector3{ReadF32LE(e + 24), ReadF32LE(e + 28), ReadF32LE(e + 32)};
        c->rotate.angles.y = AngleNormalize360(ReadF32LE(e + 36));
        c->blendWeight = 1.0f;
        // The entry has two motions for the partner: the one at 40 if the character is not busy,
        // the one at 44 if it is.
        c->ChangeMotion(ReadU32LE(e + (c->IsNotBusy() ? 40 : 44)), true);
    }
    if (CitySequenceManager* m = Manager()) m->flags |= CitySequenceManager::kFlagPoseSwap;
}

void CCitySequenceCharMove::RestorePose() {
    for (SavedPose& s : saved) {
        // Looked up again by key, not through a kept pointer, so a character that can no longer be
        // found is skipped.
        CharacterBase* c = s.key != 0 && registry ? registry->Find(s.key) : nullptr;
        if (!c) continue;
        c->Position() = s.position;
        c->rotate.angles = Vector3{AngleNormalize360(s.rotation.x), AngleNormalize360(s.rotation.y),
                                   AngleNormalize360(s.rotation.z)};
        c->ChangeMotion(s.motion, false);
        // Whatever height was saved, the character ends at 0.
        c->Position().y = 0.0f;
    }
    if (CitySequenceManager* m = Manager()) m->flags &= ~uint32_t(CitySequenceManager::kFlagPoseSwap);
}

void CCitySequenceCharMove::Start(CharMoveChannel* ch) {
    // Kinds 12 and 13 finish within this call and leave the channel's character null. They come
    // before the lookup because a restore works from the saved keys and needs no character from
    // the channel.
    if (ch->kind == 12) {
        ch->active = 0;
        return SwapPose(ch);
    }
    if (ch->kind == 13) {
        ch->active = 0;
        return RestorePose();
    }
    CharacterBase* c = registry ? registry->Find(ch->characterKey) : nullptr;
    if (!c) {
        ch->active = 0;
        return;
    }
    ch->character = c;
    CityState* city = CityState::Instance();
    Vector3 centre{0, 0, 0};
    if (city && city->player) city->player->GetCameraAreaCentre(&centre);
    // Script positions are offsets from the camera area's centre: offset 10 with centre 100
    // becomes 110. The channel's own position is changed, so this must run once per command;
    // setting the character above keeps Update from calling Start again.
    ch->position.x += centre.x;
    ch->position.z += centre.z;
    const Vector3 here = c->Position();
    // Finds the second character for kinds 3 and 5. If there is none, the channel ends and the
    // script is not kept waiting for a move that never began.
    auto target = [&](CharacterBase** t) {
        *t = registry->Find(ch->targetKey);
        if (!*t) ch->active = 0;
        return *t != nullptr;
    };
    CharacterBase* t = nullptr;
    switch (ch->kind) {
        case 1:
            c->translate.Start(ch->position, SpeedOver(here, ch->position, ch->time));
            c->rotate.TurnTowards(ch->position, here, kTurnFrames);
            break;
        case 2:
            // Same walk as kind 1, but the character ends up facing the given angle and not the
            // goal.
            c->translate.Start(ch->position, SpeedOver(here, ch->position, ch->time));
            c->rotate.Start(Vector3{0, ch->angle, 0}, kTurnFrames);
            break;
        case 3:
            if (!target(&t)) return;
            // The one kind that goes by the script's speed; the timed walks work theirs out from
            // the distance.
            c->translate.Start(t->Position(), ch->speed);
            c->rotate.TurnTowards(t->Position(), here, kTurnFrames);
            break;
        case 4:
            // Turns are counted in frames, 60 to the second, so 1.5 seconds gives 90. Walking
            // speeds use ticks of 1/30 second instead.
            c->rotate.Start(Vector3{0, ch->angle, 0}, ch->time * 60.0f);
            break;
        case 5:
            if (!target(&t)) return;
            c->rotate.TurnTowards(t->Position(), here, ch->time * 60.0f);
            break;
        case 6:
            // Placed at once with no walk or turn; Update then ends the channel in the same pass.
            c->Position() = Vector3{ch->position.x, 0.0f, ch->position.z};
            c->rotate.angles.y = AngleNormalize360(ch->angle);
            break;
        case 7:
            c->rotate.TurnTowards(ch->position, here, ch->time * 60.0f);
            break;
        case 9:
            // The offset from the camera area's centre, moved onto the map markers' base point.
            if (GameFlagTest(kBasePointFlag)) {
                const uint8_t* markers = GetMapMarkers()->Bytes();
                // The centre added earlier is taken off again: base 50, offset 3 and centre 100
                // give 50 + 103 - 100 = 53.
                c->Position() = Vector3{ReadF32LE(markers + MapMarkers::kBaseX) + ch->position.x - centre.x, 0.0f,
                                        ReadF32LE(markers + MapMarkers::kBaseZ) + ch->position.z - centre.z};
                c->rotate.angles.y = AngleNormalize360(ch->angle);
            }
            break;
        case 10:
            c->stateFlags &= uint8_t(~CharacterBase::kVisible);
            ch->active = 0;
            break;
        case 11:
            c->stateFlags |= CharacterBase::kVisible;
            ch->active = 0;
            break;
        default:
            ch->active = 0;
            break;
    }
}

void CCitySequenceCharMove::Update(float dt) {
    for (CharMoveChannel& ch : channels) {
        if (!ch.active) continue;
        // Start either sets the character or clears the active mark, so a channel is started only
        // once; the test below drops those that ended inside it.
        if (ch.kind != 0 && !ch.character) Start(&ch);
        CharacterBase* c = ch.character;
        if (!ch.active || !c) continue;
        switch (ch.kind) {
            case 1:
            case 2:
            case 3: {
                if (c->translate.speed != 0.0f) {
                    const Vector3& k = c->correction;
                    // A correction longer than 1 counts as a blocked frame, and a single shorter
                    // one sets the count back to 0. Only an unbroken run up to the limit stops the
                    // walk.
                    ch.stuckCount = std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z) > 1.0f ? ch.stuckCount + 1 : 0;
                    if (ch.stuckCount >= kStuckLimit) {
                        ch.stuckCount = 0;
                        Stop(c);
                    }
                }
                // Stopping comes before the test below, so the zeroed walking speed already counts
                // in this pass.
                if (NetTimeout(&ch, dt, 10.0f)) Stop(c);
                // The walk and the turn must both be over: a character that has arrived but is
                // still turning keeps the channel active.
                ch.active = c->translate.speed != 0.0f || IsRotating(c);
                break;
            }
            case 4:
            case 5:
            case 7:
                // Turns get half the time limit of walks.
                if (NetTimeout(&ch, dt, 5.0f)) Stop(c);
                ch.active = IsRotating(c);
                break;
            default:
                // Kinds 6 and 9 arrive here: Start has already placed the character, so nothing is
                // left to wait for.
                ch.active = 0;
                break;
        }
    }
}
}  // namespace city
