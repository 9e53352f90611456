/*
 * Shows seven hostess cards and, for an unlocked one, a page that can be slid sideways to its
 * neighbours. `detail` tells the two views apart, while `state` sequences opening, arrow, slide
 * and closing. Update reads the pad and advances the state, and Select makes each change of slot,
 * including the guide. Enter must load the layout first; without it Update and Draw do nothing.
 */
#include "scene/hideout/HideoutCompleteNightclub.h"

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/Draw2D.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/ScreenFader.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Top-level nodes of the layout.
constexpr int kBackground = 7;
// Pages take nodes 8 to 14, so slot i has its card at node i and its page at node 8 + i.
constexpr int kFirstPage = 8;
constexpr int kPanel = 15;
constexpr int kArrowLeft = 16;
constexpr int kArrowRight = 17;
// This and kAnchor are ids looked up among the panel's children, not top-level nodes.
constexpr int kFirstText = 133;
constexpr int kAnchor = 150;
constexpr uint32_t kIdleLoop = 0xD5E8EE20u;
constexpr uint32_t kSelected = 0xB4C23FD1u;
constexpr uint32_t kUnselected = 0x009F529Bu;
constexpr uint32_t kLockedCard = 0x0EAC51C3u;
constexpr uint32_t kPageOpen = 0xF4BCB5A3u;
constexpr float kPageFade = 0.3f;
// The overview's cards, back to front.
constexpr int kDrawOrder[HideoutCompleteNightclub::kSlots] = {0, 1, 2, 6, 5, 4, 3};
}  // namespace

// Maps a screen slot to a hostess index. Club state and new marks go by hostess, but cards, pages,
// page texts and help go by slot, so convert before calling either of the former.
const int HideoutCompleteNightclub::kSlotHostess[kSlots] = {2, 1, 5, 6, 4, 0, 3};

HideoutCompleteNightclub::~HideoutCompleteNightclub() { delete layout; }

void HideoutCompleteNightclub::Enter(uint8_t) {
    controller->ShowBackground(1);
    MenuResourceManager* resources = MenuResourceManager::GetInstance();
    layout = new CSE;
    resources->LoadLayout(layout, kLayout);
    int slots = 0;
    pageTexts = resources->FindTable(kPageTexts, 4 * kPageTextCount, &slots);
    // Zero without a table, which makes SetPageTexts treat every slot as unknown.
    pageSlots_ = pageTexts ? slots : 0;
    CSENode* panel = layout->GetNodeAt(kPanel);
    for (int k = 0; k < kPageTextCount; ++k) textNodes[k] = panel->FindChild(kFirstText + k);
    anchorNode = panel->FindChild(kAnchor);
    for (int i = kFirstPage; i < kFirstPage + kSlots; ++i) layout->PlayAnimation(i, kIdleLoop);
    layout->PlayAnimation(kPanel, kIdleLoop);
    layout->PlayAnimation(kBackground, kIdleLoop);
    current = -1;
    int unlocked = 0;
    for (int i = 0; i < kSlots; ++i) {
        const uint8_t* hostess = ClubState::GetHostess(ClubStatePtr, kSlotHostess[i]);
        // A missing record or a zero first word locks the card. The first unlocked slot becomes
        // current, and if there is none `current` stays -1.
        locked[i] = !hostess || ReadS32LE(hostess) == 0;
        if (!locked[i]) {
            ++unlocked;
            if (current < 0) current = i;
        }
    }
    HostTrace::Event("Hideout::HostessList", unlocked, kSlots - unlocked);
    // Cleared before Select, which would otherwise take its page branch.
    detail = 0;
    state = kIdle;
    offset = 0.0f;
    Select(current, true);
}

void HideoutCompleteNightclub::Leave() {
    delete layout;
    layout = nullptr;
    // The nodes belong to the layout just deleted, so the pointers to them must go too.
    for (CSENode*& node : textNodes) node = nullptr;
    anchorNode = nullptr;
}

