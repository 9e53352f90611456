/*
 * Runs five button prompts on nine nodes of one layout, plus a second layout with a simple on/off
 * flag. Create loads both layouts and takes the node pointers; the opening and closing calls start
 * an animation and set a prompt's state. Update, run once per frame, then reads the pad, steps and
 * draws the nodes of each prompt whose state is not 0, and moves the state on when an animation
 * ends. Prompts 1, 2 and 3 share nodes 4 and 5, and prompts 1 and 3 also node 1, so the last one
 * opened decides the glyph.
 */
#include "scene/battle/screen/BattleButtonPrompt.h"

#include "host/Pad.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kAnimPress = 0x55579BC7;
constexpr uint32_t kAnimPromptThreeLoop = 0xA1C8DE92;
constexpr uint32_t kAnimTaken = 0xF86F66B4;
constexpr float kRestFrame = 20.0f;
constexpr int kGlyphs[] = {947, 954, 961, 968};
constexpr uint32_t kFaceButtons = kPadTriangle | kPadCircle | kPadCross | kPadSquare;
constexpr uint32_t kPromptDirections = kPadUp | kPadRight | kPadDown | kPadLeft;
// While any of these manager bits is set the prompts are not drawn.
constexpr uint32_t kNoDrawBits = 0x20 | 0x100 | 0x800;

// A null node never counts as finished, so a prompt whose node is missing keeps its state instead
// of moving on.
bool Finished(const CSENode* node) { return node && node->IsAnimationFinished(); }

// Replays the animation the node already holds, and lifts the pause that Rest put on it.
void Restart(CSENode* node) {
    if (!node) return;
    node->SetFrame(0.0f);
    node->SetPaused(0);
}

// Parks the press animation at frame 20, paused, so that the button stands still until Restart
// plays it from frame 0.
void Rest(CSENode* node) {
    if (!node) return;
    node->PlayAnimation(kAnimPress, 0.0f);
    node->SetFrame(kRestFrame);
    node->SetPaused(1);
}

// Steps the node even when it is not drawn, so animations and the states that wait on them keep
// running while drawing is off.
void Advance(CSENode* node, float dt, bool draw) {
    if (!node) return;
    node->Update(dt);
    if (draw) node->Draw();
}
}  // namespace

BattleButtonPrompt::BattleButtonPrompt() : secondLayout(nullptr), secondShown(false), layout(nullptr), nodes(), states() {}

BattleButtonPrompt::~BattleButtonPrompt() { Destroy(); }

void BattleButtonPrompt::Create(BattleResource2D* resources) {
    layout = SceneNew<CSE>();
    if (resources) resources->LoadLayout(layout, kLayoutKey);
    // The layout owns these nodes; Destroy clears the pointers because they are of no use once it
    // is deleted.
    for (int i = 0; i < kNodeCount; ++i) nodes[i] = layout ? layout->GetNodeAt(i) : nullptr;
    secondLayout = SceneNew<CSE>();
    if (resources) resources->LoadLayout(secondLayout, kSecondLayoutKey);
}

void BattleButtonPrompt::Destroy() {
    SceneDelete(layout);
    SceneDelete(secondLayout);
    for (CSENode*& n : nodes) n = nullptr;
}

void BattleButtonPrompt::Reset() {
    for (int32_t& s : states) s = 0;
    secondShown = false;
}

// Shared opening of prompts 1, 2 and 3, which differ here in frame node and glyph. The wanted
// glyph gets 0 and the other three 1, so a glyph left by an earlier prompt is replaced.
void BattleButtonPrompt::OpenPressPrompt(int frameNode, int glyph) {
    if (nodes[frameNode]) nodes[frameNode]->PlayAnimation(ScreenKeys::kAnimIn);
    Rest(nodes[4]);
    if (nodes[5]) nodes[5]->PlayAnimation(ScreenKeys::kAnimIn, 0.0f);
    if (!nodes[4]) return;
    for (int g : kGlyphs) nodes[4]->FindChild(g)->SetVisible(g == glyph ? 0 : 1);
}

// Sets state 1 whatever the state was, except for the early returns: an unknown number, or prompt
// 1 or 2 already in state 2, changes nothing and is not traced.
void BattleButtonPrompt::Open(int which) {
    switch (which) {
        case 0:
            if (nodes[0]) nodes[0]->PlayAnimation(ScreenKeys::kAnimIn);
            Rest(nodes[6]);
            Rest(nodes[7]);
            if (nodes[8]) nodes[8]->PlayAnimation(ScreenKeys::kAnimIn, 0.0f);
            break;
        case 1:
        case 2:
            // A looping prompt stays as it is; one still opening starts over.
            if (states[which] == 2) return;
            OpenPressPrompt(which == 1 ? 1 : 3, which == 1 ? kGlyphCross : kGlyphSquare);
            break;
        case 3:
            OpenPressPrompt(1, kGlyphCross);
            break;
        case 4:
            if (nodes[2]) nodes[2]->PlayAnimation(ScreenKeys::kAnimIn);
            break;
        default:
            return;
    }
    HostTrace::Event("BattleButtonPrompt::Open", which);
    states[which] = 1;
}

// Prompt 0 plays its closing animation and reaches state 0 later in Update. Prompts 1 and 2 drop
// to 0 at once, so the next Update skips them. Other numbers return 0; prompts 3 and 4 have
// closing calls of their own.
int BattleButtonPrompt::Hide(int which) {
    switch (which) {
        case 0:
            if (nodes[0]) nodes[0]->PlayAnimation(ScreenKeys::kAnimOut);
            states[0] = 4;
            return 1;
        case 1:
        case 2:
            states[which] = 0;
            return 1;
        default:
            return 0;
    }
}

