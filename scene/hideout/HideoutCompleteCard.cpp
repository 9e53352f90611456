/*
 * Shows the card sets as a list and opens a chosen set in a full-screen viewer. The list has a row
 * per set, plus a group row once every card is owned. Update feeds either the viewer or the list
 * frame, never both in one call, and reopens the frame when the viewer becomes inactive. The
 * viewer is a state machine driven by fades and by the movie player: a set's page can lead to its
 * movie and back, while the group row goes straight to a movie. Create must precede Open, and
 * Leave destroys the viewer along with the list.
 */
#include "scene/hideout/HideoutCompleteCard.h"

#include <cstdio>

#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/VideoPlayer.h"
#include "host/Pad.h"
#include "host/ScreenEffect.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/TabWindow.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kFade = 0.5f;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kClear = 0x00000000u;
constexpr int kHiddenNode = 16;
// Nodes 0-3 a set's page, 4-9 its second part, 10-15 hidden on every page.
constexpr int kBlankNodes = 16;
const char* const kAmbience = "sound/amb_hideout_LR.sgd";
constexpr int kAmbienceFadeFrames = 60;
// Byte 49 of the list's set-up record, which the frame sets on the list it
// holds: cleared, the cursor rests on a set without cards (a disabled row)
// and shows its help.
constexpr uint32_t kSkipDisabledByte = 49;

bool FadeOver() { return !GetScreenFader()->IsFading(); }
}  // namespace

const char* const HideoutCardViewer::kGroupMovie = "psmf/tc_group.pmf";
// Indexed by set number, so the order must match the sets' order in the list and in the item ids.
const char* const HideoutCardViewer::kSetMovies[kSets] = {"psmf/tc_brawler.pmf", "psmf/tc_hostess.pmf",
                                                          "psmf/tc_broker.pmf", "psmf/tc_detective.pmf"};

// Until this has run, Open and Update return at once because the layout and player are null.
void HideoutCardViewer::Create() {
    layout = new CSE;
    MenuResourceManager::GetInstance()->LoadLayout(layout, kLayout);
    // Passing 1 hides a node in this layout, as the page set-up in Open shows: nodes belonging to
    // the page get 0 and the rest get 1.
    layout->GetNodeAt(kHiddenNode)->SetVisible(1);
    player = new MoviePlayer;
    player->Init(GetScreenEffect()->renderTarget, 1);
}

// Can be called twice, as both pointers are cleared. The player is terminated before it is
// deleted.
void HideoutCardViewer::Destroy() {
    delete layout;
    layout = nullptr;
    if (player) {
        player->Term();
        delete player;
        player = nullptr;
    }
    state = kInactive;
}

void HideoutCardViewer::OpenMovie(const char* path) {
    char resolved[128];
    ResolveDataPath(resolved, sizeof resolved, path);
    player->Open(resolved);
}

void HideoutCardViewer::Open(int s) {
    // A refused call leaves the state as it was, so an inactive viewer stays inactive and the list
    // keeps running.
    if (!layout || !player || s < 0 || s > kGroupSet) return;
    set = s;
    GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kFade);
    // The group movie has no page, so the layout is left untouched and the state goes directly to
    // waiting for the movie.
    if (s == kGroupSet) {
        OpenMovie(kGroupMovie);
        state = kGroupOpening;
        HostTrace::Event("Hideout::CardViewer", s, -1);
        return;
    }
    state = kPageOpening;
    for (int i = 0; i < kBlankNodes; ++i) {
        // Two nodes make up a page: set 2 shows nodes 2 and 6 and hides the others among the first
        // 16.
        const bool shown = i == s || i == kSets + s;
        layout->GetNodeAt(i)->SetVisible(shown ? 0 : 1);
    }
    // Starts true and falls to false at the first missing card. It decides whether the page offers
    // its movie and the button hiding.
    complete = 1;
    int owned = 0;
    for (int j = 0; j < kCardsPerSet; ++j) {
        // Card items are numbered in consecutive blocks, one block per set, with j counting inside
        // the block.
        const bool has = ItemStore::Owns(ItemStorePtr, kFirstCard + kCardsPerSet * s + j);
        complete = complete && has;
        owned += has;
        // An owned card has its cover hidden, again by passing 1.
        layout->GetNodeById(kFirstCover + kCoverStep * j)->SetVisible(has ? 1 : 0);
    }
    HostTrace::Event("Hideout::CardViewer", s, owned);
}

