/*
 * Runs the betting dialogue as a state machine: OnUpdate advances the animated objects and then
 * carries out the one step that `step` names. Steps 0 to 3 open the window and take the BET or
 * REBET choice, 4 and 5 take the amount, 6 and 7 move the chips and count them down, 8 and 9
 * close, and 10 is a detour for the item button. The bet and the chips live in resource->betInfo,
 * which the steps read and write directly. OnInit has to run first: without the amount selector it
 * makes, OnUpdate and OpenAmount return at once.
 */
#include "scene/casino/common/BetMenu.h"

#include <charconv>
#include <cstring>

#include "host/Layout.h"
#include "host/NodeClone.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoDigitCounter.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"

namespace {
// Object indices in the window's layout. OnUpdate and StepOpen also pass some of them as bare
// numbers, so a renumbering has to change those lists too.
enum Obj {
    kWindow = 0,
    kMessage = 1,
    kLimits = 2,
    kChoiceA = 3,
    kChoiceB = 4,
    kBetMark = 5,
    kRebetMark = 6,
    kRows = 7,
    kAmount = 8,
    kItemIcon = 13,
    kPokerOnly = 14
};
enum Cue {
    kCueItem = 0,
    kCueChanged = 1,
    kCueChips = 2,
    kCueConfirm = 4,
    kCueCancel = 5,
    kCueCursor = 6,
    kCueRefused = 7,
    kCueBetPlaced = 12
};
constexpr int kBlackjack = 110, kBaccarat = 111, kSpeed = 112, kFreecell = 113, kPoker = 114;
// Parts of kWindow that StepOpen hides at every table but poker. Part 135 under kRows is a
// separate one, the REBET caption.
constexpr int kPokerNodes[] = {90, 91, 92, 93, 94, 135};
constexpr float kCommitDelay = 0.3f;

}  // namespace

BetMenu::BetMenu() {}

BetMenu::~BetMenu() { Release(); }

// Clears both pointers, so OnInit and the destructor can each call it whether or not anything has
// been made.
void BetMenu::Release() {
    if (amountSelector) {
        amountSelector->Term();
        delete amountSelector;
        amountSelector = nullptr;
    }
    delete choiceCursor;
    choiceCursor = nullptr;
}

void BetMenu::OnInit() {
    Release();
    choiceCursor = new CasinoCursor;
    amountSelector = new CasinoDigitCounter;
    amountSelector->Init(resource);
    chipCounter.target = 0;
    itemButtonActive = false;
    result = 0;
    // The parts the window writes, found once here rather than on opening.
    static const int kParts[][8] = {{kWindow, 90, 91, 92, 93, 94, 135},
                                    {kMessage, 130, 131, 3441},
                                    {kLimits, 110, 111, 112, 3443, 3444},
                                    {kRows, 134, 135},
                                    {kAmount, 126, 127, 3413, 3414, 3446, 3447, 3448}};
    // Each row is an object followed by its parts, ended by the zeros that fill a short row. The
    // kAmount row uses all eight columns, so there only the i < 8 bound ends the loop.
    for (const auto& row : kParts)
        if (CasinoCSEObj* o = Object(row[0]))
            for (int i = 1; i < 8 && row[i]; ++i) o->FindChild(row[i]);
}

// Without a resource the 0 matches none of the table ids above.
int BetMenu::SceneId() const { return resource ? resource->GetSceneId() : 0; }

void BetMenu::Show(int object, bool visible) {
    if (CasinoCSEObj* o = Object(object)) o->visible = visible;
}

void BetMenu::PlayObjects(std::initializer_list<int> objects, unsigned anim) {
    for (int i : objects)
        if (CasinoCSEObj* o = Object(i)) o->Play(anim, -1);
}

// A missing object counts as stopped, so a step that waits for it goes on instead of hanging.
bool BetMenu::Stopped(int object) {
    CasinoCSEObj* o = Object(object);
    return !o || !o->IsPlaying();
}

void BetMenu::SetMessage(const char* text) {
    if (CasinoCSEObj* o = Object(kMessage)) o->SetPartText(3441, text);
}

