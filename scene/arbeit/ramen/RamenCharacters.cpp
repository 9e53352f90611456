/*
 * Animates the ramen shop's figures, its camera and its speech balloons, all working from one
 * shared RamenResource. Each is created with that resource, finds its motions there by name and is
 * then updated and drawn. The player accepts a reaction or a change of stance only when ready, and
 * the frames of the current motion time the hands and the serving of the customer. The customer
 * otherwise goes through arrival, waiting, eating and leaving by timers and random draws. Balloons
 * follow the end of their own animations.
 */
#include "scene/arbeit/ramen/RamenCharacters.h"

#include <algorithm>
#include <cstdio>

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "scene/arbeit/ramen/RamenResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kPi = 3.14159265f;
// Soul colours of levels 1, 2, 3.
const uint32_t kSoulColours[3] = {0xFFFF0000u, 0xFF00D0D0u, 0xFF0030FFu};
// One kind of customer: type goes to figure.Create, option to SetFigureOption, and set picks the
// row of kCustomerMotions that goes with the figure.
struct CustomerRow {
    int type;
    int option;
    uint8_t set;
};
const CustomerRow kCustomers[7] = {{15, 0, 0}, {29, 0, 1}, {17, 4, 0}, {30, 0, 1}, {14, 0, 0}, {28, 0, 1}, {22, 3, 0}};
const Vector3 kSeats[3] = {{19.7363f, 0.0f, -25.3579f}, {19.7363f, 0.0f, -18.3579f}, {19.7363f, 0.0f, -11.3579f}};
// Customer motions by set: arrive, leave, wait, eat.
const char* const kCustomerMotions[2][4] = {{"NC_Y2321", "NC_Y2322", "NC_Y2323", "NC_Y2324"},
                                            {"NC_Y2325", "NC_Y2326", "NC_Y2327", "NC_Y2328"}};
// These values index the columns of kCustomerMotions, so both have to keep the same order.
enum CustomerMotion { kArrive, kLeave, kWait, kEat };
enum RamenCharactersCue { kCueHandsIn = 71, kCueHandsOut = 75, kCueServedVoice = 104 };
// A slot in the resource's effects, not in the player's own aura, which has an effect 7 as well.
enum Effect { kReaction = 7 };

uint32_t Raw() { return GetRandom()->Raw(); }
}  // namespace

RamenEffectModel::RamenEffectModel() : resource(nullptr) {}
RamenEffectModel::~RamenEffectModel() {}
void RamenEffectModel::Init(RamenResource* res) { resource = res; }
void RamenEffectModel::Create(const char* name, bool once) {
    // Without Init there is no resource, and nothing is created.
    if (resource) resource->effectFactory.Create(HashName(name), once, &model);
}
void RamenEffectModel::Release() { model.Release(); }

// Starts busy with firstMotion set, so React and SetStance are refused until Update sees the
// opening motion end.
RamenPlayerCharacter::RamenPlayerCharacter()
    : resource(nullptr),
      motionState(kBusy),
      lastFrame(0.0f),
      specialStance(false),
      firstMotion(true),
      timer(0.0f),
      pressHold(false),
      lastPressTime(0.0f),
      soulLevel(0) {}
RamenPlayerCharacter::~RamenPlayerCharacter() {}

MotionRef RamenPlayerCharacter::Find(const char* name) {
    return resource ? resource->FindMotion(name) : MotionRef();
}

// Only models 2 and 3 come and go. Update reads hands[2].visible to tell whether a change has
// already been made, so both have to be switched together.
void RamenPlayerCharacter::ShowHands(bool shown) {
    hands[2].SetVisibleFlag(shown ? 1 : 0);
    hands[3].SetVisibleFlag(shown ? 1 : 0);
}

