// The bosses: boss 1's routes and lunge, boss 2's advance and its calls for
// help, the last boss's five forms and their thrown shots.
#include <cstring>

#include "host/Console.h"
#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/targetrange/game/gs_target.h"

namespace {

struct P3 {
    int x, y, z;
};

// ---- shared

void Reseed() { Util_SeedRandom(uint32_t(Util_GetTime(nullptr))); }

// Costs the player one point of life; without a life object the strike has no effect.
void Strike() {
    if (GsLife* life = gs_TargetrangeEnemy_Life()) gs_Life_Damage(life, 1);
}

// Linear interpolation driven by a countdown: remaining equal to length gives the start, 0 or less
// gives the exact target. Integer division drops the fraction, so 192 to 226 over 60 with 45
// remaining is 192 + 34 * 15 / 60 = 200. A length of 0 also yields the target, which avoids
// dividing by zero.
int LegValue(int start, int target, int remaining, int length) {
    if (remaining < 1 || length == 0) return target;
    return start + (target - start) * (length - remaining) / length;
}

void SetPos(GsEnemy* e, int x, int y, int z) {
    e->x = x;
    e->y = y;
    e->z = z;
}

// ---- boss 1

const P3 kBoss1Points[9] = {{0, 0, 0},       {192, 132, 255}, {226, 132, 255}, {155, 137, 244}, {214, 137, 244},
                            {284, 137, 244}, {43, 132, 203},  {178, 132, 203}, {319, 132, 203}};
// Rows hold indices into kBoss1Points and end at the first 0. The longest rows have eight entries,
// so the ninth column keeps them terminated. Each usable route ends at point 7, which is also
// where the swoop's return path leads.
const int kBoss1Routes[12][9] = {{0},
                                 {1, 2, 4, 7},
                                 {6, 3, 4, 5, 8, 7},
                                 {8, 5, 4, 3, 6, 7, 8, 7},
                                 {4, 3, 6, 7},
                                 {4, 3, 6, 7},
                                 {6, 3, 4, 5, 4, 3, 6, 7},
                                 {8, 5, 4, 5, 8, 7},
                                 {6, 7, 6, 7},
                                 {8, 7},
                                 {6, 7},
                                 {8, 7, 8, 7}};

// The start height is passed separately so that a broken-off attack can begin a leg 20 below the
// boss's current y value; the other coordinates are taken from its position.
void Boss1Leg(GsBoss1* b, const GsEnemy* e, P3 to, int n, int startY) {
    b->legStart[0] = int(e->x);
    b->legStart[1] = startY;
    b->legStart[2] = int(e->z);
    b->legTarget[0] = to.x;
    b->legTarget[1] = to.y;
    b->legTarget[2] = to.z;
    b->legCountdown = n;
}
void Boss1LegFromHere(GsBoss1* b, const GsEnemy* e, P3 to, int n) { Boss1Leg(b, e, to, n, int(e->y)); }

void Boss1Place(GsEnemy* e, int length) {
    const GsBoss1& b = e->boss1;
    SetPos(e, LegValue(b.legStart[0], b.legTarget[0], b.legCountdown, length),
           LegValue(b.legStart[1], b.legTarget[1], b.legCountdown, length),
           LegValue(b.legStart[2], b.legTarget[2], b.legCountdown, length));
}
void Boss1AtTarget(GsEnemy* e) { SetPos(e, e->boss1.legTarget[0], e->boss1.legTarget[1], e->boss1.legTarget[2]); }

// Attack states evaluate the leg first and count afterwards.
void Boss1PlaceAndCount(GsEnemy* e, int length) {
    // The first evaluation of a new leg therefore gives its start point. A five-frame leg replaced
    // after five calls has only covered four fifths, and the next leg begins from there, which
    // rounds the corners of the swoop.
    Boss1Place(e, length);
    if (e->boss1.legCountdown > 0) --e->boss1.legCountdown;
}

// The attack as a state machine: 0 waits, 1 swoops in, 2 holds after the strike, 3 flies back, 4
// to 6 are the broken-off return with its pause and settling, 7 hands control back to the route.
// One countdown serves all states, so a transition that needs a delay must load it.
void Boss1Attack(GsEnemy* e) {
    GsBoss1& b = e->boss1;
    int& c = b.attackCountdown;
    switch (b.attackState) {
        case 0:
            if (c > 0) {
                --c;
                break;
            }
            b.attackState = 1;
            c = 20;
            Boss1LegFromHere(&b, e, {130, 40, 153}, 5);
            // Remembered so that state 1 can measure the health lost during this swoop alone.
            b.healthAtAttack = e->health.value;
            break;
        case 1:
            // Tested before the break condition, so once the countdown is at 0 the strike lands
            // even if enough damage has just arrived.
            if (c < 1) {
                Strike();
                b.attackState = 2;
                c = 20;
                Boss1AtTarget(e);
                // The used leg is wiped after the boss has been put on its target; state 2 does
                // not move it, and state 3 builds a new leg from the position.
                std::memset(b.legStart, 0, sizeof b.legStart);
                std::memset(b.legTarget, 0, sizeof b.legTarget);
                b.legCountdown = 0;
            } else if (b.healthAtAttack - e->health.value >= 2) {
                HostPrintf("atk break! atkFrame %d moveFrame %d\n", c, b.legCountdown);
                b.attackState = 4;
                // Below 6 the last leg towards the player is already under way, so the boss turns
                // straight for the end of its route; earlier breaks pick a swoop point by the time
                // left.
                if (c < 6) {
                    Boss1LegFromHere(&b, e, {178, 132, 203}, 5);
                } else {
                    e->y -= 20.0;
                    const P3 to = c <= 10 ? P3{130, 40, 153} : c <= 15 ? P3{114, 10, 127} : P3{98, 33, 119};
                    Boss1Leg(&b, e, to, 5, int(e->y) - 20);
                }
                // The way back takes as long as the way in so far: a break at 8 gives 12 frames,
                // one at 17 gives 6 instead of 3. The floor of 6 matters because a five-frame leg
                // needs six evaluations, with 5 down to 0 remaining, to reach its target.
                c = 20 - c > 6 ? 20 - c : 6;
                b.legCountdown = 5;
            } else {
                --c;
                if (c == 16) Boss1LegFromHere(&b, e, {114, 10, 127}, 5);
                if (c == 11) Boss1LegFromHere(&b, e, {98, 33, 119}, 5);
                if (c == 6) Boss1LegFromHere(&b, e, {50, 103, 67}, 5);
                Boss1PlaceAndCount(e, 5);
            }
            break;
        case 2:
            if (c > 0) {
                --c;
                break;
            }
            b.attackState = 3;
            c = 20;
            // The return visits the swoop's points in reverse order and ends at {178, 132, 203},
            // point 7 of the routes.
            Boss1LegFromHere(&b, e, {98, 33, 119}, 5);
            break;
        case 3:
            if (c > 0) {
                --c;
                if (c == 16) Boss1LegFromHere(&b, e, {114, 10, 127}, 5);
                if (c == 11) Boss1LegFromHere(&b, e, {130, 40, 153}, 5);
                if (c == 6) Boss1LegFromHere(&b, e, {178, 132, 203}, 5);
                Boss1PlaceAndCount(e, 5);
            } else {
                b.attackState = 7;
                Boss1AtTarget(e);
            }
            break;
        case 4:
            if (c > 0) {
                --c;
                // Since a fresh leg is evaluated at its start first, the boss shifts by 20 in y at
                // once when this leg or the next one begins.
                if (c == 16) Boss1Leg(&b, e, {114, 10, 127}, 5, int(e->y) - 20);
                if (c == 11) Boss1Leg(&b, e, {130, 40, 153}, 5, int(e->y) - 20);
                if (c == 6) Boss1LegFromHere(&b, e, {178, 132, 203}, 5);
                Boss1PlaceAndCount(e, 5);
            } else {
                b.attackState = 5;
                c = 8;
                Boss1AtTarget(e);
                HostPrintf("break -> wait ");
            }
            break;
        case 5:
            if (c > 0) {
                --c;
                break;
            }
            b.attackState = 6;
            c = 8;
            Boss1LegFromHere(&b, e, {178, 126, 203}, 8);
            HostPrintf(" -> breakaft\n");
            break;
        case 6:
            if (c > 0) {
                --c;
                if (c == 5) Boss1LegFromHere(&b, e, {178, 132, 203}, 4);
                Boss1PlaceAndCount(e, 4);
            } else {
                b.attackState = 7;
                Boss1AtTarget(e);
            }
            break;
        case 7:
            HostPrintf("atk finalize\n");
            b.mode = 0;
            // Attack state 0 has to be restored here because the next attack enters this function
            // through it.
            b.attackState = b.attackCountdown = b.healthAtAttack = 0;
            Reseed();
            // Route 1 is kept for the entrance; an index beyond the table would be turned into 1
            // by the callee.
            gs_Boss1_ChoosePattern(e, 2 + gs_Util_RandomUpTo(9));
            break;
        default:
            break;
    }
}

// ---- boss 2

const P3 kBoss2Path[10] = {{212, 136, 244}, {200, 131, 230}, {187, 122, 216}, {174, 115, 202}, {148, 106, 176},
                           {122, 100, 150}, {83, 91, 107},   {37, 80, 64},    {9, 70, 21},     {-16, 60, 0}};

// Sets only the end points. Boss 2 has no leg countdown of its own: its callers pass the state's
// counter, or shake, to Boss2Place as the remaining time.
void Boss2Leg(GsEnemy* e, P3 to) {
    GsBoss2& b = e->boss2;
    b.legStart[0] = int(e->x);
    b.legStart[1] = int(e->y);
    b.legStart[2] = int(e->z);
    b.legTarget[0] = to.x;
    b.legTarget[1] = to.y;
    b.legTarget[2] = to.z;
}
void Boss2Place(GsEnemy* e, int remaining, int length) {
    const GsBoss2& b = e->boss2;
    SetPos(e, LegValue(b.legStart[0], b.legTarget[0], remaining, length),
           LegValue(b.legStart[1], b.legTarget[1], remaining, length),
           LegValue(b.legStart[2], b.legTarget[2], remaining, length));
}
void Boss2AtTarget(GsEnemy* e) { SetPos(e, e->boss2.legTarget[0], e->boss2.legTarget[1], e->boss2.legTarget[2]); }

// ---- last boss

void FormLeg(GsTween* t, const GsEnemy* e, P3 to, int n, int curve = GS_TWEEN_LINEAR) {
    // The tween takes the target first and the start second. The start is the form's current
    // position, so a SetPos meant to move the form elsewhere must come before this call.
    gs_Tween_Set(t, to.x, to.y, to.z, int(e->x), int(e->y), int(e->z), n, curve);
    gs_Tween_Start(t);
}

// Steps the form's tween into the position; true when it has ended.
bool FormStep(GsTween* t, GsEnemy* e) {
    // Stepping comes before reading, so on the call that returns true the form already stands
    // where the finished tween left it, and a following leg joins on without a gap.
    gs_Tween_Step(t);
    int x, y, z;
    gs_Tween_Get(t, &x, &y, &z);
    SetPos(e, x, y, z);
    return gs_Tween_IsDone(t) != 0;
}

// Decrements before testing: a wait of 5 ends on the fifth call, and a wait of 1, 0 or less ends
// on the first.
bool CountDown(int32_t* wait) { return --*wait <= 0; }

// One link of a form's path: once the current leg has ended, the next leg
// to `to` in `n` frames starts and the state moves on.
void LegThen(GsTween* t, GsEnemy* e, int32_t* state, P3 to, int n, int next, int curve = GS_TWEEN_LINEAR) {
    // While the leg runs the form is moved and the state stays; the new leg starts on the same
    // call in which the old one ends.
    if (!FormStep(t, e)) return;
    FormLeg(t, e, to, n, curve);
    *state = next;
}

// Once the current leg has ended: a wait of `frames`, then state `next`.
void RestThen(GsTween* t, GsEnemy* e, int32_t* state, int32_t* wait, int frames, int next) {
    if (!FormStep(t, e)) return;
    *wait = frames;
    *state = next;
}

// Once the wait has run out: a leg to `to` in `n` frames and state `next`.
void WaitThenLeg(GsTween* t, GsEnemy* e, int32_t* state, int32_t* wait, P3 to, int n, int next,
                 int curve = GS_TWEEN_LINEAR) {
    // The form is not moved while waiting, so the leg starts from where it rested.
    if (!CountDown(wait)) return;
    FormLeg(t, e, to, n, curve);
    *state = next;
}

// Carries the damage dealt to form 6 over to form 7, which is set up as an enemy of its own. It
// outlives both and keeps its value until it is overwritten or reset.
int s_carriedDamage = 0;

// Uses the first inactive shot and silently throws nothing when all are in flight. The release
// point is offset by 79 and 65 times the form's scale, so at scale 0.5 it lies 39 and 32 further
// in x and y; its depth is one less than the form's.
void Throw(GsEnemy* e, GsEnemyShot* shots, int count, P3 to, int frames) {
    for (int i = 0; i < count; ++i) {
        if (shots[i].active) continue;
        gs_EnemyShot_Launch(&shots[i], int(e->x) + int(79 * e->scaleX), int(e->y) + int(65 * e->scaleY), int(e->z) - 1,
                            to.x, to.y, to.z, frames);
        return;
    }
}

// The fading afterimage of a rush: the tween flies on, the form stays.
bool Afterimage(GsTween* t, int frames) {
    // Read before the step, so the opacity belongs to the frame about to be drawn. With 15 frames
    // and 5 remaining it is 255 - 255 * 10 / 15 = 85. The frames argument has to equal the length
    // of the running leg, as it does in both callers, or the fade would not run from 255 towards
    // 0.
    const int r = t->remaining;
    const int alpha = 255 - (255 * (frames - r)) / frames;
    gs_Tween_Step(t);
    int x, y, z;
    gs_Tween_Get(t, &x, &y, &z);
    // The image is scaled by its own depth, not the form's, so its size changes along the rush
    // while the form keeps its own.
    const double scale = gs_TargetrangeEnemy_DepthScale(z);
    gs_SpriteQueue_AddSprite(152, 0, alpha, 255, 255, 255, z + 100, 0, float(x), float(y), float(scale), float(scale));
    return gs_Tween_IsDone(t) != 0;
}

void UpdateShots(GsEnemyShot* shots, int count) {
    for (int i = 0; i < count; ++i) gs_EnemyShot_Update(&shots[i]);
}
void InitShots(GsEnemyShot* shots, int count) {
    for (int i = 0; i < count; ++i) gs_EnemyShot_Init(&shots[i]);
}

// Enters in state 0, hops through states 1 to 10, swoops in 11 to 13 and then repeats from 3.
// States 14 to 17 are the exit, reached from outside that loop.
void Form5(GsEnemy* e) {
    GsForm5& f = e->form5;
    GsTween* t = &f.tween;
    // Death cuts off whatever leg is running. The limit of 14 keeps the exit from restarting on
    // each call, as the form stays dead throughout it.
    if (!e->alive && f.state < 14) {
        FormLeg(t, e, {175, 47, 176}, 10);
        f.state = 14;
        return;
    }
    // Indexed by the state that has just finished its leg; entry 0 is a filler, as state 0 starts
    // its own leg. When state 3 ends, for instance, the form heads for {168, 85, 216} and enters
    // state 4.
    static const P3 kHops[11] = {{0, 0, 0},      {137, 25, 127}, {201, 73, 203}, {168, 85, 216},
                                 {136, 73, 203}, {143, 60, 189}, {201, 73, 203}, {236, 85, 216},
                                 {269, 73, 203}, {215, 60, 189}, {201, 73, 203}};
    switch (f.state) {
        case 0:
            FormLeg(t, e, {147, 41, 127}, 20, GS_TWEEN_SINE);
            f.state = 1;
            break;
        case 11:
            LegThen(t, e, &f.state, {220, 77, 230}, 30, 12);
            break;
        case 12:
            LegThen(t, e, &f.state, {9, -46, 0}, 25, 13);
            break;
        case 13:
            // A head hit is tested first and wins over an arrival in the same call, so no strike
            // lands. Both outcomes fly back to {201, 73, 203}, which is the target of hop 2, and
            // so rejoin the chain at state 3.
            if (e->headHit) {
                HostPrintf("atk break!\n");
                FormLeg(t, e, {201, 73, 203}, 15);
                f.state = 3;
            } else if (FormStep(t, e)) {
                Strike();
                FormLeg(t, e, {201, 73, 203}, 15);
                f.state = 3;
            }
            break;
        case 14:
            LegThen(t, e, &f.state, {196, 23, 176}, 10, 15);
            break;
        case 15:
            RestThen(t, e, &f.state, &f.wait, 5, 16);
            break;
        case 16:
            WaitThenLeg(t, e, &f.state, &f.wait, {-181, 47, 176}, 15, 17);
            break;
        case 17:
            // The slot is given up only after the last exit leg has finished.
            if (FormStep(t, e)) e->inUse = 0;
            break;
        default:
            // State 1 is followed by a 10-frame hop, the rest by 15-frame ones; after state 10 the
            // increment leads into the swoop at 11.
            if (f.state >= 1 && f.state <= 10 && FormStep(t, e)) {
                FormLeg(t, e, kHops[f.state], f.state == 1 ? 10 : 15);
                ++f.state;
            }
            break;
    }
}

// A fixed path without a branch for death: the form goes through all its legs and retires itself
// at the end, handing its damage to form 7.
void Form6(GsEnemy* e) {
    GsForm6& f = e->form6;
    GsTween* t = &f.tween;
    switch (f.state) {
        case 0:
            FormLeg(t, e, {137, 25, 135}, 30, GS_TWEEN_SINE);
            f.state = 1;
            break;
        case 1:
            LegThen(t, e, &f.state, {188, 69, 189}, 30, 2);
            break;
        case 2:
            LegThen(t, e, &f.state, {91, -14, 135}, 15, 3);
            break;
        case 3:
            LegThen(t, e, &f.state, {220, 125, 237}, 15, 4);
            break;
        case 4: {
            // The result is kept because starting the next leg reloads the tween, and the
            // remaining count below must still be that of the current leg.
            const bool done = FormStep(t, e);
            // Sets the flag three steps before the leg ends, so that whatever reads it can react
            // before the form arrives.
            if (t->remaining == 3) e->doorFlag = 1;
            if (done) {
                FormLeg(t, e, {238, 85, 255}, 5);
                f.state = 5;
            }
            break;
        }
        case 5:
            if (FormStep(t, e)) {
                // Counted from 600 on both courses: on the harder course (900)
                // it comes out 300 less than the damage dealt and may be
                // negative, which gives form 7 more than its full health.
                f.carried = 600 - e->health.value;
                // Form 7's setup subtracts this from its own health: a form 6 left with 450
                // carries 600 - 450 = 150.
                s_carriedDamage = f.carried;
                gs_Counter_Sub(&e->health, 601);
                e->alive = 0;
                e->inUse = 0;
                f.state = 6;
            }
            break;
        default:
            break;
    }
}

// Entry 0 is a filler because points are drawn from 1 to 7. Point 4 is the home position that the
// entrance and the return from the rush both fly to.
const P3 kForm7Points[8] = {{0, 0, 0},      {149, 10, 203}, {300, 19, 203},  {42, 66, 203},
                            {167, 57, 203}, {346, 50, 203}, {104, 159, 203}, {311, 125, 203}};

// Flies between random points, throwing at each second arrival. Once enough head damage has built
// up it makes a single rush in states 6 to 13; 15 to 19 are its exit.
void Form7(GsEnemy* e) {
    GsForm7& f = e->form7;
    GsTween* t = &f.tween;
    // Death is acted on only below state 6, so a rush runs to its end first; it returns to state
    // 2, where the next call starts the exit. The exit states lie above the limit and are not
    // restarted.
    if (!e->alive && f.state < 6) {
        FormLeg(t, e, {167, 57, 203}, 25);
        f.state = 15;
    } else {
        switch (f.state) {
            case 0:
                FormLeg(t, e, {167, 57, 203}, 15);
                InitShots(f.shots, 2);
                f.legs = 0;
                f.state = 1;
                break;
            case 1:
                if (FormStep(t, e)) {
                    f.lastPoint = 4;
                    f.state = 2;
                }
                break;
            case 2: {
                int points[6], n = 0;
                // Leaving out the last point gives six candidates from seven, so the form does not
                // pick the place it is at. The bound on n keeps the array from overflowing should
                // lastPoint lie outside 1 to 7.
                for (int p = 1; p <= 7; ++p)
                    if (p != f.lastPoint && n < 6) points[n++] = p;
                Reseed();
                Util_Shuffle(points, 6);
                f.lastPoint = points[0];
                FormLeg(t, e, kForm7Points[f.lastPoint], 25, GS_TWEEN_SINE);
                f.state = 3;
                break;
            }
            case 3:
                if (FormStep(t, e)) {
                    // The first arrival rests for 30 frames and moves on; the second resets the
                    // count and throws, then rests for 60.
                    if (++f.legs < 2) {
                        f.wait = 30;
                        f.state = 5;
                    } else {
                        f.legs = 0;
                        f.state = 4;
                    }
                }
                break;
            case 4:
                Throw(e, f.shots, 2, {208, 104, 0}, 100);
                f.wait = 60;
                f.state = 5;
                break;
            case 5:
                if (CountDown(&f.wait)) {
                    // The rush needs a head damage of at least 53 and happens once, as rushed is
                    // set on the way in and not cleared in this function.
                    if (e->headDamage < 53 || f.rushed) {
                        f.state = 2;
                    } else {
                        f.rushed = 1;
                        f.state = 6;
                    }
                }
                break;
            case 6:
                FormLeg(t, e, {int(e->x), 280, int(e->z)}, 25, GS_TWEEN_COS);
                f.state = 7;
                break;
            case 7:
                RestThen(t, e, &f.state, &f.wait, 40, 8);
                break;
            case 8:
                if (CountDown(&f.wait)) {
                    // With the form at y 280 from the previous leg, it is moved to a new place and
                    // depth in one go; the leg below must start from there.
                    SetPos(e, 80, 308, 102);
                    FormLeg(t, e, {80, 20, 102}, 25, GS_TWEEN_SINE);
                    f.state = 9;
                }
                break;
            case 9:
                RestThen(t, e, &f.state, &f.wait, 5, 10);
                break;
            case 10:
                if (CountDown(&f.wait)) {
                    FormLeg(t, e, {48, -12, 67}, 15);
                    gs_Util_PlaySeByName(GS_SE_ENEMY_VO5);
                    f.state = 11;
                }
                break;
            case 11:
                // The form's own position stays at {80, 20, 102} during this leg, since only the
                // tween is stepped. The way home in state 12 therefore starts there and not where
                // the afterimage ended.
                if (Afterimage(t, 15)) {
                    f.wait = 25;
                    f.state = 12;
                }
                break;
            case 12:
                WaitThenLeg(t, e, &f.state, &f.wait, {167, 57, 203}, 10, 13, GS_TWEEN_SINE);
                break;
            case 13:
                if (FormStep(t, e)) {
                    // The form is back at point 4, so the next draw must leave that point out.
                    f.lastPoint = 4;
                    f.state = 2;
                }
                break;
            case 15:
                RestThen(t, e, &f.state, &f.wait, 5, 16);
                break;
            case 16:
                WaitThenLeg(t, e, &f.state, &f.wait, {150, 67, 203}, 15, 17);
                break;
            case 17:
                LegThen(t, e, &f.state, {141, 44, 203}, 10, 18);
                break;
            case 18:
                LegThen(t, e, &f.state, {485, 50, 203}, 15, 19);
                break;
            case 19:
                if (FormStep(t, e)) {
                    // Shots still in flight are wiped with the form, so the update below finds
                    // none active and they cannot strike after it has gone.
                    InitShots(f.shots, 2);
                    e->inUse = 0;
                }
                break;
            default:
                break;
        }
    }
    // Runs in every state, including the exit, so shots already thrown go on flying and can still
    // strike.
    UpdateShots(f.shots, 2);
}

// Each row holds the entry point, the stop where the form throws, and the point where it leaves.
// Route 0 keeps x at 195 and depth at 230 while y goes from 200 over 101 to -82.
const P3 kForm8Routes[4][3] = {{{195, 200, 230}, {195, 101, 230}, {195, -82, 230}},
                               {{274, 51, 216}, {206, 51, 216}, {-106, 43, 216}},
                               {{35, 278, 189}, {35, 96, 189}, {35, -153, 189}},
                               {{-258, -255, 135}, {33, -1, 135}, {139, -261, 135}}};

// Shared by the two places where a dead form 8 is let go. It starts from a fixed point wherever
// the form was, and removes the shots in flight.
void Form8Leave(GsEnemy* e) {
    GsForm8& f = e->form8;
    SetPos(e, 177, 221, 230);
    FormLeg(&f.tween, e, {200, 105, 255}, 30, GS_TWEEN_SINE);
    InitShots(f.shots, 2);
    f.state = 15;
}

// Crosses along one of four routes, throws at the stop and leaves again. Death is looked at only
// in states 5 and 14, so a started crossing or rush is finished before the exit begins.
void Form8(GsEnemy* e) {
    GsForm8& f = e->form8;
    GsTween* t = &f.tween;
    switch (f.state) {
        case 0:
            InitShots(f.shots, 2);
            f.state = 1;
            break;
        case 1: {
            int routes[3], n = 0;
            // Four routes less the last one leave three, so a route does not follow itself. The
            // bound on n protects the array if lastRoute is none of them.
            for (int r = 0; r <= 3; ++r)
                if (r != f.lastRoute && n < 3) routes[n++] = r;
            Reseed();
            Util_Shuffle(routes, 3);
            f.route = f.lastRoute = routes[0];
            HostPrintf("root = %d\n", f.route);
            const P3& s = kForm8Routes[f.route][0];
            // The form jumps to the route's entry point before the leg is built, as the leg starts
            // from its position.
            SetPos(e, s.x, s.y, s.z);
            FormLeg(t, e, kForm8Routes[f.route][1], 30, GS_TWEEN_SINE);
            f.state = 2;
            break;
        }
        case 2:
            if (FormStep(t, e)) {
                Throw(e, f.shots, 2, {208, 104, 0}, 100);
                f.wait = 50;
                f.state = 3;
            }
            break;
        case 3:
            if (CountDown(&f.wait)) {
                FormLeg(t, e, kForm8Routes[f.route][2], 30, GS_TWEEN_SINE);
                f.state = 4;
            }
            break;
        case 4:
            if (FormStep(t, e)) {
                // The same condition as for form 7, tested at the end of a crossing: below 53 head
                // damage, or after the rush, the form just waits and picks another route.
                if (e->headDamage < 53 || f.rushed) {
                    f.wait = 30;
                    f.state = 5;
                } else {
                    f.rushed = 1;
                    f.state = 6;
                }
            }
            break;
        case 5:
            if (CountDown(&f.wait)) {
                if (!e->alive)
                    Form8Leave(e);
                else
                    f.state = 1;
            }
            break;
        case 6:
            // The rush enters from a point far along negative y, in the column where it will stop;
            // the jump must come before the leg.
            SetPos(e, 9, -463, 27);
            FormLeg(t, e, {9, 8, 27}, 15);
            f.state = 9;
            break;
        case 9:
            RestThen(t, e, &f.state, &f.wait, 5, 10);
            break;
        case 10:
            if (CountDown(&f.wait)) {
                FormLeg(t, e, {-16, -17, 0}, 20);
                gs_Util_PlaySeByName(GS_SE_ENEMY_VO5);
                f.state = 11;
            }
            break;
        case 11:
            // The length given has to match the 20-frame leg started in state 10.
            if (Afterimage(t, 20)) {
                f.wait = 20;
                f.state = 12;
            }
            break;
        case 12:
            WaitThenLeg(t, e, &f.state, &f.wait, {182, 88, 216}, 20, 13);
            break;
        case 13:
            LegThen(t, e, &f.state, {284, 88, 216}, 15, 14);
            break;
        case 14:
            if (FormStep(t, e)) {
                if (!e->alive)
                    Form8Leave(e);
                else
                    f.state = 1;
            }
            break;
        case 15:
            LegThen(t, e, &f.state, {-52, 105, 255}, 30, 16, GS_TWEEN_SINE);
            break;
        case 16:
            if (FormStep(t, e)) e->inUse = 0;
            break;
        default:
            break;
    }
    UpdateShots(f.shots, 2);
}

// States 0 to 4 are the entrance; 5 to 14 then repeat without end: five throws, a retreat, and a
// swoop that strikes. This function does not look at the form's death, and the swoop has no break
// condition.
void Form9(GsEnemy* e) {
    GsForm9& f = e->form9;
    GsTween* t = &f.tween;
    // One target per throw, in this order. They all lie at depth 0, which gs_EnemyShot_Update
    // needs to recognise a landing.
    static const P3 kVolley[5] = {{208, 98, 0}, {204, 134, 0}, {166, 98, 0}, {208, 73, 0}, {252, 98, 0}};
    switch (f.state) {
        case 0:
            InitShots(f.shots, 5);
            SetPos(e, 160, 98, 255);
            f.state = 1;
            break;
        case 1:
            FormLeg(t, e, {-85, 98, 255}, 35);
            f.state = 2;
            break;
        case 2:
            RestThen(t, e, &f.state, &f.wait, 30, 3);
            break;
        case 3:
            if (CountDown(&f.wait)) {
                SetPos(e, 85, 313, 108);
                FormLeg(t, e, {85, 13, 108}, 15);
                f.state = 4;
            }
            break;
        case 4:
            if (FormStep(t, e)) f.state = 5;
            break;
        case 5:
            // The loop starts again here, so throws is cleared at this point and not in state 0.
            FormLeg(t, e, {136, 64, 162}, 25);
            f.throws = 0;
            f.state = 6;
            break;
        case 6:
            // States 6 and 7 give a small jolt before the throw: two frames to y 58 and one frame
            // back to 64.
            LegThen(t, e, &f.state, {136, 58, 162}, 2, 7);
            break;
        case 7:
            LegThen(t, e, &f.state, {136, 64, 162}, 1, 8);
            break;
        case 8:
            if (FormStep(t, e)) {
                Throw(e, f.shots, 5, kVolley[f.throws % 5], 30);
                ++f.throws;
                // Throws 1 to 4 are followed by a pause of 5 and another jolt; after the fifth,
                // throws equals 5, the pause is 30 and state 9 goes on to the retreat.
                f.wait = f.throws < 5 ? 5 : 30;
                f.state = 9;
            }
            break;
        case 9:
            if (CountDown(&f.wait)) f.state = f.throws < 5 ? 6 : 10;
            break;
        case 10:
            FormLeg(t, e, {223, 127, 255}, 35);
            f.state = 11;
            break;
        case 11:
            RestThen(t, e, &f.state, &f.wait, 10, 12);
            break;
        case 12:
            WaitThenLeg(t, e, &f.state, &f.wait, {-17, -94, 0}, 10, 13);
            break;
        case 13:
            if (FormStep(t, e)) {
                FormLeg(t, e, {136, -49, 162}, 20);
                // The strike lands on arrival at depth 0, in the same call that starts the flight
                // back.
                Strike();
                f.state = 14;
            }
            break;
        case 14:
            if (FormStep(t, e)) f.state = 5;
            break;
        default:
            break;
    }
    UpdateShots(f.shots, 5);
}

}  // namespace

