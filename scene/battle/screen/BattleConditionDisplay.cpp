/*
 * Shows a battle's special conditions in two phases that share one layout. Start reads the set-up
 * slots, fills the window and footer texts and opens the window; Update then steps it through
 * windowState 1 (animating in), 2 (waiting for a close), 3 (text panel closing) and 4 (animating
 * out). When state 4 ends, ShowPanels reads the slots again and switches on the count panel,
 * percentage panel and footer. Each panel has its own state: 0 off, 1 changing value, 2 steady.
 * Create must come first, since Update does nothing without a layout or before Start has found a
 * condition.
 */
#include "scene/battle/screen/BattleConditionDisplay.h"

#include <cstdio>
#include <cstring>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "host/TextPanel.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/common/battle/BattleQte.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct WindowVariant {
    // Index of the layout node used as the frame, which is animated along with node 0.
    int frameNode;
    int lines[7];
    int lineCount;
    int frameX, frameY;
    int captionX, captionY;
    int top, bottom;
};
// Start uses entry 1, whose two text lines match the two condition slots. The line ids of entries
// 2 and 3 also appear in entry 0.
constexpr WindowVariant kVariants[] = {
    {1, {641, 642, 643, 644, 645, 646, 835}, 7, 0, 0, 240, 220, 32, 240},
    {1, {655, 656}, 2, 0, 50, 240, 176, 80, 192},
    {8, {642, 643, 644, 645}, 4, 0, 0, 240, 220, 32, 240},
    {9, {642, 643, 644, 645}, 4, 0, 0, 240, 220, 32, 240},
};
constexpr int kCountLabels[] = {771, 772, 773};
constexpr int kPercentLabels[] = {776, 778, 777, 784};
constexpr int kCountGlyph = 492;
constexpr int kPercentGlyph = 508;
constexpr int kFooterText = 695;
constexpr int kFooterLines[] = {847, 848};
// Kind 1 id 12 carries no count; kind 5 counts only below this.
constexpr int kUncountedId = 12;
// A kind 5 value of 998 is still shown; 999 or more switches the count panel off.
constexpr int kLargestKindFiveCount = 998;
// The three digits' x by digit count.
constexpr int kDigitX[3][3] = {{0}, {-7, 7}, {-13, 0, 13}};

// True when an ad hoc session is active and its shared state has the timed-close byte set; a
// missing state counts as not timed.
bool IsAdhocTimedClose() {
    if (!IsAdhocActive()) return false;
    NetGameState* net = GetNetGameState();
    return net && net->U8(NetGameState::kTimedCloseByte) != 0;
}

// A counter shows at most three digits.
int Clamp999(int value) { return value < 0 ? 0 : value > 999 ? 999 : value; }

// The ten glyphs must be children with consecutive ids from firstGlyph. SetVisible takes 0 to show
// a node and 1 to hide it, here and in the rest of the class.
void ShowDigit(CSENode* glyphsOf, int firstGlyph, int digit) {
    for (int d = 0; d < 10; ++d) glyphsOf->FindChild(firstGlyph + d)->SetVisible(d == digit ? 0 : 1);
}

// Draws `value` on `node` once per digit, moving it for each place.
template <class Node>
void DrawNumber(Node* node, CSENode* glyphsOf, int firstGlyph, int value) {
    // 407 gives the digits 4, 0, 7 at x -13, 0, 13, and 40 gives 4, 0 at -7, 7. Leading zeros are
    // dropped, but the units digit is always stored, so 0 draws one digit.
    const int v = Clamp999(value);
    int digits[3];
    int n = 0;
    if (v >= 100) digits[n++] = v / 100;
    if (v >= 10) digits[n++] = v / 10 % 10;
    digits[n++] = v % 10;
    for (int i = 0; i < n; ++i) {
        // One node is drawn several times, so its glyph and position must be set before each Draw.
        ShowDigit(glyphsOf, firstGlyph, digits[i]);
        node->SetPosition(kDigitX[n - 1][i], 0);
        node->Draw();
    }
}

