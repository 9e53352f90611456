/*
 * Runs the lesson panel: messages, scores, value lists, points and step counts, all nodes of one
 * layout. The calls that open the main panel fill its texts and end in Begin, which starts part 0
 * and places the box. Update then takes part 0 through opening, an optional reveal, the CIRCLE
 * prompt, closing and a short pause, while the other parts keep their own entries in partStates.
 * One timer serves both the panel and the points parts, so setting it for one affects the other.
 */
#include "scene/battle/screen/BattleLessonPanel.h"

#include "common/bytes/Bytes.h"
#include "host/BackdropBox.h"
#include "host/InputState.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/IconDisplay.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "host/TextPanel.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/common/battle/BattleQte.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kAnimOpen = 0xF4BCB5A3;
constexpr uint32_t kAnimLoop = 0xD5E8EE20;
constexpr uint32_t kAnimClose = 0x007A8562;

constexpr int kPanelNode = 600;
constexpr int kOriginNode = 665;
constexpr int kLegendNodes[] = {666, 667, 668, 669, 670, 745};
constexpr int kHighlightNodes[] = {767, 768};
constexpr int kMessageNodes[] = {637, 638, 639, 651, 652, 738, 653, 655, 656, 749, 753};
constexpr int kTitleNode = 637, kBodyNode = 638, kScoreCaption = 651, kScoreLabel = 652, kScoreValue = 738,
              kNoteNode = 655, kPointsNode = 749, kLastPointsNode = 753, kCaptionNode = 695;
// Labels and values pair up by index, one pair for each of the eight rows.
constexpr int kRowLabels[] = {641, 642, 643, 644, 645, 646, 647, 803};
constexpr int kRowValues[] = {711, 712, 713, 714, 715, 716, 717, 804};
constexpr int kTotalLabel = 648, kTotalValue = 718;
constexpr int kListDecor[] = {742, 744, 649};
// The 10 and 11 in these names are the positions of the top nodes that own the digits. Both tables
// have eleven entries, so valid indices are 0 to 10.
constexpr int kStepDigits10[] = {492, 493, 494, 495, 496, 497, 498, 499, 500, 501, 491};
constexpr int kStepDigits11[] = {508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518};
// Shown by ShowKind for kinds 7 to 15, entry kind - 7: kind 9 shows node 769.
constexpr int kExtraParts[] = {754, 657, 769, 772, 778, 782, 786, 793, 798};

constexpr uint32_t kTextScoreLabel = 0x30A0F37F;
constexpr uint32_t kTextRowLabel = 0x30A0F379;
constexpr uint32_t kTextLastRowLabel = 0x6FA8D25A;
constexpr uint32_t kTextTotalLabel = 0x30A0F378;
constexpr uint32_t kTextPoints = 0x30A0F37A;

constexpr uint32_t kSoundMessage = 0xBF35B767;
constexpr uint32_t kSoundScore = 0xA9F8AA30;
constexpr uint32_t kSoundScoreRevealed = 0xBCC3DE4B;
constexpr uint32_t kSoundClosed = 0xBCC3DE48;
constexpr uint32_t kSoundRow = 0x4D3CC061;
constexpr int kCueNote = 30, kCueList = 35, kCueKind3 = 31, kCueLastPoints = 32, kCuePoints = 34;

constexpr int kScreenWidth = 480, kScreenHeight = 272;

// Replaces the top byte only, so alpha must be 0 to 255: 0x80123456 with alpha 0xFF becomes
// 0xFF123456.
uint32_t WithAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }
}  // namespace

BattleLessonPanel::BattleLessonPanel()
    : timing(),
      layout(nullptr),
      panelNode(nullptr),
      backdrop(nullptr),
      textPanel(nullptr),
      active(false),
      timer(0.0f),
      partStates(),
      scoreMode(false),
      scoreValue(0),
      values(nullptr),
      valueCount(0),
      valueShown(0),
      legend(),
      damageIcons(nullptr),
      legendShown(false),
      hideScores(false),
      originX(0),
      originY(0) {}

// textPanel is not deleted because it is borrowed from the message window; the icons, backdrop and
// layout were made in Create and belong to the panel.
BattleLessonPanel::~BattleLessonPanel() {
    for (LegendIcon& icon : legend) icon.node.reset();
    if (damageIcons) damageIcons->Release();
    SceneDelete(damageIcons);
    if (backdrop) backdrop->Release();
    SceneDelete(backdrop);
    SceneDelete(layout);
}

