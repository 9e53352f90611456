/*
 * Runs the club HUD's widgets, each a small state machine that plays named animations on the nodes
 * of its layout. A widget's Load comes first, since it builds the layout and fetches the nodes
 * that later calls use. An opening call then starts an animation and sets a state, Update moves
 * that state on when the animation has finished, and Draw shows nothing while the widget is idle
 * or closed. Amounts and the gauge value are read from the owner's param, and sounds go through
 * the owner's sound object.
 */
#include "scene/nightclub/hud/NightclubHudWidgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/ClubState.h"
#include "host/Draw2D.h"
#include "host/InputState.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/TextCodes.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubSound.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Keeps only the four button bits the heat prompt judges, so a press of another button counts
// neither as a hit nor as a miss.
constexpr uint32_t kFaceButtons = 0xF000;

void Play(CSENode* node, const char* anim) {
    if (node) node->PlayAnimation(HashName(anim));
}
// SetVisible takes 0 for shown and 1 for hidden, so the flag is turned round here. Null nodes are
// skipped, as in Play.
void Show(CSENode* node, bool shown) {
    if (node) node->SetVisible(shown ? 0 : 1);
}
// A null node counts as finished, so a state waiting on it moves on instead of hanging.
bool Finished(const CSENode* node) { return !node || node->IsAnimationFinished(); }
}  // namespace

// Replaces the widget's layout. Node pointers taken from the former one must be fetched again, so
// the Load methods that use this call it before any lookup.
void NightclubHudWidget::LoadLayout(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    layout_.reset(new CSE);
    layout_->Load(data, size, &textures);
}

// Does nothing while the owner or its sound object is null, so widgets can request sounds without
// checking.
void NightclubHudWidget::PlaySe(uint32_t key) {
    if (owner_ && owner_->sound) owner_->sound->PlaySe(key);
}

void NightclubHudWidget::StopSe(uint32_t key) {
    if (owner_ && owner_->sound) owner_->sound->StopSe(key);
}

// ---- the bill

namespace {
// Node ids of the bill's layout, one per panel variant where there are four.
const int kPanels[4] = {63, 95, 176, 219};
// The columns of the amount tables follow kPanels: venue 0 plain, venue 0 with discount, other
// venue plain, other venue with discount.
const int kSeat[4] = {70, 115, 213, 252};
const int kHostess[4] = {71, 116, 214, 253};
const int kItems[4] = {72, 117, 215, 254};
const int kService[4] = {73, 118, 216, 255};
const int kTotal[4] = {74, 119, 217, 256};
// Rows 0 to 2 and 3 to 5 are two sets of the three discount lines. The columns here are the icon
// to show, not the panel variant as in the other tables.
const int kIcons[6][4] = {{172, 173, 267, 268}, {269, 270, 271, 272}, {282, 283, 284, 285},
                          {264, 265, 273, 274}, {275, 276, 277, 278}, {287, 288, 289, 290}};
// The plain panels have no discount lines; their -1 entries are skipped by SetTexts.
const int kDiscountTexts[3][4] = {{-1, 124, -1, 257}, {-1, 125, -1, 258}, {-1, 281, -1, 286}};
}  // namespace

void NightclubHudCheck::Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    LoadLayout(data, size, textures);
    // Every node the bill shows is looked up once here, so that the frame it
    // opens only sets them.
    for (const int* ids : {kPanels, kSeat, kHostess, kItems, kService, kTotal, kIcons[0], kIcons[1], kIcons[2],
                           kIcons[3], kIcons[4], kIcons[5], kDiscountTexts[0], kDiscountTexts[1], kDiscountTexts[2]})
        for (int i = 0; i < 4; ++i)
            if (ids[i] >= 0) layout_->GetNodeById(ids[i]);
    for (int id : {90, 91, 92, 94, 279, 280}) layout_->GetNodeById(id);
    // These pointed into the former layout, so they are dropped until Open picks nodes of the new
    // one.
    panel_ = stampA_ = stampB_ = nullptr;
    state_ = kClosed;
}

// Nodes 90 and 92 move together with the panel, but only panel_ is polled for the end of the
// animation. Needs a loaded layout.
void NightclubHudCheck::PlayOnPanel(const char* anim) {
    Play(panel_, anim);
    Play(layout_->GetNodeById(90), anim);
    Play(layout_->GetNodeById(92), anim);
}

