/*
 * Runs a round of roulette as a chain of states: opening banner, betting, spin and payout, with an
 * item selection that branches off betting and returns to it. A state never switches directly; it
 * stores the wanted id in the shared resource, and the scene reads that id and builds the matching
 * state. Bets, time left, cursor, item effect and drawn number also live in the resource, which is
 * how they outlast a single state. The spin state draws the number on entering and the machine
 * only acts it out; the payout state settles the bets when it is left. Leaving goes through two
 * questions and the quitting flag, which the update methods then act on.
 */
#include "scene/parlormenus/roulette/SceneRoulette.h"

#include <cmath>
#include <cstdio>

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/InputState.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/ScreenEffect.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/common/guide/HelpPages.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneRoulette)

namespace {
// Indices into the resource's hud array. Their order must match the row table in
// RouletteResource::Init, or a state would drive the wrong sprite.
enum Hud {
    kItemBackdrop,
    kBoard,
    kChipPanel,
    kTimer,
    kSpotInfo,
    kHighlights,
    kCursor,
    kResult,
    kTens,
    kUnits,
    kBanner
};
// Message ids, which OnMessage uses to tell which question was answered.
enum Question { kQuestionNext = 0, kQuestionLeave = 1, kQuestionSure = 2, kQuestionClose = 3 };
// Animation rows of the one banner sprite, started through Play.
constexpr int kBannerStart = 33, kBannerWin = 34, kBannerLose = 35, kBannerClosed = 36;
constexpr float kBettingSeconds = 30.0f;
const int kPageParts[3] = {1604, 1605, 1606};

void Play(ParlormenusSprite* s, int row) {
    if (!s) return;
    s->SetAnimation(row);
    s->Play();
}

void PlayCue(RouletteResource* res, int cue) { res->sound.PlaySe(cue, -1, 0.0f); }

// A number as the table shows it: "00", "0", or 1..36.
void NumberText(unsigned n, char* out, size_t size) {
    // Number 1 prints 0 at width 2, giving "00"; number 2 prints "0"; from 3 on the shown figure
    // is two lower, so 38 prints "36".
    std::snprintf(out, size, "%0*d", n == 1 ? 2 : 1, n <= 2 ? 0 : int(n) - 2);
}

// A figure as the table shows it: hostcore's 16-bit number text (32 units,
// grouped by three, no padding), its digits, ',' and '-' only.
void NumberFigure(int value, char* out) {
    uint16_t wide[32];
    const int units = FormatNumberText(wide, 32, value, 1, 0);
    // The loop runs to c <= units so that the terminator is copied too. Narrowing to char loses
    // nothing for digits, commas and minus signs.
    for (int c = 0; c <= units; ++c) out[c] = char(wide[c]);
}

// True on the one step that crosses the mark: from 0.98 to 1.01 with mark 1.0 it is true, and on
// the next step it is false because before is already past. This keeps a cue from repeating every
// frame.
bool PassedTime(float before, float now, float mark) { return before < mark && now >= mark; }
}  // namespace

// --- scene

SceneRoulette::SceneRoulette() {}
SceneRoulette::~SceneRoulette() {}

ArbeitResource* SceneRoulette::NewResource() { return new RouletteResource(this); }

// May be asked before the resource exists, hence the null test.
int SceneRoulette::RequestedStateId() { return resource_ ? GetResource()->GetState() : 0; }

ArbeitState* SceneRoulette::NewState(int id) {
    RouletteResource* res = GetResource();
    switch (id) {
        case RouletteStateId::kOpening:
            return new RouletteOpeningState(res);
        case RouletteStateId::kBetting:
            return new RouletteBetState(res);
        case RouletteStateId::kPayout:
            return new RouletteResultState(res);
        case RouletteStateId::kItems:
            return new RouletteItemselectState(res);
        default:
            // The spin state has no case of its own: kSpin and any id not listed above end up
            // here.
            return new RouletteMachineState(res);
    }
}

// --- state base

RouletteState::RouletteState(RouletteResource* res) : ParlormenusState(res), roulette(res) {}

void RouletteState::Enter() {
    ParlormenusState::Enter();
    guide.SetLayout(roulette->GetCse(13), 1);
}

