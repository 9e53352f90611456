#include "scene/battle/screen/BattleLessonPanel.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Memory.h"
#include "host/Sound.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
// Cues of the lesson panels, played from the battle bank.
constexpr int kPanelCue = 29;
constexpr int kInstructionCue = 30;
constexpr int kFailureCue = 31;
constexpr int kSummaryCue = 35;
constexpr int kSummaryLines = 8;

void PlayCue(int cue) { GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], cue, 0); }

void SetNumber(LayoutObject* layout, int part, long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    layout->SetPartText(part, text);
    layout->SetPartVisible(part, true);
}
}  // namespace

BattleLessonPanel::BattleLessonPanel()
    : timing(),
      busy(0),
      fromDojo(0),
      specialPicture(0),
      busyWord(0),
      panelState(0),
      layoutIndex(0),
      shownReward(0),
      shownStep(0) {}

BattleLessonPanel::~BattleLessonPanel() { layout.reset(); }

void BattleLessonPanel::Init(const BattleResource2D* resources) {
    for (float& t : timing) t = 0.0f;
    if (!resources) return;
    layout = Layout_Create(kLayoutKey, resources->FindLessonLayoutEntry(kLayoutKey),
                           resources->LessonLayoutEntrySize(kLayoutKey));
    layout->HideAllParts();
    const uint32_t size = resources->LessonLayoutEntrySize(kTimingKey);
    const uint8_t* data = static_cast<const uint8_t*>(resources->FindLessonLayoutEntry(kTimingKey));
    // A missing entry or a count of 0 leaves every timing 0; a short entry
    // gives only the values it holds.
    if (!data || size < 8 || ReadU32LE(data) == 0) return;
    const uint32_t n = size - 8 < kTimingSize ? size - 8 : kTimingSize;
    for (uint32_t i = 0; i + 4 <= n; i += 4) timing[i / 4] = ReadF32LE(data + 8 + i);
}

void BattleLessonPanel::Destroy(unsigned flags) {
    this->~BattleLessonPanel();
    if (flags & 1) OperatorDelete(this);
}

void BattleLessonPanel::Draw() {
    if (layout && !layout->VisibleParts().empty()) layout->Draw();
}

void BattleLessonPanel::Update(float seconds) {
    if (!layout) return;
    // Layout frames run at 60 per second.
    layout->Update(seconds * 60.0f);
    if (busy && !layout->IsAnimating() && layoutIndex == kFailureLayout) panelState = 3;
}

void BattleLessonPanel::ShowTitle(const char* title, const char* text, int button) {
    ClearParts(true, 0);
    busy = 1;
    if (!layout) return;
    layout->SetPartText(kTitlePart, title);
    layout->SetPartVisible(kTitlePart, true);
    layout->SetPartText(kTextPart, text);
    layout->SetPartVisible(kTextPart, true);
    layout->SetPartVisible(kButtonPart, button != 0);
    layout->PlayAnimation(0);
    PlayCue(kPanelCue);
}

void BattleLessonPanel::ShowInstruction(const char* text, int button) {
    busy = 1;
    if (layout) {
        layout->SetPartText(kTextPart, text);
        layout->SetPartVisible(kTextPart, true);
        layout->SetPartVisible(kButtonPart, button != 0);
    }
    PlayCue(kInstructionCue);
}

void BattleLessonPanel::ShowResult(const char* text, int reward, int button) {
    busy = 1;
    shownReward = reward;
    if (!layout) return;
    if (text && !fromDojo) {
        layout->SetPartText(kTextPart, text);
        layout->SetPartVisible(kTextPart, true);
    }
    SetNumber(layout.get(), kResultPart, reward);
    layout->SetPartVisible(kButtonPart, button != 0);
}

void BattleLessonPanel::ShowFailure(int reward, int button) {
    busy = 1;
    shownReward = reward;
    if (!layout) return;
    SetNumber(layout.get(), kFailurePart, reward);
    layout->SetPartVisible(kButtonPart, button != 0);
}

void BattleLessonPanel::ShowSummary(const int* rewards, int count, int button) {
    busy = 1;
    if (count < 0) count = 0;
    if (count > kSummaryLines) count = kSummaryLines;
    // The rewards come from the lesson data: their total may pass the int.
    long long total = 0;
    for (int i = 0; i < count; ++i) {
        int r = rewards ? rewards[i] : 0;
        total += r;
        if (layout) SetNumber(layout.get(), kSummaryPart + i, r);
    }
    if (layout) {
        SetNumber(layout.get(), kTotalPart, total);
        layout->SetPartVisible(kButtonPart, button != 0);
    }
    PlayCue(kSummaryCue);
}

void BattleLessonPanel::ShowTalk(const char* title, const char* text, int button) {
    busy = 1;
    if (!layout) return;
    layout->SetPartText(kTitlePart, title);
    layout->SetPartVisible(kTitlePart, true);
    layout->SetPartText(kTalkPart, text);
    layout->SetPartVisible(kTalkPart, true);
    layout->SetPartVisible(kButtonPart, button != 0);
}

void BattleLessonPanel::ShowReward(int reward, bool last) {
    shownReward = reward;
    if (!layout) return;
    SetNumber(layout.get(), kRewardPart, reward);
    layout->SetPartVisible(kLastSuccessPart, last);
}

void BattleLessonPanel::ShowStep(int index, bool show) {
    shownStep = index;
    if (!layout) return;
    if (show)
        SetNumber(layout.get(), kStepPart, index);
    else
        layout->SetPartVisible(kStepPart, false);
}

void BattleLessonPanel::SetHint(const char* text) {
    if (layout) layout->SetPartText(kHintPart, text);
}

void BattleLessonPanel::ShowHint(bool show) {
    if (layout) layout->SetPartVisible(kHintPart, show);
}

void BattleLessonPanel::ClearParts(bool /*all*/, int /*value*/) {
    busy = 0;
    shownReward = 0;
    shownStep = 0;
    if (layout) layout->HideAllParts();
}

void BattleLessonPanel::SetLayout(int index) {
    if (index < 0 || index > 15) return;
    layoutIndex = index;
    panelState = 0;
    if (layout) layout->PlayAnimation(index);
    if (index == kFailureLayout) PlayCue(kFailureCue);
}