void NightclubHudCheck::Open() {
    if (!layout_) return;
    // An earlier opening may have left another variant or stamp pair visible, so all of them are
    // hidden before one is chosen.
    for (int id : {63, 95, 176, 219, 91, 94, 279, 280}) Show(layout_->GetNodeById(id), false);
    const NightclubLocalParam* p = owner_ ? owner_->param : nullptr;
    const uint32_t k1 = p ? p->GetDiscountKind(0) : 0, k2 = p ? p->GetDiscountKind(1) : 0,
                   k3 = p ? p->GetDiscountKind(2) : 0;
    const int venue = GetClubVenue();
    // The first discount kind alone picks between plain and discount panel. Venue 0 with k1 = 0
    // gives index 0, node 63; venue 1 with k1 = 16 gives 2 + 1 = 3, node 219.
    panel_ = layout_->GetNodeById(kPanels[(venue == 0 ? 0 : 2) + (k1 != 0 ? 1 : 0)]);
    Show(panel_, true);
    // The amounts go to all four variants at once, so the setters need not know which panel was
    // picked. Without a param the texts stay as they were.
    if (p) {
        SetNumber(kSeat, p->GetSeatAmount(1));
        SetNumber(kHostess, p->GetHostessAmount(1));
        SetNumber(kItems, p->GetItemsAmount(1));
        SetNumber(kService, p->GetServiceAmount());
        SetNumber(kTotal, p->GetBill());
    }
    // The discount panels use their own pair of stamp nodes. Both pairs were hidden above, so the
    // unused one stays out of sight.
    stampA_ = layout_->GetNodeById(k1 != 0 ? 279 : 91);
    stampB_ = layout_->GetNodeById(k1 != 0 ? 280 : 94);
    const uint32_t flags = p ? p->GetVisitFlags() : 0;
    Show(stampA_, (flags & 4) != 0);
    Show(stampB_, (flags & 2) != 0);
    const uint32_t kinds[3] = {k1, k2, k3};
    // The modulo gives both icon sets the same three kinds: rows 1 and 4 both show the second
    // discount.
    for (int i = 0; i < 6; ++i) ShowDiscountIcon(kIcons[i], kinds[i % 3]);
    for (int i = 0; i < 3; ++i) SetDiscountText(kDiscountTexts[i], kinds[i]);
    PlayOnPanel("in");
    state_ = kIn;
}

// Only starts the way out; the bill is still drawn until Update sees the animation end. If no
// panel is open, the null panel counts as finished and the next Update closes it.
void NightclubHudCheck::Close() {
    PlayOnPanel("out");
    state_ = kOut;
}

// IsShown turns true only once the "in" animation has ended and the loop has begun, and turns
// false as soon as Close is called.
void NightclubHudCheck::Update(float dt) {
    if (state_ == kClosed) return;
    if (state_ == kIn && Finished(panel_)) {
        PlayOnPanel("loop");
        state_ = kShown;
    } else if (state_ == kOut && Finished(panel_)) {
        // The panel node itself is left visible; Draw stops because of kClosed, and the next Open
        // hides it.
        panel_ = stampA_ = stampB_ = nullptr;
        state_ = kClosed;
    }
    if (layout_) layout_->Update(dt);
}

void NightclubHudCheck::Draw() {
    if (state_ == kClosed || !layout_) return;
    // The bill's amounts are its own nodes' texts: the shared renderer's
    // texts stay out of its draw.
    TextRenderer* text = GetTextRenderer();
    text->SetEnabled(0);
    layout_->Draw();
    text->SetEnabled(1);
}

void NightclubHudCheck::SetTexts(const int ids[4], const char* text) {
    for (int i = 0; i < 4; ++i)
        if (ids[i] >= 0) layout_->GetNodeById(ids[i])->SetText(text);
}

void NightclubHudCheck::SetTexts(const int ids[4], const uint16_t* text) {
    for (int i = 0; i < 4; ++i)
        if (ids[i] >= 0) layout_->GetNodeById(ids[i])->SetText(text, 0);
}

void NightclubHudCheck::SetNumber(const int ids[4], uint32_t value) {
    uint16_t text[32];
    FormatNumberText(text, 32, int(value), 0, 0);
    SetTexts(ids, text);
}

