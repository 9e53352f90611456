/*
 * Runs one FreeCell round as a phase machine that Update steps once per call. Dealing ends in
 * kFinish, which lets roundActive drop; BeginPlay raises it again for the play itself. During play
 * the mover changes the piles from the pad, and StepPlay then judges the table: finish by itself,
 * no moves left, give up or scroll. A won and a lost game both write their amounts into the shared
 * bet record and leave through kCloseFrame to kFinish. The static rule helpers work on the piles
 * passed to them, so the mover applies the same rules as the game.
 */
#include "scene/casino/freecell/FreecellGame.h"

#include <cstdlib>
#include <cstring>

#include "host/FrameClock.h"
#include "host/InputState.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoBetInfo.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/DialogMenu.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/freecell/FreecellFrame.h"
#include "scene/casino/freecell/FreecellMover.h"
#include "scene/casino/freecell/FreecellScrollView.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Suits by home cell index: Setup gives home i the suit at i, and LowestHomeCell breaks ties in
// this order.
constexpr int kHomeSuits[4] = {TrumpCard::kSpades, TrumpCard::kDiamonds, TrumpCard::kClubs, TrumpCard::kHearts};
constexpr int kCueCard = 8;
constexpr int kCueHome = 13;
constexpr int kCueGiveUp = 4;
constexpr int kCueLost = 11;
constexpr int kStartEffect = 0;
constexpr int kClearedEffect = 43;
// Layout nodes in the order Draw uses them, with the piles and cursors drawn in between.
constexpr int kTableNodes[3] = {420, 416, 418};

// True for as long as the button is down, not just on the press, and only while CardInput lets it
// through. Without an input state nothing counts as held.
bool Held(uint32_t button) {
    const InputState* input = GetInputState();
    return input && (input->held & CardInput::Enabled(input) & button) != 0;
}
const char* Text(const char* label) { return MessageTable::GetText(HashName(label)); }

int SuitOfLetter(char c) {
    switch (c) {
        case 'H': return TrumpCard::kHearts;
        case 'S': return TrumpCard::kSpades;
        case 'D': return TrumpCard::kDiamonds;
        case 'C': return TrumpCard::kClubs;
        default: return -1;
    }
}
}  // namespace

FreecellGame::FreecellGame() {}
FreecellGame::~FreecellGame() {}

float FreecellGame::Row(int row) const { return positions ? positions->GetFloat(row) : 0.0f; }

// Counts the score with the bonus; a missing resource stands for a bet of 0. Won and lost games
// both take their amount from here.
int FreecellGame::GetPayout() const {
    return FreecellScore::Payout(GetScore(true), resource ? resource->betInfo.bet : 0);
}

bool FreecellGame::EffectPlaying() const { return resource && resource->commonCse.IsAnyPlaying(); }

// All three amounts are cleared because a settlement writes just some of them: a win sets the
// payout, a loss the other two. What is left over would otherwise count for this round.
void FreecellGame::StartRound() {
    roundActive = 1;
    if (resource) {
        resource->betInfo.payoutAmount = 0;
        resource->betInfo.lostAmount = 0;
        resource->betInfo.returnedAmount = 0;
    }
    OnNewRound();
}

// The positions are loaded first, since Row reads them for every pile. The scroll view comes
// before the mover, and the frame before the score, because each is handed to the next one's
// set-up.
void FreecellGame::Setup() {
    positions = new FreecellPosCsv;
    if (resource) positions->Load(&resource->configFile);
    for (int i = 0; i < 4; ++i) {
        auto cell = std::make_shared<FreecellPlayer>();
        cell->Init(resource);
        cell->SetPosition(Row(FreecellPosCsv::kFreeX) + Row(FreecellPosCsv::kFreeDx) * float(i),
                          Row(FreecellPosCsv::kFreeY));
        cell->positions = positions;
        freeCells.push_back(cell);
    }
    for (int i = 0; i < 4; ++i) {
        auto home = std::make_shared<HomecellPlayer>();
        home->Init(resource);
        home->SetPosition(Row(FreecellPosCsv::kHomeX) + Row(FreecellPosCsv::kHomeDx) * float(i),
                          Row(FreecellPosCsv::kHomeY));
        home->positions = positions;
        home->suit = kHomeSuits[i];
        homeCells.push_back(home);
    }
    for (int i = 0; i < 8; ++i) {
        auto column = std::make_shared<LinecellPlayer>();
        column->Init(resource);
        column->SetPosition(Row(FreecellPosCsv::kColumnX) + Row(FreecellPosCsv::kColumnDx) * float(i),
                            Row(FreecellPosCsv::kColumnY));
        // Cards overlap straight downward, one row spacing each. The mover places its cursor with
        // the same spacing, so a change here must be matched in PlaceCursorSprites.
        column->stepX = 0.0f;
        column->stepY = Row(FreecellPosCsv::kRowSpacing);
        column->positions = positions;
        columns.push_back(column);
    }
    scrollView = new FreecellScrollView(factory, &columns, positions);
    mover = new FreecellMover();
    // The mover keeps the addresses of the pile vectors, not copies. They are members of the game,
    // so they stay valid while the piles inside are added or cleared.
    mover->Init(resource, factory, scrollView, positions, &freeCells, &homeCells, &columns);
    frame = new FreecellFrame();
    frame->Init(resource, factory);
    score = new FreecellScore(&homeCells, resource, frame, positions);
    dealTable = new FreecellTrumpTableCsv;
    if (resource) dealTable->Load(&resource->configFile);
    if (resource) resource->usedItemKind = 0;
}