// ---- boss 1

void gs_TargetrangeEnemy_InitKind3(GsEnemy* e) {
    // The position comes first because ChoosePattern builds a leg from it. Route 1 begins with
    // point 1, which is this same place, so the boss stands still for its first 60 frames.
    SetPos(e, 192, 132, 255);
    gs_Boss1_ChoosePattern(e, 1);
}

void gs_Boss1_ChoosePattern(GsEnemy* e, int route) {
    GsBoss1& b = e->boss1;
    if (route < 1 || route > 11) route = 1;
    b.pattern = route;
    b.step = 0;
    // The array is longer than a table row, and the zeros left behind the nine copied entries end
    // the route for MoveBoss1.
    std::memset(b.route, 0, sizeof b.route);
    for (int i = 0; i < 9; ++i) b.route[i] = kBoss1Routes[route][i];
    b.mode = 0;
    // The length of 60 has to match the one MoveBoss1 passes to Boss1Place.
    Boss1LegFromHere(&b, e, kBoss1Points[b.route[0]], 60);
    HostPrintf("patternIndex %d pattern %d\n", b.step, b.route[0]);
}

void MoveBoss1(GsEnemy* e) {
    GsBoss1& b = e->boss1;
    if (b.mode == 1) {
        Boss1Attack(e);
        return;
    }
    if (b.legCountdown > 0) {
        // Counts before evaluating, unlike the attack: the first call uses 59 of 60 remaining, so
        // the boss moves at once, and at 0 it is exactly on the target.
        --b.legCountdown;
        Boss1Place(e, 60);
        return;
    }
    b.legCountdown = 0;
    Boss1AtTarget(e);
    ++b.step;
    // The bound keeps the read inside the route array; beyond it, as at a stored 0, the route
    // counts as finished.
    const int next = b.step < 20 ? b.route[b.step] : 0;
    if (next != 0) {
        HostPrintf("patternIndex %d pattern %d\n", b.step, next);
        Boss1LegFromHere(&b, e, kBoss1Points[next], 60);
        return;
    }
    HostPrintf("MoveBoss1 pattern finished\n");
    b.step = 0;
    Boss1AtTarget(e);
    b.mode = 1;
    b.attackState = 0;
    Reseed();
    const int r = gs_Util_RandomUpTo(55);
    // The wait before the swoop is at least 5: a draw of 12 gives 17, and the eighteenth call of
    // the attack starts the first leg.
    b.attackCountdown = 5 + r;
    HostPrintf("wait rnd = %d\n", r);
}