void ReadSlot(int k, int32_t* kind, int32_t* id, int32_t* value) {
    GameRecord* setup = BattleSetupPtr;
    // A slot is three 32-bit values, 12 bytes in all: kind at 0, id at 4, value at 8. Without a
    // set-up all three read as 0, and kind 0 means an unused slot.
    const size_t at = BattleSetup::kLimits + 12 * size_t(k);
    *kind = setup ? setup->S32(at) : 0;
    *id = setup ? setup->S32(at + 4) : 0;
    *value = setup ? setup->S32(at + 8) : 0;
}
}  // namespace

// A count or percent of -1 means no value has been shown yet, which ChangeValue relies on to skip
// the change animation.
BattleConditionDisplay::BattleConditionDisplay()
    : layout(nullptr),
      backdrop(nullptr),
      textPanel(nullptr),
      count(-1),
      percent(-1),
      previousCount(-1),
      previousPercent(-1),
      windowTimer(0.0f),
      windowState(0),
      countState(0),
      percentState(0),
      footer(0),
      windowVariant(0),
      active(false),
      netWaiting(false) {}

BattleConditionDisplay::~BattleConditionDisplay() { Destroy(); }

void BattleConditionDisplay::Create(BattleResource2D* resources) {
    layout = SceneNew<CSE>();
    if (resources) resources->LoadLayout(layout, kLayoutKey);
    backdrop = SceneNew<BackdropBox>();
    if (backdrop) backdrop->Init();
    // The text panel belongs to the message window, so Destroy just drops the pointer while it
    // deletes the layout and backdrop.
    textPanel = MessageWindow_GetTextPanel(GetMessageWindow());
    // Clear comes last because it hides footer nodes 6 and 7 of the layout loaded above.
    Clear();
}

void BattleConditionDisplay::Destroy() {
    // The digit clones were made from the layout's nodes, so they are released before the layout.
    oldCountDigits.reset();
    oldPercentDigits.reset();
    SceneDelete(layout);
    if (backdrop) backdrop->Release();
    SceneDelete(backdrop);
    textPanel = nullptr;
}

void BattleConditionDisplay::Clear() {
    count = percent = -1;
    windowState = countState = percentState = footer = 0;
    if (layout) {
        layout->GetNodeAt(6)->SetVisible(1);
        layout->GetNodeAt(7)->SetVisible(1);
    }
    // Stops Update from stepping or drawing anything until Start finds a condition again.
    active = false;
}

// Needs a loaded layout; callers check that first.
CSENode* BattleConditionDisplay::FrameNode() const {
    return layout->GetNodeAt(kVariants[windowVariant].frameNode);
}

void BattleConditionDisplay::Start() {
    int used = 0;
    // The slots are counted before any text is set, because the footer uses one node for a single
    // condition and another for two.
    for (int k = 0; k < 2; ++k) {
        int32_t kind, id, value;
        ReadSlot(k, &kind, &id, &value);
        if (kind != 0) ++used;
    }
    ClearWindowLines();
    ClearFooterTexts();
    bool opened = false;
    for (int k = 0; k < 2; ++k) {
        int32_t kind, id, value;
        ReadSlot(k, &kind, &id, &value);
        if (kind == 0) continue;
        // The window opens once, at the first used slot, even if that is slot 1.
        if (!opened) {
            OpenWindow(1, true);
            active = true;
            opened = true;
        }
        // Kind 1 with id 3 gives "CBT_0103".
        char label[16];
        // Kind and id come from the set-up: the label is bounded whatever they hold.
        std::snprintf(label, sizeof label, "CBT_%02d%02d", int(kind), int(id));
        const char* text = MessageTable::GetTextByLabel(label);
        char filled[64];
        if ((kind == 1 || kind == 6) && id != kUncountedId) {
            // The text is a format for the slot's value.
            WideSnprintf(filled, int(sizeof filled), text ? text : "", {int(value)});
            text = filled;
        }
        // The line follows the slot number, so a condition in slot 1 alone goes on the second
        // line.
        SetWindowLine(1, k, text);
        if (used == 1)
            SetFooterText(text);
        else
            SetFooterLineText(k, text);
    }
    HostTrace::Event("BattleConditionDisplay::Start", used);
}