// In the card view this restarts the card animations and resets the guide. In the page view a
// different slot starts a slide, while the current slot just brings the page to rest.
void HideoutCompleteNightclub::Select(int slot, bool forward) {
    GuideOverlay* guide = GetGuideOverlay();
    if (!detail) {
        for (int i = 0; i < kSlots; ++i) {
            CSENode* card = layout->GetNodeAt(i);
            if (locked[i]) {
                card->PlayAnimation(kLockedCard);
            } else {
                card->PlayAnimation(i == slot ? kSelected : kUnselected);
                card->SetFrame(0.0f);
            }
        }
        guide->ClearButtons();
        guide->AddButton(kPadCross, 1);
        if (slot >= 0) guide->AddButton(kPadCircle, 0);
        // Card help is numbered from slot + 1 and page help from slot + 11: slot 2 uses texts 3
        // and 13.
        guide->SetPartText(0, slot >= 0 && !locked[slot] ? GetMessageTextNumbered(kHelpPrefix, slot + 1, 4) : nullptr);
    } else {
        if (slot == current) {
            offset = 0.0f;
            state = kIdle;
        } else {
            // Must be saved before `current` changes below; the slide draws both pages.
            previous = current;
            layout->GetNodeAt(forward ? kArrowRight : kArrowLeft)->PlayAnimation(kSelected, 0.0f);
            state = kArrow;
            // Going forward, the new page starts one width to the right and moves left to 0.
            offset = forward ? kPageWidth : -kPageWidth;
        }
        guide->ClearButtons();
        guide->AddButton(kPadCross, 1);
    }
    current = slot;
}

void HideoutCompleteNightclub::ShowPageHelp() {
    HostTrace::Event("Hideout::HostessPageShown", current);
    GetGuideOverlay()->SetPartText(0, GetMessageTextNumbered(kHelpPrefix, current + 11, 4));
}

// Steps over locked slots in the button's direction; a step that wraps
// around the ends takes a fresh press, not a repeat pulse.
void HideoutCompleteNightclub::Navigate(uint32_t button, bool forward) {
    if (!Pad::IsRepeatedWithStick(button)) return;
    // Going back adds 6 instead of subtracting 1, so the remainder never turns negative: from slot
    // 0, (0 + 6) % 7 is 6.
    const int step = forward ? 1 : kSlots - 1;
    int slot = current;
    // Stops at an unlocked slot or after a full circle, so a single unlocked card leaves the
    // selection as it is.
    do {
        slot = (slot + step) % kSlots;
    } while (locked[slot] && slot != current);
    if (slot == current) return;
    // Going forward from slot 6 to 0 lands on a lower number, which marks a wrap; a held button
    // therefore halts at the end.
    const bool wraps = forward ? slot < current : slot > current;
    if (wraps && !Pad::IsPressedWithStick(button)) return;
    // Leaving a card ends its new mark, so this has to precede Select, which changes `current`.
    ClearHostessNew(kSlotHostess[current]);
    Select(slot, forward);
    PlayHideoutSound(detail ? HideoutSound::kOpen : HideoutSound::kCursor);
}

void HideoutCompleteNightclub::Update(float dt) {
    if (!layout) return;
    if (state == kIdle && current >= 0) {
        Navigate(kPadRight, true);
        // Checked again because the step to the right may have just started a slide on the page
        // view.
        if (state == kIdle) Navigate(kPadLeft, false);
    }
    if (!detail) {
        if (Pad::IsPressed(kPadCircle) && current >= 0 && !locked[current]) {
            detail = 1;
            // With `detail` set and the slot unchanged, Select only resets the offset and guide
            // and leaves the state idle, so kOpening has to be assigned after it.
            Select(current, true);
            layout->PlayAnimation(current + kFirstPage, kPageOpen);
            layout->PlayAnimation(kPanel, kPageOpen);
            layout->PlayAnimation(kBackground, kPageOpen);
            state = kOpening;
            PlayHideoutSound(HideoutSound::kDecide);
            ClearHostessNew(kSlotHostess[current]);
            HostTrace::Event("Hideout::HostessPage", current, kSlotHostess[current]);
        } else if (Pad::IsPressed(kPadCross)) {
            controller->OpenMenu(HideoutMenuId::kComplete);
            controller->RequestPop();
            PlayHideoutSound(HideoutSound::kBack);
            if (current >= 0) ClearHostessNew(kSlotHostess[current]);
        }
    } else if (state == kOpening) {
        if (layout->GetNodeAt(current + kFirstPage)->IsAnimationFinished()) {
            layout->PlayAnimation(current + kFirstPage, kIdleLoop);
            layout->PlayAnimation(kPanel, kIdleLoop);
            layout->PlayAnimation(kBackground, kIdleLoop);
            state = kIdle;
            ShowPageHelp();
        }
    } else if (state == kIdle) {
        if (Pad::IsPressed(kPadCross)) {
            state = kClosing;
            GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000u), kPageFade);
            PlayHideoutSound(HideoutSound::kBack);
            ClearHostessNew(kSlotHostess[current]);
        }
    } else if (state == kClosing) {
        // The views are swapped once the fade to black has ended, which hides the change; `detail`
        // is cleared first so that Select rebuilds the cards.
        if (!GetScreenFader()->IsFading()) {
            detail = 0;
            Select(current, true);
            GetScreenFader()->FadeTo(ColorFromArgb(0x00000000u), kPageFade);
            state = kIdle;
        }
    }
    if (detail && (state == kArrow || state == kSliding)) {
        if (state == kArrow) {
            // The slide waits for the arrow's animation; until then the new page stays a full
            // width away.
            if (layout->GetNodeAt(offset > 0.0f ? kArrowRight : kArrowLeft)->IsAnimationFinished()) state = kSliding;
        } else {
            const float step = dt * kSlideSpeed;
            const bool fromRight = offset > 0.0f;
            offset += fromRight ? -step : step;
            // Stops an overshoot: offset 30 with a step of 50 gives -20, which is set to 0 and
            // ends the slide.
            if (fromRight ? offset <= 0.0f : offset >= 0.0f) {
                offset = 0.0f;
                state = kIdle;
                ShowPageHelp();
            }
        }
        // The sign of the offset gives the direction, so at 0 the old page's side can't be told.
        // While positive, the old page runs from 0 to minus one width, staying exactly one width
        // from the new one.
        if (offset != 0.0f) {
            CSENode* out = layout->GetNodeAt(previous + kFirstPage);
            out->SetPosition(offset > 0.0f ? offset - kPageWidth : offset + kPageWidth, out->Y());
        }
        CSENode* in = layout->GetNodeAt(current + kFirstPage);
        in->SetPosition(offset, in->Y());
    }
    layout->Update(dt);
}