// ---- boss 2

void gs_TargetrangeEnemy_InitKind4(GsEnemy* e) {
    e->boss2.state = 0;
    // Must be 10, as state 0 builds its leg only when it sees that value.
    e->boss2.counter = 10;
    SetPos(e, 212, 70, 244);
}

// States 0 to 2 are the entrance. States 3 to 5 then alternate an advance to the next path point,
// a pause, and a shake that ends in a call for minions. At the tenth point the boss has reached
// depth 0 and goes over to striking in states 6 to 9.
void gs_Boss2_Update(GsEnemy* e) {
    GsBoss2& b = e->boss2;
    int& c = b.counter;
    switch (b.state) {
        case 0:
            if (c > 0) {
                if (c == 10) Boss2Leg(e, {212, 136, 244});
                Boss2Place(e, c, 10);
                --c;
            } else {
                b.state = 1;
                c = 4;
                Boss2AtTarget(e);
            }
            break;
        case 1:
            if (c > 0) {
                if (c == 4) Boss2Leg(e, {212, 133, 244});
                if (c == 2) Boss2Leg(e, {212, 136, 244});
                Boss2Place(e, c, 2);
                --c;
            } else {
                b.state = 2;
                c = 20;
                Boss2AtTarget(e);
            }
            break;
        case 2:
            if (c > 0) {
                --c;
            } else {
                b.state = 3;
                c = 80;
            }
            break;
        case 3:
            if (c > 0) {
                // The leg is built once, on the first of 80 calls. The first path point is where
                // the entrance ended, so the first advance does not move the boss.
                if (c == 80) Boss2Leg(e, kBoss2Path[b.points < 10 ? b.points : 9]);
                Boss2Place(e, c, 80);
                --c;
            } else {
                // Counts the points reached, so from here on the boss stands at kBoss2Path[points
                // - 1].
                ++b.points;
                Boss2AtTarget(e);
                if (b.points >= 10) {
                    b.state = 6;
                    c = 0;
                } else {
                    b.state = 4;
                    c = 80;
                }
            }
            break;
        case 4:
            if (c > 0) {
                --c;
            } else {
                b.state = 5;
                c = 10;
                b.shake = 2;
            }
            break;
        case 5: {
            const P3& p = kBoss2Path[b.points >= 1 && b.points <= 10 ? b.points - 1 : 0];
            // The shake widens as the boss comes closer: after 3 points it swings by 4 around x
            // 187, between 191 and 183, and after 9 points by 10.
            const int amplitude = b.points + 1;
            if (c > 0) {
                if (c == 10 || c == 6) Boss2Leg(e, {p.x + amplitude, int(e->y), int(e->z)});
                if (c == 8 || c == 4) Boss2Leg(e, {p.x - amplitude, int(e->y), int(e->z)});
                // The last leg aims at the path point itself, so the boss finishes the shake
                // exactly in place.
                if (c == 2) Boss2Leg(e, p);
                if (c == 10 || c == 8 || c == 6 || c == 4 || c == 2) b.shake = 2;
                // The shake counter, not c, measures these two-frame legs. It is reloaded whenever
                // a leg is built and counted down after use, giving the start and then the halfway
                // position.
                Boss2Place(e, b.shake, 2);
                --c;
                if (b.shake > 0) --b.shake;
            } else {
                Boss2AtTarget(e);
                if (b.points > 9) {
                    b.state = 6;
                    c = 0;
                } else {
                    b.state = 3;
                    c = 80;
                    // Help is called at the reached point, after the boss has settled, since the
                    // minions are placed relative to its position.
                    SpawnEnenmyBoss2(e);
                }
            }
            break;
        }
        case 6:
            // From here the boss strikes repeatedly: one call each in states 6, 7 and 8 and 601 in
            // state 9 make 604 calls between strikes.
            Strike();
            b.state = 7;
            break;
        case 7:
            b.state = 8;
            break;
        case 8:
            c = 600;
            b.state = 9;
            break;
        case 9:
            if (c > 0)
                --c;
            else
                b.state = 6;
            break;
        default:
            break;
    }
}

