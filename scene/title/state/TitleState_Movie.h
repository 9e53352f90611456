// Title state 6: the story's movies, ten chapters and each chapter's movies.
// Choosing one leaves for the movie scene with a request that comes back to
// the same chapter and row.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/ListBox.h"
#include "scene/common/title/ITitleState.h"

constexpr int kMovieChapters = 10;
constexpr int kMovieChapterRow = 16;
extern const int8_t MovieChapterTable[kMovieChapters][kMovieChapterRow];
extern const int16_t MovieChapterPictureNodes[kMovieChapters];

class TitleState_Movie : public ITitleState {
public:
    ~TitleState_Movie() override;
    void Enter(int p1, int p2) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;

    void ShowLevel(int level);
    ListBox* CreateList(int rows, int y);
    static void OnDecide(void* context, ListBox* list, ListBoxItem* item);
    static void OnCursorChanged(void* context, ListBox* list, ListBoxItem* item);
    static void DrawRow(void* context, const ListBoxRowDraw* row, int x, int y);

    // Movies of `chapter` (its row up to the -1); 0 outside the table.
    static int MovieCount(int chapter);
    int CurrentChapter() const;

    int level = 0;
    CseRef background;
    ListBox* chapterList = nullptr;
    ListBox* movieList = nullptr;
    int chapterRow = 0;
    int movieRow[kMovieChapters] = {};

private:
    ListBox* Active() const { return level == 1 ? movieList : chapterList; }
    void DeleteList(ListBox*& list);
};
