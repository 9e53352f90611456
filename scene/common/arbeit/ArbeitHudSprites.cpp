/*
 * Shows the numbers and marks of the job screen with sprites in which each digit value is a
 * separate part: a digit appears by hiding the other parts of its place. Create makes the sprites
 * and Destroy deletes them; the destructors do not, so the owner has to call Destroy. In between,
 * a Show call sets the digits, picks an animation row, often by the number of digits shown, and
 * starts it. The money counter differs: it uses one sprite per place, counts towards a target over
 * several frames and switches only the parts that change. Sounds and the life-up icon depend on
 * the job's scene id.
 */
#include "scene/common/arbeit/ArbeitHudSprites.h"

#include <algorithm>

#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/SceneArbeit.h"
#include "host/LayoutSprite.h"

namespace {
// The part ids of one digit place: one or two sets of ten (one per digit value).
// The counters' tables are made at compile time: a counter shows a number most frames.
struct PlaceParts {
    // How many rows of ids are in use. With two, both parts of a digit are shown and hidden
    // together.
    int sets;
    int ids[2][10];
};

// For ids at even distances: Linear(1166, 3) gives 1166 for digit 0, 1169 for digit 1 and 1193 for
// digit 9.
constexpr PlaceParts Linear(int base, int step = 1) {
    PlaceParts p = {1, {}};
    for (int d = 0; d < 10; ++d) p.ids[0][d] = base + step * d;
    return p;
}
// For places drawn with two parts per digit: Pair(612, 565) shows parts 616 and 569 for a 4.
constexpr PlaceParts Pair(int a, int b) {
    PlaceParts p = {2, {}};
    for (int d = 0; d < 10; ++d) {
        p.ids[0][d] = a + d;
        p.ids[1][d] = b + d;
    }
    return p;
}
// For places whose ids follow no even step, such as kPayThousands, where 996 is followed by 998
// and then 1001.
constexpr PlaceParts Listed(const int (&ids)[10]) {
    PlaceParts p = {1, {}};
    for (int d = 0; d < 10; ++d) p.ids[0][d] = ids[d];
    return p;
}

constexpr int kMoneyParts[10] = {881, 888, 898, 908, 918, 928, 938, 948, 958, 968};
constexpr int kSeparatorPart = 978;
constexpr int kAmountThousands[10] = {1134, 1138, 1141, 1144, 1147, 1150, 1153, 1156, 1159, 1162};
constexpr int kPayThousands[10] = {996, 998, 1001, 1004, 1007, 1010, 1013, 1016, 1019, 1022};

// The digit rule at one place: a zero before any non-zero digit (unless the
// place is always shown) hides every part of the place; otherwise only the
// digit's parts show. Whether the place shows.
bool ShowPlace(LayoutSprite* sprite, const PlaceParts& parts, int digit, bool* seen, bool always = false) {
    // The flag is shared by all places of one number and never goes back to false, so zeros after
    // the first non-zero digit stay visible: 405 keeps its middle zero, while 045 loses the
    // leading one.
    if (digit != 0) *seen = true;
    const bool shown = *seen || always;
    for (int k = 0; k < parts.sets; ++k)
        for (int d = 0; d < 10; ++d) sprite->SetPartHidden(parts.ids[k][d], !shown || d != digit);
    return shown;
}

// The digits of `value` at the places of `parts` (most significant first);
// the number of places shown.
int ShowNumber(LayoutSprite* sprite, const PlaceParts* parts, int places, int value) {
    // Starts at the highest place: with three places the divisor is 100, so 75 gives the digits 0,
    // 7 and 5 and the result 2. A value of 0 shows no digit and returns 0. Digits above the first
    // place are cut off by the remainder, so callers limit the value first.
    int divisor = 1;
    for (int i = 1; i < places; ++i) divisor *= 10;
    bool seen = false;
    int shown = 0;
    for (int i = 0; i < places; ++i, divisor /= 10) shown += ShowPlace(sprite, parts[i], value / divisor % 10, &seen);
    return shown;
}

// An amount too large for int, such as a negative number passed as unsigned, turns negative in the
// cast and ends up as 0 instead of the top value.
int Clamp(unsigned amount, int top) { return std::min(std::max(int(amount), 0), top); }

// Without a resource or scene the id is -1, which ChoicesOf answers with its default row.
int JobOf(const ArbeitResource* res) { return res && res->scene ? res->scene->GetSceneId() : -1; }

void PlayCue(ArbeitResource* res, int cue) {
    // A negative cue means silence for this job. Slot -1 keeps no handle, so these sounds do not
    // cut off one another through a slot.
    if (res && cue >= 0) res->audio.PlaySe(cue, -1, 0.0f);
}

ArbeitSprite* NewSprite(ArbeitResource* res, int row) {
    ArbeitSprite* s = new ArbeitSprite(res);
    if (s) s->SetAnimation(row);
    return s;
}

// Takes the pointer by reference so that the owner's member becomes null; later Update and Draw
// calls then skip it and a second Destroy is harmless.
void DeleteSprite(ArbeitSprite*& s) {
    delete s;
    s = nullptr;
}

// What differs between jobs: three cue numbers, where -1 plays nothing, and the part that holds
// the life-up icon.
struct JobChoices {
    int getMoneyCue, payCue, lifeUpCue, lifeUpPart;
};
JobChoices ChoicesOf(int job) {
    switch (job) {
        case 100:
            return {-1, -1, 12, 1577};
        case 101:
            return {61, 62, 63, 860};
        case 102:
            return {-1, 116, 117, 848};
        case 103:
            return {-1, 159, 160, 864};
        default:
            return {-1, -1, 63, 860};
    }
}
}  // namespace