// Reads resource->betInfo unchecked; OnUpdate and OpenAmount test the resource before this can be
// reached.
void BetMenu::SetCaptions(bool poker) {
    // The poker table shows its ante and raise where the others show their limits.
    if (CasinoCSEObj* limits = Object(kLimits)) {
        limits->SetPartText(110, poker ? "BET" : "BET LIMIT");
        limits->SetPartText(111, poker ? "ANTE" : "MIN");
        limits->SetPartText(112, poker ? "RAISE" : "MAX");
        limits->SetPartNumber(3443, poker ? resource->betInfo.ante : resource->betInfo.minBet);
        limits->SetPartNumber(3444, poker ? resource->betInfo.raise : resource->betInfo.maxBet);
    }
    if (CasinoCSEObj* rows = Object(kRows)) {
        rows->SetPartText(134, "BET");
        rows->SetPartText(135, "REBET");
    }
    if (CasinoCSEObj* amount = Object(kAmount)) {
        amount->SetPartText(126, "CHIP");
        amount->SetPartText(127, "BET");
    }
}

void BetMenu::OnDraw() {
    if (CasinoCSEObj* rows = Object(kRows)) rows->SetChildColor(135, rebetPossible ? 0xFFFFFFFFu : 0x88888888u);
    // The order of the list is the order of painting, later objects over earlier ones; the item
    // icon follows on top.
    for (int i : {kWindow, kMessage, kLimits, kChoiceA, kChoiceB, kPokerOnly, kBetMark, kRebetMark, kAmount, kRows})
        if (CasinoCSEObj* o = Object(i)) o->Draw();
    // Tested each frame, so the icon disappears as soon as no item can be used, even if Show has
    // made it visible.
    if (resource && resource->HasUsableItem())
        if (CasinoCSEObj* icon = Object(kItemIcon)) icon->Draw();
}

void BetMenu::OnUpdate() {
    if (!resource || !choiceCursor || !amountSelector) return;
    // Step 10 is excluded because saving it as savedStep would make the detour return to itself.
    if (itemButtonActive && step != 10 && CasinoButtonPressed(kPadTriangle) && resource->HasUsableItem()) {
        savedStep = step;
        CasinoSound::PlaySe(kCueItem, 0.0f);
        if (CasinoCSEObj* icon = Object(kItemIcon)) icon->Play(3, -1);
        step = 10;
    }
    chipCounter.Update();
    for (int i :
         {kWindow, kMessage, kLimits, kChoiceA, kChoiceB, kBetMark, kRebetMark, kAmount, kRows, kItemIcon, kPokerOnly})
        if (CasinoCSEObj* o = Object(i)) o->Update();
    // Comes before the step, so a digit changed in StepAmount appears on the next frame.
    UpdateAmountDisplay();
    switch (step) {
        case 0:
            StepOpen();
            step = 1;
            break;
        case 1:
            // Animation 0 opens an object, 1 is its resting loop and 2 closes it; the message's
            // opening is the one waited for here.
            if (Stopped(kMessage)) {
                PlayObjects({0, 1, 2, 3, 4, 5, 6, 7, kItemIcon, kPokerOnly}, 1);
                const int id = SceneId();
                // Blackjack, speed and poker offer the item button during the choice. Baccarat
                // gets it in step 4, once the amount box is open, and freecell not at all.
                if ((id == kBlackjack || id == kSpeed || id == kPoker) && resource->HasUsableItem())
                    itemButtonActive = true;
                step = 2;
            }
            break;
        case 2:
            StepChoice();
            break;
        case 3:
            StepAfterChoice();
            break;
        case 4:
            // Reached both from StepAfterChoice and directly from OpenAmount.
            if (Stopped(kAmount)) {
                PlayObjects({kAmount}, 1);
                if (SceneId() == kBaccarat && resource->HasUsableItem()) {
                    PlayObjects({kItemIcon}, 1);
                    itemButtonActive = true;
                }
                step = 5;
            }
            break;
        case 5:
            StepAmount();
            break;
        case 6:
            StepCommit();
            break;
        case 7:
            StepCounting();
            break;
        case 8:
            // The common way out for poker, a cancelled baccarat entry and a finished count.
            // Objects are stopped and hidden only after the closing animation has run; step 9 then
            // reports the result on the next frame.
            if (Stopped(kAmount)) {
                for (int i : {kWindow, kAmount, kMessage, kLimits})
                    if (CasinoCSEObj* o = Object(i)) o->Stop();
                for (int i : {kWindow, kAmount, kMessage, kLimits, kItemIcon, kPokerOnly}) Show(i, false);
                step = 9;
            }
            break;
        case 9:
            open = false;
            result = 0;
            break;
        case 10:
            // The step is restored before the item window opens. CardTableState::CommonInput does
            // not update the menus while that window is open, so the dialogue resumes where it was
            // left.
            if (Stopped(kItemIcon)) {
                PlayObjects({kItemIcon}, 1);
                step = savedStep;
                resource->itemWindow.SetOpen(true);
            }
            break;
        default:
            break;
    }
}

