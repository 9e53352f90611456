/*
 * Holds the two karaoke menus: the song choice before play and the ranking after it. The song menu
 * stores the chosen song on the karaoke resource and requests the play state once its fade-out
 * ends. The ranking adds the finished score to the records, merges the records with the built-in
 * scores, and makes one sprite per row. Its list box holds only row indices and calls back into
 * DrawRow to place those sprites. In both states the step variable decides when input counts, and
 * Leave frees what Enter made.
 */
#include "scene/arbeit/karaoke/KaraokeMenuStates.h"

#include <charconv>
#include <string>

#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/SceneArbeit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kCircle = 0x2000, kLeft = 0x80, kRight = 0x20;

// The caller owns the sprite and frees it with DeleteSprite. It may be null, so users test it
// first.
inline __attribute__((always_inline)) ArbeitSprite* NewPlayedSprite(KaraokeResource* res, int row) {
    ArbeitSprite* s = new ArbeitSprite(res);
    if (!s) return nullptr;
    s->SetAnimation(row);
    s->Play();
    return s;
}
// Takes the pointer by reference and clears it, so the null tests elsewhere hold after a release.
// Deleting a null pointer does nothing.
void DeleteSprite(ArbeitSprite*& s) {
    delete s;
    s = nullptr;
}
// Without printf or the heap: the ranking writes 42 numbers in the frame it opens.
struct Number {
    explicit Number(int v) {
        // For 407 the digits are 407 / 100 = 4, 407 / 10 % 10 = 0 and 407 % 10 = 7. Negative
        // values and those from 1000 up go to to_chars.
        if (v >= 0 && v < 1000) {
            // Scores and places, by hand.
            char* at = text;
            if (v >= 100) *at++ = char('0' + v / 100);
            if (v >= 10) *at++ = char('0' + v / 10 % 10);
            *at++ = char('0' + v % 10);
            length = size_t(at - text);
        } else {
            // An int needs at most 11 characters, so the 15 offered suffice and one byte stays
            // free for the terminator.
            length = size_t(std::to_chars(text, text + sizeof text - 1, v).ptr - text);
        }
        text[length] = '\0';
    }
    const char* c_str() const { return text; }
    // Points into this object, so the Number must outlive the view. A temporary inside a call's
    // arguments lasts until that call returns.
    std::string_view view() const { return std::string_view(text, length); }
    char text[16];
    size_t length;
};
}  // namespace

KaraokeMusicSelectState::KaraokeMusicSelectState(KaraokeResource* res)
    : KaraokeState(res), step(kFadeIn), backdrop(nullptr), cursorSprite(nullptr), panel(nullptr), cursor(0) {}
KaraokeMusicSelectState::~KaraokeMusicSelectState() {}

void KaraokeMusicSelectState::Enter() {
    // Calls ArbeitState's Enter directly rather than KaraokeState's, and Leave below does the
    // same.
    ArbeitState::Enter();
    guide.SetFlag(0);
    karaoke->fader.StartFadeIn();
    backdrop = NewPlayedSprite(karaoke, 38);
    cursorSprite = NewPlayedSprite(karaoke, 39);
    panel = NewPlayedSprite(karaoke, 40);
    const uint16_t songId = karaoke->GetSongId();
    if (panel) {
        panel->SetPartText(566, karaoke->GetSongTitle(uint8_t(songId)));
        panel->SetPartText(567, karaoke->GetSongCaption(uint8_t(songId)));
        panel->SetPartText(568, Number(JobRecords::GetKaraokeSongValue(JobRecordsPtr, songId)).c_str());
    }
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    bar->SetLayoutMode(0);
    bar->SetPartVisible(11, 6);
    bar->SetPartText(6, karaoke->GetMessage("MR5_0001"));
    bar->AddButton(kCircle, 0, 0);
    bar->SetButtonPressed(kCircle, 0);
    MoveCursor(0);
    karaoke->audio.PlayStream(5, 0);
}

void KaraokeMusicSelectState::MoveCursor(int i) {
    // Stored before the sprite test, so the choice still works when there is nothing to draw.
    cursor = i;
    if (!cursorSprite || !panel) return;
    Vector3 at;
    // The panel's own parts mark the two places: 577 for cursor 0 and 578 for cursor 1.
    panel->GetPartPosition(577 + i, &at);
    cursorSprite->SetPosition(&at);
}