// Takes things down from the users to what they use: score, frame, mover and scroll view go before
// the piles they point at. The null checks allow a call when Setup has not run or this has run
// already.
void FreecellGame::Shutdown() {
    if (dealTable) dealTable->Release();
    delete dealTable;
    dealTable = nullptr;
    if (score) score->Clear();
    delete score;
    score = nullptr;
    if (frame) frame->Release();
    delete frame;
    frame = nullptr;
    if (mover) mover->Release();
    delete mover;
    mover = nullptr;
    delete scrollView;
    scrollView = nullptr;
    for (auto& p : freeCells) p->Release();
    for (auto& p : columns) p->Release();
    for (auto& p : homeCells) p->Release();
    freeCells.clear();
    columns.clear();
    homeCells.clear();
    // Released last, because the piles hold this raw pointer too.
    if (positions) positions->Release();
    delete positions;
    positions = nullptr;
}

// Readies an empty table and a shuffled deck; no card is dealt yet. The homes are emptied before
// the score syncs with them, and dealt returns to 0 so that DealNextCard starts at the first card
// of the new order.
void FreecellGame::NewRound() {
    for (auto& p : columns) p->Reset();
    for (auto& p : freeCells) p->Reset();
    for (auto& p : homeCells) p->Reset();
    mover->Clear();
    scrollView->Reset();
    score->SyncCounts();
    frame->Close();
    deck->Shuffle();
    dealt = 0;
    savedScroll = 0;
}

// Rearranges the shuffled deck by swaps, so it still holds each card once whatever the table says.
// A place whose entry is missing, too short or has no number is passed over. If a card is listed
// twice, the later place gets it.
void FreecellGame::ApplyDealTable() {
    const CCsv* table = dealTable ? dealTable->table : nullptr;
    if (!table) return;
    const int count = int(deck->GetCount());
    for (int i = 0; i < count && i < 52; ++i) {
        // Deck index i is dealt to column i % 8, so the table reads like the layout: index 10 is
        // column 2, row 1.
        const char* text = dealTable->GetText(i % 8, i / 8);
        if (!text || std::strlen(text) < 2) continue;
        const int n = std::atoi(text + 1);
        if (n == 0) continue;
        const int suit = SuitOfLetter(text[0]);
        for (int j = 0; j < count; ++j) {
            // The table counts from 1 and the deck from 0: "H13" looks for the heart with number
            // 12.
            if (deck->GetNumberAt(j) + 1 == n && deck->GetSuitAt(j) == suit) {
                deck->SwapCards(j, i);
                break;
            }
        }
    }
}

// Deals round the columns from the left. With 52 cards the first four columns get 7 and the last
// four 6, as 52 = 6 * 8 + 4.
void FreecellGame::DealNextCard() {
    if (dealt >= int(deck->GetCount())) return;
    columns[size_t(dealt % 8)]->Deal(deck->GetCard(unsigned(dealt)), true, Row(FreecellPosCsv::kDealX),
                                     Row(FreecellPosCsv::kDealY));
    ++dealt;
    CasinoSound::PlaySe(kCueCard, 0.0f);
}

// Checks each neighbouring pair from index to the end: colours must differ and numbers fall by
// one, such as 8 then 7. An empty column or a single last card passes, having no pair to fail, and
// a negative index means the whole column.
bool FreecellGame::IsRunFrom(LinecellPlayer* column, int index) {
    const int count = column->GetCount();
    for (int k = index < 0 ? 0 : index; k + 1 < count; ++k) {
        TrumpCard* a = column->cards[size_t(k)];
        TrumpCard* b = column->cards[size_t(k + 1)];
        if (a->GetColor() == b->GetColor() || a->GetNumber() != b->GetNumber() + 1) return false;
    }
    return true;
}