void BetMenu::StepOpen() {
    const int id = SceneId();
    const bool poker = id == kPoker;
    for (int i : {kWindow, kMessage, kLimits, kChoiceA, kChoiceB, kBetMark, kRows}) Show(i, true);
    Show(kRebetMark, false);
    Show(kAmount, false);
    Show(kItemIcon, id != kFreecell);
    Show(kPokerOnly, poker);
    // In poker kPokerOnly is shown and choice A, made visible above, is hidden again.
    if (poker) Show(kChoiceA, false);
    if (CasinoCSEObj* window = Object(kWindow))
        for (int node : kPokerNodes) window->SetChildHidden(node, !poker);
    PlayObjects({0, 1, 2, 3, 4, 5, 7, kItemIcon, kPokerOnly}, 0);
    choiceCursor->row = 0;
    // With no earlier bet the cursor gets a single row, which leaves BET as the only choice.
    rebetPossible = resource->betInfo.bet >= 1;
    choiceCursor->rows = rebetPossible ? 2 : 1;
    result = 1;
    if (CasinoCSEObj* message = Object(kMessage)) {
        message->SetPartText(130, "");
        message->SetPartText(131, "");
    }
    if (poker)
        SetMessage(FormatText(Text("GZ0_2202"), resource->betInfo.ante, 255).c_str());
    else
        SetMessage(Text("GM0_0001"));
    SetCaptions(poker);
    chipCounter.target = resource->betInfo.GetPlayerChips();
    chipCounter.Start();
    amountSelector->Reset();
    const int chips = resource->betInfo.GetPlayerChips();
    // The limit is the smaller of the chips and the table maximum: with 300 chips and a maximum of
    // 500, at most 300 can be entered.
    amountSelector->SetMaximum(chips < resource->betInfo.maxBet ? chips : resource->betInfo.maxBet);
    amountSelector->SetMinimum(resource->betInfo.minBet);
}

void BetMenu::StepChoice() {
    choiceCursor->Update();
    if (choiceCursor->rowChanged) {
        CasinoSound::PlaySe(kCueCursor, 0.0f);
        PlayObjects({kBetMark, kRebetMark}, 1);
        const bool rebet = choiceCursor->row == 1;
        Show(kBetMark, !rebet);
        Show(kRebetMark, rebet);
        if (rebet)
            SetMessage(FormatText(Text("GM0_0016"), resource->betInfo.bet, 64).c_str());
        else
            SetMessage(Text("GM0_0001"));
    }
    if (!CasinoButtonPressed(kPadCircle)) return;
    CasinoSound::PlaySe(kCueConfirm, 0.0f);
    itemButtonActive = false;
    PlayObjects({kMessage, kBetMark, kRebetMark, kChoiceA, kChoiceB, kRows, kItemIcon, kPokerOnly}, 2);
    const bool poker = SceneId() == kPoker;
    // Poker and REBET ask for no amount, so the window itself closes along with the choice. For
    // BET it stays open for the entry.
    if (poker || choiceCursor->row == 1) PlayObjects({kWindow, kAmount, kLimits}, 2);
    // Poker leaves without touching the bet or the chips.
    if (poker) {
        step = 8;
        return;
    }
    rebetChosen = choiceCursor->row;
    step = 3;
}