// Passing false just switches the window state off and resets the timer. An unknown variant falls
// back to 0.
void BattleConditionDisplay::OpenWindow(int variant, bool open) {
    windowTimer = 0.0f;
    if (!open) {
        windowState = 0;
        return;
    }
    windowVariant = variant >= 0 && variant < 4 ? variant : 0;
    const WindowVariant& v = kVariants[windowVariant];
    if (layout) {
        layout->GetNodeAt(0)->PlayAnimation(ScreenKeys::kAnimIn);
        FrameNode()->PlayAnimation(ScreenKeys::kAnimIn);
    }
    if (textPanel) {
        textPanel->SetText(MessageTable::GetText(ScreenKeys::kTextPrompt));
        textPanel->Open();
    }
    if (layout) layout->GetNodeAt(1)->SetPosition(float(v.frameX), float(v.frameY));
    if (textPanel) textPanel->SetPosition(v.captionX, v.captionY);
    if (backdrop) {
        // Centres the backdrop on a screen 480 wide: a panel width of 300 gives left 90 and right
        // 390.
        const int left = (480 - TextPanelWidth()) / 2;
        backdrop->SetRect(BackdropRect{left, v.top, left + TextPanelWidth(), v.bottom});
        backdrop->SetMode(1);
        backdrop->Open();
    }
    GetSePlayer()->PlayByKey(ScreenKeys::kSoundOpen);
    windowState = 1;
}

void BattleConditionDisplay::SetWindowLine(int variant, int line, const char* text) {
    if (!layout || variant < 0 || variant > 3) return;
    const WindowVariant& v = kVariants[variant];
    if (line < 0 || line >= v.lineCount) return;
    layout->GetNodeAt(0)->FindChild(v.lines[line])->SetText(text);
}

// Clearing variants 0 and 1 is enough, as the other two reuse line ids of variant 0.
void BattleConditionDisplay::ClearWindowLines() {
    for (int i = 0; i < 7; ++i) SetWindowLine(0, i, "");
    for (int i = 0; i < 2; ++i) SetWindowLine(1, i, "");
}

namespace {
// The shared steps of OpenCountPanel and OpenPercentPanel: only the variant's
// label shown and a fresh copy of the digits for the leaving value.
void OpenPanel(CSE* layout, int labelNode, const int* labels, int labelCount, int digitsNode, int variant,
               bool open, int16_t* shown, CseNodeRef* old, int32_t* state) {
    *shown = -1;
    // The shown value is already -1 here, so the next value after reopening appears without a
    // change animation.
    if (!open) {
        *state = 0;
        return;
    }
    if (layout) {
        CSENode* label = layout->GetNodeAt(labelNode);
        // A variant outside the label list matches no entry and hides all the labels.
        for (int i = 0; i < labelCount; ++i) label->FindChild(labels[i])->SetVisible(i == variant ? 0 : 1);
        *old = CSENode_Clone(layout->GetNodeAt(digitsNode));
    }
    *state = 2;
}
}  // namespace

// Count uses label node 2 and digits node 4; percent uses 3 and 5. Update passes the same pairs to
// DrawPanel, so the two places must agree.
void BattleConditionDisplay::OpenCountPanel(int variant, bool open) {
    OpenPanel(layout, 2, kCountLabels, 3, 4, variant, open, &count, &oldCountDigits, &countState);
}

void BattleConditionDisplay::OpenPercentPanel(int variant, bool open) {
    OpenPanel(layout, 3, kPercentLabels, 4, 5, variant, open, &percent, &oldPercentDigits, &percentState);
}

namespace {
// The shared steps of SetCount and SetPercent.
void ChangeValue(CSE* layout, int digitsNode, CSENodeClone* old, int16_t value, int16_t* shown, int16_t* previous,
                 int32_t* state) {
    // The first value appears at once. Later ones run two animations: going from 5 to 4, the
    // digits node brings in 4 while the clone carries 5 out, and state 1 lasts until DrawPanel
    // sees the new digits finish.
    if (*shown == -1) {
        *state = 2;
    } else {
        if (layout) layout->GetNodeAt(digitsNode)->PlayAnimation(ScreenKeys::kAnimIn);
        if (old) old->PlayAnimation(ScreenKeys::kAnimOut);
        *state = 1;
    }
    *previous = *shown;
    *shown = value;
}
}  // namespace