void RamenPlayerCharacter::Create(RamenResource* res) {
    resource = res;
    figure.Create(res, 0);
    const Vector3 zero = {0, 0, 0};
    figure.SetPosition(&zero);
    figure.SetRotation(&zero);
    figure.SetLoopMotion(Find("MB_Y2302"), 0.0f);
    figure.PlayMotion(Find("MB_Y2301"), 0.0f);
    static const char* const kModels[kHands] = {"sar002_01", "sar002_02", "sar002_03", "sar002_04"};
    static const char* const kLoops[kHands] = {"IY2301", "IY2302", "IY2303", "IY2304"};
    const Vector3 turned = {0.0f, kPi, 0.0f};
    for (int k = 0; k < kHands; ++k) {
        hands[k].Create(int(HashName(kModels[k])));
        hands[k].SetLoopMotion(Find(kLoops[k]), 0.0f);
        // Models 0 and 2 get half a turn; they are the two that Draw puts on the right hand.
        if (k == 0 || k == 2) hands[k].SetRotation(&turned);
    }
    ShowHands(false);
    const ColorArgb level1 = ColorFromArgb(kSoulColours[0]);
    if (!res) return;
    // The aura has two groups. Effects 0, 1, 4, 5 and 8 are made here and later only change
    // colour, while 2, 3, 6, 7 and 9 are made anew by SetSoulLevel. Draw puts one of each group on
    // the same bone, for example 0 and 2 on L_arm1.
    for (int e : {0, 1}) res->effectFactory.Create(HashName("ear002_20_a"), false, &aura[e]);
    for (int e : {4, 5, 8}) {
        res->effectFactory.Create(HashName("ear002_21_a"), false, &aura[e]);
        aura[e].SetNodeColor(HashName("grid2_BillBoard"), level1);
    }
    for (int e : {0, 1, 4, 5, 8}) aura[e].SetColor(level1);
}

void RamenPlayerCharacter::Release() {
    figure.ReleaseFigure();
    for (ArbeitSkeletonModel& h : hands) h.Release();
    for (ArbeitEffectModel& a : aura) a.Release();
}

void RamenPlayerCharacter::SetStance(bool special) {
    // A request during a running change is dropped without notice to the caller. Once accepted,
    // the player is busy until the one-shot motion ends, and the new stance's loop is already set
    // beneath it.
    if (motionState != kReady) return;
    motionState = kBusy;
    specialStance = special;
    figure.SetLoopMotion(Find(special ? "MB_Y2306" : "MB_Y2302"), 0.3f);
    figure.PlayMotion(Find(special ? "MB_Y2308" : "MB_Y2305"), 0.3f);
    if (resource) resource->effects[kReaction].model.visible = 0;
}

void RamenPlayerCharacter::React(bool good) {
    if (motionState != kReady || !resource) return;
    ArbeitEffectModel& reaction = resource->effects[kReaction].model;
    // In the normal stance each press plays the motion and a good or bad effect, and the player
    // stays ready for the next. In the special stance good plays no part: the first press starts a
    // held loop, and further presses only renew lastPressTime, which keeps Update from ending it.
    if (!specialStance) {
        figure.PlayMotion(Find("MB_Y2303"), 0.05f);
        resource->effects[kReaction].Create(good ? "ear002_02_a" : "ear002_09_a", true);
        reaction.visible = 1;
    } else if (!pressHold) {
        pressHold = true;
        figure.SetLoopMotion(Find("MB_Y2307"), 0.3f);
        resource->effects[kReaction].Create("ear002_08_a", false);
        reaction.visible = 1;
    }
    lastPressTime = timer;
}

