/*
 * Interprets a list of fixed-size instructions that move one character. Step first advances
 * whatever the last blocking instruction began; once that is over, Run executes from pc until
 * another instruction blocks. Run leaves pc one past the blocking instruction, so Step and
 * SaveState find a route walk's target at pc - 1, and ScanWhileWalking finds at pc the tests that
 * can break off a walk. Attach comes first and keeps pointers to the chunk and the character
 * without copying, so both must stay alive until Detach, which the destructor also calls.
 */
#include "scene/city/ai/CharacterMoveScript.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/GameFlags.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Tolerance for comparing floats: values 0.00005 apart count as equal.
constexpr float kEqual = 0.0001f;
constexpr int kBankNameBytes = 32;


bool IsCondition(int op) { return op >= 19 && op <= 23; }

// Both record readers give 0 when there is no character or no record.
uint32_t RecordChunkKey(const CharacterBase* c) { return c && c->record ? ReadU32LE(c->record + 52) : 0; }
uint32_t RecordIdleMotion(const CharacterBase* c) { return c && c->record ? ReadU32LE(c->record + 24) : 0; }

// The state numbers have gaps, so a range check would not do for a saved integer: 4 lies between
// valid states but is refused.
bool IsKnownState(int s) {
    switch (s) {
        case CharacterMoveScript::kStopped:
        case CharacterMoveScript::kRunning:
        case CharacterMoveScript::kWalkPoint:
        case CharacterMoveScript::kWalkRoute:
        case CharacterMoveScript::kTurning:
        case CharacterMoveScript::kMotionWait:
        case CharacterMoveScript::kScriptWait:
        case CharacterMoveScript::kScriptRuns:
            return true;
        default:
            return false;
    }
}
}  // namespace

CharacterMoveScript::CharacterMoveScript()
    : count(0),
      instructions(nullptr),
      pc(0),
      character(nullptr),
      state(kStopped),
      speed(0.0f),
      heading(0.0f),
      elapsed(0.0f),
      wait(0.0f),
      walkMotion(0),
      runMotion(0),
      flags(0),
      paused(false),
      routeHeading(0.0f),
      bankPath{0} {}

CharacterMoveScript::~CharacterMoveScript() { Detach(); }

// The previous script's exit section runs first, even if the new chunk is then refused.
void CharacterMoveScript::Attach(const void* chunk, uint32_t size, CharacterBase* c) {
    Detach();
    const uint8_t* p = static_cast<const uint8_t*>(chunk);
    if (!p || !c || size < 8 || std::memcmp(p, "CCMV", 4) != 0) return;
    const int32_t n = ReadS32LE(p + 4);
    // Eight header bytes precede the instructions and the division drops a partial one: 50 bytes
    // give (50 - 8) / 12 = 3. The size test above keeps the unsigned subtraction from wrapping.
    const int32_t fits = int32_t((size - 8) / kInstructionSize);
    if (n < 0 || n > fits) HostPrintf("CharacterMoveScript: %d instructions, %d fit in the chunk\n", n, fits);
    count = n < 0 ? 0 : (n > fits ? fits : n);
    instructions = p + 8;
    character = c;
    state = kRunning;
    // Holds until a walk instruction brings its own speed. It is set before the init section runs,
    // so that section can change it.
    speed = 0.7f;
    if (FindLabel(kInitLabel, false)) RunOnce(kInitLabel);
    // The init section ran only up to its first blocking instruction. Starting over at 0 drops
    // that wait, while the motions, speed and flags it set stay in force.
    pc = 0;
    state = kRunning;
}

// The exit section must run before the character is cleared, because Step does nothing without
// one. A second call finds no character and runs nothing.
void CharacterMoveScript::Detach() {
    if (character && instructions && FindLabel(kExitLabel, false)) RunOnce(kExitLabel);
    state = kStopped;
    pc = 0;
    character = nullptr;
    walkMotion = runMotion = 0;
}

// Runs a section up to its first blocking instruction or the end of the script. The caller checks
// that the label exists, since otherwise execution would begin at the current pc. While paused,
// Step returns at once and the section is not run.
void CharacterMoveScript::RunOnce(uint32_t label) {
    FindLabel(label, false);
    state = kRunning;
    Step(0.0f);
}