// Combo ---------------------------------------------------------------------

ArbeitCountComboSprite::ArbeitCountComboSprite() : sprite(nullptr), basePosition{0.0f, 0.0f, 0.0f} {}
ArbeitCountComboSprite::~ArbeitCountComboSprite() {}
void ArbeitCountComboSprite::Create(ArbeitResource* res) {
    sprite = NewSprite(res, 132);
    if (sprite) sprite->SetHidden(true);
}
void ArbeitCountComboSprite::Destroy() { DeleteSprite(sprite); }
void ArbeitCountComboSprite::Update(float dt) {
    if (sprite) sprite->Update(dt);
}
void ArbeitCountComboSprite::Draw() {
    if (sprite) sprite->Draw();
}
void ArbeitCountComboSprite::Hide() {
    if (sprite) sprite->SetHidden(true);
}
void ArbeitCountComboSprite::SetPosition(const Vector3* pos) {
    // Only stored here; the sprite moves at the next Show, which adds the shift for the number of
    // digits.
    if (pos) basePosition = *pos;
}
void ArbeitCountComboSprite::Show(unsigned combo) {
    if (!sprite) return;
    const int value = int(std::min(combo, 999u));
    // Multiples of ten get their own animation row, whose digits use two parts each; the part
    // tables below must match the row chosen here.
    const bool tensLook = value % 10 == 0;
    sprite->SetAnimation(tensLook ? 133 : 132);
    sprite->Rewind();
    sprite->Play();
    static constexpr PlaceParts normal[3] = {Linear(1404), Linear(1457), Linear(1519)};
    static constexpr PlaceParts tens[3] = {Pair(1336, 1347), Pair(1358, 1369), Pair(1380, 1391)};
    const int shown = ShowNumber(sprite, tensLook ? tens : normal, 3, value);
    Vector3 pos = basePosition;
    // Moves the sprite 12 units for each digit after the first: 7 stays at the base, 42 moves by
    // 12 and 128 by 24. Starting from basePosition each time keeps repeated calls from adding up.
    pos.x += 12.0f * float(shown - 1);
    sprite->SetPosition(&pos);
}

// Money counter -------------------------------------------------------------