int gs_Boss2_MinionRise(int row, int depth) {
    static const int kRise[10][11] = {
        {0, -1, -1, -2, -2, -3, -3, -4, -4, -5, -5},        {0, -1, -1, -2, -3, -3, -4, -4, -5, -6, -6},
        {0, -1, -2, -2, -3, -4, -5, -5, -6, -7, -8},        {-1, -2, -3, -3, -4, -5, -6, -7, -8, -9, 0},
        {0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10},       {0, -1, -2, -3, -5, -6, -7, -8, -9, -10, -12},
        {0, -1, -3, -4, -5, -7, -8, -9, -10, -12, -13},     {0, -1, -3, -4, -6, -7, -9, -10, -12, -13, -15},
        {0, -2, -5, -7, -10, -12, -14, -17, -19, -21, -24}, {0, -3, -7, -10, -13, -17, -20, -23, -26, -30, -33}};
    // Tested from far to near, so the first match decides. Depth 95 falls into band 2, where row
    // 10 gives -8.
    const int band = depth >= 151   ? 0
                     : depth >= 101 ? 1
                     : depth >= 91  ? 2
                     : depth >= 81  ? 3
                     : depth >= 71  ? 4
                     : depth >= 61  ? 5
                     : depth >= 51  ? 6
                     : depth >= 41  ? 7
                     : depth >= 31  ? 8
                                    : 9;
    // An index outside the eleven columns falls back to column 0 instead of reading beyond the
    // table.
    if (row < 0 || row > 10) row = 0;
    return kRise[band][row];
}