void RouletteState::OnGuidePage(OperationGuide* g, int page, CSE* layout) {
    HelpPages::FillPage(roulette->params.GetHelpTable(), page, layout, kPageParts, g ? g->GetPageCount() : 1);
}

void RouletteState::OnGuideText(OperationGuide*, int page, CSE*) {
    HelpPages::DrawTexts(roulette->params.GetHelpTable(), page, "GH%d_%04d", 6, nullptr);
}

// Once the player has confirmed leaving, the fade never counts as finished for this state.
bool RouletteState::IsFadeFinished() { return ArbeitState::IsFadeFinished() && !quitting; }

void RouletteState::AskLeave() { ShowMessage(kQuestionLeave, true, roulette->GetMessage("GM0_0010"), true, false); }

// The first answer (index 0) means yes. Leaving needs yes twice, and only the second sets
// quitting. A null answer counts as no. The old message is closed first because the next question
// may open straight away.
void RouletteState::OnMessage(int id, const int* answer, MessageWindow*) {
    CloseMessage();
    const bool first = answer && *answer == 0;
    if (id == kQuestionLeave) {
        if (first) ShowMessage(kQuestionSure, true, roulette->GetMessage("GM0_0007"), true, true);
    } else if (id == kQuestionSure) {
        if (first) quitting = true;
    }
}

void RouletteState::LeaveWhenIdle() {
    // The update methods call this every frame while quitting, so left_ makes sure the owner is
    // told once, and only after the state is no longer busy.
    if (left_ || IsBusy() || !roulette->owner) return;
    left_ = true;
    roulette->owner->Leave();
}

// Clears the screen and loads the camera matrices, so it has to come before the stage and the
// machine are drawn.
void RouletteState::DrawTable() {
    Graphics::ClearScreen(7);
    RouletteCamera* camera = roulette->GetCamera();
    camera->ApplyProjection();
    camera->ApplyView();
}

// --- opening

void RouletteOpeningState::Enter() {
    RouletteState::Enter();
    guide.SetFlag(1);
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kRoulette, 1);
    // The guide opens by itself only when the first-visit flag is taken, and not again on later
    // rounds.
    if (CasinoSession::TakeFirstVisit(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kRouletteGuideShown))
        guide.Open();
    // Puts the machine back to its starting pose, as the previous round may have left the ball in
    // a pocket.
    roulette->machine.Reset();
    Play(roulette->GetSprite(kBanner), kBannerStart);
}

bool RouletteOpeningState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (CardInput::Pressed(input) & CardInput::Enabled(input) & kPadStart) AskLeave();
    return true;
}

void RouletteOpeningState::UpdateMain(float rawDt) {
    const float dt = GetDeltaTime(rawDt);
    roulette->UpdateStage(dt);
    roulette->machine.Update(dt);
    roulette->camera.Update(dt);
    ParlormenusSprite* banner = roulette->GetSprite(kBanner);
    if (banner) banner->Update(dt);
    const float before = timer;
    timer += dt;
    if (PassedTime(before, timer, 1.0f)) PlayCue(roulette, 17);
    // Quitting is tested first, so a banner that ends in the same frame cannot send the player on
    // to betting. A missing banner sprite moves on at once instead of hanging the round.
    if (quitting)
        LeaveWhenIdle();
    else if (!banner || !banner->IsPlaying())
        roulette->SetState(RouletteStateId::kBetting);
    GetScreenEffect()->Update(dt);
}

void RouletteOpeningState::Draw() {
    DrawTable();
    roulette->DrawStage();
    roulette->machine.Draw();
    GetScreenEffect()->Apply();
    if (ParlormenusSprite* banner = roulette->GetSprite(kBanner)) banner->Draw();
    DrawClosing();
}

// --- betting

int RouletteBetState::ShownSeconds(float timeLeft) { return timeLeft <= 0.0f ? 0 : int(std::ceil(timeLeft)); }