// Writes the amount through a format that comes from data, so the format is checked first. With
// 1500, "%u G" gives "1500 G", while "%s", "%ld", "%d/%d", an empty or a null format all give
// plain "1500". Output is cut to size.
void NightclubHudCheck::FormatMoney(char* out, size_t size, const char* format, uint32_t value) {
    // Count the conversions; only one integer conversion (flags, width) is
    // safe to hand the amount to.
    int conversions = 0;
    bool integer = false;
    for (const char* c = format ? format : ""; *c; ++c) {
        if (*c != '%') continue;
        // A doubled percent sign prints itself and takes no argument, so it is stepped over
        // without being counted.
        if (c[1] == '%') {
            ++c;
            continue;
        }
        ++c;
        while (*c && std::strchr("-+ 0#", *c)) ++c;
        while (*c >= '0' && *c <= '9') ++c;
        ++conversions;
        // After flags and width, c stands on the conversion letter. A precision or length modifier
        // stands here instead and makes the format fail the test. Only the last result is kept,
        // which is enough because more than one conversion is refused anyway.
        integer = *c == 'd' || *c == 'i' || *c == 'u';
        // With a lone percent sign at the end, c is already on the terminator, and the loop's own
        // increment would step past it.
        if (!*c) break;
    }
    if (conversions == 1 && integer)
        std::snprintf(out, size, format, value);
    else
        std::snprintf(out, size, "%u", value);
}

void NightclubHudCheck::SetMoney(const int ids[4], uint32_t value) {
    char text[32];
    FormatMoney(text, sizeof text, MessageTable::GetTextByLabel("FON_48394"), value);
    SetTexts(ids, text);
}

void NightclubHudCheck::ShowDiscountIcon(const int ids[4], uint32_t kind) {
    for (int i = 0; i < 4; ++i) Show(layout_->GetNodeById(ids[i]), false);
    // Kinds that differ in value can share an icon: 2 and 32 use column 1, 4 and 64 column 2. An
    // unlisted kind, 0 included, leaves all four hidden. For row 1, kind 32 shows node 270.
    const int shown = kind == 16 ? 0 : kind == 2 || kind == 32 ? 1 : kind == 4 || kind == 64 ? 2 : kind == 128 ? 3 : -1;
    if (shown >= 0) Show(layout_->GetNodeById(ids[shown]), true);
}

void NightclubHudCheck::SetDiscountText(const int ids[4], uint32_t kind) {
    static const uint16_t kBlank[] = {' ', 0};
    // Blanked first so that a line without a discount, or without a param, does not keep the text
    // of an earlier bill.
    SetTexts(ids, kBlank);
    const NightclubLocalParam* p = owner_ ? owner_->param : nullptr;
    if (!p) return;
    if (kind == 16)
        SetMoney(ids, p->GetSeatDiscount());
    else if (kind == 4)
        SetMoney(ids, p->GetHostessDiscount());
    else if (kind == 2 || kind == 32)
        SetMoney(ids, p->GetItemDiscount());
    else if (kind == 128)
        SetMoney(ids, p->GetRebate());
    else if (kind == 64)
        SetTexts(ids, MessageTable::GetTextByLabel("FON_48395"));
}

// ---- the answer panels

void NightclubHudBattleChoice::Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    LoadLayout(data, size, textures);
    const int ids[3] = {689, 860, 882};
    for (int i = 0; i < 3; ++i) panels_[i] = layout_->GetNodeById(ids[i]), state_[i] = kIdle;
    active_ = false;
}

// Activates the widget with all panels idle, so nothing is drawn until a PlayIn call.
void NightclubHudBattleChoice::Start() {
    for (int& s : state_) s = kIdle;
    active_ = true;
}

// A repeated call is ignored so that it does not restart the animation. A panel that is leaving or
// was just chosen is brought in again.
void NightclubHudBattleChoice::PlayIn(int panel) {
    if (state_[panel] == kIn || state_[panel] == kShown) return;
    Play(panels_[panel], "in");
    state_[panel] = kIn;
}

// Only a panel that is coming in or shown can be sent out. HideAll therefore leaves a chosen panel
// alone, and it finishes its decision animation before leaving by itself.
void NightclubHudBattleChoice::PlayOut(int panel) {
    if (state_[panel] != kIn && state_[panel] != kShown) return;
    Play(panels_[panel], "out");
    state_[panel] = kOut;
}