ArbeitCountMoneySprite::ArbeitCountMoneySprite() : resource(nullptr), digits{}, startDelay(0.0f) {
    for (int8_t& p : placeShown) p = kPlaceUnknown;
}
ArbeitCountMoneySprite::~ArbeitCountMoneySprite() {}
void ArbeitCountMoneySprite::Create(ArbeitResource* res) {
    resource = res;
    for (ArbeitSprite*& d : digits) {
        d = NewSprite(res, 130);
        // The digit sprites stand still until a count ends, when Update rewinds and plays them.
        if (d) d->Pause();
    }
    // New sprites do not have the parts set that an earlier set had. Marking each place unknown
    // makes Refresh switch all its parts once.
    for (int8_t& p : placeShown) p = kPlaceUnknown;
    Refresh(counter.shown);
    counter.flag2 = 0;
}
void ArbeitCountMoneySprite::Destroy() {
    for (ArbeitSprite*& d : digits) DeleteSprite(d);
}
void ArbeitCountMoneySprite::Draw() {
    for (ArbeitSprite* d : digits)
        if (d) d->Draw();
}
void ArbeitCountMoneySprite::SetValue(int value) {
    // Sets the number at once and leaves the target alone; a count goes from here to the value
    // given to SetTarget.
    counter.shown = value;
    Refresh(value);
}
void ArbeitCountMoneySprite::SetTarget(int value) { counter.target = value; }
void ArbeitCountMoneySprite::StartCount(float delay) {
    counter.Start();
    // The delay is set only if Start really began a count, and lasts at least 0.1 so that the old
    // number stays readable for a moment.
    if (counter.counting) startDelay = std::max(delay, 0.1f);
}
void ArbeitCountMoneySprite::SetPosition(const Vector3* pos) {
    if (!pos) return;
    // Index 0 is the units and higher indices lie further left. Index 4 is the separator, with 13
    // units on both sides of it where digits stand 10 apart.
    static const float kOffsets[kDigits] = {0.0f, -10.0f, -20.0f, -30.0f, -43.0f, -56.0f, -66.0f};
    for (int i = 0; i < kDigits; ++i) {
        if (!digits[i]) continue;
        Vector3 p = *pos;
        p.x += kOffsets[i];
        digits[i]->SetPosition(&p);
    }
}
void ArbeitCountMoneySprite::Update(float dt) {
    if (startDelay > 0.0f) {
        // While the delay runs, the counter is not stepped; counting begins on a later frame,
        // after the delay has reached 0 or less.
        startDelay -= dt;
    } else {
        const int before = counter.shown;
        // Read before counter.Update, which may end the count. Comparing the two states finds the
        // one frame on which it ended, so the sound and the digit animation start once.
        const bool wasCounting = counter.counting != 0;
        counter.Update();
        if (wasCounting) {
            if (counter.shown != before) Refresh(counter.shown);
            if (!counter.counting) {
                if (resource) resource->audio.PlaySe(2, -1, 0.0f);
                for (ArbeitSprite* d : digits) {
                    if (!d) continue;
                    d->SetAnimTime(0.0f);
                    d->Play();
                }
            }
        }
    }
    for (ArbeitSprite* d : digits)
        if (d) d->Update(dt);
}
void ArbeitCountMoneySprite::Refresh(int value) {
    // The places are worked out together, so a single absent sprite stops the whole refresh; the
    // code below uses them without checks.
    for (ArbeitSprite* d : digits)
        if (!d) return;
    bool seen = false;
    // Hundred-thousands and ten-thousands: a hidden leading zero hides its sprite.
    const int high[2] = {6, 5};
    int divisor = 100000;
    // Six digit places are spread over seven sprites. 12345 hides sprite 6, shows 1 on sprite 5,
    // then the separator, then 2, 3, 4 and 5 on sprites 3 to 0. Digits above the hundred-thousands
    // are not shown.
    for (int i : high) {
        const bool shown = ShowMoneyPlace(i, value / divisor % 10, &seen, false);
        digits[i]->SetHidden(!shown);
        divisor /= 10;
    }
    ArbeitSprite* separator = digits[4];
    // The separator sprite has the same digit parts as the others, so they are all hidden once,
    // the first time.
    if (placeShown[4] == kPlaceUnknown)
        for (int d = 0; d < 10; ++d) separator->SetPartHidden(kMoneyParts[d], true);
    // At this point seen is true only for a non-zero digit in the two high places, so the
    // separator appears from 10000 on: 9999 is shown without it.
    const int8_t separatorShown = seen ? 1 : 0;
    if (placeShown[4] != separatorShown) separator->SetPartHidden(kSeparatorPart, !seen);
    placeShown[4] = separatorShown;
    separator->SetHidden(!seen);
    for (int i = 3; i >= 1; --i, divisor /= 10) ShowMoneyPlace(i, value / divisor % 10, &seen, false);
    // The units are always shown, so a value of 0 reads as a single 0 and not as an empty counter.
    ShowMoneyPlace(0, value % 10, &seen, true);
}