void RouletteBetState::Enter() {
    RouletteState::Enter();
    guide.SetFlag(1);
    // The time left survives a visit to the item selection.
    if (roulette->GetPreviousState() != RouletteStateId::kItems) roulette->timeLeft = kBettingSeconds;
    // The window is made once with the resource (building its five sprites
    // and fixed texts here would cost the entering frame); entering leaves it
    // closed and bound to this state, as a fresh one would be, and leaving
    // unbinds it. The table limits it shows do not change during a visit.
    betWindow.Close();
    betWindow.SetOnBetChanged(&RouletteBetState::OnBetChanged, this);
    betWindow.SetOnItem(&RouletteBetState::OnItem, this);
    Play(roulette->GetSprite(kHighlights), 27);
    // Row 24 is the normal timer; CountDown changes it to row 25 for the last ten seconds.
    if (ParlormenusSprite* t = roulette->GetSprite(kTimer)) t->SetAnimation(24);
    if (ParlormenusSprite* c = roulette->GetSprite(kCursor)) c->Play();
    ShowHistory();
    // The cursor spot is kept in the resource, so the cursor returns to where it was, with its
    // highlights and figures rebuilt.
    SelectSpot(roulette->cursorSpot);
    // A step of 0 takes no time off but brings the digits in line with the time left.
    CountDown(0.0f);
}

void RouletteBetState::Leave() {
    betWindow.Close();
    // The window outlives this state, and its callbacks carry a pointer to the state, so they must
    // be cleared before the state goes away.
    betWindow.SetOnBetChanged(nullptr, nullptr);
    betWindow.SetOnItem(nullptr, nullptr);
    RouletteState::Leave();
}

void RouletteBetState::OnBetChanged(unsigned bet, void* data) {
    RouletteBetState* self = static_cast<RouletteBetState*>(data);
    // The bet is placed before the refresh so that the panel shows the new chip count and total.
    self->roulette->PlaceBet(bet);
    self->RefreshInfo();
}

void RouletteBetState::OnItem(void* data) {
    static_cast<RouletteBetState*>(data)->roulette->SetState(RouletteStateId::kItems);
}

bool RouletteBetState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (phase != kBetting) return true;
    if (betWindow.IsOpen()) {
        // While HandleInput returns false, the board receives no buttons. When it returns true,
        // the same input goes on to the board below.
        if (!betWindow.HandleInput(input, dt)) return true;
    }
    // The input mode is switched just for these two reads and then put back, so other users of the
    // input see their own mode. Any new read that needs mode 1 belongs between the two SwapMode
    // calls.
    const int mode = CardInput::SwapMode(input, 1);
    const uint32_t dirs = CardInput::DirectionPressed(input);
    const uint32_t buttons = CardInput::Pressed(input) & CardInput::Enabled(input);
    CardInput::SwapMode(input, mode);
    // The order left, right, up, down matches bytes 1 to 4 of a spot record, which hold the
    // neighbouring spot in that direction. Changing one order means changing the other.
    static const uint32_t kDirs[4] = {kPadLeft, kPadRight, kPadUp, kPadDown};
    for (int k = 0; k < 4; ++k) {
        if (!(dirs & kDirs[k])) continue;
        PlayCue(roulette, 7);
        const uint8_t* record = roulette->params.GetSpot(roulette->cursorSpot);
        // A spot without a neighbour that way keeps the cursor.
        if (record && record[1 + k] != 0) SelectSpot(record[1 + k]);
        // One step per press: with two directions held, the first in the table wins. The move cue
        // sounds even if there is no neighbour.
        break;
    }
    // One action per frame, in this order of priority: the bet window, repeating, removing,
    // closing the bets, leaving.
    if (buttons & kPadCircle) {
        betWindow.Open(roulette->GetBet(roulette->cursorSpot), roulette->HasRouletteItem());
    } else if (buttons & kPadSquare) {
        // The figures stay as they are until the cursor moves or the bet
        // window places a bet.
        roulette->RepeatBet();
    } else if (buttons & kPadCross) {
        roulette->RemoveBet();
    } else if (buttons & kPadL) {
        ShowMessage(kQuestionClose, true, roulette->GetMessage("GZ6_0002"), false, false);
    } else if (buttons & kPadStart) {
        AskLeave();
    }
    return true;
}

void RouletteBetState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kQuestionClose) {
        RouletteState::OnMessage(id, answer, window);
        // The base class only sets the flag. The phase must change too, which stops the countdown
        // and lets UpdateMain leave.
        if (quitting) phase = kQuitting;
        return;
    }
    CloseMessage();
    if (answer && *answer == 0) CloseBets();
}