// An empty column takes any card, not just a king.
bool FreecellGame::CanStackOnColumn(LinecellPlayer* column, TrumpCard* card) {
    TrumpCard* last = column->Last();
    if (!last) return true;
    return last->GetColor() != card->GetColor() && last->GetNumber() == card->GetNumber() + 1;
}

// Numbers start at 0 for the ace, so an empty home takes number 0 and a home showing 4 takes 5.
// One home exists per suit, so the first match decides.
bool FreecellGame::CanGoHome(const HomeCells& homes, TrumpCard* card) {
    for (const auto& h : homes) {
        if (h->suit != card->GetSuit()) continue;
        if (h->cards.empty()) return card->GetNumber() == 0;
        return h->cards.back()->GetNumber() + 1 == card->GetNumber();
    }
    return false;
}

// Finds the home by suit alone and does not check the number. Callers test CanGoHome first or pick
// a card they know to be next.
void FreecellGame::PutHome(const HomeCells& homes, TakenCard* card) {
    for (const auto& h : homes)
        if (card->card && h->suit == card->card->GetSuit()) {
            h->Put(card);
            return;
        }
}

bool FreecellGame::AnyCardMoving(const HomeCells& homes, const Columns& columns, const FreeCells& cells) {
    for (const auto& p : homes)
        if (p->IsMoving()) return true;
    for (const auto& p : columns)
        if (p->IsMoving()) return true;
    for (const auto& p : cells)
        if (p->IsMoving()) return true;
    return false;
}

void FreecellGame::SetPilesShown(bool shown, const HomeCells& homes, const Columns& columns, const FreeCells& cells) {
    for (const auto& p : homes)
        for (TrumpObj* s : p->sprites) s->shown = shown;
    for (const auto& p : columns)
        for (TrumpObj* s : p->sprites) s->shown = shown;
    for (const auto& p : cells)
        for (TrumpObj* s : p->sprites) s->shown = shown;
}

bool FreecellGame::AllColumnsOrdered(const Columns& columns) {
    for (const auto& c : columns)
        if (!IsRunFrom(c.get(), 0)) return false;
    return true;
}

// A full home holds 13 cards, ace to king.
bool FreecellGame::AllHomeFull(const HomeCells& homes) {
    for (const auto& h : homes)
        if (h->GetCount() <= 12) return false;
    return true;
}

bool FreecellGame::AllFreeCellsFull(const FreeCells& cells) {
    for (const auto& c : cells)
        if (c->GetCount() == 0) return false;
    return true;
}

// An empty cell counts as playable at once, since it can take a card. Otherwise one cell card that
// fits a home or a column is enough.
bool FreecellGame::FreeCellCardPlayable(const HomeCells& homes, const Columns& columns, const FreeCells& cells) {
    for (const auto& cell : cells) {
        if (cell->cards.empty()) return true;
        TrumpCard* card = cell->cards.back();
        if (CanGoHome(homes, card)) return true;
        for (const auto& col : columns)
            if (CanStackOnColumn(col.get(), card)) return true;
    }
    return false;
}

// Looks at the last card of each column only. An empty column is a valid target for any other
// column's card, so a table with one is not reported as stuck while cards remain in the columns.
bool FreecellGame::ColumnCardPlayable(const HomeCells& homes, const Columns& columns) {
    for (const auto& from : columns) {
        TrumpCard* card = from->Last();
        if (!card) continue;
        if (CanGoHome(homes, card)) return true;
        for (const auto& to : columns)
            if (to != from && CanStackOnColumn(to.get(), card)) return true;
    }
    return false;
}

// Testing single cards is enough here: with every free cell full the mover's limit is 0 + 1 = 1
// card, so no longer run could move either.
bool FreecellGame::NoMovesLeft(const HomeCells& homes, const Columns& columns, const FreeCells& cells) {
    if (!AllFreeCellsFull(cells)) return false;
    if (FreeCellCardPlayable(homes, columns, cells)) return false;
    if (ColumnCardPlayable(homes, columns)) return false;
    return true;
}

// Example: two empty cells allow a run of three.
int FreecellGame::MaxRunLength(const FreeCells& cells) {
    int empty = 0;
    for (const auto& c : cells) empty += c->GetCount() == 0;
    return empty + 1;
}

// On a tie the lower index wins, as the comparison is strict.
int FreecellGame::LowestHomeCell() {
    int best = 0;
    for (int i = 1; i < int(homeCells.size()); ++i)
        if (homeCells[size_t(i)]->GetCount() < homeCells[size_t(best)]->GetCount()) best = i;
    return best;
}

