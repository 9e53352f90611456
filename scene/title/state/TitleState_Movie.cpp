/*
 * Shows two levels of list, chapters and then the movies of one chapter, and plays the chosen
 * movie as a separate scene. ShowLevel switches between them, and the list callbacks write the
 * cursor rows into chapterRow and movieRow so that a rebuilt list opens on the same row. The
 * chapter list stays alive under the movie list because CurrentChapter reads its cursor. Choosing
 * a movie queues it together with a request that packs chapter and row into one number, which
 * Enter unpacks on return.
 */
#include "scene/title/state/TitleState_Movie.h"

#include <cstdio>

#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

const int8_t MovieChapterTable[kMovieChapters][kMovieChapterRow] = {
    {1, 2, 3, 4, 5, 6, 7, 8, -1},
    {11, 12, 13, 14, 15, 16, 17, -1},
    {20, 21, 22, 23, 24, 25, 26, 27, -1},
    {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, -1},
    {43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, -1},
    {58, 59, 60, 61, 62, 63, -1},
    {66, 67, 68, 69, 70, 71, 72, -1},
    {75, 77, 78, 79, 80, 81, 82, 83, 84, -1},
    {87, 88, 89, 90, 91, 92, 93, 94, -1},
    {97, 98, 99, 100, 101, 102, 103, 104, 105, -1},
};

const int16_t MovieChapterPictureNodes[kMovieChapters] = {454, 466, 471, 476, 481, 486, 491, 496, 501, 506};

namespace {
constexpr int kScreenWidth = 480;
constexpr int kMoviePictureFrame = 451;

// Turns an index outside 0 to count - 1 into 0; with a count of 0 the result is 0 as well.
int MovieBounded(int value, int count) { return value >= 0 && value < count ? value : 0; }

void SetLabelText(ListBoxItem* item, int number) {
    char label[32];
    // Pads the number to four digits, so 51 gives "TM0_0051".
    std::snprintf(label, sizeof label, "TM0_%04d", number);
    item->SetText(MessageTable::GetTextByLabel(label));
}
}  // namespace

// Counts up to the -1 that ends the row. A chapter outside the table has no movies.
int TitleState_Movie::MovieCount(int chapter) {
    if (chapter < 0 || chapter >= kMovieChapters) return 0;
    int n = 0;
    while (n < kMovieChapterRow && MovieChapterTable[chapter][n] != -1) ++n;
    return n;
}

int TitleState_Movie::CurrentChapter() const {
    return chapterList ? MovieBounded(chapterList->cursorRow, kMovieChapters) : 0;
}

TitleState_Movie::~TitleState_Movie() {
    DeleteList(movieList);
    DeleteList(chapterList);
}

// Takes the pointer by reference and nulls it, so a second call does nothing. Leave and the
// destructor can therefore both call it.
void TitleState_Movie::DeleteList(ListBox*& list) {
    if (!list) return;
    list->Term();
    delete list;
    list = nullptr;
}

void TitleState_Movie::Enter(int p1, int p2) {
    // Chapter and row come from a request: bounded before they index a table.
    level = p2 == 1 ? 1 : 0;
    // p1 is chapter + 100 * row: 203 means chapter 3, row 2. The chapter is settled first because
    // the row's limit depends on it.
    chapterRow = MovieBounded(p1 % 100, kMovieChapters);
    movieRow[chapterRow] = MovieBounded(p1 / 100, MovieCount(chapterRow));
    background = TitleResource::Get()->Layout(kTitleLayoutEventMovie);
    background->PlayAnimation(0, TitleAnimKey("DefaultAnim"));
    background->PlayAnimation(1, TitleAnimKey("loop"));
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetMode(0);
    guide->AddButton(kPadCircle, 0);
    guide->AddButton(kPadCross, 1);
    guide->SetPartVisible(8, 6, 11);
    chapterList = CreateList(8, 34);
    if (!chapterList) return;
    for (int c = 0; c < kMovieChapters; ++c) {
        ListBoxItem* item = chapterList->GetItems()->AddEmptyItem();
        SetLabelText(item, 51 + c);
        item->SetValue(c);
        item->GetCells()->At(1)->SetValue(c);
    }
    // Must come before ShowLevel, which reads the chapter back from this list's cursor when it
    // opens the movie level.
    chapterList->SetCursor(chapterRow);
    // ShowLevel first deactivates the list of the current level, so level is put back to 0, the
    // only list built so far, and the wanted level is passed as the argument.
    const int shown = level;
    level = 0;
    ShowLevel(shown);
}

