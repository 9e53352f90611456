/*
 * Lets the player pick one of up to three buttons and reports when the pick has played out. Start
 * arms the prompt and SetKind sets which buttons are offered. Update then polls the pad until an
 * offered button is pressed, records it, and returns false once that button's animation is
 * finished. Draw is separate and depends only on the active flag and the layout, so a suspended
 * prompt stays on screen, frozen.
 */
#include "scene/battle/screen/BattleChoicePrompt.h"

#include "host/BattleSetup.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "host/StyleTable.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kAnimSquare = 0xEE678602;
constexpr uint32_t kAnimCircle = 0x02D2DF9D;
constexpr uint32_t kAnimTriangle = 0xB77B2E36;
constexpr float kDimFrame = 10.0f;
constexpr int kButtonNodes[] = {321, 334, 327};
constexpr int kCountNodes[] = {398, 400, 399};
constexpr int kNameNode = 402;
constexpr int kStyleNode = 401;

// The start record of the fighter the judge recorded last as newly
// defeated: the last entry of its list before -1. Null when there is none.
const StartFighter* LastDefeated() {
    const BattleManager* m = BattleManager::Current();
    if (!m || !m->judge || !m->startInfo) return nullptr;
    int recordIndex = -1;
    // Keeps the last id before the end mark: 4, 7, -1 gives 7, while a list that starts with -1
    // gives none.
    for (int32_t id : m->judge->newDefeatedIds) {
        if (id == -1) break;
        recordIndex = id;
    }
    if (recordIndex == -1) return nullptr;
    const Fighter* f = m->judge->FindFighter(recordIndex);
    // The slot indexes the start record's fighter array, so a fighter with a slot outside it
    // yields null.
    if (!f || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount) return nullptr;
    return &m->startInfo->fighters[f->slot];
}

struct ChoiceButton {
    uint32_t mask;
    int index;
    uint32_t anim;
    bool (*offered)(int mode);
};
bool Always(int) { return true; }
bool SquareOffered(int mode) { return mode == 2 || mode == 3; }
bool TriangleOffered(int mode) { return mode == 1 || mode == 3; }
// In the order a same-frame press is taken.
constexpr ChoiceButton kChoices[] = {
    {kPadSquare, 0, kAnimSquare, &SquareOffered},
    {kPadCircle, 1, kAnimCircle, &Always},
    {kPadTriangle, 2, kAnimTriangle, &TriangleOffered},
};
}  // namespace

BattleChoicePrompt::BattleChoicePrompt()
    : layout(nullptr),
      mode(0),
      buttons(),
      counts(),
      chosenButton(0),
      chosenIndex(0),
      count(0),
      active(false),
      suspended(false),
      waiting(false) {}

BattleChoicePrompt::~BattleChoicePrompt() { Destroy(); }

void BattleChoicePrompt::Create(BattleResource2D* resources) {
    layout = SceneNew<CSE>();
    if (resources) resources->LoadLayout(layout, kLayoutKey);
    for (int i = 0; i < 3; ++i) {
        buttons[i] = layout ? layout->GetNodeById(kButtonNodes[i]) : nullptr;
        counts[i] = layout ? layout->GetNodeById(kCountNodes[i]) : nullptr;
    }
    Reset();
}

void BattleChoicePrompt::Destroy() {
    SceneDelete(layout);
    for (int i = 0; i < 3; ++i) buttons[i] = counts[i] = nullptr;
}

// Clears the last choice but leaves the prompt inactive, so Update reads no buttons until
// Start(true). The mode, the count and the suspended flag are kept.
void BattleChoicePrompt::Reset() {
    active = false;
    waiting = true;
    chosenButton = 0;
    chosenIndex = 0;
    if (!layout) return;
    layout->GetNodeAt(0)->PlayAnimation(ScreenKeys::kAnimLoop);
    layout->GetNodeAt(1)->PlayAnimation(ScreenKeys::kAnimLoop);
    layout->GetNodeAt(1)->SetVisible(1);
}

void BattleChoicePrompt::Start(bool on) {
    Reset();
    // Start(false) clears both flags; Update tests active first, so the cleared waiting flag is
    // not taken for a finished choice.
    active = waiting = on;
}