// Relies on AllColumnsOrdered. The shortest home needs number n, and no card below n is left in
// play. In an ordered column a card lying on n would be n - 1, so the wanted card is at a column's
// end or in a free cell, and one look at those finds it.
void FreecellGame::MoveNextCardHome() {
    if (homeCells.empty()) return;
    const HomecellPlayer& h = *homeCells[size_t(LowestHomeCell())];
    const int suit = h.suit;
    // The home's size is the next number needed: with ace, 2 and 3 in place the size is 3, which
    // is the number of the 4.
    const int number = int(h.cards.size());
    for (const auto& cell : freeCells) {
        if (cell->cards.empty()) continue;
        TrumpCard* c = cell->cards.back();
        if (c->GetSuit() == suit && c->GetNumber() == number) {
            PutHome(homeCells, cell->Take());
            return;
        }
    }
    for (const auto& col : columns) {
        TrumpCard* c = col->Last();
        if (c && c->GetSuit() == suit && c->GetNumber() == number) {
            PutHome(homeCells, col->TakeTop());
            // The column has just become shorter, so the scroll is adjusted and then passed on to
            // the columns.
            scrollView->KeepRowVisible(col->GetCount());
            mover->ApplyScroll();
            return;
        }
    }
}

// Raises roundActive again, because the end of the deal has dropped it. The mover stays off until
// the start effect is over.
void FreecellGame::BeginPlay() {
    phase = kStartPlay;
    if (resource) resource->commonCse.Play(kStartEffect);
    frame->Open();
    roundActive = 1;
}

// Shared by the stuck and the given-up game. The whole bet is booked as lost and the score's
// refund is booked separately, not subtracted. kCloseFrame then waits for the lost effect.
void FreecellGame::SettleLost() {
    if (resource) {
        resource->betInfo.lostAmount = resource->betInfo.bet;
        resource->betInfo.returnedAmount = GetPayout();
        resource->commonCse.Play(CasinoCommonCse::kLost);
    }
    CasinoSound::PlaySe(kCueLost, 0.0f);
    mover->shown = false;
    phase = kCloseFrame;
}

// The piles are updated first, so the moving checks below see this frame's state. The mover comes
// before the phases, so a move made now is judged by StepPlay in the same call.
void FreecellGame::Update() {
    for (auto& p : columns) p->Update();
    for (auto& p : freeCells) p->Update();
    for (auto& p : homeCells) p->Update();
    mover->Update();
    scrollView->Update();
    score->Update();
    frame->Update();
    DialogMenu* dialog = resource ? resource->menus.GetDialogMenu() : nullptr;
    switch (phase) {
        case kPrepare:
            if (resource && resource->usedItemKind == kDealItem) ApplyDealTable();
            // Cleared whether or not it was the deal item, so one use affects one deal.
            if (resource) resource->usedItemKind = 0;
            dealTimer = 0.0f;
            phase = kDealing;
            break;
        case kDealing:
            dealTimer += FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
            if (dealTimer > Row(FreecellPosCsv::kDealInterval)) {
                DealNextCard();
                dealTimer = 0.0f;
            }
            // Being dealt is not enough: the last card must also have landed.
            if (!AnyCardMoving(homeCells, columns, freeCells) && dealt == int(deck->GetCount())) phase = kFinish;
            break;
        case kStartPlay:
            if (EffectPlaying()) break;
            mover->Start();
            phase = kPlay;
            break;
        case kPlay:
            StepPlay();
            break;
        case kBrowse:
            StepBrowse();
            break;
        case kAutoFinish:
            // Sends one card at a time; the next one waits until this one has landed.
            if (AnyCardMoving(homeCells, columns, freeCells)) break;
            if (!AllHomeFull(homeCells)) {
                MoveNextCardHome();
                break;
            }
            // The last pop-up finishes before the cleared effect starts and the frame gets the
            // score with the bonus.
            if (EffectPlaying() || score->IsEffectPlaying()) break;
            if (resource) resource->commonCse.Play(kClearedEffect);
            CasinoSound::PlaySe(kCueHome, 0.0f);
            frame->SetScore(GetScore(true));
            phase = kCleared;
            break;
        case kNoMoves:
            if (dialog && dialog->IsOpen()) break;
            SettleLost();
            break;
        case kGiveUp: {
            // Answer 1 gives up and 2 returns to play; other values keep waiting. Without a dialog
            // it counts as 1, so the phase cannot hang.
            const int answer = dialog ? dialog->GetResult() : 1;
            if (answer == 1) {
                if (dialog) dialog->Close();
                if (resource) resource->SetGuideEnabled(true);
                SettleLost();
            } else if (answer == 2) {
                if (dialog) dialog->Close();
                if (resource) resource->SetGuideEnabled(true);
                // Undoes what StepPlay did when it opened the question, so play goes on from the
                // same table.
                SetPilesShown(true, homeCells, columns, freeCells);
                mover->enabled = true;
                phase = kPlay;
            }
            break;
        }
        case kCleared:
            if (EffectPlaying()) break;
            if (resource) {
                resource->commonCse.Play(CasinoCommonCse::kWon);
                resource->betInfo.payoutAmount = GetPayout();
            }
            phase = kCloseFrame;
            break;
        case kCloseFrame:
            if (EffectPlaying()) break;
            frame->StartClose();
            phase = kFinish;
            break;
        case kFinish:
            // After the deal the frame is not open, as NewRound closed it, so the round ends at
            // once. After play this waits for the closing animation.
            if (!frame->IsOpen()) roundActive = 0;
            break;
        default:
            break;
    }
}