void RouletteBetState::CloseBets() {
    phase = kClosing;
    Play(roulette->GetSprite(kBanner), kBannerClosed);
    PlayCue(roulette, 17);
    // Restarting the timer makes the second cue fall 0.1 seconds after this one. Both the player's
    // choice and an expired countdown come through here.
    timer = 0.0f;
}

void RouletteBetState::CountDown(float dt) {
    float& left = roulette->timeLeft;
    left -= dt;
    // Clamped at 0 so that the test in UpdateMain and the digits see the same end value.
    if (left < 0.0f) left = 0.0f;
    ParlormenusSprite* sprite = roulette->GetSprite(kTimer);
    if (!sprite) return;
    // The flag limits the change of row to one time; setting the animation every frame would keep
    // restarting it.
    if (left <= 10.0f && !lastTenSeconds) {
        lastTenSeconds = true;
        sprite->SetAnimation(25);
    }
    const int s = ShownSeconds(left);
    if (s == shownSeconds) return;
    // The timer's tick animation is replayed when the second changes, but not for the first figure
    // shown and not on reaching 0.
    const bool restart = shownSeconds >= 0 && s != 0;
    shownSeconds = s;
    // Tens and units are separate part groups: 27 seconds shows 2 from part 329 and 7 from part
    // 340, together with their twins.
    roulette->ShowDigit(kTimer, 329, 802, s / 10, &roulette->timerDigits[0]);
    roulette->ShowDigit(kTimer, 340, 813, s % 10, &roulette->timerDigits[1]);
    if (restart) {
        sprite->SetAnimTime(0.0f);
        sprite->Play();
    }
}

void RouletteBetState::SelectSpot(unsigned spot) {
    // Spot 0 means no spot in the records, so the cursor stays where it is.
    if (spot == 0) return;
    roulette->cursorSpot = uint8_t(spot);
    uint64_t covered = 0;
    // Collects the covered numbers as a mask with bit n - 1 for number n, the form ShowHighlights
    // expects. A spot covering 1 and 4 gives binary 1001.
    for (unsigned n = 1; n <= 38; ++n)
        if (roulette->params.SpotCovers(int(spot), n)) covered |= uint64_t(1) << (n - 1);
    roulette->ShowHighlights(covered);
    ParlormenusSprite* board = roulette->GetSprite(kBoard);
    ParlormenusSprite* cursor = roulette->GetSprite(kCursor);
    if (board && cursor) {
        Vector3 at;
        // Part 541 + spot is the same anchor the spot's chip sprite took at loading, so the cursor
        // lies exactly over the chip.
        board->GetPartPosition(541 + int(spot), &at);
        cursor->SetPosition(&at);
    }
    RefreshInfo();
}

void RouletteBetState::RefreshInfo() {
    char text[64];
    if (ParlormenusSprite* panel = roulette->GetSprite(kChipPanel)) {
        NumberFigure(int(roulette->GetTotalBet()), text);
        panel->SetPartText(63, text);
        NumberFigure(int(roulette->GetChips()), text);
        panel->SetPartText(325, text);
    }
    if (ParlormenusSprite* info = roulette->GetSprite(kSpotInfo)) {
        const int count = roulette->params.Count(roulette->cursorSpot);
        const unsigned max = roulette->GetMaxBet(), bet = roulette->GetBet(roulette->cursorSpot);
        char room[32];
        // What can still be added to this spot: a limit of 100 with 30 placed shows 70. The
        // comparison comes first because the values are unsigned and a plain subtraction could
        // wrap.
        NumberFigure(int(max > bet ? max - bet : 0), room);
        // The first value is the payout factor, computed as in GetWinnings: count 18 shows 2. A
        // count of 0 shows 0 instead of dividing by it.
        WideSnprintf(text, sizeof(text), roulette->spotInfoFormat, {count > 0 ? 36 / count : 0, room});
        info->SetPartText(386, text);
    }
}