void RamenPlayerCharacter::SetSoulLevel(int n) {
    // Clamps to 0 to 3. Level 0 only stores the value, and Draw then skips the aura. The colour
    // table starts at level 1, hence the index one lower.
    soulLevel = uint8_t(n > 2 ? 3 : n < 0 ? 0 : n);
    if (soulLevel == 0 || !resource) return;
    const ColorArgb c = ColorFromArgb(kSoulColours[soulLevel - 1]);
    const float fade = soulLevel == 1 ? 0.0f : 0.5f;
    for (int e : {0, 1, 4, 5, 8}) aura[e].FadeColor(c, fade);
    // This group is created again on each call, even if the level is the same as before.
    for (int e : {2, 3, 6, 7, 9}) {
        resource->effectFactory.Create(HashName("ear002_22_a"), true, &aura[e]);
        aura[e].SetNodeColor(HashName("grid1_Billboard"), c);
    }
}

void RamenPlayerCharacter::Update(float dt) {
    // The level can speed up the hands and figure but not slow them: a factor of 0.8 is raised to
    // 1, and 1.5 turns a step of 0.02 s into 0.03 s. The timer and the aura keep the real step.
    const float speed = resource ? std::max(1.0f, resource->params.GetEffectSpeed(resource->level)) : 1.0f;
    timer += dt;
    for (ArbeitSkeletonModel& h : hands) h.Update(dt * speed);
    for (ArbeitEffectModel& a : aura) a.Update(dt);
    // Read before figure.Update below, so it is the frame the previous update reached. lastFrame
    // holds the one before it, which lets the code see a frame being passed.
    const float f = figure.GetOneShotFrame();
    if (motionState == kBusy) {
        if (firstMotion) {
            // The opening motion brings the hands in at frame 36. The visibility test lets the
            // sound play once, though later frames pass the first test too.
            if (f >= 36.0f && !hands[2].visible) {
                if (resource) resource->audio.PlaySe(kCueHandsIn, -1, 0.0f);
                ShowHands(true);
            }
        } else if (!specialStance) {
            // Fires when frame 45 is passed, for example from 44.2 to 45.6. Testing f alone would
            // hide the hands again after frame 100 has shown them, and the customer would be
            // served over and over.
            if (lastFrame <= 45.0f && f >= 45.0f && hands[2].visible) {
                if (resource) resource->audio.PlaySe(kCueHandsOut, -1, 0.0f);
                ShowHands(false);
            }
            // Comes after the hiding, so a single step past both frames still hides, shows and
            // serves in order. Serve itself ignores a customer who is not waiting.
            if (f >= 100.0f && !hands[2].visible) {
                if (resource) resource->audio.PlaySe(kCueHandsIn, -1, 0.0f);
                ShowHands(true);
                if (resource) resource->customer.Serve();
            }
        }
        if (!figure.IsMotionPlaying()) {
            motionState = kReady;
            firstMotion = false;
            // The timer and lastPressTime restart together, since the hold is judged by their
            // difference.
            timer = 0.0f;
            pressHold = false;
            lastPressTime = 0.0f;
        }
    }
    // The hold ends once more than 0.3 s pass without a press: presses at 1.0 s and 1.2 s keep it
    // until just after 1.5 s. The ready loop then returns and the effect is hidden.
    if (motionState == kReady && pressHold && timer - lastPressTime > 0.3f) {
        pressHold = false;
        figure.SetLoopMotion(Find("MB_Y2306"), 0.3f);
        if (resource) resource->effects[kReaction].model.visible = 0;
    }
    lastFrame = f;
    figure.Update(dt * speed);
}

Vector3 RamenPlayerCharacter::BonePosition(const char* bone) {
    Matrix4 m;
    figure.GetBoneMatrix(&m, HashName(bone));
    // Elements 12 to 14 of the bone's matrix hold its translation.
    return Vector3{m.m[12], m.m[13], m.m[14]};
}