// An instruction is 12 bytes: a signed 16-bit op, two source bytes at 2 and 3, and two 32-bit
// arguments at 4 and 8. Instruction 2 starts at byte 24, so its second argument is at 32. The
// accessors do not check the index; callers keep it within 0..count - 1.
int CharacterMoveScript::Op(int i) const { return ReadS16LE(instructions + size_t(i) * kInstructionSize); }
int8_t CharacterMoveScript::Source(int i, int which) const {
    return int8_t(instructions[size_t(i) * kInstructionSize + 2 + size_t(which)]);
}
uint32_t CharacterMoveScript::ArgU(int i, int which) const {
    return ReadU32LE(instructions + size_t(i) * kInstructionSize + 4 + 4 * size_t(which));
}
float CharacterMoveScript::ArgF(int i, int which) const {
    return ReadF32LE(instructions + size_t(i) * kInstructionSize + 4 + 4 * size_t(which));
}

// The first argument packs two signed 16-bit whole coordinates, x in the lower bytes: 64 00 F6 FF
// reads as x = 100, z = -10.
void CharacterMoveScript::PointFromArg(int i, float* x, float* z) const {
    const uint8_t* a = instructions + size_t(i) * kInstructionSize + 4;
    *x = float(ReadS16LE(a));
    *z = float(ReadS16LE(a + 2));
}

// Labels are op-18 instructions found by a linear search, so of two with the same key the first
// wins.
int CharacterMoveScript::LabelIndex(uint32_t key) const {
    for (int i = 0; i < count; ++i)
        if (Op(i) == 18 && ArgU(i, 0) == key) return i;
    return -1;
}

// Moves pc only when the label exists. With `start` it also sets the script running, which revives
// one that has stopped.
bool CharacterMoveScript::FindLabel(uint32_t key, bool start) {
    const int i = instructions ? LabelIndex(key) : -1;
    if (i < 0) return false;
    pc = i;
    if (start) state = kRunning;
    return true;
}

// Step stops advancing the script while paused, but a move or turn already started lives in the
// character, so its speeds are zeroed here too.
void CharacterMoveScript::SetPaused(bool p) {
    paused = p;
    if (!character) return;
    character->translate.speed = 0.0f;
    for (float& s : character->rotate.speed) s = 0.0f;
}

// Flags 0 to 31 are bits of this script and travel in its saved state; higher numbers are
// game-wide flags.
bool CharacterMoveScript::TestFlag(uint32_t flag) const {
    if (flag < 32) return (flags >> flag) & 1u;
    return GameFlagTest(flag);
}

// Supplies live values that a script can use in place of a literal. A missing player or companion
// reads as 0, which for a distance is the same as standing on the spot. Distances and bearings
// need an attached character.
float CharacterMoveScript::SourceValue(int source) const {
    CityState* cs = Town();
    PlayerTypeBMale* player = cs ? cs->player : nullptr;
    CompanionManager* companions = cs ? cs->companions : nullptr;
    const CharacterBase* companion =
        companions && companions->selected >= 0 ? companions->GetCharacter(companions->selected) : nullptr;
    switch (source) {
        case 1:
            return player ? player->Yaw() : 0.0f;
        case 2: {
            // Counts only while the controller is in state 0; in another state the value is 0.
            const PlayerCtrlPc* ctrl = player ? player->Controller() : nullptr;
            return ctrl && ctrl->state == 0 ? ctrl->stateTime : 0.0f;
        }
        case 3:
            return companion ? companion->Yaw() : 0.0f;
        case 4:
            // Here a missing companion manager gives -1 rather than 0.
            return cs && cs->companions ? float(cs->companions->GetSelectedId()) : -1.0f;
        case 6:
            if (!companion) return 0.0f;
            {
                const float dx = companion->Position().x - character->Position().x;
                const float dy = companion->Position().y - character->Position().y;
                const float dz = companion->Position().z - character->Position().z;
                return std::sqrt(dx * dx + dy * dy + dz * dz);
            }
        case 8:
            if (!companion) return 0.0f;
            // Bearing in degrees from the character, with 0 along +z: an offset of dx = 10, dz = 0
            // gives 90.
            return std::atan2(companion->Position().x - character->Position().x,
                              companion->Position().z - character->Position().z) *
                   kDegrees;
        case 5:
            if (!player) return 0.0f;
            {
                const float dx = player->Position().x - character->Position().x;
                const float dy = player->Position().y - character->Position().y;
                const float dz = player->Position().z - character->Position().z;
                return std::sqrt(dx * dx + dy * dy + dz * dz);
            }
        case 7:
            if (!player) return 0.0f;
            return std::atan2(player->Position().x - character->Position().x,
                              player->Position().z - character->Position().z) *
                   kDegrees;
        case 9:
            // RandomInt(0) is the raw draw: 0..100 after the modulo.
            return float(RandomInt(0) % 101);
        default:
            return 0.0f;
    }
}