void BattleLessonPanel::Create(BattleResource2D& resources) {
    layout = SceneNew<CSE>();
    if (!layout) return;
    resources.LoadLayout(layout, kLayoutKey);
    // A missing timing entry (or a count of 0) leaves every timing 0; a short
    // entry gives only the values it holds.
    const uint8_t* data = static_cast<const uint8_t*>(resources.FindLessonLayoutEntry(kTimingKey));
    const uint32_t size = resources.LessonLayoutEntrySize(kTimingKey);
    // The values follow an eight-byte head that starts with a count. Testing size >= 8 first keeps
    // size - 8 below from wrapping round.
    if (data && size >= 8 && ReadU32LE(data) != 0) {
        // The smaller of the entry's payload and the table is copied: a 16-byte entry fills
        // timing[0] and timing[1] only.
        const uint32_t bytes = size - 8 < uint32_t(kTimingCount * 4) ? size - 8 : uint32_t(kTimingCount * 4);
        for (uint32_t i = 0; i + 4 <= bytes; i += 4) timing[i / 4] = ReadF32LE(data + 8 + i);
    }
    panelNode = layout->GetNodeById(kPanelNode);
    const CSENode* origin = layout->GetNodeById(kOriginNode);
    originX = int(origin->X());
    originY = int(origin->Y());

    damageIcons = SceneNew<SlotIcons>();
    if (damageIcons) {
        damageIcons->Init();
        // Each legend icon is a copy of the same node with its level's colour and alpha 0, so it
        // stays invisible until Update gives it the panel's alpha.
        for (int i = 0; i < kLegendLevels; ++i) {
            const CSENode* at = layout->GetNodeById(kLegendNodes[i]);
            legend[i].node = CSENode_Clone(damageIcons->GetNode(0));
            legend[i].colour = ColorArgb{WithAlpha(SlotIcons::GetLevelColor(i).argb, 0)};
            if (legend[i].node) {
                legend[i].node->SetPosition(int(at->X()) + originX, int(at->Y()) + originY);
                legend[i].node->SetColor(legend[i].colour);
            }
        }
        const CSENode* top = layout->GetNodeById(kLegendNodes[kLegendLevels - 1]);
        damageIcons->SetSlot(0, 0, 5, top->X() + float(originX), top->Y() + float(originY));
        for (uint8_t& f : damageIcons->flags) f = 0;
    }
    Reset(true);
    backdrop = SceneNew<BackdropBox>();
    if (backdrop) backdrop->Init();
    textPanel = MessageWindow_GetTextPanel(GetMessageWindow());
}

void BattleLessonPanel::PlayCue(int cue) { GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], cue, 0); }

// Sets a part's state and starts the animation that goes with it. Only opening, shown and closing
// have one; other states leave the node's current animation running.
void BattleLessonPanel::SetPartState(int part, int state) {
    if (part < 0 || part >= kTopNodes) return;
    if (layout) {
        const uint32_t key = state == kOpening ? kAnimOpen : state == kShown ? kAnimLoop : state == kClosing ? kAnimClose : 0;
        if (key) layout->GetNodeAt(part)->PlayAnimation(key, 0.0f);
    }
    partStates[part] = state;
}

void BattleLessonPanel::ShowTop(int part, bool show) {
    if (layout) layout->GetNodeAt(part)->SetVisible(show ? 0 : 1);
}

// Hides the optional nodes and clears the pending score and list. It does not clear partStates for
// parts 1 to 7, nor legendShown or hideScores. With aux false, parts 8 to 12 keep what they show.
void BattleLessonPanel::Reset(bool aux) {
    if (layout) {
        for (int part = 2; part <= 7; ++part) ShowTop(part, false);
        for (int id : kMessageNodes) layout->GetNodeById(id)->SetVisible(1);
        for (int i = 0; i < kMaxValues; ++i) {
            layout->GetNodeById(kRowLabels[i])->SetVisible(1);
            layout->GetNodeById(kRowValues[i])->SetVisible(1);
        }
        layout->GetNodeById(kTotalLabel)->SetVisible(1);
        layout->GetNodeById(kTotalValue)->SetVisible(1);
        for (int id : kListDecor) layout->GetNodeById(id)->SetVisible(1);
        for (int id : kExtraParts) layout->GetNodeById(id)->SetVisible(1);
    }
    if (aux) HideAux();
    active = false;
    scoreMode = false;
    scoreValue = 0;
    values = nullptr;
    valueCount = 0;
    valueShown = 0;
}