void RamenPlayerCharacter::Draw() {
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginLight(&at);
    figure.Draw();
    // Each bone is looked up once a frame: the hands share two bones and the
    // aura's ten effects five, and a lookup is a search of the skeleton.
    static const uint32_t kRightHand = HashName("R_hand"), kLeftHand = HashName("L_hand");
    Matrix4 handMatrix[2];
    figure.GetBoneMatrix(&handMatrix[0], kRightHand);
    figure.GetBoneMatrix(&handMatrix[1], kLeftHand);
    for (int k = 0; k < kHands; ++k) {
        // Even models follow the right hand and odd ones the left, so each hand carries two
        // models.
        hands[k].SetMatrix(&handMatrix[k % 2]);
        hands[k].Draw();
    }
    if (resource) resource->EndLight();
    // The aura is drawn after EndLight and so outside the character light. At level 0 its bones
    // need not be looked up at all.
    if (soulLevel == 0) return;
    static const uint32_t kBones[5] = {HashName("head"), HashName("L_arm1"), HashName("R_arm1"), HashName("L_arm2"),
                                       HashName("R_arm2")};
    Vector3 bone[5];
    for (int b = 0; b < 5; ++b) {
        Matrix4 m;
        figure.GetBoneMatrix(&m, kBones[b]);
        bone[b] = Vector3{m.m[12], m.m[13], m.m[14]};
    }
    // Puts aura effect e at bone b, an index into kBones, moved by the offset. It needs bone[]
    // filled first.
    auto place = [&](int e, int b, Vector3 offset) {
        Vector3 p = bone[b];
        p.x += offset.x, p.y += offset.y, p.z += offset.z;
        aura[e].SetPosition(&p);
    };
    for (int e : {8, 9}) place(e, 0, Vector3{0, 0, -1});
    // In the special stance the effects on the first arm bones shift by 1 in x, in opposite
    // directions left and right.
    const Vector3 left = specialStance ? Vector3{1, 0, -2} : Vector3{0, 0, -2};
    const Vector3 right = specialStance ? Vector3{-1, 0, -2} : Vector3{0, 0, -2};
    for (int e : {0, 2}) place(e, 1, left);
    for (int e : {1, 3}) place(e, 2, right);
    for (int e : {4, 6}) place(e, 3, Vector3{0, 0, -1});
    for (int e : {5, 7}) place(e, 4, Vector3{0, 0, -1});
    for (ArbeitEffectModel& a : aura) a.Draw();
}

RamenCustomerCharacter::RamenCustomerCharacter()
    : resource(nullptr), state(kAway), timer(0.0f), nextRow(0), motionSet(0) {}
RamenCustomerCharacter::~RamenCustomerCharacter() {}

MotionRef RamenCustomerCharacter::Find(int which) {
    return resource ? resource->FindMotion(kCustomerMotions[motionSet & 1][which]) : MotionRef();
}

void RamenCustomerCharacter::Create(RamenResource* res) {
    resource = res;
    // Only the start is random; Spawn then walks the table in order. A start at row 5 gives rows
    // 5, 6, 0, 1 and so on, so seven customers in a row use seven different rows.
    nextRow = int(Raw() % 7u);
    Spawn();
}

void RamenCustomerCharacter::Spawn() {
    const uint32_t s = Raw();
    const CustomerRow& row = kCustomers[nextRow];
    // Has to be set before Find(kWait) below, which chooses the motion row by it.
    motionSet = row.set;
    nextRow = (nextRow + 1) % 7;
    figure.Create(resource, row.type);
    const Vector3 turn = {0.0f, -kPi / 2.0f, 0.0f};
    figure.SetPosition(&kSeats[s % 3u]);
    figure.SetRotation(&turn);
    figure.SetLoopMotion(Find(kWait), 0.0f);
    figure.SetFigureOption(row.option);
}

void RamenCustomerCharacter::Release() { figure.ReleaseFigure(); }

void RamenCustomerCharacter::Serve() {
    // Only a waiting customer can be served, so serving one who is absent or already eating
    // changes nothing. The voice is one of ten cues, 104 to 113.
    if (state != kWaiting) return;
    state = kServed;
    timer = 0.0f;
    if (resource) resource->audio.PlaySe(kCueServedVoice + int(Raw() % 10u), 0, 0.0f);
}