void BetMenu::StepAfterChoice() {
    // All the choice objects began closing together in StepChoice; the icon's animation stands for
    // the group.
    if (!Stopped(kItemIcon)) return;
    for (int i : {kMessage, kBetMark, kRebetMark, kChoiceA, kChoiceB, kRows, kItemIcon})
        if (CasinoCSEObj* o = Object(i)) o->Stop();
    for (int i : {kBetMark, kRebetMark, kChoiceA, kChoiceB, kRows, kItemIcon}) Show(i, false);
    CasinoBetInfo& info = resource->betInfo;
    // The last bet is raised to the table minimum, then cut to the chips in hand. With a minimum
    // of 100, bet 0 and 800 chips give 100, while bet 500 and 300 chips give 300. REBET places
    // this sum; BET uses it as the starting value of the entry.
    int amount = info.bet > info.minBet ? info.bet : info.minBet;
    const int chips = info.GetPlayerChips();
    if (chips < amount) amount = chips;
    amountSelector->value = amount;
    // A rebet is paid here at once, without the delay and count-down of steps 6 and 7, and goes
    // straight to step 9.
    if (rebetChosen == 1) {
        Show(kMessage, false);
        info.bet = amount;
        info.SetPlayerChips(chips - amount);
        CasinoSound::PlaySe(kCueBetPlaced, 0.0f);
        step = 9;
        return;
    }
    Show(kAmount, true);
    PlayObjects({kAmount, kMessage}, 0);
    SetMessage(Text("GM0_0002"));
    step = 4;
}

void BetMenu::StepAmount() {
    // Kept only to tell whether this frame's input changed the value, which is what the sound
    // marks.
    const int before = amountSelector->value;
    amountSelector->Update();
    if (amountSelector->value != before) CasinoSound::PlaySe(kCueChanged, 0.0f);
    const bool baccarat = SceneId() == kBaccarat;
    if (CasinoButtonPressed(kPadCircle)) {
        // Below the minimum the entry is refused and stays open, except for 0 at baccarat. With a
        // minimum of 100, 50 is refused everywhere, while 0 at baccarat passes and withdraws the
        // bet in StepCommit.
        if (amountSelector->value < resource->betInfo.minBet && (!baccarat || amountSelector->value != 0)) {
            CasinoSound::PlaySe(kCueRefused, 0.0f);
            SetMessage(Text("GM0_0003"));
            return;
        }
        itemButtonActive = false;
        CasinoSound::PlaySe(kCueBetPlaced, 0.0f);
        timer = 0.0f;
        step = 6;
    } else if (baccarat && CasinoButtonPressed(kPadCross)) {
        // Cancelling skips StepCommit, so the bet on the table and the chips stay as they were.
        CasinoSound::PlaySe(kCueCancel, 0.0f);
        PlayObjects({kWindow, kAmount, kMessage, kLimits, kItemIcon}, 2);
        step = 8;
    }
}

void BetMenu::StepCommit() {
    timer += FrameSeconds();
    // Holds the chips back until more than 0.3 seconds have passed since the confirmation.
    if (timer <= kCommitDelay) return;
    CasinoBetInfo& info = resource->betInfo;
    // At baccarat the bet already recorded goes back to the chips before the new one is taken.
    // With 700 chips and a bet of 300, a new bet of 500 gives 1000 and then 500. This must come
    // before info.bet is overwritten.
    if (SceneId() == kBaccarat) info.AddPlayerChips(info.bet);
    info.bet = amountSelector->value;
    info.AddPlayerChips(-info.bet);
    chipCounter.target = info.GetPlayerChips();
    chipCounter.Start();
    CasinoSound::PlaySe(kCueChips, 0.0f);
    // CardTableState::CommonInput ignores START while the guide is disabled, so the leave question
    // cannot open during the count. StepCounting enables it again.
    resource->SetGuideEnabled(false);
    step = 7;
}

void BetMenu::StepCounting() {
    if (chipCounter.counting) {
        // Circle cuts the count short and shows the final number; otherwise the step waits for the
        // counter to end.
        if (!CasinoButtonPressed(kPadCircle)) return;
        chipCounter.Finish();
    }
    CasinoSound::StopSe(kCueChips);
    CasinoSound::PlaySe(kCueChanged, 0.0f);
    resource->SetGuideEnabled(true);
    PlayObjects({kWindow, kAmount, kMessage, kLimits, kItemIcon}, 2);
    step = 8;
}