bool KaraokeMusicSelectState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt) || step != kChoosing) return false;
    if (input->pressed & kCircle) {
        karaoke->audio.PlaySe(9, -1, 0.0f);
        // Song ids start at 1, so cursor 0 selects song 1.
        karaoke->SelectSong(uint16_t(cursor + 1));
        HostTrace::Event("Karaoke::Song", cursor + 1);
        // Leaving kChoosing blocks further presses while the fade runs.
        step = kChosen;
        karaoke->fader.StartFadeOut();
        return true;
    }
    int to = cursor;
    // Each direction names a fixed place, so there is no wrap, and left wins if both are pressed.
    // The sound plays only when the cursor really moves.
    if (input->pressed & kLeft)
        to = 0;
    else if (input->pressed & kRight)
        to = 1;
    if (to != cursor) {
        karaoke->audio.PlaySe(5, -1, 0.0f);
        MoveCursor(to);
    }
    return true;
}

void KaraokeMusicSelectState::UpdateMain(float dt) {
    const float d = GetDeltaTime(dt);
    for (ArbeitSprite* s : {backdrop, cursorSprite, panel})
        if (s) s->Update(d);
    GetGuideOverlay()->Update(d);
    if (step == kFadeIn && karaoke->fader.state == 3) step = kChoosing;
    // The state change waits until the fade-out has finished.
    if (step == kChosen && karaoke->fader.state == 1) karaoke->SetNextState(KaraokeResource::kPlay);
}

void KaraokeMusicSelectState::Draw() {
    Graphics::ClearScreen(7);
    for (ArbeitSprite* s : {backdrop, cursorSprite, panel})
        if (s) s->Draw();
    GetGuideOverlay()->Draw();
    guide.Draw();
    karaoke->fader.Draw();
}

void KaraokeMusicSelectState::Leave() {
    DeleteSprite(backdrop);
    DeleteSprite(cursorSprite);
    DeleteSprite(panel);
    GetGuideOverlay()->Clear();
    ArbeitState::Leave();
}

KaraokeRankingState::KaraokeRankingState(KaraokeResource* res)
    : KaraokeState(res),
      step(kFadeIn),
      highlighted(-1),
      list(nullptr),
      rowSprites{},
      backdrop(nullptr),
      banner(nullptr),
      cursorFrame(nullptr),
      rows{},
      rowCount(0) {}
KaraokeRankingState::~KaraokeRankingState() {}

// Merges the stored and built-in scores into rows, highest first, which relies on both lists
// already being in that order. Returns how many rows to list and leaves the player's row in
// highlighted.
int KaraokeRankingState::BuildRows() {
    const JobRecords::KaraokeRankingEntry current = {karaoke->GetScore(), uint8_t(karaoke->GetSongId())};
    // Added before the merge, so that the new score can be found among the stored entries.
    JobRecords::AddKaraokeRanking(JobRecordsPtr, current);
    highlighted = -1;
    const std::string_view player = karaoke->GetPlayerName();
    int i = 0, j = 0;
    // The stored entry next in line, read once it is reached (past the end: none).
    JobRecords::KaraokeRankingEntry stored = JobRecords::GetKaraokeRanking(JobRecordsPtr, 0);
    for (int r = 0; r < kRows; ++r) {
        KaraokeRankingRow& row = rows[r];
        const bool storedLeft = j < JobRecords::kKaraokeRankingCount;
        // Both lists run out only past 40 rows; 21 are built.
        if (i < kBuiltIn && (!storedLeft || stored.score < BuiltInScore(i))) {
            row = KaraokeRankingRow{false, BuiltInScore(i), karaoke->GetBuiltInName(i), 1};
            ++i;
        } else {
            row = KaraokeRankingRow{false, stored.score, player, stored.songId};
            // Only the first row with this score and song is marked, even when an older entry has
            // the same values.
            if (highlighted < 0 && stored.score == current.score && stored.songId == current.songId) {
                row.highlight = true;
                highlighted = r;
            }
            stored = JobRecords::GetKaraokeRanking(JobRecordsPtr, ++j);
        }
    }
    // The score did not reach any row, so it replaces the last one and the player still sees it.
    if (highlighted < 0) {
        rows[kRows - 1] = KaraokeRankingRow{true, current.score, player, current.songId};
        highlighted = kRows - 1;
        return kRows;
    }
    // The last row is listed only when it is the player's. A highlight at index 4 gives 20 rows,
    // one at index 20 gives all 21.
    return highlighted == kRows - 1 ? kRows : kRows - 1;
}