// States 3 and 4 count as not shown, so a second closing call on prompt 3 or 4 does nothing and
// cannot restart the animation.
bool BattleButtonPrompt::IsShown(int which) const {
    if (which < 0 || which >= kPromptCount) return false;
    return states[which] == 1 || states[which] == 2;
}

bool BattleButtonPrompt::IsAnyShown() const {
    for (int i = 0; i < 4; ++i)
        if (IsShown(i)) return true;
    return false;
}

// Ends prompt 3 with a last press animation on node 4; Update waits for that node, not the frame
// node, before setting state 0.
void BattleButtonPrompt::StopBlink() {
    if (!IsShown(3)) return;
    if (nodes[4]) nodes[4]->PlayAnimation(kAnimPress, 0.0f);
    states[3] = 3;
}

void BattleButtonPrompt::PlayOut() {
    if (!IsShown(3)) return;
    if (nodes[1]) {
        nodes[1]->PlayAnimation(ScreenKeys::kAnimOut, 24.0f);
    }
    states[3] = 4;
}

// Takes the longer way out: state 3 for the taking animation, then 4 for the normal closing one,
// then 0. Close enters at 4.
int BattleButtonPrompt::CloseTaken() {
    if (!IsShown(4)) return 0;
    HostTrace::Event("BattleButtonPrompt::Close", 4, 1);
    if (nodes[2]) nodes[2]->PlayAnimation(kAnimTaken, 10.0f);
    states[4] = 3;
    return 1;
}

int BattleButtonPrompt::Close() {
    if (!IsShown(4)) return 0;
    HostTrace::Event("BattleButtonPrompt::Close", 4, 0);
    if (nodes[2]) nodes[2]->PlayAnimation(ScreenKeys::kAnimOut, 10.0f);
    states[4] = 4;
    return 1;
}

void BattleButtonPrompt::Show(bool show, bool variant) {
    secondShown = show;
    if (!show || !secondLayout) return;
    secondLayout->GetNodeAt(0)->PlayAnimation(ScreenKeys::kAnimIn, 0.0f);
    secondLayout->GetNodeById(697)->SetVisible(variant ? 1 : 0);
    secondLayout->GetNodeById(861)->SetVisible(variant ? 0 : 1);
}

void BattleButtonPrompt::Update() {
    BattleManager* m = BattleManager::Current();
    // Ticks are sixtieths of a second: 2 ticks give about 0.033 s. Without a manager one tick is
    // assumed.
    const float dt = m ? m->frameTicks / 60.0f : 1.0f / 60.0f;
    const bool draw = !(m && (m->flags & kNoDrawBits));

    if (states[0] != 0) {
        // A new press is ignored until the last flash has finished, so fast mashing does not hold
        // the animation at its first frame. Prompts 1 and 2 restart on every press instead.
        if (Pad::IsPressedWithStick(kPromptDirections) && Finished(nodes[6])) Restart(nodes[6]);
        if (Pad::IsPressed(kFaceButtons) && Finished(nodes[7])) Restart(nodes[7]);
        for (int n : {0, 6, 7, 8}) Advance(nodes[n], dt, draw);
        if (states[0] == 1 && Finished(nodes[0])) {
            nodes[0]->PlayAnimation(ScreenKeys::kAnimLoop);
            states[0] = 2;
        } else if (states[0] == 4 && nodes[0] && nodes[0]->IsAnimationAtEnd()) {
            states[0] = 0;
        }
    }
    for (int which : {1, 2}) {
        if (states[which] == 0) continue;
        const int frameNode = which == 1 ? 1 : 3;
        if (Pad::IsPressed(which == 1 ? kPadCross : kPadSquare)) Restart(nodes[4]);
        for (int n : {frameNode, 4, 5}) Advance(nodes[n], dt, draw);
        if (states[which] == 1 && Finished(nodes[frameNode])) {
            nodes[frameNode]->PlayAnimation(ScreenKeys::kAnimLoop);
            states[which] = 2;
        }
    }
    if (states[3] != 0) {
        // A finishing prompt 3 stays visible even while the others are not drawn.
        for (int n : {1, 4, 5}) Advance(nodes[n], dt, draw || states[3] == 3);
        if (states[3] == 1 && Finished(nodes[1])) {
            nodes[1]->PlayAnimation(kAnimPromptThreeLoop);
            states[3] = 2;
        } else if (states[3] == 3 && Finished(nodes[4])) {
            states[3] = 0;
        } else if (states[3] == 4 && Finished(nodes[1])) {
            states[3] = 0;
        }
    }
    if (states[4] != 0) {
        Advance(nodes[2], dt, draw);
        // State 2 is left out because the loop has no follow-up; it ends through Close or
        // CloseTaken.
        if (states[4] != 2 && Finished(nodes[2])) {
            if (states[4] == 1) {
                nodes[2]->PlayAnimation(ScreenKeys::kAnimLoop);
                states[4] = 2;
            } else if (states[4] == 3) {
                nodes[2]->PlayAnimation(ScreenKeys::kAnimOut);
                states[4] = 4;
            } else {
                states[4] = 0;
            }
        }
    }
    // The no-draw bits are not consulted here, so the second layout is drawn even while they hide
    // the prompts.
    if (secondShown && secondLayout) {
        secondLayout->Update(dt);
        secondLayout->Draw();
    }
}