// Resolves both operands: source 0 takes the argument as a literal float, other sources take a
// live value. Source 10 in the first byte uses both arguments at once, a flag number and the
// wanted setting, and yields 1 on a match. With op 23 that reads as "flag is as wanted".
void CharacterMoveScript::Evaluate(int i, float* a, float* b) const {
    const int8_t sa = Source(i, 0), sb = Source(i, 1);
    if (sa == 10) {
        *a = TestFlag(ArgU(i, 0)) == (ArgU(i, 1) != 0) ? 1.0f : 0.0f;
        *b = 0.0f;
        return;
    }
    *a = sa == 0 ? ArgF(i, 0) : SourceValue(sa);
    *b = sb == 0 ? ArgF(i, 1) : SourceValue(sb);
}

// Ops 19 and 20 test equal and different, 21 and 22 at most and less than. The default serves op
// 23, which looks at the first operand alone.
bool CharacterMoveScript::ConditionHolds(int op, float a, float b) {
    switch (op) {
        case 19:
            return std::fabs(a - b) <= kEqual;
        case 20:
            return std::fabs(a - b) >= kEqual;
        case 21:
            return a <= b;
        case 22:
            return a < b;
        default:
            return a != 0.0f;
    }
}

// Below 1.4 the character walks, from there on it runs. The script's own motion key is used if one
// was set, otherwise the character's motion 2 or 3. Speed must therefore be settled before this
// call.
void CharacterMoveScript::StartWalkMotion(bool setLoop) {
    uint32_t key = speed < 1.4f ? walkMotion : runMotion;
    if (key != 0)
        character->ChangeMotion(key, true);
    else
        character->PlayMotionIndex(speed < 1.4f ? 2 : 3);
    if (setLoop) character->motion.loop = 1;
}

// Scales playback to the ground speed: walking at 0.7 or running at 1.4 plays at 1.0, and walking
// at 1.05 plays at 1.5.
void CharacterMoveScript::SetWalkMotionSpeed() const {
    character->motion.speed = speed < 1.4f ? speed / 0.7f : speed / 1.4f;
}

// Cases that are still waiting return; those that break fall through to Run, so the next
// instruction starts in the same frame the wait ends.
void CharacterMoveScript::Step(float dt) {
    if (IsStopped() || paused) return;
    // Undoes the walking playback rate each step; the walk cases set it again below.
    character->motion.speed = 1.0f;
    bool over = false;
    switch (state) {
        case kWalkPoint:
            // The translation itself moves the character; a speed of 0 is taken as arrival.
            if (character->translate.speed == 0.0f) {
                over = true;
                break;
            }
            SetWalkMotionSpeed();
            character->rotate.angles.y =
                AngleNormalize360(AngleApproach(character->rotate.angles.y, heading, dt, 20.0f));
            ScanWhileWalking();
            return;
        case kWalkRoute: {
            float tx = 0.0f, tz = 0.0f;
            // The target is not stored for a route walk but read again from its instruction, just
            // before pc.
            if (pc >= 1 && pc - 1 < count) PointFromArg(pc - 1, &tx, &tz);
            const Vector3 target{tx, 0.0f, tz};
            Vector3& p = character->Position();
            const float dx = tx - p.x, dz = tz - p.z;
            // Arrived within 5 units, compared squared: offsets 3 and 4 give 25 and count as
            // there.
            if (dx * dx + dz * dz <= 25.0f) {
                over = true;
                break;
            }
            if (PathFinder::NeedsReplan(&pathFinder, 5.0f, target)) PathFinder::Plan(&pathFinder, p, target);
            const float h = PathFinder::NextHeading(&pathFinder, p, target, 10.0f);
            // Only the visible facing is smoothed. The position below follows the exact heading h,
            // so a slow turn does not pull the character off the route.
            routeHeading = AngleApproach(routeHeading, h, dt, 30.0f);
            SetWalkMotionSpeed();
            // Headings are atan2(-dz, dx): the facing is the heading + 90.
            character->rotate.angles.y = AngleNormalize360(h + 90.0f);
            float sx = 0.0f, sz = 0.0f;
            // The step length scales with frame time: speed 0.7 at 1/30 second moves 0.7 units.
            character->rotate.GetDirection(&sx, &sz, speed * 30.0f * dt, 270.0f);
            p.x += sx;
            p.z += sz;
            character->lastStep[0] = sx;
            character->lastStep[1] = sz;
            // Replaces the exact facing needed for the step with the smoothed one, and clears the
            // other two angles.
            character->rotate.angles = Vector3{0.0f, AngleNormalize360(routeHeading + 90.0f), 0.0f};
            ScanWhileWalking();
            return;
        }
        case kTurning:
            if (character->rotate.IsTurning()) return;
            over = true;
            break;
        case kMotionWait:
            // A zero wait means until the motion ends; otherwise time is counted.
            if (wait == 0.0f) {
                if (!character->motion.ended) return;
            } else {
                elapsed += dt;
                if (elapsed < wait) return;
            }
            over = true;
            break;
        case kScriptWait: {
            CityState* cs = Town();
            if (!cs || !cs->IsFreeRoam()) {
                // Not in free roam: the op-10 instruction runs again below.
                if (pc > 0) --pc;
                state = kRunning;
                break;
            }
            if (pc >= 1 && pc - 1 < count && Op(pc - 1) == 10) {
                if (cs->sequenceManager)
                    cs->sequenceManager->StartScriptById(int32_t(ArgU(pc - 1, 0)), int32_t(ArgU(pc - 1, 1)));
                state = kScriptRuns;
                return;
            }
            state = kRunning;
            break;
        }
        case kScriptRuns: {
            CityState* cs = Town();
            // The script resumes once the sequence manager is idle, or if there is none.
            if (cs && cs->sequenceManager && !cs->sequenceManager->IsIdle()) return;
            over = true;
            break;
        }
        default:
            break;
    }
    if (over) FinishWait();
    Run();
}