// Background and panel are single nodes shared by all pages, so they are moved, given their texts
// and drawn anew for each page. During a slide this runs twice per frame.
void HideoutCompleteNightclub::DrawPage(int slot, float panelX) {
    CSENode* page = layout->GetNodeAt(slot + kFirstPage);
    CSENode* background = layout->GetNodeAt(kBackground);
    background->SetPosition(page->X(), background->Y());
    background->Draw();
    page->Draw();
    // The panel still holds the texts of the page drawn before, so this must come before its Draw.
    SetPageTexts(slot);
    CSENode* panel = layout->GetNodeAt(kPanel);
    panel->SetPosition(panelX, panel->Y());
    panel->Draw();
    DrawIconAt(panel->X() + anchorNode->X() + page->X(), panel->Y() + anchorNode->Y() + page->Y(),
               ClubState::GetPortrait(ClubStatePtr, kSlotHostess[slot]), 1.0f);
}

void HideoutCompleteNightclub::Draw() {
    if (!layout) return;
    if (!detail) {
        // Locked cards at the back, then the unlocked ones, the current on top.
        for (int pass = 0; pass < 2; ++pass)
            for (int i : kDrawOrder)
                if (i != current && locked[i] == (pass == 0)) layout->GetNodeAt(i)->Draw();
        if (current >= 0) layout->GetNodeAt(current)->Draw();
        return;
    }
    if (current < 0) return;
    const bool sliding = state == kArrow || state == kSliding;
    if (sliding && previous >= 0) DrawPage(previous, offset > 0.0f ? offset - kPageWidth : offset + kPageWidth);
    DrawPage(current, offset);
    // The arrows show while their animation plays and at rest, but not during the slide itself.
    if (state != kSliding) {
        layout->GetNodeAt(kArrowRight)->Draw();
        layout->GetNodeAt(kArrowLeft)->Draw();
    }
}

// Texts lie slot after slot, 4 bytes per key. The range check keeps a slot beyond the table from
// being read.
void HideoutCompleteNightclub::SetPageTexts(int slot) {
    for (int k = 0; k < kPageTextCount; ++k) {
        if (!textNodes[k]) continue;
        const bool known = slot >= 0 && slot < pageSlots_;
        textNodes[k]->SetText(known ? MessageTable::GetText(ReadU32LE(pageTexts + (slot * kPageTextCount + k) * 4)) : "");
    }
}

void HideoutCompleteNightclub::DrawOverlay() {
    // On a page the marks wait until it is at rest, because their positions are fixed and would
    // not follow the slide.
    if (current < 0 || (detail && state != kIdle)) return;
    const int hostess = kSlotHostess[current];
    const Color white = {0xFFFFFFFFu};
    if (ClubState::IsHostessComplete(ClubStatePtr, hostess))
        MenuResourceManager::GetInstance()->DrawSprite(0, 86, 225, &white, false);
    if (HostessIsNew(hostess)) GetMarkIcon()->Draw(ColorArgb{white.packed}, 364, 228);
}

void HideoutCompleteNightclub::SetupGuide() {
    SetupStandardGuide("AHI_0021", true);
    // Puts this menu's buttons back after the standard setup. The slot is unchanged, so the
    // direction has no effect, but on a page it ends a slide in progress.
    if (layout) Select(current, false);
}