// The limits match band edges of gs_Boss2_MinionRise, though 91 to 150 is one step here: a minion
// called at depth 95 gets 900 frames, one at depth 30 gets 200.
int gs_Boss2_MinionFrames(int depth) {
    if (depth <= 30) return 200;
    if (depth <= 40) return 300;
    if (depth <= 50) return 400;
    if (depth <= 60) return 500;
    if (depth <= 70) return 600;
    if (depth <= 80) return 700;
    if (depth <= 90) return 800;
    if (depth <= 150) return 900;
    return 1000;
}

void SpawnEnenmyBoss2(GsEnemy* e) {
    const int bx = int(e->x), by = int(e->y), bz = int(e->z);
    Reseed();
    const int n = gs_Util_RandomUpTo(2);
    // The bound is inclusive, so a draw of 0 still calls one minion.
    for (int i = 0; i <= n; ++i) {
        const int sx = gs_Util_RandomUpTo(150);
        const int row = gs_Util_RandomUpTo(10);
        const int kind = gs_Util_RandomUpTo(2);
        const int rise = gs_Boss2_MinionRise(row, bz);
        const int slot = gs_TargetrangeEnemy_FindFree();
        // With no free slot left, further tries would fail as well, so the remaining minions are
        // dropped.
        if (slot < 0) {
            HostPrintf("SpawnEnenmyBoss2() failed\n");
            return;
        }
        const int frames = gs_Boss2_MinionFrames(bz);
        // Offsets the minion from the boss by the draw less 50: with the boss at 200, a draw of 30
        // puts it at 180.
        const int x = bx - 50 + sx;
        HostPrintf("x %d y %d z %d type %d spd %d\n", x, by + rise, bz, kind, frames);
        gs_TargetrangeEnemy_Spawn(gs_TargetrangeEnemy_Table(slot), kind, x, by + rise, bz, 10, 3, x, 20, 0, frames);
    }
}