void BattleLessonPanel::HideAux() {
    for (int part = 8; part <= 12; ++part) ShowTop(part, false);
    ShowPart12(false);
}

void BattleLessonPanel::ShowPart12(bool show) {
    ShowTop(12, show);
    SetPartState(12, show ? kShown : kNone);
}

// dx and dy shift the box from the screen's centre, and a width of 0 or less takes the text
// panel's width. ShowMessageLow passes dy -52 and height 112: top is -52 + (272 - 112) / 2 = 28,
// the bottom is 140, and the prompt text sits at 120.
void BattleLessonPanel::PlaceBox(int dx, int dy, int width, int height) {
    if (width <= 0) width = TextPanelWidth();
    const int left = dx + (kScreenWidth - width) / 2;
    const int top = dy + (kScreenHeight - height) / 2;
    if (backdrop) {
        backdrop->SetRect(BackdropRect{left, top, left + width, top + height});
        backdrop->SetMode(1);
        backdrop->Open();
    }
    if (textPanel) {
        textPanel->SetPosition(left + width / 2, top + height - 20);
        textPanel->Clear();
        textPanel->SetText("");
    }
}

// What every display operation ends with.
void BattleLessonPanel::Begin(int dx, int dy, int width, int height) {
    // Reset clears this flag, so a display operation has to reset before it calls Begin, not
    // after.
    active = true;
    SetPartState(0, kOpening);
    PlaceBox(dx, dy, width, height);
}

void BattleLessonPanel::SetNumber(int id, int value) {
    if (layout) SetLayoutTextFormatted(layout, id, "%d", value);
}

// A message text with one number in it; the text is data, so it is read by
// the display formatter, never handed to printf.
void BattleLessonPanel::SetMessage(int id, uint32_t key, int value) {
    if (!layout) return;
    char text[128];
    // The output is limited to the 128-byte buffer, whatever the length of the message text.
    WideSnprintf(text, int(sizeof text), MessageTable::GetText(key), {value});
    SetLayoutText(layout, id, text);
}

void BattleLessonPanel::ShowMessage(const char* title, const char* body) {
    Reset(false);
    if (layout) {
        SetLayoutText(layout, kTitleNode, title);
        SetLayoutText(layout, kBodyNode, body);
    }
    GetSePlayer()->PlayByKey(kSoundMessage);
    Begin(0, 0, 0, 240);
}

void BattleLessonPanel::ShowMessageLow(const char* title, const char* body) {
    Reset(false);
    if (layout) {
        SetLayoutText(layout, kTitleNode, title);
        SetLayoutText(layout, kBodyNode, body);
    }
    GetSePlayer()->PlayByKey(kSoundMessage);
    Begin(0, -52, 0, 112);
}

void BattleLessonPanel::ShowNote(const char* text) {
    Reset(false);
    if (layout) SetLayoutText(layout, kNoteNode, text);
    PlayCue(kCueNote);
    Begin(0, 0, 0, 96);
}

void BattleLessonPanel::ShowScore(const char* caption, int value) {
    Reset(true);
    if (!hideScores && layout) {
        if (caption) {
            SetLayoutText(layout, kScoreCaption, caption);
            // Makes Update hold the caption back and then show it with the score doubled: 50 is
            // shown first, then 100. Without a caption the score stays as it is and the panel just
            // waits for its prompt.
            scoreMode = true;
        }
        scoreValue = value;
        SetLayoutText(layout, kScoreLabel, MessageTable::GetText(kTextScoreLabel));
        SetNumber(kScoreValue, value);
    }
    GetSePlayer()->PlayByKey(kSoundScore);
    Begin(0, 0, 0, 112);
}

// There is no Reset here, so nodes already on the panel stay.
void BattleLessonPanel::ShowScoreOnly(int value) {
    if (!hideScores && layout) {
        scoreValue = value;
        SetLayoutText(layout, kScoreLabel, MessageTable::GetText(kTextScoreLabel));
        SetNumber(kScoreValue, value);
    }
    GetSePlayer()->PlayByKey(kSoundMessage);
    Begin(0, 0, 0, 112);
}