void HideoutCardViewer::SetupGuide() {
    GuideOverlay* guide = GetGuideOverlay();
    guide->Clear();
    guide->ClearButtons();
    // The buttons disappear while TRIANGLE is held.
    if (Pad::IsHeld(kPadTriangle)) return;
    // Cross is offered on every page, the other two buttons only for a complete set.
    guide->AddButton(kPadCross, 1);
    if (complete) {
        guide->AddButton(kPadSquare, 58, 1);
        guide->AddButton(kPadTriangle, 59);
    }
}

// Only starts the fade to black; the viewer remains active until kClosing sees the fade end.
void HideoutCardViewer::Close() {
    GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kFade);
    state = kClosing;
    PlayHideoutSound(HideoutSound::kBack);
}

void HideoutCardViewer::Update(float dt) {
    if (!layout || !player) return;
    switch (state) {
        case kGroupOpening:
            player->Update();
            // Waits for both the movie and the fade, so playback starts behind a black screen
            // however long loading takes.
            if (player->ready && FadeOver()) {
                // The ambience stops here and is started again in kStopping.
                GetStreamPlayer()->Stop(0);
                GetGuideOverlay()->Clear();
                GetScreenFader()->FadeTo(ColorFromArgb(kClear), kFade);
                player->Play(0);
                state = kPlaying;
            }
            break;
        case kPageOpening:
            if (FadeOver()) {
                GetScreenFader()->FadeTo(ColorFromArgb(kClear), kFade);
                SetupGuide();
                state = kPage;
            }
            break;
        case kPage:
            // Cross is tested first, so it wins when Square is pressed in the same frame.
            if (Pad::IsPressed(kPadCross)) {
                Close();
            } else if (complete) {
                // SetupGuide looks at whether the button is held, so it has to run on both edges:
                // the press removes the guide's buttons and the release brings them back.
                if (Pad::IsPressed(kPadTriangle) || Pad::IsReleased(kPadTriangle)) SetupGuide();
                if (Pad::IsPressed(kPadSquare)) {
                    OpenMovie(kSetMovies[set]);
                    GetGuideOverlay()->Clear();
                    GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kFade);
                    state = kMovieOpening;
                }
            }
            break;
        case kMovieOpening:
            player->Update();
            if (player->ready && FadeOver()) {
                GetScreenFader()->FadeTo(ColorFromArgb(kClear), kFade);
                GetStreamPlayer()->Stop(0);
                player->Play(0);
                state = kPlaying;
            }
            break;
        case kPlaying:
            player->Update();
            // Cross and the natural end of the movie take the same way out.
            if (Pad::IsPressed(kPadCross) || (MovieStatusWord() & MoviePlayer::kStatusEnded)) {
                state = kStopping;
                player->Stop();
            }
            break;
        case kStopping:
            // Stop does not finish at once, so the player is closed only after it reports the
            // stopped state.
            if (player->state == MoviePlayer::kStopped) {
                player->Close();
                SetupGuide();
                GetStreamPlayer()->Play(kAmbience, kAmbienceFadeFrames, 0);
                // A set's movie returns to its page, but the group movie has none and ends the
                // viewer.
                state = set == kGroupSet ? kInactive : kPage;
            }
            break;
        case kClosing:
            if (FadeOver()) {
                GetScreenFader()->FadeTo(ColorFromArgb(kClear), kFade);
                // Going inactive while the fade from black is still running lets the list reappear
                // under it.
                state = kInactive;
            }
            break;
        default:
            break;
    }
    // Runs in every state, so the layout and guide keep moving during fades and movies too.
    layout->Update(dt);
    GetGuideOverlay()->Update(dt);
}