// ---- the last boss

void gs_TargetrangeEnemy_InitKind5(GsEnemy* e) { SetPos(e, 486, 41, 127); }
void gs_TargetrangeEnemy_InitKind6(GsEnemy* e) { SetPos(e, 67, -385, 67); }
void gs_TargetrangeEnemy_InitKind7(GsEnemy* e) {
    InitShots(e->form7.shots, 2);
    SetPos(e, 103, -261, 135);
    // Works on the health the enemy already has, so that must be set before this runs, and form 6
    // must have stored its damage by then.
    gs_Counter_Sub(&e->health, s_carriedDamage);
}
void gs_TargetrangeEnemy_InitKind8(GsEnemy* e) {
    InitShots(e->form8.shots, 2);
    SetPos(e, 500, 0, 0);
}
void gs_TargetrangeEnemy_InitKind9(GsEnemy* e) {
    InitShots(e->form9.shots, 5);
    SetPos(e, 160, 98, 255);
}

void gs_LastBoss_Update(GsEnemy* e) {
    switch (e->kind) {
        case 5:
            Form5(e);
            break;
        case 6:
            Form6(e);
            break;
        case 7:
            Form7(e);
            break;
        case 8:
            Form8(e);
            break;
        case 9:
            Form9(e);
            break;
        default:
            break;
    }
}