void RouletteBetState::ShowHistory() {
    ParlormenusSprite* panel = roulette->GetSprite(kChipPanel);
    if (!panel) return;
    // One row per past number, newest first. Columns: the part shown for a filled row, then one
    // part each for the zeros, the colour of spot 157 and the other colour, and last the text
    // part.
    static const int kParts[3][5] = {{788, 794, 792, 790, 796}, {787, 793, 791, 789, 795}, {786, 498, 494, 489, 490}};
    for (int j = 0; j < 3; ++j) {
        const unsigned n = roulette->GetHistory(unsigned(j));
        const int* p = kParts[j];
        panel->SetPartHidden(p[0], false);
        // All three colour parts are hidden first, because the panel keeps its state between
        // rounds and an older colour could otherwise remain next to the new one.
        for (int k = 1; k <= 3; ++k) panel->SetPartHidden(p[k], true);
        const int category = roulette->GetCategory(n);
        // Category 0 means no number has been stored here yet, as in the first rounds.
        if (category == 0) {
            panel->SetPartHidden(p[0], true);
            continue;
        }
        panel->SetPartHidden(category == 1 ? p[1] : category == 2 ? p[2] : p[3], false);
        char text[8];
        NumberText(n, text, sizeof(text));
        panel->SetPartText(p[4], text);
    }
}

void RouletteBetState::UpdateMain(float rawDt) {
    const float dt = GetDeltaTime(rawDt);
    const float before = timer;
    timer += dt;
    roulette->machine.Update(dt);
    roulette->camera.Update(dt);
    betWindow.Update(dt);
    roulette->UpdateChipSprites(dt);
    // The item backdrop and the result digits are left out, as betting does not draw them.
    for (int i : {kBoard, kChipPanel, kTimer, kSpotInfo, kHighlights, kCursor, kBanner})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Update(dt);
    if (phase == kBetting) {
        // The time stands still while the bet window is open.
        if (!betWindow.IsOpen()) CountDown(dt);
        // The closing phase starts from the next frame, so its branch sees the timer that
        // CloseBets has just set to 0.
        if (roulette->timeLeft <= 0.0f) CloseBets();
    } else if (phase == kClosing) {
        if (PassedTime(before, timer, 0.1f)) PlayCue(roulette, 17);
        ParlormenusSprite* banner = roulette->GetSprite(kBanner);
        // The spin starts when the closing banner has played out, or at once if there is no banner
        // sprite.
        if (!banner || !banner->IsPlaying()) roulette->SetState(RouletteStateId::kSpin);
    } else if (phase == kQuitting && !IsBusy()) {
        // The chips on the board are forfeit: they left the count when placed.
        LeaveWhenIdle();
    }
}

void RouletteBetState::Draw() {
    Graphics::ClearScreen(7);
    RouletteCamera* camera = roulette->GetCamera();
    camera->ApplyProjection();
    camera->ApplyView();
    // Drawing order sets what covers what: board, highlights and cursor, then the chips on top,
    // then the panels and banner, the bet window, and the closing layer last.
    for (int i : {kBoard, kHighlights, kCursor})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Draw();
    roulette->DrawChipSprites();
    for (int i : {kChipPanel, kTimer, kSpotInfo, kBanner})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Draw();
    betWindow.Draw();
    DrawClosing();
}

// --- item selection

bool ParlormenusItemChecker::IsExcluded(int itemId) {
    // Hides items that are not for roulette. Without an owner there is nothing to ask, so every
    // item is excluded.
    return !owner || !owner->IsRouletteItem(uint16_t(GetItemDefinition(itemId).kind));
}

void ParlormenusItemChecker::OnUse(int itemId) {
    const unsigned code = uint16_t(GetItemDefinition(itemId).kind);
    // Only stores the code; it takes effect when the spin state calls DrawResult. Using another
    // roulette item before then replaces it.
    if (owner && owner->IsRouletteItem(code)) owner->itemEffect = int(code);
}