void NightclubHudBattleChoice::PlayDecision(int panel) {
    if (state_[panel] != kIn && state_[panel] != kShown) return;
    Play(panels_[panel], "decision");
    state_[panel] = kChosen;
}

void NightclubHudBattleChoice::Update(float dt) {
    if (!active_) return;
    for (int i = 0; i < 3; ++i) {
        // Read before this frame's node update, so a newly started animation gets at least one
        // update before it is tested.
        const bool finished = Finished(panels_[i]);
        if (state_[i] == kIn && finished) {
            Play(panels_[i], "loop");
            state_[i] = kShown;
        } else if (state_[i] == kOut && finished) {
            state_[i] = kIdle;
        } else if (state_[i] == kChosen && finished) {
            // A chosen panel goes from "decision" to "out" without a further call, then becomes
            // idle.
            Play(panels_[i], "out");
            state_[i] = kOut;
        }
        // The panels are updated and drawn one by one rather than through the layout, which lets
        // Draw leave out the idle ones.
        if (panels_[i]) panels_[i]->Update(dt);
    }
}

void NightclubHudBattleChoice::Draw() {
    if (!active_) return;
    for (int i = 0; i < 3; ++i)
        if (state_[i] != kIdle && panels_[i]) panels_[i]->Draw();
}

// ---- the vacillate gauge

void NightclubHudBattleGauge::Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    LoadLayout(data, size, textures);
    const int ids[5] = {906, 915, 922, 929, 936};
    for (int i = 0; i < 5; ++i) pips_[i] = layout_->GetNodeById(ids[i]), state_[i] = kOff;
    active_ = false;
}

// Reads as 0 without an owner or param, which leaves every pip off.
int NightclubHudBattleGauge::Vacillate() const {
    return owner_ && owner_->param ? owner_->param->Field(ClubHostess::kVacillate) : 0;
}

// Sets the pips straight to their present state without the lighting effect. A value of 2 puts
// pips 0 and 1 on and the other three off.
void NightclubHudBattleGauge::Start() {
    const int v = Vacillate();
    for (int i = 0; i < 5; ++i) {
        Play(pips_[i], i >= v ? "off" : "on");
        state_[i] = i >= v ? kOff : kOn;
    }
    active_ = true;
}

void NightclubHudBattleGauge::Update(float dt) {
    if (!active_) return;
    const int v = Vacillate();
    // Only pips below the value are visited, so a falling value does not put lit pips out before
    // the next Start. Values above 5 light all five.
    for (int i = 0; i < 5 && i < v; ++i) {
        if (state_[i] == kOff) {
            // The name is hashed exactly as spelt, so changing its spelling would ask for a
            // different animation.
            Play(pips_[i], "efect");
            state_[i] = kLighting;
        } else if (state_[i] == kLighting && Finished(pips_[i])) {
            Play(pips_[i], "on");
            state_[i] = kOn;
        }
    }
    if (layout_) layout_->Update(dt);
}

void NightclubHudBattleGauge::Draw() {
    if (active_ && layout_) layout_->Draw();
}

// ---- the battle banner

void NightclubHudBattleInfo::Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    LoadLayout(data, size, textures);
    banner_ = layout_->GetNodeById(246);
    Show(banner_, false);
    playing_ = false;
}

void NightclubHudBattleInfo::Start() {
    // One animation covers arrival, hold and departure, so a single flag is enough to follow the
    // banner.
    Play(banner_, "in_loop_out");
    Show(banner_, true);
    playing_ = true;
    PlaySe(0xE6ECE0F8u);
}

void NightclubHudBattleInfo::Update(float dt) {
    if (!playing_) return;
    if (Finished(banner_)) {
        Show(banner_, false);
        playing_ = false;
    }
    if (banner_) banner_->Update(dt);
}

void NightclubHudBattleInfo::Draw() {
    if (playing_ && banner_) banner_->Draw();
}

// ---- the target pointer

void NightclubHudBattlePointer::Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    LoadLayout(data, size, textures);
    state_ = kIdle;
}

// Hides the file's node helper of the same name and plays on node 0 through the layout. The state
// is recorded even without a layout.
void NightclubHudBattlePointer::Play(const char* anim, int state) {
    if (layout_) layout_->PlayAnimationById(0, HashName(anim));
    state_ = state;
}

void NightclubHudBattlePointer::Start() { Play("loop", kLoop); }