void gs_LastBoss_DrawShots(GsEnemy* e) {
    // Meant for kinds 7 to 9: anything other than 7 and 8 is read as form 9's array, and forms 5
    // and 6 throw nothing.
    GsEnemyShot* shots = e->kind == 7 ? e->form7.shots : e->kind == 8 ? e->form8.shots : e->form9.shots;
    const int count = e->kind == 9 ? 5 : 2;
    for (int i = 0; i < count; ++i) gs_EnemyShot_Draw(&shots[i]);
}

int gs_LastBoss_CarriedDamage() { return s_carriedDamage; }
// The value outlives a fight, so without this a form 7 set up without a form 6 before it would
// start with old damage taken off.
void gs_LastBoss_ResetCarriedDamage() { s_carriedDamage = 0; }

// ---- thrown shots

void gs_EnemyShot_Init(GsEnemyShot* s) {
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    gs_MhList_InitList(&s->shapes.list);  // the set is zero with the shot
    s->rectSlot = gs_HitShapeSet_AddRectIndexed(&s->shapes, 0, 0, 32, 32, 8);
    gs_Tween_Clear(&s->tween);
    s->scaleX = s->scaleY = 1.0;
    gs_EnemyShot_UpdateScale(s);
    s->active = 0;
}

void gs_EnemyShot_Clear(GsEnemyShot* s) {
    std::memset(static_cast<void*>(&s->shapes.rects[0]), 0, sizeof s->shapes.rects[0]);
    std::memset(static_cast<void*>(&s->shapes.nodes[0]), 0, sizeof s->shapes.nodes[0]);
    s->shapes.priority[0] = 0;
    char* tail = reinterpret_cast<char*>(&s->shapes.list);
    // Wipes everything from the list member to the end of the shot, so it depends on the order of
    // the members. Afterwards the list is plain zeros, without the setup gs_MhList_InitList gives
    // it.
    std::memset(tail, 0, size_t(reinterpret_cast<char*>(s + 1) - tail));
}