void BattleConditionDisplay::SetCount(int16_t value) {
    // A repeated value is dropped so that it does not restart the animation, and a panel that is
    // off ignores values altogether.
    if (value == count || value < 0 || countState == 0) return;
    ChangeValue(layout, 4, oldCountDigits.get(), value, &count, &previousCount, &countState);
}

void BattleConditionDisplay::SetPercent(int16_t value) {
    if (value == percent || value < 0) return;
    // A switched-off percentage panel comes on with its first value.
    if (percentState == 0) percentState = 2, percent = -1;
    ChangeValue(layout, 5, oldPercentDigits.get(), value, &percent, &previousPercent, &percentState);
}

void BattleConditionDisplay::SetFooter(int conditions) {
    if (conditions < 0 || conditions > 2) return;
    // One condition gives footer 2 (node 6) and two give 3 (node 7); 0 means no footer. A count
    // outside 0 to 2 changes nothing.
    footer = conditions == 0 ? 0 : conditions + 1;
    if (!layout) return;
    layout->GetNodeAt(6)->SetVisible(conditions == 1 ? 0 : 1);
    layout->GetNodeAt(7)->SetVisible(conditions == 2 ? 0 : 1);
}

void BattleConditionDisplay::SetFooterText(const char* text) {
    if (layout) layout->GetNodeAt(6)->FindChild(kFooterText)->SetText(text);
}

void BattleConditionDisplay::SetFooterLineText(int line, const char* text) {
    if (layout && line >= 0 && line < 2) layout->GetNodeAt(7)->FindChild(kFooterLines[line])->SetText(text);
}

void BattleConditionDisplay::ClearFooterTexts() {
    SetFooterText("");
    SetFooterLineText(0, "");
    SetFooterLineText(1, "");
}

// Runs once the window has animated out. It reads the slots again and does not rely on anything
// Start kept about them.
void BattleConditionDisplay::ShowPanels() {
    int counted = 0;
    for (int k = 0; k < 2; ++k) {
        int32_t kind, id, value;
        ReadSlot(k, &kind, &id, &value);
        if (kind == 0) continue;
        // Every used slot counts towards the footer, including kinds that open no panel.
        ++counted;
        if (kind == 1 && id != kUncountedId) {
            OpenCountPanel(id == 1 ? 1 : 0, true);
            // Clamping comes before the narrowing cast: 70000 becomes 999, where a bare cast would
            // wrap to 4464. A negative value becomes 0, which SetCount accepts.
            SetCount(int16_t(Clamp999(value)));
        } else if (kind == 2 || kind == 3) {
            // Ids 1 to 4 select the four percentage labels. The panel starts at 0, which appears
            // without animation because opening reset the value to -1.
            OpenPercentPanel(id - 1, true);
            SetPercent(0);
        } else if (kind == 5) {
            if (value > kLargestKindFiveCount) {
                OpenCountPanel(1, false);
            } else {
                OpenCountPanel(1, true);
                SetCount(int16_t(Clamp999(value)));
            }
        }
    }
    SetFooter(counted);
}