// Most waits are repeated draws: when the timer reaches its limit it restarts, and chance decides
// whether to move on. An absent customer has 30 in 100 each second, so arrives after about 3.3 s
// on average; eating has 50 in 100 every 10 s, about 20 s on average.
void RamenCustomerCharacter::Update(float dt) {
    timer += dt;
    switch (state) {
        case kAway:
            if (timer < 1.0f) break;
            timer = 0.0f;
            if (Raw() % 100u < 30u) {
                state = kArriving;
                figure.PlayMotion(Find(kArrive), 0.0f);
            }
            break;
        case kArriving:
            if (figure.IsMotionPlaying()) break;
            state = kWaiting;
            figure.SetLoopMotion(Find(kWait), 0.6f);
            break;
        case kServed:
            if (timer < 3.0f) break;
            timer = 0.0f;
            if (Raw() % 100u < 30u) {
                state = kEating;
                figure.SetLoopMotion(Find(kEat), 0.6f);
            }
            break;
        case kEating:
            if (timer < 10.0f) break;
            timer = 0.0f;
            if (Raw() % 100u < 50u) {
                state = kFinishing;
                figure.PlayMotion(Find(kWait), 0.6f);
            }
            break;
        case kFinishing:
            // The timer runs on after a failed draw here, so past 1 s the draw is made on each
            // update, unlike in the states above.
            if (timer >= 1.0f && Raw() % 100u < 30u) {
                state = kLeaving;
                figure.PlayMotion(Find(kLeave), 0.6f);
            }
            break;
        case kLeaving:
            if (figure.IsMotionPlaying()) break;
            state = kAway;
            timer = 0.0f;
            // The old figure has to be released first, because Spawn creates the next customer in
            // the same object. The state is already kAway, so the new figure is neither updated
            // nor drawn until it arrives.
            figure.ReleaseFigure();
            Spawn();
            break;
        // A waiting customer lands here and stays as he is until Serve is called.
        default:
            break;
    }
    if (state != kAway) figure.Update(dt);
}

void RamenCustomerCharacter::Draw() {
    if (state == kAway) return;
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginLight(&at);
    figure.Draw();
    if (resource) resource->EndLight();
}

void RamenStoreMasterCharacter::Create(RamenResource* res) {
    resource = res;
    figure.Create(res, 26);
    const Vector3 at = {5.5f, 0.0f, -56.0f};
    const Vector3 turn = {0.0f, -0.08726646f, 0.0f};
    figure.SetPosition(&at);
    figure.SetRotation(&turn);
    if (res) figure.SetLoopMotion(res->FindMotion("NC_Y2331"), 0.0f);
}

void RamenStoreMasterCharacter::Release() { figure.ReleaseFigure(); }
void RamenStoreMasterCharacter::BeginSpecial() {
    if (resource) figure.SetLoopMotion(resource->FindMotion("NC_Y2333"), 0.3f);
}
void RamenStoreMasterCharacter::EndSpecial() {
    if (resource) figure.SetLoopMotion(resource->FindMotion("NC_Y2331"), 0.3f);
}
void RamenStoreMasterCharacter::Scold() {
    // Played as a one-shot, so the loop chosen by BeginSpecial or EndSpecial stays set beneath it.
    if (resource) figure.PlayMotion(resource->FindMotion("NC_Y2332"), 0.3f);
}

void RamenStoreMasterCharacter::Draw() {
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginLight(&at);
    figure.Draw();
    if (resource) resource->EndLight();
}

RamenCamera::RamenCamera() : resource(nullptr), playing(false), time(0.0f) {}
RamenCamera::~RamenCamera() {}

void RamenCamera::Create(RamenResource* res) {
    resource = res;
    SetPerspective(0.55850536f, 1.7647059f, 1.0f, 300.0f);
    PlayNormal();
    // Play rewinds a motion but leaves this flag alone; Update advances the time only while it is
    // set.
    playing = true;
    time = 0.0f;
}