ListBox* TitleState_Movie::CreateList(int rows, int y) {
    ListBox* list = new ListBox;
    list->Init();
    list->SetActive(0);
    list->SetFlag(1);
    list->SetWidth(200);
    ListBoxLayout layout;
    layout.SetWords(0, {3, rows, 16, 8, 0, 2, 0});
    layout.SetWord(8, 0);
    layout.SetFlags({0});
    list->Setup(&layout);
    // The callbacks get this state as their context, so the lists must not outlive it.
    list->SetDecideCallback(&OnDecide, this);
    list->SetCursorCallback(&OnCursorChanged, this);
    list->SetDrawCallback(&DrawRow, this);
    ListBoxColumn* text = list->GetColumns()->AddColumn(0, 199);
    text->SetAlign(1);
    text->SetOption(1);
    ListBoxColumn* value = list->GetColumns()->AddColumn(1, -1);
    value->SetAlign(1);
    value->SetOption(1);
    // Centres the list on the screen: a width of 200 gives x = 140.
    list->SetX((kScreenWidth - list->GetWidth()) / 2);
    list->SetY(y);
    list->SetOptionF20(1);
    list->SetTextInsets(0, -2, 0, 0);
    return list;
}

void TitleState_Movie::ShowLevel(int newLevel) {
    if (newLevel == 1) {
        // Built anew on each entry, since the chapter under the cursor may have changed since the
        // last one.
        DeleteList(movieList);
        const int chapter = CurrentChapter();
        movieList = CreateList(6, 76);
        const int count = MovieCount(chapter);
        for (int i = 0; i < count; ++i) {
            ListBoxItem* item = movieList->GetItems()->AddEmptyItem();
            // Each chapter has its own block of a hundred labels: chapter 2, row 3 gives 304.
            SetLabelText(item, 100 * chapter + 101 + i);
            item->SetValue(i);
            item->GetCells()->At(1)->SetValue(i);
        }
        movieList->SetCursor(movieRow[chapter]);
    }
    if (Active()) Active()->SetActive(0);
    level = newLevel == 1 ? 1 : 0;
    ListBox* active = Active();
    active->SetActive(1);
    // Called by hand so the stored row matches the list at once. level must already be the new
    // one, as the callback uses it to pick the variable to write.
    OnCursorChanged(this, active, active->GetSelectedItem());
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartText(6, MessageTable::GetTextByLabel(level == 1 ? "TM0_0003" : "TM0_0001"));
    guide->SetPartText(0, MessageTable::GetTextByLabel(level == 1 ? "TM0_0004" : "TM0_0002"));
}

void TitleState_Movie::OnCursorChanged(void* context, ListBox*, ListBoxItem* item) {
    TitleState_Movie* self = static_cast<TitleState_Movie*>(context);
    if (!item) return;
    if (self->level == 0)
        self->chapterRow = MovieBounded(item->GetValue(), kMovieChapters);
    else
        self->movieRow[self->CurrentChapter()] = item->GetValue();
}

void TitleState_Movie::OnDecide(void* context, ListBox* list, ListBoxItem* item) {
    TitleState_Movie* self = static_cast<TitleState_Movie*>(context);
    // Stops the list from taking another decision while the level or scene changes.
    list->SetActive(0);
    if (self->level == 0) {
        self->ShowLevel(1);
        return;
    }
    const int chapter = self->CurrentChapter();
    const int row = MovieBounded(item ? item->GetValue() : 0, MovieCount(chapter));
    const int number = MovieChapterTable[chapter][row];
    const SceneRequest movie = {4, {number, 0, 0}};
    // Chapter 7, row 1 plays number 77 and stores 107, which Enter splits into the same chapter
    // and row. The final 1 reopens the movie level.
    const SceneRequest back = {0, {kTitleStateMovie, chapter + 100 * row, 1}};
    GetSceneManager()->AppendScene(&movie);
    GetSceneManager()->AppendScene(&back);
    GetSceneManager()->EndScene(3);
}

void TitleState_Movie::DrawRow(void* context, const ListBoxRowDraw* row, int, int) {
    ListBox* list = row->list;
    (void)context;
    list->DrawRowDefault(row);
}

void TitleState_Movie::Update(float dt) {
    if (!GetMessageWindow()->IsBusy() && (GetPad()->pressed & kPadCross)) {
        PlayTitleCue(TitleCue::kCancel);
        if (level == 0) {
            // The main menu reads these as its second item on page 2, the entry that opens this
            // state.
            TitleStateManager::Get()->RequestState(kTitleStateMainMenu, kTitleFadeOut | kTitleFadeIn, 2, 2);
            if (chapterList) chapterList->SetActive(0);
        } else {
            ShowLevel(0);
        }
    }
    background->Update(dt);
    if (Active()) Active()->Update(dt);
    GetGuideOverlay()->Update(dt);
}

void TitleState_Movie::Draw() {
    background->GetNodeAt(0)->Draw();
    if (Active()) Active()->Draw();
    // The frame and the chapter's picture belong to the movie level only and are drawn after the
    // list.
    if (level == 1) {
        background->GetNodeById(kMoviePictureFrame)->Draw();
        background->GetNodeById(MovieChapterPictureNodes[CurrentChapter()])->Draw();
    }
    GetGuideOverlay()->Draw();
}

void TitleState_Movie::Leave() {
    GetGuideOverlay()->SetMode(0);
    DeleteList(chapterList);
    DeleteList(movieList);
}