void KaraokeRankingState::FillRowSprite(int j) {
    ArbeitSprite* s = rowSprites[j] = NewPlayedSprite(karaoke, 36);
    if (!s) return;
    // One of the five place frames shows, the others hide.
    const int shown = j == 0 ? 2 : j == 1 ? 49 : j == 2 ? 68 : j == kRows - 1 ? 106 : 87;
    for (int part : {2, 49, 68, 87, 106})
        if (part != shown) s->SetPartHidden(part, true);
    s->ShowPart(shown);
    if (!rows[j].highlight) s->SetPartHidden(173, true);
    // The texts go in with their lengths: 84 of them as the ranking opens.
    static constexpr std::string_view kPlaces[kRows - 1] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",
                                                            "8",  "9",  "10", "11", "12", "13", "14",
                                                            "15", "16", "17", "18", "19", "20"};
    // The last row takes a label because kPlaces stops at 20; index 20 would read past its end.
    s->SetPartText(41, j == kRows - 1 ? karaoke->GetLastRowLabel() : kPlaces[j]);
    s->SetPartText(42, rows[j].name);
    s->SetPartText(43, karaoke->GetSongTitle(rows[j].songId));
    s->SetPartText(44, Number(rows[j].score).view());
}

void KaraokeRankingState::Enter() {
    KaraokeState::Enter();
    // Must come before the sprites are filled and the list is built, as both read its rows.
    rowCount = BuildRows();
    HostTrace::Record(karaoke->rankingEvent, highlighted, rowCount);
    // All row sprites are made, even when the last is not listed. DrawRow only draws those an item
    // refers to.
    for (int j = 0; j < kRows; ++j) FillRowSprite(j);
    karaoke->fader.StartFadeIn();
    guide.SetFlag(0);
    backdrop = NewPlayedSprite(karaoke, 35);
    banner = new ArbeitSprite(karaoke);
    if (banner) {
        banner->SetAnimation(34);
        for (int part : {179, 180, 181}) banner->SetPartHidden(part, true);
        // First to third place map to parts 181, 180 and 179.
        if (highlighted >= 0 && highlighted <= 2) banner->ShowPart(181 - highlighted);
    }
    cursorFrame = NewPlayedSprite(karaoke, 37);
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    bar->SetLayoutMode(0);
    bar->SetPartVisible(6, 11);
    bar->SetPartText(6, MessageTable::GetTextByLabel("MR5_0016"));
    bar->AddButton(kCircle, 12, 0);
    bar->SetButtonPressed(kCircle, 0);

    list = new ListBox();
    list->Init();
    // Inactive until StartList, so the list waits for the fade and any banner.
    list->SetActive(0);
    list->SetFlag(1);
    // The list is placed at a node of the loaded layout, or at 0, 0 if that is absent.
    CSENode* node = karaoke->cse[19].cse ? karaoke->cse[19].cse->GetNodeById(34) : nullptr;
    list->SetX(node ? int(node->X()) : 0);
    list->SetY(node ? int(node->Y()) : 0);
    list->SetWidth(360);
    ListBoxLayout layout;
    layout.SetWords(0, {0, 7, 20, 4, 0, -2, 0});
    layout.SetWord(8, 4);
    layout.SetFlags({0});
    list->Setup(&layout);
    // The list keeps this state as a bare context pointer, so it must not outlive it; Leave
    // deletes the list.
    list->SetDrawCallback(&KaraokeRankingState::DrawRow, this);
    list->SetCursorCallback(&KaraokeRankingState::OnCursorMove, this);
    ListBoxColumn* column = list->GetColumns()->AddColumn(1, 0);  // kind 1, width 0
    if (column) column->SetAlign(0), column->SetOption(0);
    // Each item carries only its row index, which DrawRow uses to find the sprite.
    for (int r = 0; r < rowCount; ++r)
        if (ListBoxItem* item = list->GetItems()->AddEmptyItem()) item->SetValue(r);
    // Opens on the player's row, after the items exist.
    list->SetCursor(highlighted);
}