// Puts the character back into its looping idle motion before the script goes on, so the walk,
// turn or played motion does not linger.
void CharacterMoveScript::FinishWait() {
    state = kRunning;
    character->ChangeMotion(RecordIdleMotion(character), true);
    character->motion.loop = 1;
}

void CharacterMoveScript::Run() {
    if (state != kRunning) return;
    // Past the last instruction the script ends with motion 0 looping. Step then does nothing
    // until a label is started or a state restored.
    if (pc >= count) {
        character->PlayMotionIndex(0);
        character->motion.loop = 1;
        state = kStopped;
        return;
    }
    int steps = 0;
    while (pc < count) {
        // Counts within this call alone, so a script that loops but blocks now and then never
        // reaches the limit.
        if (++steps > kStepLimit) {
            HostPrintf("CharacterMoveScript: %d instructions without a wait at %d, script stopped\n", kStepLimit, pc);
            state = kStopped;
            return;
        }
        const bool blocks = Execute(pc);
        // Advances after jumps too, so Execute sets pc to one before the instruction that should
        // run next.
        ++pc;
        if (blocks) return;
    }
}

bool CharacterMoveScript::Execute(int i) {
    float a = 0.0f, b = 0.0f;
    // Operands are resolved for every op, even those that ignore them, so a random source draws
    // here regardless.
    Evaluate(i, &a, &b);
    Vector3& p = character->Position();
    switch (Op(i)) {
        case 2: {
            float x, z;
            PointFromArg(i, &x, &z);
            // A zero second argument keeps the current speed. This comes before the motion is
            // chosen, since the speed decides between walk and run.
            if (ArgU(i, 1) != 0) speed = ArgF(i, 1);
            StartWalkMotion(true);
            character->translate.Start(Vector3{x, 0.0f, z}, speed);
            heading = std::atan2(x - p.x, z - p.z) * kDegrees;
            state = kWalkPoint;
            return true;
        }
        case 3: {
            float x, z;
            PointFromArg(i, &x, &z);
            if (ArgU(i, 1) != 0) speed = ArgF(i, 1);
            StartWalkMotion(false);
            CityState* cs = Town();
            // The graph must be set before planning; it is null when there is no town.
            PathFinder::SetGraph(&pathFinder, cs ? cs->routeGraph : nullptr);
            PathFinder::Plan(&pathFinder, p, Vector3{x, 0.0f, z});
            state = kWalkRoute;
            return true;
        }
        case 4: {
            float x, z;
            PointFromArg(i, &x, &z);
            // Places the character at the point at once, on height 0, without blocking.
            p = Vector3{x, 0.0f, z};
            return false;
        }
        case 5:
            if (walkMotion != 0) character->ChangeMotion(walkMotion, true);
            character->motion.loop = 1;
            // The angle is the resolved operand, so source 7 turns the character toward the
            // player. The second argument is taken as a literal, whatever its source byte says.
            character->rotate.Start(Vector3{0.0f, a, 0.0f}, ArgF(i, 1));
            state = kTurning;
            return true;
        case 6:
            // Starts the same turn as op 5 but lets the script go on during it.
            character->rotate.Start(Vector3{0.0f, a, 0.0f}, ArgF(i, 1));
            return false;
        case 7:
            character->ChangeMotion(ArgU(i, 0), true);
            // With no duration the motion plays once and its end is the wait. With one it loops
            // and the duration, in sixtieths of a second, decides: 90 gives 1.5 seconds.
            character->motion.loop = b != 0.0f ? 1 : 0;
            elapsed = 0.0f;
            wait = b / 60.0f;
            state = kMotionWait;
            return true;
        case 8:
            walkMotion = ArgU(i, 0);
            return false;
        case 9:
            runMotion = ArgU(i, 0);
            return false;
        case 10:
            // Nothing is started yet; the next step reads the two arguments back from pc - 1.
            state = kScriptWait;
            return true;
        case 12:
            // Blocks without changing state, so the script simply continues on the next step.
            return true;
        case 13:
            GetSePlayer()->PlayByKey(ArgU(i, 0));
            return false;
        case 14: {
            // The name runs on through the next two instructions: bounded by
            // 32 bytes and by the end of the script, always terminated.
            const size_t start = size_t(i) * kInstructionSize + 4;
            const size_t end = size_t(count) * kInstructionSize;
            const size_t room = end - start < size_t(kBankNameBytes) ? end - start : size_t(kBankNameBytes);
            char name[kBankNameBytes + 1];
            size_t n = 0;
            while (n < room && instructions[start + n] != 0) {
                name[n] = char(instructions[start + n]);
                ++n;
            }
            name[n] = 0;
            std::snprintf(bankPath, sizeof bankPath, "sound/%s.sgd", name);
            // Skips the two instructions holding the rest of the name: from 5, Run's own increment
            // leads to 8.
            pc += 2;
            return false;
        }
        case 16:
            // Zero shows the character, anything else hides it.
            if (ArgU(i, 0) == 0)
                character->stateFlags |= CharacterBase::kVisible;
            else
                character->stateFlags &= uint8_t(~CharacterBase::kVisible);
            return false;
        case 17: {
            const uint32_t flag = ArgU(i, 0);
            const bool set = ArgU(i, 1) != 0;
            if (flag < 32) {
                if (set)
                    flags |= 1u << flag;
                else
                    flags &= ~(1u << flag);
            } else if (set) {
                GameFlagSet(flag);
            } else {
                GameFlagClear(flag);
            }
            return false;
        }
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
            // A false condition skips the jump right behind it.
            if (!ConditionHolds(Op(i), a, b) && i + 1 < count && Op(i + 1) == 24) ++pc;
            return false;
        case 24: {
            const int l = LabelIndex(ArgU(i, 0));
            // Run's increment then steps over the label itself. An unknown label falls through to
            // the next instruction.
            if (l >= 0) pc = l;
            return false;
        }
        case 25:
            // Ends Run's loop; the next step finds pc past the end and stops the script.
            pc = count;
            return false;
        case 27: {
            // Tuning of the tailing (kind 9: parameters 0..3) and chase
            // (kind 10: 4..7) controllers; other pairs do nothing.
            CityCharacterAiBase* ai = character->ai;
            const uint32_t which = ArgU(i, 0);
            if (!ai) return false;
            if (ai->GetKind() == CityCharacterAiBase::kTailingKind && which <= 3)
                ai->SetScriptParameter(int(which), ArgU(i, 1));
            else if (ai->GetKind() == CityCharacterAiBase::kChaseKind && which >= 4 && which <= 7)
                ai->SetScriptParameter(int(which - 4), ArgU(i, 1));
            return false;
        }
        default:
            return false;
    }
}