// The order of the checks matters. An ordered table is tested first, so a game that can be
// finished is not called lost when the free cells are full; the pad is read last.
void FreecellGame::StepPlay() {
    DialogMenu* dialog = resource ? resource->menus.GetDialogMenu() : nullptr;
    if (AllColumnsOrdered(columns)) {
        mover->enabled = false;
        mover->shown = false;
        phase = kAutoFinish;
        return;
    }
    if (NoMovesLeft(homeCells, columns, freeCells)) {
        // Switched off before the wait, so no input is taken while the last card settles. This
        // branch is reached again on each call until then.
        mover->enabled = false;
        // The notice waits for the last card and pop-up to settle.
        if (EffectPlaying() || score->IsEffectPlaying() || AnyCardMoving(homeCells, columns, freeCells)) return;
        if (dialog) dialog->OpenNotice(Text("GM4_0003"), Text("NB0_0003"));
        phase = kNoMoves;
        return;
    }
    if (Held(kPadR)) {
        CasinoSound::PlaySe(kCueGiveUp, 0.0f);
        if (resource) resource->SetGuideEnabled(false);
        if (dialog) dialog->OpenQuestion(Text("GM4_0001"), Text("XB0_0001"), Text("XB0_0002"), true);
        SetPilesShown(false, homeCells, columns, freeCells);
        mover->enabled = false;
        phase = kGiveUp;
        return;
    }
    // Browsing starts only when the columns are scrollable and no effect runs. The offset is kept
    // so StepBrowse can return to it.
    if (scrollView->CanScroll() && !EffectPlaying() && !score->IsEffectPlaying() && Held(kPadL)) {
        mover->enabled = false;
        savedScroll = scrollView->offset;
        phase = kBrowse;
    }
}

// With the mover off, its Update returns before placing the cursor, so each scroll step here must
// move both the columns and the cursor sprites. Up wins if both directions are held.
void FreecellGame::StepBrowse() {
    if (Held(kPadL)) {
        if (Held(kPadUp))
            scrollView->ScrollUp();
        else if (Held(kPadDown))
            scrollView->ScrollDown();
        else
            return;
        mover->ApplyScroll();
        mover->PlaceCursorSprites();
        return;
    }
    // L was let go: the view returns to where play left it, which brings the cursor's row back
    // into place.
    scrollView->SetScroll(savedScroll);
    mover->ApplyScroll();
    mover->PlaceCursorSprites();
    mover->enabled = true;
    phase = kPlay;
}

// Later draws cover earlier ones, so the order sets the layers. The mover's cursors are split in
// two calls to lie with the columns or with the cells and homes. Without a layout just the table
// nodes are left out.
void FreecellGame::Draw() {
    CseRef layout;
    if (factory) factory->GetLayout(&layout);
    auto drawNode = [&](int id) {
        if (layout)
            if (CSENode* node = layout->GetNodeById(id)) node->Draw();
    };
    drawNode(kTableNodes[0]);
    for (auto& p : columns) p->Draw();
    mover->DrawColumnCursors();
    drawNode(kTableNodes[1]);
    // Cards in motion are drawn apart from the resting ones, after the second node, so that node
    // does not cover them.
    for (auto& p : columns) p->DrawMoving();
    mover->DrawOtherCursors();
    for (auto& p : freeCells) p->Draw();
    for (auto& p : homeCells) p->Draw();
    drawNode(kTableNodes[2]);
    scrollView->Draw();
    frame->Draw();
    score->Draw();
}