// Only dims the buttons the mode does not offer; it never sets one back to its loop. Update and
// SetSuspended call it again with the same mode to renew the dimming.
void BattleChoicePrompt::SetKind(int m) {
    mode = m;
    if (!layout) return;
    if (!SquareOffered(m)) buttons[0]->PlayAnimation(kAnimCircle, kDimFrame);
    if (!TriangleOffered(m)) buttons[2]->PlayAnimation(kAnimCircle, kDimFrame);
    CSENode* panel = layout->GetNodeAt(1);
    if (TriangleOffered(m)) {
        panel->SetVisible(0);
        panel->PlayAnimation(ScreenKeys::kAnimLoop);
        // The fighter TRIANGLE would take into the team.
        if (const StartFighter* f = LastDefeated()) {
            SetLayoutText(layout, kNameNode, BattleSetup::GetCharacterName(f->fighterId));
            SetLayoutText(layout, kStyleNode, GetStyleTable()->GetLevelName(f->styleId, f->styleLevel));
        }
        // Least form: the count is only "a value of that fighter's slot in
        // the battle's start record", no field named; it stays 0 (no count
        // drawn) rather than show a value that may be the wrong one.
    } else {
        panel->SetVisible(1);
        count = 0;
    }
}

void BattleChoicePrompt::SetSuspended(bool on) {
    suspended = on;
    if (!layout) return;
    if (on) {
        // A button is dimmed by playing the animation of a different button's choice, which is why
        // CIRCLE needs the SQUARE one here.
        buttons[0]->PlayAnimation(kAnimCircle, kDimFrame);
        buttons[2]->PlayAnimation(kAnimCircle, kDimFrame);
        buttons[1]->PlayAnimation(kAnimSquare, kDimFrame);
        return;
    }
    // All three go back to their loop first, then SetKind dims those not offered. The other way
    // round, the loop would undo the dimming.
    for (CSENode* b : buttons) b->PlayAnimation(ScreenKeys::kAnimLoop);
    SetKind(mode);
}

bool BattleChoicePrompt::Update() {
    // Returning here also skips the layout step, so animations stand still while the prompt is
    // suspended.
    if (!active || suspended) return true;
    if (waiting) {
        for (const ChoiceButton& c : kChoices) {
            // A button that is not offered is passed over, not taken as a choice: in mode 1,
            // SQUARE and CIRCLE pressed together give CIRCLE.
            if (!c.offered(mode) || !Pad::IsPressed(c.mask)) continue;
            if (layout) layout->GetNodeAt(0)->PlayAnimation(c.anim);
            SetKind(mode);
            waiting = false;
            chosenButton = c.mask;
            chosenIndex = uint8_t(c.index);
            GetSePlayer()->PlayByKey(ScreenKeys::kSoundDecide);
            // Must follow SetKind, which starts the loop on this same node when TRIANGLE is
            // offered and would replace the leaving animation.
            if (layout) layout->GetNodeAt(1)->PlayAnimation(ScreenKeys::kAnimOut);
            break;
        }
    }
    // Without a layout there is no animation to wait for, so the call that takes the press already
    // returns false.
    if (!waiting && (!layout || buttons[chosenIndex]->IsAnimationFinished())) return false;
    const BattleManager* m = BattleManager::Current();
    if (layout) layout->Update(m ? m->frameTicks / 60.0f : 1.0f / 60.0f);
    if (count != 0 && layout) {
        // Each digit is a frame number. A count of 12 sets the tens node to frame 1 and the units
        // node to frame 2; a count of 7 sets the single-digit node to frame 7. The nodes in use
        // get 0 and the rest 1.
        const bool two = count > 9;
        counts[0]->SetVisible(two ? 1 : 0);
        counts[1]->SetVisible(two ? 0 : 1);
        counts[2]->SetVisible(two ? 0 : 1);
        if (two) {
            counts[1]->SetFrame(float(count / 10));
            counts[2]->SetFrame(float(count % 10));
        } else {
            counts[0]->SetFrame(float(count));
        }
    }
    return true;
}

void BattleChoicePrompt::Draw() {
    if (active && layout) layout->Draw();
}