void RouletteItemselectState::Enter() {
    RouletteState::Enter();
    guide.SetFlag(0);
    GuideOverlay* overlay = GetGuideOverlay();
    overlay->Clear();
    overlay->SetMode(0);
    // Clears the texts of all 13 parts so that nothing set by an earlier user of the shared
    // overlay shows through.
    for (int part = 0; part <= 12; ++part) overlay->SetPartText(part, nullptr);
    overlay->SetPartVisible(2, 3, 6);
    overlay->SetPartVisible(11, 12, 13);
    overlay->AddButton(kPadCircle, 0, 0);
    overlay->SetPartVisible(9);
    GuideOverlay_Commit(overlay);
    overlay->SetPartText(6, MessageTable::GetTextByLabel("GZ0_2101"));
    ItemWindow* window = GetItemWindow();
    window->SetupA(1, 0, 1);
    window->SetupB(0, 0);
    window->SetupC(1);
    window->SetupD();
    window->SetupE(164, 0);
    // The checker ties the window to the table: IsExcluded filters the items and OnUse records the
    // one chosen.
    window->Open(new ParlormenusItemChecker(roulette));
}

void RouletteItemselectState::Leave() {
    GetGuideOverlay()->Clear();
    RouletteState::Leave();
}

bool RouletteItemselectState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    // The closing flag keeps a second press from closing the window again while it is still on its
    // way out.
    if (!closing && (CardInput::Pressed(input) & CardInput::Enabled(input) & kPadCross)) {
        closing = true;
        GetItemWindow()->Close();
    }
    return true;
}

void RouletteItemselectState::UpdateMain(float rawDt) {
    const float dt = GetDeltaTime(rawDt);
    roulette->camera.Update(dt);
    if (ParlormenusSprite* s = roulette->GetSprite(kItemBackdrop)) s->Update(dt);
    GetItemWindow()->Update(dt);
    GetGuideOverlay()->Update(dt);
    // Waits until the window has fully closed before going back. The betting time is not touched
    // in this state, so the clock stands still during the selection.
    if (closing && GetItemWindow()->IsClosed()) roulette->SetState(RouletteStateId::kBetting);
}

void RouletteItemselectState::Draw() {
    DrawTable();
    if (ParlormenusSprite* s = roulette->GetSprite(kItemBackdrop)) s->Draw();
    GetItemWindow()->Draw();
    GetGuideOverlay()->Draw();
}

// --- spin

void RouletteMachineState::Enter() {
    RouletteState::Enter();
    guide.SetFlag(0);
    cutIn.SetLayout(roulette->GetCse(5));
    // Read before DrawResult, which sets the item effect back to 0; read afterwards, it would
    // always say that no item was used.
    const bool itemDecided = roulette->itemEffect != 0;
    roulette->DrawResult();
    const unsigned n = roulette->GetResult();
    HostTrace::Event("Roulette::Result", int(n));
    phase = kSpinning;
    // A cut-in before a paying spin, 31 times in 100, never when an item
    // decided the number.
    if (!itemDecided && roulette->GetTotalBet() != 0 && roulette->GetWinnings() != 0 && GetRandom()->Next(100) < 31) {
        phase = kCutIn;
        cutIn.Play();
        PlayCue(roulette, 4);
    }
    // The spin is started even when a cut-in comes first; UpdateMain feeds the machine zero time
    // until the cut-in ends. The remainder picks motion set 0, 1 or 2.
    roulette->machine.Spin(n, GetRandom()->Raw() % 3u);
    ParlormenusSprite* display = roulette->GetSprite(kResult);
    ParlormenusSprite* tens = roulette->GetSprite(kTens);
    ParlormenusSprite* units = roulette->GetSprite(kUnits);
    if (!display || !tens || !units) return;
    display->SetAnimTime(0.0f);
    // Held at its first frame; UpdateMain plays it once the ball has landed, so the number is not
    // given away early.
    display->Pause();
    for (ParlormenusSprite* s : {tens, units}) {
        s->Rewind();
        // These three parts are the colour variants of a digit. They are hidden first because the
        // sprites are reused from the last spin, and the right one is shown below.
        for (int part : {516, 527, 538}) s->SetPartHidden(part, true);
    }
    // Turns the number into the figure shown: 25 becomes 23, split into tens 2 and units 3. Both
    // zeros become 0.
    const int m = n >= 3 ? int(n) - 2 : 0;
    roulette->ShowDigit(kTens, 517, 528, m / 10, &roulette->resultDigits[0]);
    roulette->ShowDigit(kUnits, 517, 528, m % 10, &roulette->resultDigits[1]);
    // The zeros use part 538, the colour of spot 157 uses 527 and the other colour 516. The tens
    // digit gets its part only for figures from 10 up, and for number 1, which needs two zeros.
    int shown = 538;
    const int category = roulette->GetCategory(n);
    if (category == 2) {
        if (m >= 10) tens->SetPartHidden(527, false);
        shown = 527;
    } else if (category == 3) {
        if (m >= 10) tens->SetPartHidden(516, false);
        shown = 516;
    } else if (n == 1) {
        tens->SetPartHidden(538, false);
    }
    units->SetPartHidden(shown, false);
    // PlaceDigits uses this to choose where the units digit stands.
    shownDigits_ = (m >= 10 || n == 1) ? 2 : 1;
}