void gs_EnemyShot_Launch(GsEnemyShot* s, int x, int y, int z, int tx, int ty, int tz, int frames) {
    // Target before start, as in FormLeg, although this function's own parameters come the other
    // way round.
    gs_Tween_Set(&s->tween, tx, ty, tz, x, y, z, frames, GS_TWEEN_LINEAR);
    gs_Tween_Start(&s->tween);
    s->x = x;
    s->y = y;
    s->z = z;
    gs_HitShapeSet_SetBase(&s->shapes, x, y);
    // Needs the new depth, so it has to follow the assignment of z.
    gs_EnemyShot_UpdateScale(s);
    s->active = 1;
}

void gs_EnemyShot_Update(GsEnemyShot* s) {
    if (!s->active) return;
    gs_Tween_Step(&s->tween);
    int x, y, z;
    gs_Tween_Get(&s->tween, &x, &y, &z);
    s->x = x;
    s->y = y;
    s->z = z;
    gs_EnemyShot_UpdateScale(s);
    // The exact comparison works because the position was just taken from integers. A shot whose
    // target depth is not 0 would neither strike nor free its slot here, so throws must aim at
    // depth 0.
    if (s->z == 0.0) {
        Strike();
        s->active = 0;
    } else {
        // Registered anew on each update while in flight, with the same depth plus 100 that Draw
        // uses; the call in which the shot lands does not register it.
        gs_Hit_Register(s, GS_HIT_ENEMY_SHOT, int(s->z + 100));
    }
}

void gs_EnemyShot_Draw(GsEnemyShot* s) {
    if (!s->active) return;
    gs_SpriteQueue_AddSprite(153, 0, 255, 255, 255, 255, int(s->z) + 100, 0, float(s->x), float(s->y), float(s->scaleX),
                             float(s->scaleY));
}

void gs_EnemyShot_UpdateScale(GsEnemyShot* s) {
    s->scaleX = s->scaleY = gs_TargetrangeEnemy_DepthScale(s->z);
    gs_HitShapeSet_SetBase(&s->shapes, int(s->x), int(s->y));
    // A shot whose rectangle could not be added is still moved and drawn, just without a hit area
    // to resize.
    if (s->rectSlot >= 0) {
        GsHitRect* r = &s->shapes.rects[s->rectSlot];
        r->offsetX = int(0 * s->scaleX);
        r->offsetY = int(0 * s->scaleY);
        // The 32 by 32 hit area shrinks with the sprite: at scale 0.5 it is 16 by 16.
        r->width = 32 * s->scaleX;
        r->height = 32 * s->scaleY;
    }
    // Placed last so that the set takes up both the new base position and the resized rectangle.
    gs_HitShapeSet_Place(&s->shapes);
}