void KaraokeRankingState::DrawRow(void* context, const ListBoxRowDraw* row, int x, int y) {
    KaraokeRankingState* self = static_cast<KaraokeRankingState*>(context);
    if (!self || !row || !row->item) return;
    const int value = row->item->GetValue();
    // The item's value indexes rowSprites, so it is range-checked before use.
    if (value < 0 || value >= kRows || !self->rowSprites[value]) return;
    const Vector3 at = {float(x), float(y), 1.0f};
    self->rowSprites[value]->SetPosition(&at);
    self->rowSprites[value]->Draw();
    // One frame sprite serves the whole list: it is moved to the cursor's row and drawn over that
    // row.
    if (row->list && value == row->list->cursorRow && self->cursorFrame) {
        self->cursorFrame->SetPosition(&at);
        self->cursorFrame->Draw();
    }
}

void KaraokeRankingState::OnCursorMove(void* context, ListBox*, ListBoxItem*) {
    if (context) static_cast<KaraokeRankingState*>(context)->karaoke->audio.PlaySe(5, -1, 0.0f);
}

void KaraokeRankingState::StartList() {
    step = kList;
    if (list) list->SetActive(1), list->SetFlag(1);
    if (banner) banner->SetHidden(true);
}

// Reads false from the CIRCLE press onwards, whatever the base class reports.
bool KaraokeRankingState::IsFadeFinished() {
    return ArbeitState::IsFadeFinished() && step != kLeaving && step != kWaitLeave;
}

bool KaraokeRankingState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt) || step != kList) return false;
    if (input->pressed & kCircle) {
        // Stops everything first; in the other order the confirm sound would be cut off too.
        karaoke->audio.StopAll();
        karaoke->audio.PlaySe(6, -1, 0.0f);
        GetGuideOverlay()->ConfirmButtons();
        step = kWaitLeave;
    }
    return true;
}

void KaraokeRankingState::UpdateMain(float dt) {
    const float d = GetDeltaTime(dt);
    karaoke->GetCamera()->Update(d);
    GetGuideOverlay()->Update(d);
    for (ArbeitSprite* s : rowSprites)
        if (s) s->Update(d);
    for (ArbeitSprite* s : {backdrop, banner, cursorFrame})
        if (s) s->Update(d);
    switch (step) {
        case kFadeIn:
            if (karaoke->fader.state != 3) break;
            // Only the first three places get the banner. Second place, index 1, plays 194 here
            // and 215 when the banner ends.
            if (highlighted >= 0 && highlighted <= 2) {
                step = kBanner;
                if (banner) banner->Play();
                karaoke->audio.PlaySe(193 + highlighted, -1, 0.0f);
            } else {
                StartList();
            }
            break;
        case kBanner:
            // A missing banner counts as finished, so the list still opens.
            if (!banner || !banner->IsPlaying()) {
                karaoke->audio.PlaySe(214 + highlighted, 0, 0.0f);
                StartList();
            }
            break;
        case kList:
            if (list) list->Update(d);
            break;
        case kWaitLeave:
            // Leaves once nothing is busy. The move to kLeaving keeps the scene's Leave from being
            // called again next frame.
            if (!IsBusy()) {
                step = kLeaving;
                karaoke->scene->Leave();
            }
            break;
        default:
            break;
    }
}

void KaraokeRankingState::Draw() {
    Graphics::ClearScreen(7);
    karaoke->GetCamera()->ApplyProjection();
    karaoke->GetCamera()->ApplyView();
    if (backdrop) backdrop->Draw();
    if (list) list->Draw();
    if (banner) banner->Draw();
    GetGuideOverlay()->Draw();
    guide.Draw();
    karaoke->fader.Draw();
}

void KaraokeRankingState::Leave() {
    DeleteSprite(backdrop);
    DeleteSprite(banner);
    DeleteSprite(cursorFrame);
    // The reference matters: it clears the array entries themselves, not copies of them.
    for (ArbeitSprite*& s : rowSprites) DeleteSprite(s);
    if (list) {
        // Term ends the list before its memory is freed, mirroring Init after new in Enter.
        list->Term();
        delete list;
        list = nullptr;
    }
    GetGuideOverlay()->Clear();
    KaraokeState::Leave();
}