void BattleLessonPanel::ShowValueList(const int32_t* list, int count) {
    Reset(true);
    // The layout has eight rows.
    if (!list || count < 0) count = 0;
    if (count > kMaxValues) count = kMaxValues;
    // Only the pointer is kept, and ShowRows reads through it over later frames, so the caller's
    // array must stay valid until the last row has appeared.
    values = list;
    valueCount = uint8_t(count);
    valueShown = 0;
    if (layout) {
        for (int i = 0; i < count; ++i) {
            // The last entry gets its own label and the ones before it are numbered from 1. Three
            // values give rows 1 and 2 and the special label; a single value has only the special
            // one.
            if (i == count - 1)
                SetLayoutText(layout, kRowLabels[i], MessageTable::GetText(kTextLastRowLabel));
            else
                SetMessage(kRowLabels[i], kTextRowLabel, i + 1);
            SetNumber(kRowValues[i], values[i]);
            // The rows are filled but kept hidden; ShowRows uncovers them later.
            layout->GetNodeById(kRowLabels[i])->SetVisible(1);
            layout->GetNodeById(kRowValues[i])->SetVisible(1);
        }
        SetLayoutText(layout, kTotalLabel, MessageTable::GetText(kTextTotalLabel));
        SetNumber(kTotalValue, 0);
        layout->GetNodeById(kListDecor[0])->SetVisible(0);
        layout->GetNodeById(kListDecor[1])->SetVisible(0);
    }
    PlayCue(kCueList);
    Begin(0, 0, 0, 240);
}

// Uses part 4 for the last points and part 3 otherwise, hiding the other. It needs no open panel:
// Update closes the part when the timer runs out.
void BattleLessonPanel::ShowPoints(int points, bool last) {
    timer = timing[kPointsTime];
    const int part = last ? 4 : 3;
    const int node = last ? kLastPointsNode : kPointsNode;
    ShowTop(last ? 4 : 3, true);
    ShowTop(last ? 3 : 4, false);
    SetMessage(node, kTextPoints, points);
    // The part still opens and its cue still plays when scores are hidden; only the number is left
    // out.
    if (hideScores && layout) layout->GetNodeById(node)->SetVisible(1);
    SetPartState(part, kOpening);
    PlayCue(last ? kCueLastPoints : kCuePoints);
}

void BattleLessonPanel::ShowStep(int index, bool single) {
    // Two-digit form: index and index + 1 must both be in the table.
    const int limit = single ? 10 : 9;
    if (index < 0 || index > limit || !layout) return;
    // Despite their names, these nodes hold the arriving and the leaving count. ShowStep(4, false)
    // opens entry 4 on node 10 while entry 5 closes on node 11.
    CSENode* tens = layout->GetNodeAt(10);
    CSENode* units = layout->GetNodeAt(11);
    tens->SetVisible(0);
    units->SetVisible(0);
    // Everything is hidden first, so that only the chosen entry of each node remains visible.
    for (int i = 0; i <= 10; ++i) {
        tens->FindChild(kStepDigits10[i])->SetVisible(1);
        units->FindChild(kStepDigits11[i])->SetVisible(1);
    }
    tens->FindChild(kStepDigits10[index])->SetVisible(0);
    if (single) {
        SetPartState(10, kShown);
        SetPartState(11, kNone);
    } else {
        // The new count arrives while the old one leaves.
        SetPartState(10, kOpening);
        units->FindChild(kStepDigits11[index + 1])->SetVisible(0);
        SetPartState(11, kClosing);
    }
}

void BattleLessonPanel::SetCaption(const char* text) {
    if (layout) SetLayoutText(layout, kCaptionNode, text);
}