void RamenCamera::Term() {}

void RamenCamera::Play(const char* name) {
    time = 0.0f;
    SetMotion(resource ? resource->FindMotion(name) : MotionRef());
    StartMotion();
    SetMotionTime(0.0f);
}

void RamenCamera::PlayNormal() { Play("CA_Y2301"); }
void RamenCamera::PlaySpecial() { Play("CA_Y2308"); }

void RamenCamera::Update(float dt) {
    if (playing) {
        // The end is tested before the step, so the last step may pass the motion's length, and
        // the flag falls on the following update. Camera::Update runs either way.
        if (GetMotionLength() <= GetMotionTime()) {
            playing = false;
        } else {
            time += dt;
            // Seconds become frames of 30 ms: 1.5 s is frame 50.
            SetMotionTime(time * 1000.0f / 30.0f);
        }
    }
    Camera::Update(dt);
}

void RamenCamera::Apply() {
    Graphics::SetProjectionMatrix(&projection);
    Graphics::SetViewMatrix(&view);
}

RamenBalloon::RamenBalloon(int opening, int showing, int closing)
    : state(kHidden), sprite(nullptr), time(0.0f), opening_(opening), showing_(showing), closing_(closing) {}
RamenBalloon::~RamenBalloon() { Destroy(); }

void RamenBalloon::Create(RamenResource* res) {
    sprite = new ArbeitSprite(res);
    if (!sprite) return;
    sprite->SetAnimation(169);
    sprite->SetHidden(true);
}

void RamenBalloon::Destroy() {
    // Safe to repeat, since deleting a null pointer does nothing; the destructor relies on this
    // after an earlier Destroy.
    delete sprite;
    sprite = nullptr;
}

// Leaves starting the sprite to the Show methods, which fill in their content first. It does not
// look at the current state, so a balloon already showing begins again.
void RamenBalloon::Open() {
    state = kOpening;
    if (sprite) sprite->SetAnimation(opening_);
}

void RamenBalloon::Update(float dt) {
    if (!sprite) return;
    sprite->Update(dt);
    time += dt;
    // Opening and closing last as long as their animations, while showing lasts 1 s. The time is
    // reset when showing begins, so the time spent opening does not shorten it.
    if (state == kOpening && !sprite->IsPlaying()) {
        state = kShowing;
        time = 0.0f;
        sprite->SetAnimation(showing_);
        sprite->Play();
    } else if (state == kShowing && time >= 1.0f) {
        state = kClosing;
        sprite->SetAnimation(closing_);
        sprite->Play();
    } else if (state == kClosing && !sprite->IsPlaying()) {
        state = kHidden;
        sprite->SetHidden(true);
    }
}

void RamenBalloon::Draw() {
    if (sprite) sprite->Draw();
}

void RamenOrderBalloon::Show(int n) {
    Open();
    if (!sprite) return;
    const Vector3 at = {50.0f, 50.0f, 1.0f};
    sprite->SetPosition(&at);
    // The number is held to two digits. Parts from 292 are the tens and parts from 303 the ones:
    // 42 shows parts 296 and 305, 7 shows only 310, and 150 becomes 99. A 0 hides all the digits.
    n = std::min(std::max(n, 0), 99);
    const int tens = n / 10;
    for (int d = 0; d < 10; ++d) {
        sprite->SetPartHidden(292 + d, tens == 0 || d != tens);
        sprite->SetPartHidden(303 + d, n == 0 || d != n % 10);
    }
    sprite->Play();
    sprite->Rewind();
}

void RamenCommentBalloon::Show(const char* text) {
    Open();
    if (!sprite) return;
    // The text goes in after Open has chosen the animation and before Play starts it.
    sprite->SetPartText(352, text);
    sprite->Play();
    sprite->Rewind();
}