void BattleConditionDisplay::UpdateWindow(float dt) {
    BattleManager* m = BattleManager::Current();
    const bool timed = IsAdhocTimedClose();
    // A timed close runs on the exchanged frames' shared step, so that every
    // peer's window closes together even while the battle is paused.
    if (timed && m && m->padInput) dt = m->padInput->sharedTicks / 60.0f;
    if (backdrop) backdrop->Step();
    CSENode* body = layout->GetNodeAt(0);
    CSENode* frame = FrameNode();
    body->Update(dt);
    // The comparison keeps a node from being stepped twice if a variant ever names node 0 as its
    // frame.
    if (frame != body) frame->Update(dt);
    switch (windowState) {
        case 1:
            // CIRCLE is not looked at until the opening animation has ended.
            if (frame->IsAnimationFinished()) {
                body->PlayAnimation(ScreenKeys::kAnimLoop);
                frame->PlayAnimation(ScreenKeys::kAnimLoop);
                windowState = 2;
            }
            break;
        case 2: {
            bool close;
            // In a timed battle a CIRCLE press in any of the exchanged pad records closes the
            // window, as does the time limit; otherwise the local pad decides. The timer runs in
            // this state alone, so the opening animation is not counted.
            if (timed) {
                windowTimer += dt;
                close = windowTimer >= kTimedCloseSeconds;
                if (m && m->padInput)
                    for (const PadRecord& r : m->padInput->records) close = close || (r.pressed & kPadCircle);
            } else {
                close = Pad::IsPressed(kPadCircle);
            }
            if (close) {
                if (textPanel) textPanel->Close();
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundDecide);
                windowState = 3;
            }
            break;
        }
        case 3:
            // The window stays up until the text panel is no longer busy, and then its text is
            // cleared as the frame starts to leave.
            if (!textPanel || !textPanel->IsBusy(1)) {
                body->PlayAnimation(ScreenKeys::kAnimOut);
                frame->PlayAnimation(ScreenKeys::kAnimOut);
                if (backdrop) backdrop->Close();
                if (textPanel) {
                    textPanel->SetText("");
                    textPanel->Clear();
                }
                windowState = 4;
            }
            break;
        case 4:
            if (frame->IsAnimationFinished()) {
                windowState = 0;
                // windowState is already 0, so the window is drawn one last time below and the
                // panels first appear in this same Update.
                ShowPanels();
            }
            break;
        default:
            break;
    }
    if (textPanel) textPanel->Update();
    // Drawn from back to front: backdrop, body, frame, then text.
    if (backdrop) backdrop->Draw();
    body->Draw();
    if (frame != body) frame->Draw();
    // In an ad hoc battle the text shows only on frames whose input came
    // through the exchange.
    if (textPanel && !(m && m->adhoc && m->padInput && !m->padInput->exchanged)) textPanel->Draw();
}

void BattleConditionDisplay::DrawPanel(int labelNode, int digitsNode, int firstGlyph, int16_t value,
                                       int32_t* panelState, CSENodeClone* old, int16_t previous, float dt) {
    CSENode* label = layout->GetNodeAt(labelNode);
    CSENode* digits = layout->GetNodeAt(digitsNode);
    label->Update(dt);
    label->Draw();
    digits->Update(dt);
    // Glyphs are switched on the layout's digits node for both numbers, so the new value is fully
    // drawn before the leaving one changes them.
    DrawNumber(digits, digits, firstGlyph, value);
    if (*panelState != 1) return;
    if (old) {
        old->Update(dt);
        DrawNumber(old, digits, firstGlyph, previous);
    }
    // The change ends with the incoming digits' animation, whether or not the clone's has
    // finished.
    if (digits->IsAnimationFinished()) *panelState = 2;
}

void BattleConditionDisplay::Update() {
    if (!active || !layout) return;
    BattleManager* m = BattleManager::Current();
    // Ticks are sixtieths of a second; without a manager one tick is assumed.
    const float dt = m ? m->frameTicks / 60.0f : 1.0f / 60.0f;
    // The window comes first because closing it can switch on the panels tested below.
    if (windowState != 0) UpdateWindow(dt);
    if (countState != 0)
        DrawPanel(2, 4, kCountGlyph, count, &countState, oldCountDigits.get(), previousCount, dt);
    if (percentState != 0)
        DrawPanel(3, 5, kPercentGlyph, percent, &percentState, oldPercentDigits.get(), previousPercent, dt);
    if (footer == 0) return;
    CSENode* node = layout->GetNodeAt(footer == 2 ? 6 : 7);
    // A button prompt or an active QTE hides the footer, but its animation keeps running, so it
    // does not resume from a stale point.
    const bool covered = m && ((m->buttonPrompt && m->buttonPrompt->IsAnyShown()) || (m->qte && m->qte->IsActive()));
    node->SetVisible(covered ? 1 : 0);
    node->Update(dt);
    node->Draw();
}