void BattleLessonPanel::ShowKind(int kind) {
    // Also ends any wait in progress: an open points part or a waiting panel counts as timed out
    // on the next update.
    timer = 0.0f;
    // Kinds 0, 1, 2 and 4 open parts 1, 2, 5 and 7. The -1 for kind 3 is not used, because that
    // kind has its own branch.
    static constexpr int kKindParts[] = {1, 2, 5, -1, 7};
    if (kind >= 0 && kind <= 4 && kind != 3) {
        ShowTop(kKindParts[kind], true);
        SetPartState(kKindParts[kind], kOpening);
    } else if (kind == 3) {
        // Reset hides parts 2 to 7, so it must run before part 6 is shown.
        Reset(false);
        ShowTop(6, true);
        SetPartState(6, kOpening);
        timer = timing[kKind3Time];
        PlayCue(kCueKind3);
    } else if (kind == 5 || kind == 6) {
        // These two appear at once in the shown state, without an opening animation, and bring
        // part 12 with them.
        const int part = kind == 5 ? 8 : 9;
        ShowTop(part, true);
        ShowTop(12, true);
        SetPartState(part, kShown);
        SetPartState(12, kShown);
    } else if (kind >= 7 && kind <= 15 && layout) {
        layout->GetNodeById(kExtraParts[kind - 7])->SetVisible(0);
    }
}

void BattleLessonPanel::OpenPrompt() {
    // From here the timer no longer matters to the panel; only CIRCLE moves it on.
    partStates[0] = kWaitCircle;
    if (textPanel) {
        textPanel->SetText(MessageTable::GetText(ScreenKeys::kTextPrompt));
        textPanel->Open();
    }
}

void BattleLessonPanel::ShowRows(int count) {
    if (!layout || !values) return;
    // Values come from the lesson data: their sum may pass the int.
    long long sum = 0;
    // count is the number of rows visible in total, not the number to add, and the sum starts
    // again from the first row. For 10, 20, 30 a count of 2 writes a total of 30. It must not
    // exceed the length of the list.
    for (int i = 0; i < count; ++i) {
        layout->GetNodeById(kRowLabels[i])->SetVisible(0);
        layout->GetNodeById(kRowValues[i])->SetVisible(0);
        sum += values[i];
    }
    valueShown = uint8_t(count);
    SetLayoutTextFormatted(layout, kTotalValue, "%lld", sum);
    GetSePlayer()->PlayByKey(kSoundRow);
}