// A counting counter changes a digit or two a frame: only the part that
// goes and the part that comes are switched (every part the first time).
bool ArbeitCountMoneySprite::ShowMoneyPlace(int place, int digit, bool* seen, bool always) {
    if (digit != 0) *seen = true;
    const bool shown = *seen || always;
    // -1 means a blank place, which differs from a shown zero. Going from 199 to 200 switches two
    // parts at each of three places: the units, for example, hide the 9 (968) and show the 0
    // (881).
    const int8_t wanted = int8_t(shown ? digit : -1);
    int8_t& had = placeShown[place];
    ArbeitSprite* sprite = digits[place];
    if (had == kPlaceUnknown) {
        // With wanted at -1 no digit matches, so all ten parts are hidden.
        for (int d = 0; d < 10; ++d) sprite->SetPartHidden(kMoneyParts[d], d != wanted);
    } else if (had != wanted) {
        if (had >= 0) sprite->SetPartHidden(kMoneyParts[had], true);
        if (wanted >= 0) sprite->SetPartHidden(kMoneyParts[wanted], false);
    }
    had = wanted;
    return shown;
}

// Money earned --------------------------------------------------------------

ArbeitGetMoneySprite::ArbeitGetMoneySprite() : resource(nullptr), sprite(nullptr) {}
ArbeitGetMoneySprite::~ArbeitGetMoneySprite() {}
void ArbeitGetMoneySprite::Create(ArbeitResource* res) {
    resource = res;
    sprite = NewSprite(res, 174);
    if (sprite) sprite->SetHidden(true);
}
void ArbeitGetMoneySprite::Destroy() { DeleteSprite(sprite); }
void ArbeitGetMoneySprite::Update(float dt) {
    if (sprite) sprite->Update(dt);
}
void ArbeitGetMoneySprite::Draw() {
    if (sprite) sprite->Draw();
}
bool ArbeitGetMoneySprite::IsPlaying() { return sprite && sprite->IsPlaying(); }
void ArbeitGetMoneySprite::Show(unsigned amount) {
    if (!sprite) return;
    static constexpr PlaceParts parts[4] = {Pair(612, 565), Pair(623, 575), Pair(634, 587), Pair(645, 597)};
    const int shown = ShowNumber(sprite, parts, 4, Clamp(amount, 9999));
    // One row per length: 45 shows two digits and takes row 175, 9999 takes row 177. The digits
    // therefore have to be set first, as their count picks the row.
    sprite->SetAnimation(173 + shown);
    sprite->Rewind();
    sprite->Play();
    // Of the listed jobs, only 101 has a cue for this; the others stay silent.
    PlayCue(resource, ChoicesOf(JobOf(resource)).getMoneyCue);
}

// Amount --------------------------------------------------------------------

namespace {
// The first of five animation rows, one per number length, and the parts that take the colour and
// the enlargement.
struct AmountStyle {
    int firstRow, colourPart, scalePart;
};
const AmountStyle kStyles[2] = {{113, 207, 879}, {118, 1121, 1120}};
}  // namespace

ArbeitAddMoneySprite::ArbeitAddMoneySprite() : sprite(nullptr), style(0) {}
ArbeitAddMoneySprite::~ArbeitAddMoneySprite() {}
void ArbeitAddMoneySprite::Create(ArbeitResource* res, int s) {
    // Any value other than 1 falls back to style 0, so the index into kStyles stays in range.
    style = s == 1 ? 1 : 0;
    sprite = NewSprite(res, kStyles[style].firstRow);
    if (sprite) sprite->SetHidden(true);
}
void ArbeitAddMoneySprite::Destroy() { DeleteSprite(sprite); }
void ArbeitAddMoneySprite::Update(float dt) {
    if (sprite) sprite->Update(dt);
}
void ArbeitAddMoneySprite::Draw() {
    if (sprite) sprite->Draw();
}
void ArbeitAddMoneySprite::GetPosition(Vector3* out) {
    if (sprite) sprite->GetPosition(out);
}
void ArbeitAddMoneySprite::SetPosition(const Vector3* pos) {
    if (sprite) sprite->SetPosition(pos);
}
void ArbeitAddMoneySprite::Show(unsigned amount, const uint8_t rgba[4], bool enlarge) {
    if (!sprite) return;
    const AmountStyle& st = kStyles[style];
    const int value = Clamp(amount, 99999);
    // The size follows the amount: 99 stays at 1.0, 100 gets 1.5 and 1000 gets 2.0. Without
    // enlarge the part keeps the scale it had, including one from an earlier Show.
    if (enlarge) sprite->SetPartScale(st.scalePart, value < 100 ? 1.0f : value < 1000 ? 1.5f : 2.0f);
    static constexpr PlaceParts style0[5] = {Linear(209), Linear(220), Linear(231), Linear(242), Linear(253)};
    static constexpr PlaceParts style1[5] = {Linear(1123), Listed(kAmountThousands), Linear(1166, 3), Linear(1197, 3),
                                  Linear(1228, 3)};
    const int shown = ShowNumber(sprite, style == 1 ? style1 : style0, 5, value);
    // 1500 shows four digits, so style 0 plays row 116 and style 1 row 121.
    sprite->SetAnimation(st.firstRow + shown - 1);
    sprite->Rewind();
    sprite->Play();
    sprite->SetPartColor(st.colourPart, rgba);
}