bool RouletteMachineState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    // The leave question is limited to the spinning phase, so it cannot come up during the cut-in
    // or while the result is being shown.
    if (phase == kSpinning && (CardInput::Pressed(input) & CardInput::Enabled(input) & kPadStart)) AskLeave();
    return true;
}

void RouletteMachineState::PlaceDigits() {
    ParlormenusSprite* display = roulette->GetSprite(kResult);
    ParlormenusSprite* tens = roulette->GetSprite(kTens);
    ParlormenusSprite* units = roulette->GetSprite(kUnits);
    if (!display || !tens || !units) return;
    const uint32_t argb = display->GetPartArgb(501);
    // Reorders the packed colour from ARGB to RGBA bytes: 0x80FF4020 becomes FF, 40, 20, 80. Both
    // digits take on the display's colour and fade with it.
    const uint8_t rgba[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
    // Each digit stands at its anchor part plus the position P of part 501.
    Vector3 p;
    display->GetPartPosition(501, &p);
    Vector3 at;
    display->GetPartPosition(798, &at);
    at = Vector3{at.x + p.x, at.y + p.y, at.z + p.z};
    tens->SetPosition(&at);
    tens->SetPartColor(501, rgba);
    // With two digits the units stand at part 799, beside the tens; a single digit stands at part
    // 800 instead.
    display->GetPartPosition(shownDigits_ == 2 ? 799 : 800, &at);
    at = Vector3{at.x + p.x, at.y + p.y, at.z + p.z};
    units->SetPosition(&at);
    units->SetPartColor(501, rgba);
}

void RouletteMachineState::UpdateMain(float rawDt) {
    const float dt = GetDeltaTime(rawDt);
    cutIn.Update(dt);
    // The cut-in is updated first, then freezes the stage, machine and camera by giving them a
    // step of 0. The sprites and the screen effect keep running on the real step.
    const float d = cutIn.IsPlaying() ? 0.0f : dt;
    roulette->UpdateStage(d);
    roulette->machine.Update(d);
    roulette->camera.Update(d);
    for (int i : {kResult, kTens, kUnits})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Update(dt);
    // Called after the display sprite has been updated, so the digits follow this frame's position
    // and colour and do not lag one behind.
    PlaceDigits();
    ParlormenusSprite* display = roulette->GetSprite(kResult);
    switch (phase) {
        case kCutIn:
            if (!cutIn.IsPlaying()) phase = kSpinning;
            break;
        case kSpinning:
            // Quitting comes before landing: if both fall in the same frame, the player leaves and
            // the payout is not entered.
            if (quitting) {
                phase = kQuitting;
            } else if (roulette->machine.IsLanded()) {
                phase = kShowing;
                if (display) display->Play();
                PlayCue(roulette, 3);
            }
            break;
        case kShowing:
            if (!display || !display->IsPlaying()) roulette->SetState(RouletteStateId::kPayout);
            break;
        case kQuitting:
            // Leaving during the spin forfeits the chips on the board.
            LeaveWhenIdle();
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(dt);
}

void RouletteMachineState::Draw() {
    DrawTable();
    roulette->DrawStage();
    roulette->machine.Draw();
    GetScreenEffect()->Apply();
    // The digits are drawn after the screen effect has been applied, so it does not alter them,
    // and the cut-in covers them.
    for (int i : {kResult, kTens, kUnits})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Draw();
    cutIn.Draw();
    roulette->fader.Draw();
}

// --- payout

void RouletteResultState::Enter() {
    RouletteState::Enter();
    guide.SetFlag(0);
    // Made once with the resource, as the bet window is: closed and bound here.
    resultWindow.Close();
    resultWindow.SetOnClosed(&RouletteResultState::OnWindowClosed, this);
    // Taken while the bets are still on the board; Settle clears them later. The banner, the cue
    // and the result window all use this one value.
    winnings = roulette->GetWinnings();
    ParlormenusSprite* highlights = roulette->GetSprite(kHighlights);
    Play(highlights, 28);
    // Without a bet there is neither a win nor a loss to announce, so no cue or banner is started.
    if (roulette->GetTotalBet() != 0) {
        PlayCue(roulette, winnings > 0 ? 10 : 11);
        Play(roulette->GetSprite(kBanner), winnings > 0 ? kBannerWin : kBannerLose);
    }
    const unsigned n = roulette->GetResult();
    // Lights the winning number alone: number 5 gives bit 4. Any value outside 1 to 38 lights
    // nothing and avoids an invalid shift.
    roulette->ShowHighlights(n >= 1 && n <= 38 ? uint64_t(1) << (n - 1) : 0);
}

void RouletteResultState::Leave() {
    // Settling waits until the state is left, so the chips stay visible on the board during the
    // payout and the result window gets the count from before the win. The flag prevents paying
    // twice.
    if (!settled_) {
        settled_ = true;
        roulette->Settle();
    }
    resultWindow.Close();
    resultWindow.SetOnClosed(nullptr, nullptr);
    RouletteState::Leave();
}

void RouletteResultState::OnWindowClosed(void* data) {
    RouletteResultState* self = static_cast<RouletteResultState*>(data);
    // When the player closes the result window, the question about another round follows.
    self->ShowMessage(kQuestionNext, true, self->roulette->GetMessage("GM0_0009"), false, false);
}

bool RouletteResultState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    // The result window gets the input first; while it returns false, the leave question cannot be
    // opened.
    if (!resultWindow.HandleInput(input, dt)) return true;
    if (phase == kShowing && (CardInput::Pressed(input) & CardInput::Enabled(input) & kPadStart)) AskLeave();
    return true;
}

void RouletteResultState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kQuestionNext) {
        RouletteState::OnMessage(id, answer, window);
        if (quitting) phase = kQuitting;
        return;
    }
    CloseMessage();
    // Yes starts a new round at the opening. Any other answer, null included, leaves without the
    // second question that AskLeave would bring.
    if (answer && *answer == 0)
        roulette->SetState(RouletteStateId::kOpening);
    else {
        quitting = true;
        phase = kQuitting;
    }
}