void NightclubHudBattlePointer::SetPosition(float x, float y) {
    // The fraction is cut towards zero to keep the pointer on whole units: 12.7 becomes 12.
    if (layout_) layout_->GetNodeById(0)->SetPosition(float(int(x)), float(int(y)));
}

// Can be called every frame: an animation starts only when the state has to change, so a running
// loop is not restarted. An idle pointer ignores it.
void NightclubHudBattlePointer::SetSearch(bool onTarget, bool searching) {
    if (state_ == kIdle) return;
    if (searching) {
        const int want = onTarget ? kSearchOn : kSearchOff;
        if (state_ != want) Play(onTarget ? "search_on" : "search_off", want);
    } else if (onTarget) {
        // kOn is let through as well, so the one-shot hit animation can end before Update turns it
        // into the loop.
        if (state_ != kOnLoop && state_ != kOn) Play("on_loop", kOnLoop);
    } else if (state_ != kLoop) {
        Play("loop", kLoop);
    }
}

// Ignored while the pointer is idle or searching.
void NightclubHudBattlePointer::Hit() {
    if (state_ == kLoop || state_ == kOn || state_ == kOnLoop) Play("on", kOn);
}

void NightclubHudBattlePointer::Update(float dt) {
    if (state_ == kIdle || !layout_) return;
    layout_->Update(dt);
    if (state_ == kOn && layout_->GetNodeById(0)->IsAnimationFinished()) Play("on_loop", kOnLoop);
}

void NightclubHudBattlePointer::Draw() {
    if (state_ != kIdle && layout_) layout_->Draw();
}

// ---- the heat-action prompt

void NightclubHudHeatButton::Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    LoadLayout(data, size, textures);
    panel_ = layout_->GetNodeById(710);
    bar_ = layout_->GetNodeById(738);
    hits_[0] = layout_->GetNodeById(896);
    hits_[1] = layout_->GetNodeById(894);
    successNode_ = layout_->GetNodeById(870);
    missNode_ = layout_->GetNodeById(877);
    const int icons[4] = {886, 888, 890, 892};
    for (int i = 0; i < 4; ++i) icons_[i] = layout_->GetNodeById(icons[i]);
    icon_ = nullptr;
    elapsed_ = 0.0f;
    limit_ = 1.0f;
    wanted_ = kPadCircle;
    success_ = timedOut_ = 0;
    state_ = kIdle;
}

// Resets the whole prompt, since the nodes keep the visibility of the last run. The button should
// be a single face button, as the press is later compared for equality.
void NightclubHudHeatButton::Start(uint32_t button, float limit) {
    Play(panel_, "in");
    Show(panel_, true);
    for (CSENode* n : icons_) Show(n, false);
    // A button other than these four leaves icon_ null, and the prompt then runs without an icon.
    icon_ = button == kPadCircle     ? icons_[0]
            : button == kPadTriangle ? icons_[1]
            : button == kPadSquare   ? icons_[2]
            : button == kPadCross    ? icons_[3]
                                     : nullptr;
    Show(icon_, true);
    Show(hits_[0], false);
    Show(hits_[1], false);
    Show(successNode_, false);
    Show(missNode_, false);
    limit_ = limit;
    elapsed_ = 0.0f;
    wanted_ = button;
    success_ = timedOut_ = 0;
    PlaySe(NightclubCue::Key(NightclubCue::kBlog));
    state_ = kComingIn;
}