// Pay -----------------------------------------------------------------------

ArbeitPreupMoneySprite::ArbeitPreupMoneySprite() : resource(nullptr), sprite(nullptr) {}
ArbeitPreupMoneySprite::~ArbeitPreupMoneySprite() {}
void ArbeitPreupMoneySprite::Create(ArbeitResource* res) {
    resource = res;
    sprite = NewSprite(res, 125);
    if (sprite) sprite->SetHidden(true);
}
void ArbeitPreupMoneySprite::Destroy() { DeleteSprite(sprite); }
void ArbeitPreupMoneySprite::Update(float dt) {
    if (sprite) sprite->Update(dt);
}
void ArbeitPreupMoneySprite::Draw() {
    if (sprite) sprite->Draw();
}
void ArbeitPreupMoneySprite::Show(unsigned amount) {
    if (!sprite) return;
    sprite->Rewind();
    static constexpr PlaceParts parts[4] = {Listed(kPayThousands), Linear(1025, 2), Linear(1045, 2), Linear(1065, 2)};
    const int shown = ShowNumber(sprite, parts, 4, Clamp(amount, 9999));
    // Rows 125 to 128 serve one to four digits: 300 shows three and plays row 127.
    sprite->SetAnimation(124 + shown);
    sprite->Play();
    PlayCue(resource, ChoicesOf(JobOf(resource)).payCue);
}

// Life-up -------------------------------------------------------------------

ArbeitLifeUpSprite::ArbeitLifeUpSprite() : resource(nullptr), sprite(nullptr) {}
ArbeitLifeUpSprite::~ArbeitLifeUpSprite() {}
void ArbeitLifeUpSprite::Create(ArbeitResource* res) {
    resource = res;
    sprite = NewSprite(res, 131);
    if (!sprite) return;
    // The sprite holds the icons of all jobs on top of one another. All four are hidden first,
    // then the one for this job is shown, for example 848 for job 102.
    for (int part : {848, 860, 864, 1577}) sprite->SetPartHidden(part, true);
    sprite->SetPartHidden(ChoicesOf(JobOf(res)).lifeUpPart, false);
}
void ArbeitLifeUpSprite::Destroy() { DeleteSprite(sprite); }
void ArbeitLifeUpSprite::Update(float dt) {
    if (sprite) sprite->Update(dt);
}
void ArbeitLifeUpSprite::Draw() {
    if (sprite) sprite->Draw();
}
void ArbeitLifeUpSprite::SetPosition(const Vector3* pos) {
    if (sprite) sprite->SetPosition(pos);
}
void ArbeitLifeUpSprite::Play() {
    // The cue comes before the sprite check, so the sound is heard even if there is no sprite to
    // play.
    PlayCue(resource, ChoicesOf(JobOf(resource)).lifeUpCue);
    if (!sprite) return;
    sprite->SetAnimTime(0.0f);
    sprite->Play();
}

// Grade mark ----------------------------------------------------------------

ArbeitMiniResultSprite::ArbeitMiniResultSprite() : sprite(nullptr) {}
ArbeitMiniResultSprite::~ArbeitMiniResultSprite() {}
void ArbeitMiniResultSprite::Create(ArbeitResource* res) { sprite = NewSprite(res, 100); }
void ArbeitMiniResultSprite::Destroy() { DeleteSprite(sprite); }
void ArbeitMiniResultSprite::Update(float dt) {
    if (sprite) sprite->Update(dt);
}
void ArbeitMiniResultSprite::Draw() {
    if (sprite) sprite->Draw();
}
void ArbeitMiniResultSprite::GetPosition(Vector3* out) {
    if (sprite) sprite->GetPosition(out);
}
void ArbeitMiniResultSprite::SetPosition(const Vector3* pos) {
    if (sprite) sprite->SetPosition(pos);
}
void ArbeitMiniResultSprite::Show(int grade) {
    if (!sprite) return;
    // The grade is added to the first row unchecked, so the caller must pass one that has a row: 0
    // plays row 100, the one set in Create, and 3 plays row 103.
    sprite->SetAnimation(100 + grade);
    sprite->Play();
}