void HideoutCardViewer::Draw() {
    // The group set draws the player in every state, since no page was prepared for it in the
    // layout.
    if ((state >= kPlaying && state <= 9) || set == kGroupSet) {
        if (player) player->Draw();
    } else if (layout) {
        layout->Draw();
    }
}

HideoutCompleteCard::~HideoutCompleteCard() { delete viewer; }

// BuildList creates the list and puts its cursor on row 0, so the remembered cursor is applied
// after it.
void HideoutCompleteCard::Enter(uint8_t cursor) {
    controller->ShowBackground(0);
    BuildList();
    SetTitle(MessageTable::GetText(kTitleKey));
    SetCounts(CardsOwned(), CardsTotal());
    viewer = new HideoutCardViewer;
    viewer->Create();
    list->SetCursor(cursor);
}

void HideoutCompleteCard::BuildList() {
    MakeFrameAndList(kFrame, 1, 1);
    // Works on a copy of the list's current layout, changes one byte and hands the whole back
    // through Setup, leaving the other settings as the frame made them.
    ListBoxLayout copy = *list->GetLayout();
    copy.SetByte(kSkipDisabledByte, 0);
    list->Setup(&copy);
    list->SetDecideCallback(&OnListDecide, this);
    list->SetCancelCallback(&OnListCancel, this);
    list->SetCursorCallback(&OnCursor, this);
    ListBoxItems* items = list->GetItems();
    int filled = 0, locked = 0;
    setSize_ = CardSetSize();
    // Counts are read once here and reused by DrawRow. The loop includes index kSets, one past the
    // last set, because DrawRow accepts that value as well.
    for (int s = 0; s <= HideoutCardViewer::kSets; ++s) owned_[s] = CardsInSet(s);
    for (int s = 0; s < HideoutCardViewer::kSets; ++s) {
        ListBoxItem* item = items->AddEmptyItem();
        const int owned = owned_[s];
        // A set without cards shows a question mark and is disabled, but its row still carries its
        // set number, so help and drawing can find it.
        if (owned) {
            item->SetText(GetMessageTextNumbered(kRowPrefix, s + 1, 4));
            ++filled;
        } else {
            item->SetText(MessageTable::GetTextByLabel("CMN_QUESTION"));
            item->SetEnabled(0);
            ++locked;
        }
        item->SetValue(s);
        item->GetCells()->At(1)->SetValue(0);
        char cell[32];
        // With 3 cards owned in a set of 10 the cell reads 3/10.
        std::snprintf(cell, sizeof cell, "%d/%d", owned, setSize_);
        item->GetCells()->At(2)->SetText(cell);
        item->GetCells()->At(3)->SetValue(s);
        frame.rowOffset[0] = frame.rowOffset[1] = 0;
    }
    // The group row appears only when all cards are owned.
    const bool group = CardsTotal() == CardsOwned();
    if (group) {
        ListBoxItem* item = items->AddEmptyItem();
        item->SetValue(HideoutCardViewer::kGroupSet);
        item->GetCells()->At(1)->SetText(GetMessageTextNumbered(kRowPrefix, 5, 4));
        item->GetCells()->At(2)->SetValue(0);
        item->GetCells()->At(3)->SetValue(HideoutCardViewer::kGroupSet);
        frame.rowOffset[0] = 0;
        // Must follow the loop, which zeroes both offsets for each row.
        frame.rowOffset[1] = -16;
    }
    HostTrace::Event("Hideout::ListRows", 0, filled, locked);
    list->SetCursor(0);
    // Reads the selected item, so it comes after the rows are filled and the cursor is set.
    ShowHelp(-1);
    frame.Prepare();
    GetTabWindow()->SetTabControl(0, list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Open(3, 0);
}

void HideoutCompleteCard::ShowHelp(int value) {
    // A negative value stands for the selected row. When nothing is selected the help text is
    // cleared.
    if (value < 0) {
        ListBoxItem* item = list ? list->GetSelectedItem() : nullptr;
        if (!item) {
            GetGuideOverlay()->SetPartText(0, nullptr);
            return;
        }
        value = item->GetValue();
    }
    // Values past the last set skip the card count, so the group row gets its own help. Message
    // numbers start at 1: set 0 uses number 1. A set without cards gets the question text.
    GetGuideOverlay()->SetPartText(0, value > HideoutCardViewer::kSets - 1 || CardsInSet(value)
                                          ? GetMessageTextNumbered(kHelpPrefix, value + 1, 4)
                                          : MessageTable::GetTextByLabel("CMN_QUESTION_LONG"));
}

void HideoutCompleteCard::OnCursor(void* context, ListBox*, ListBoxItem* item) {
    static_cast<HideoutCompleteCard*>(context)->ShowHelp(item ? item->GetValue() : -1);
}

void HideoutCompleteCard::Update(float dt) {
    if (viewer && viewer->IsActive()) {
        viewer->Update(dt);
        // Checked again after the update, so the list's guide and frame return in the very call in
        // which the viewer finishes.
        if (!viewer->IsActive()) {
            SetupGuide();
            frame.Open(3, 0);
        }
    } else {
        frame.Update(dt);
        if (frame.IsReady()) {
            if (frame.cancelled) {
                // Backing out of the card list is silent.
                controller->OpenMenu(HideoutMenuId::kComplete);
                controller->RequestPop();
            } else if (viewer) {
                const int row = list->cursorRow;
                ListBoxItem* item = list->GetItems()->At(row);
                // The row's value names the set; the row number serves only if there is no item.
                const int s = item ? item->GetValue() : row;
                viewer->Open(s);
                // Opening a set counts as having seen it, so its new mark goes now.
                ClearCardSetNew(s);
            }
            frame.Confirm();
        }
    }
    if (decided) {
        // The flag is consumed here, so one decision confirms the frame once.
        decided = 0;
        frame.Confirm();
    }
}

void HideoutCompleteCard::Draw() {
    if (viewer && viewer->IsFullScreen())
        viewer->Draw();
    else
        HideoutCompleteBase::Draw();
}

void HideoutCompleteCard::DrawRow(int row, int x, int y, const Color* colour) {
    ListBoxItem* item = list ? list->GetItems()->At(row) : nullptr;
    if (!item) return;
    const int n = item->GetValue();
    // The range test protects the index into owned_. The sprite marks a row whose count has
    // reached the set size.
    if (n >= 0 && n <= HideoutCardViewer::kSets && owned_[n] >= setSize_)
        MenuResourceManager::GetInstance()->DrawSprite(0, frame.RowToDrawX(x) + Metric(0),
                                                       frame.RowToDrawY(y) + Metric(1), colour, false);
    if (CardSetIsNew(n))
        GetMarkIcon()->Draw(ColorArgb{colour->packed}, frame.RowToDrawX(x) + Metric(2), frame.RowToDrawY(y) + Metric(3));
}

void HideoutCompleteCard::SetupGuide() {
    SetupStandardGuide("AHI_0022", true);
    // Restores the selected row's help text, which is needed after the viewer has cleared the
    // guide.
    ShowHelp(-1);
}

void HideoutCompleteCard::Leave() {
    DestroyList();
    // Destroy releases the layout and player before the viewer itself is deleted. The pointer is
    // then cleared, so the destructor has nothing left to delete.
    if (viewer) viewer->Destroy();
    delete viewer;
    viewer = nullptr;
}