void NightclubHudHeatButton::Update(float dt) {
    if (state_ == kIdle) return;
    // At most one state is passed per call, so a press is judged in one frame and its result shown
    // in the next.
    switch (state_) {
        case kComingIn:
            if (Finished(panel_)) {
                PlaySe(NightclubCue::Key(NightclubCue::kTimer));
                Play(panel_, "loop");
                state_ = kWaiting;
            }
            break;
        case kWaiting: {
            // Time runs only in this state, so the panel's arrival does not use up the limit.
            elapsed_ += dt;
            if (elapsed_ < limit_) {
                const uint32_t pressed = GetPad()->pressed & kFaceButtons;
                // Presses in a frame with no elapsed time are not taken.
                if (pressed && dt > 0.0f) {
                    // The pressed set must equal the wanted button. Two face buttons pressed in
                    // the same frame are a miss even if one of them is right.
                    success_ = pressed == wanted_;
                    PlaySe(NightclubCue::Key(success_ ? NightclubCue::kDecide : NightclubCue::kButtonMiss));
                    state_ = kJudged;
                }
            } else {
                PlaySe(NightclubCue::Key(NightclubCue::kButtonMiss));
                // Held at the limit so the bar rests at its shortest.
                elapsed_ = limit_;
                success_ = 0;
                timedOut_ = 1;
                state_ = kJudged;
            }
            break;
        }
        case kJudged: {
            // Both a press and a timeout pass through here, so the timer sound started on entering
            // kWaiting is stopped in one place.
            StopSe(NightclubCue::Key(NightclubCue::kTimer));
            Play(panel_, success_ ? "hit" : "miss");
            CSENode* result = success_ ? successNode_ : missNode_;
            Play(result, success_ ? "success" : "miss");
            Show(result, true);
            // The button-hit nodes answer an actual press, right or wrong, and stay hidden on a
            // timeout.
            if (!timedOut_)
                for (CSENode* n : hits_) Play(n, "button_hit"), Show(n, true);
            state_ = kResult;
            break;
        }
        case kResult:
            // success_ and timedOut_ keep their values after the prompt goes idle, so the outcome
            // can be read until the next Start or Load.
            if (Finished(success_ ? successNode_ : missNode_)) state_ = kIdle;
            break;
    }
    const float r = limit_ > 0.0f ? std::min(1.0f, std::max(0.0f, elapsed_ / limit_)) : 1.0f;
    // The bar shrinks from scale 2.0 to 0.1. With a limit of 4 and 1 elapsed, r is 0.25 and the
    // scale 2 - 0.475 = 1.525. A limit of zero or less counts as run out.
    if (bar_) bar_->SetScale(2.0f - 1.9f * r, 1.0f);
    if (layout_) layout_->Update(dt);
}

void NightclubHudHeatButton::Draw() {
    if (state_ == kIdle || !layout_) return;
    // The icon fades with the panel.
    if (icon_ && panel_) icon_->SetColor(panel_->Color());
    layout_->Draw();
}

// ---- the how-to guides

void NightclubHudOperationGuide::Load(int i, const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    // Each guide has a layout of its own; the inherited layout_ is not used here.
    layouts_[i].reset(new CSE);
    layouts_[i]->Load(data, size, &textures);
    guides_[i].Reset();
    guides_[i].SetLayout(layouts_[i], 0);
}

void NightclubHudOperationGuide::Open(int kind) {
    // Kinds count from 1 and guides from 0, so kind 3 opens guides_[2]. Other kinds are ignored.
    if (kind >= 1 && kind <= 3) guides_[kind - 1].Open();
}

bool NightclubHudOperationGuide::IsOpen() {
    return guides_[0].IsOpen() || guides_[1].IsOpen() || guides_[2].IsOpen();
}

void NightclubHudOperationGuide::SetFlag(bool flag) {
    for (OperationGuide& g : guides_) g.SetFlag(flag ? 1 : 0);
}

// Only the guide of the running guide mode pages and closes.
void NightclubHudOperationGuide::Update(int kind, float dt) {
    if (kind < 1 || kind > 3) return;
    guides_[kind - 1].Update(dt);
    guides_[kind - 1].HandleInput(GetInputState());
}

void NightclubHudOperationGuide::Draw() {
    for (OperationGuide& g : guides_)
        if (g.IsOpen()) g.Draw();
}

// The inherited Release resets only layout_, so the three guide layouts are given up here.
void NightclubHudOperationGuide::Terminate() {
    for (CseRef& l : layouts_) l.reset();
    for (OperationGuide& g : guides_) g.Finish();
}

// ---- the name card and the illustration

void NightclubHudNameCard::Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
    LoadLayout(data, size, textures);
    shown_ = false;
}

void NightclubHudNameCard::SetPosition(float x, float y) {
    // Cut to whole units like the target pointer. It also works while the card is hidden, so it
    // can be placed before it is shown.
    if (layout_) layout_->GetNodeById(0)->SetPosition(float(int(x)), float(int(y)));
}

void NightclubHudNameCard::Update(float dt) {
    // A hidden card's animation stands still and goes on from there when shown again.
    if (shown_ && layout_) layout_->Update(dt);
}

void NightclubHudNameCard::Draw() {
    if (shown_ && layout_) layout_->Draw();
}