// Lets the tests written right behind a walk interrupt it. They are checked every walking step
// without moving pc, and the first jump reached with its condition true, or with none before it,
// ends the walk. Ops other than tests and jumps are passed over, and op 26 closes the scanned
// stretch.
void CharacterMoveScript::ScanWhileWalking() {
    if (pc >= count) return;
    const int first = Op(pc);
    // Tests are only looked for if one stands directly behind the walk.
    if (!(first >= 19 && first <= 22)) return;
    for (int i = pc; i < count;) {
        const int op = Op(i);
        if (op == 26) return;
        // Every instruction scanned is evaluated, executed or not (a random
        // value source draws).
        float a, b;
        Evaluate(i, &a, &b);
        if (IsCondition(op)) {
            if (!ConditionHolds(op, a, b) && i + 1 < count && Op(i + 1) == 24) {
                // Steps over the failed test and its jump to look at the next pair.
                i += 2;
                continue;
            }
            ++i;
            continue;
        }
        if (op == 24) {
            // Halts a point walk where the character stands. The jump target runs from the next
            // step, as both walk cases return after this scan.
            character->translate.target = character->Position();
            character->translate.speed = 0.0f;
            // A missing label leaves pc behind the walk, as a jump does.
            const int l = LabelIndex(ArgU(i, 0));
            if (l >= 0) pc = l;
            state = kRunning;
            return;
        }
        ++i;
    }
}