void BattleLessonPanel::Update(float dt) {
    if (!layout) return;
    layout->Update(dt);
    timer -= dt;
    // Worked out before the states are stepped, so a timer set further down takes effect from the
    // next update.
    const bool timedOut = timer <= 0.0f;
    // Parts 3 and 4 close themselves when the timer runs out. The others stay shown until the
    // panel closes them in kClosingText.
    for (int part = 1; part <= 7; ++part) {
        CSENode* node = layout->GetNodeAt(part);
        if (partStates[part] == kOpening && node->IsAnimationFinished())
            SetPartState(part, kShown);
        else if (partStates[part] == kShown && (part == 3 || part == 4) && timedOut)
            SetPartState(part, kClosing);
        else if (partStates[part] == kClosing && node->IsAnimationFinished())
            partStates[part] = kNone;
    }
    // Once the new count has finished opening, the node with the old one is dropped.
    if (partStates[10] == kOpening && layout->GetNodeAt(10)->IsAnimationFinished()) {
        SetPartState(10, kShown);
        SetPartState(11, kNone);
    }

    if (active) {
        if (backdrop) backdrop->Step();
        if (textPanel) textPanel->Step();
        // CIRCLE as the menus test it: newly pressed and let through by the
        // input state's enable word.
        const InputState* input = GetInputState();
        const bool circle = input && (input->pressed & input->enabled & uint32_t(kPadCircle)) != 0;
        switch (partStates[0]) {
        case kOpening:
            if (panelNode->IsAnimationAtEnd()) {
                // Passing through kShown starts the loop animation, which then plays on during
                // kRevealing, as that state has none of its own.
                SetPartState(0, kShown);
                timer = timing[kPromptWait];
                // A score or a list replaces the prompt wait just set with its own delay; a score
                // takes precedence over a list.
                if (scoreMode) {
                    partStates[0] = kRevealing;
                    timer = timing[kScoreDelay];
                } else if (valueCount > 0) {
                    partStates[0] = kRevealing;
                    timer = timing[kFirstRowDelay];
                }
            }
            break;
        case kRevealing:
            if (scoreMode) {
                if (timedOut || circle) {
                    layout->GetNodeById(kScoreCaption)->SetVisible(0);
                    // Doubled in 64 bits, since twice a large score may not fit an int:
                    // 1,500,000,000 becomes 3,000,000,000.
                    SetLayoutTextFormatted(layout, kScoreValue, "%lld", 2LL * scoreValue);
                    scoreMode = false;
                    GetSePlayer()->PlayByKey(kSoundScoreRevealed);
                    OpenPrompt();
                }
            } else if (valueCount > 0) {
                // CIRCLE uncovers the remaining rows at once; otherwise one row appears per delay.
                // The prompt opens in the same update as the last row, but closing the panel takes
                // another press.
                if (circle) {
                    ShowRows(valueCount);
                } else if (timedOut) {
                    timer = timing[kRowDelay];
                    ShowRows(valueShown + 1);
                }
                if (valueShown >= valueCount) {
                    // Marks the list as finished, so it is not revealed again.
                    valueCount = 0;
                    OpenPrompt();
                }
            } else {
                OpenPrompt();
            }
            break;
        case kShown:
            if (timedOut) OpenPrompt();
            break;
        case kWaitCircle:
            if (circle) {
                GetSePlayer()->PlayByKey(kSoundClosed);
                if (textPanel) textPanel->Close();
                partStates[0] = kClosingText;
            }
            break;
        case kClosingText:
            // The text panel must finish closing before the box and the panel follow it.
            if (!textPanel || textPanel->IsBusy(1) == 0) {
                if (backdrop) backdrop->Close();
                if (textPanel) {
                    textPanel->Clear();
                    textPanel->SetText("");
                }
                SetPartState(0, kClosing);
                // Parts 3 and 4 are missing here because their own timer closes them.
                for (int part : {1, 2, 5, 6, 7})
                    if (partStates[part] == kShown) SetPartState(part, kClosing);
            }
            break;
        case kClosing:
            if (panelNode->IsAnimationAtEnd()) {
                SetPartState(0, kNone);
                timer = timing[kAfterClose];
                Reset(false);
                // Reset has just cleared the flag, but the pause is counted inside the active
                // block, so without this line it would never end.
                active = true;
                partStates[0] = kPause;
            }
            break;
        case kPause:
            if (timer <= 0.0f) {
                active = false;
                partStates[0] = kNone;
            }
            break;
        default:
            break;
        }
        // The icons take the alpha byte of the panel's colour and so fade in and out with it; a
        // panel colour of 0x80FFFFFF gives 0x80. During the pause they are fully transparent.
        const uint32_t alpha = partStates[0] == kPause ? 0 : panelNode->Color() >> 24;
        if (legendShown && damageIcons) {
            for (int i = 0; i < kLegendLevels - 1; ++i) {
                legend[i].colour.argb = WithAlpha(legend[i].colour.argb, alpha);
                if (legend[i].node) legend[i].node->SetColor(legend[i].colour);
            }
            damageIcons->Update(dt);
            const ColorArgb highlight{WithAlpha(damageIcons->HighlightColor().argb, alpha)};
            // The last icon takes the changing highlight colour instead of a fixed level colour,
            // and the two highlight nodes below share it.
            legend[kLegendLevels - 1].colour = highlight;
            if (legend[kLegendLevels - 1].node) legend[kLegendLevels - 1].node->SetColor(highlight);
            for (int id : kHighlightNodes) layout->GetNodeById(id)->SetColor(highlight.argb);
        }
    }

    if (partStates[12] == kShown) {
        const BattleManager* m = BattleManager::Current();
        const bool prompts = m && ((m->buttonPrompt && m->buttonPrompt->IsAnyShown()) || (m->qte && m->qte->IsActive()));
        // Part 12 gives way to button prompts and a running QTE. Its state stays kShown, so it
        // comes back when they end.
        ShowTop(12, !prompts);
    }
}

// The box goes first so that it lies behind the parts. Parts are drawn even when the panel is not
// active, which lets points and step counts appear alone; the legend and prompt text need an
// active panel.
void BattleLessonPanel::Draw() {
    if (backdrop) backdrop->Draw();
    if (layout)
        for (int part = 0; part < kTopNodes; ++part)
            if (partStates[part] != kNone) layout->GetNodeAt(part)->Draw();
    if (!active) return;
    if (legendShown)
        for (LegendIcon& icon : legend)
            if (icon.node) icon.node->Draw();
    if (textPanel) textPanel->Draw();
}