// Enters the machine at step 4, past the choice, so it does the showing and captions that StepOpen
// would have done.
void BetMenu::OpenAmount() {
    if (!resource || !amountSelector) return;
    open = true;
    for (int i : {kWindow, kMessage, kLimits, kAmount, kItemIcon}) Show(i, true);
    for (int i : {kChoiceA, kChoiceB, kBetMark, kRebetMark, kRows, kPokerOnly}) Show(i, false);
    PlayObjects({kWindow, kMessage, kLimits, kAmount, kItemIcon}, 0);
    result = 1;
    SetCaptions(false);
    SetMessage(Text("GM0_0002"));
    CasinoBetInfo& info = resource->betInfo;
    // Chips and bet are added in 64 bits, as the sum may not fit an int.
    const int64_t inHand = int64_t(info.GetPlayerChips()) + info.bet;
    // shown and target are then set alike, so the sum appears at once instead of counting up.
    chipCounter.Reset();
    // Shown at most at the chips' cap: the bet handed back is held there too,
    // so a larger sum would show chips the player can never get back.
    chipCounter.shown = chipCounter.target = int(inHand > CasinoBetInfo::kMaxChips ? CasinoBetInfo::kMaxChips : inHand);
    amountSelector->Reset();
    amountSelector->value = info.bet != 0 ? info.bet : info.minBet;
    // The bet on the table can be staked again: 200 chips and a bet of 300 allow 500 under a
    // maximum of 1000. The narrowing is exact, as it is done only below maxBet.
    amountSelector->SetMaximum(inHand < info.maxBet ? int(inHand) : info.maxBet);
    step = 4;
}

// Digit d counts from the right, 0 being the units. For a = 1234 and d = 1, p is 100 and the parts
// are lead "12", selected "3" and rest "4".
BetMenu::AmountText BetMenu::SplitAmount(int a, int d) {
    int64_t p = 1;
    // p becomes 10 to the power d + 1; the bound stops it at ten digits' worth, so a large d
    // cannot overflow it.
    for (int i = 0; i < d + 1 && p < 10000000000LL; ++i) p *= 10;
    // Not the C formatter: it is a large share of the bet window's opening frame.
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, a < p ? a + p : int64_t(a));
    const std::string text(buffer, r.ptr);
    AmountText out;
    // No digit stands left of the selected one. Adding p pads with zeros behind a leading 1 that
    // is then skipped: a = 5 and d = 2 give 1005, so selected is "0" and rest "05". The single
    // space in lead tells UpdateAmountDisplay not to move that part.
    if (a < p) {
        out.lead = " ";
        out.rest = text.size() > 2 ? text.substr(2) : std::string();
        out.selected = text.size() > 1 ? text.substr(1, 1) : std::string();
    } else {
        const size_t n = text.size();
        // Clamped so that the substr positions below stay inside the text.
        const size_t digits = size_t(d) < n ? size_t(d) : n;
        out.rest = text.substr(n - digits);
        out.selected = n > digits ? text.substr(n - digits - 1, 1) : std::string();
        out.lead = n > digits + 1 ? text.substr(0, n - digits - 1) : std::string();
    }
    return out;
}

void BetMenu::UpdateAmountDisplay() {
    CasinoCSEObj* box = Object(kAmount);
    if (!box) return;
    box->SetPartNumber(3413, chipCounter.shown);
    const int d = amountSelector->GetDigitIndex();
    const AmountText t = SplitAmount(amountSelector->value, d);
    box->SetPartText(3414, t.lead.c_str());
    box->SetPartText(3446, t.selected.c_str());
    box->SetPartText(3448, t.rest.c_str());
    // The number is laid out from the right: the selected digit moves left by the width of the
    // rest, and the lead by the width of both. Measuring each frame keeps the parts joined as the
    // digits change.
    const float e = TextRenderer_TextWidthF(t.rest.c_str());
    box->SetChildPosition(3446, -e, 0.0f);
    if (t.lead != " ") box->SetChildPosition(3414, -TextRenderer_TextWidthF((t.selected + t.rest).c_str()), 0.0f);
    box->SetPartText(3447, "_");
    // The underscore marks the selected digit and follows it, 1.1 units further left.
    box->SetChildPosition(3447, -(e + 1.1f), 0.0f);
}