// The buffer must hold kStateSize bytes; without a character it stays all zero.
void CharacterMoveScript::SaveState(uint8_t* out) const {
    std::memset(out, 0, kStateSize);
    if (!character) return;
    WriteS32LE(out, character->scriptId);
    WriteU32LE(out + 4, RecordChunkKey(character));
    WriteF32LE(out + 8, character->Position().x);
    WriteF32LE(out + 12, character->Position().z);
    WriteF32LE(out + 16, character->Yaw());
    WriteS32LE(out + 20, state);
    WriteS32LE(out + 24, pc);
    WriteU32LE(out + 28, flags);
    WriteU32LE(out + 32, character->motionKey);
    WriteU32LE(out + 36, runMotion);
    WriteU32LE(out + 40, walkMotion);
    float tx = 0.0f, tz = 0.0f;
    // Other states have no target and store 0, 0.
    if (state == kWalkPoint) {
        tx = character->translate.target.x;
        tz = character->translate.target.z;
    } else if (state == kWalkRoute && pc >= 1 && pc - 1 < count) {
        PointFromArg(pc - 1, &tx, &tz);
    }
    WriteF32LE(out + 44, tx);
    WriteF32LE(out + 48, tz);
    WriteF32LE(out + 52, speed);
}

// Needs the matching script attached already, since the saved pc is checked against its count. A
// refusal changes only pc and state. The script id and chunk key at the start of the record are
// not compared here.
bool CharacterMoveScript::RestoreState(const uint8_t* in) {
    if (!character || !in) return false;
    const int32_t s = ReadS32LE(in + 20), at = ReadS32LE(in + 24);
    // A route walk needs its op-3 instruction right before pc.
    const bool routeOk = s != kWalkRoute || (at >= 1 && at - 1 < count && Op(at - 1) == 3);
    // A pc equal to count is accepted: it is where a script stands after its last instruction.
    if (!IsKnownState(s) || at < 0 || at > count || !routeOk) {
        HostPrintf("CharacterMoveScript: saved state %d at %d does not fit the script, restarted\n", s, at);
        pc = 0;
        state = kRunning;
        return false;
    }
    pc = at;
    state = s;
    flags = ReadU32LE(in + 28);
    speed = ReadF32LE(in + 52);
    Vector3& p = character->Position();
    // The position is restored before the walk is set up again, because heading and route are both
    // worked out from it. Height is not saved and becomes 0.
    p = Vector3{ReadF32LE(in + 8), 0.0f, ReadF32LE(in + 12)};
    character->rotate.angles.y = AngleNormalize360(ReadF32LE(in + 16));
    const Vector3 target{ReadF32LE(in + 44), 0.0f, ReadF32LE(in + 48)};
    if (state == kWalkPoint) {
        // Movement lives in the character and the planned route in the path finder, neither of
        // which is saved, so both are started afresh from the stored target.
        character->translate.Start(target, speed);
        heading = std::atan2(target.x - p.x, target.z - p.z) * kDegrees;
    } else if (state == kWalkRoute) {
        CityState* cs = Town();
        PathFinder::SetGraph(&pathFinder, cs ? cs->routeGraph : nullptr);
        PathFinder::Plan(&pathFinder, p, target);
    }
    walkMotion = ReadU32LE(in + 40);
    runMotion = ReadU32LE(in + 36);
    // Resumes the motion that was playing when saved, which need not be the script's walk or run
    // motion.
    character->ChangeMotion(ReadU32LE(in + 32), true);
    return true;
}
}  // namespace city