void RouletteResultState::UpdateMain(float rawDt) {
    const float dt = GetDeltaTime(rawDt);
    timer += dt;
    roulette->camera.Update(dt);
    resultWindow.Update(dt);
    roulette->UpdateChipSprites(dt);
    for (int i : {kBoard, kChipPanel, kTimer, kHighlights, kBanner})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Update(dt);
    if (phase == kShowing) {
        ParlormenusSprite* banner = roulette->GetSprite(kBanner);
        // Needs both the end of the banner and at least 2 seconds, so the result stays readable
        // even when no banner was played.
        if ((!banner || !banner->IsPlaying()) && timer >= 2.0f) {
            // Set before anything is opened, so the window or the question is brought up one time
            // and not on every frame.
            phase = kWindow;
            const unsigned total = roulette->GetTotalBet();
            // With no bet there is nothing to list, so the question about another round comes
            // directly.
            if (total != 0)
                resultWindow.Open(roulette->GetChips(), total, winnings);
            else
                ShowMessage(kQuestionNext, true, roulette->GetMessage("GM0_0009"), false, false);
        }
    } else if (phase == kQuitting) {
        LeaveWhenIdle();
    }
}

void RouletteResultState::Draw() {
    Graphics::ClearScreen(7);
    RouletteCamera* camera = roulette->GetCamera();
    camera->ApplyProjection();
    camera->ApplyView();
    // Like the betting picture but without the cursor and the spot information, which have no use
    // once the bets are closed.
    for (int i : {kBoard, kHighlights})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Draw();
    roulette->DrawChipSprites();
    for (int i : {kChipPanel, kTimer, kBanner})
        if (ParlormenusSprite* s = roulette->GetSprite(i)) s->Draw();
    resultWindow.Draw();
    DrawClosing();
}
