// The movie list: chapters and movies, the way back from a movie, and rows
// from requests bounded before they index the chapter table.
#include <gtest/gtest.h>

#include "host/Pad.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_Movie.h"
#include "tests/scene/title/title_test_env.h"
#include "tests/support/ParamName.h"

namespace {

// Works the movie list on its two levels: the ten chapters at level 0 and one chapter's movies at
// level 1. A request packs chapter + 100 * row into its first argument, and a second argument of 1
// opens the movies directly. Choosing a movie queues the movie scene and then such a request,
// which brings the player back to the same row. Open steps 20 frames so that the state is in place
// before input.
class MovieTest : public TitleTest {
protected:
    TitleState_Movie* Open(int p1, int p2) {
        manager->Start(kTitleStateMovie, p1, p2);
        Frames(20);
        return Current<TitleState_Movie>();
    }
};

TEST_F(MovieTest, Enter503OpensChapter3sListOnMovie35) {
    TitleState_Movie* m = Open(503, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->level, 1);
    EXPECT_EQ(m->CurrentChapter(), 3);
    ASSERT_NE(m->movieList, nullptr);
    EXPECT_EQ(m->movieList->cursorRow, 5);
    // The item's value is an index into its chapter's part of the table and not the movie number,
    // so it goes through MovieChapterTable to give 35.
    EXPECT_EQ(MovieChapterTable[3][m->movieList->GetSelectedItem()->GetValue()], 35);
    EXPECT_EQ(m->movieList->GetItems()->At(5)->Text(), "TM0_0406");
}

TEST_F(MovieTest, Enter00OpensTheChapterListOnChapter0) {
    TitleState_Movie* m = Open(0, 0);
    EXPECT_EQ(m->level, 0);
    EXPECT_EQ(m->chapterList->cursorRow, 0);
    EXPECT_EQ(m->chapterList->GetItems()->Count(), 10);
    EXPECT_EQ(m->movieList, nullptr);
}

struct ChoiceCase {
    const char* name;
    int chapter, row;
    int movie;
};

class MovieChoiceTest : public MovieTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MovieChoiceTest, PlaysTheMovieAndComesBackToItsRow) {
    const ChoiceCase& c = GetParam();
    TitleState_Movie* m = Open(c.chapter, 0);
    Press(kPadCircle);  // the chapter
    ASSERT_EQ(m->level, 1);
    for (int i = 0; i < c.row; ++i) Press(kPadDown);
    Press(kPadCircle);
    const auto p = Pending();
    ASSERT_EQ(p.size(), 2u) << Describe(p);
    EXPECT_TRUE(SameRequest(p[0], 4, c.movie, 0, 0)) << Describe(p);
    // For chapter 7, row 1 the packed value is 7 + 100 * 1 = 107, and for chapter 9, row 8 it is
    // 809.
    EXPECT_TRUE(SameRequest(p[1], 0, kTitleStateMovie, c.chapter + 100 * c.row, 1)) << Describe(p);
    EXPECT_TRUE(GetSceneManager()->IsChanging());
}

// A movie number cannot be had by adding the row to the chapter's first one: chapter 7 begins at
// 75, yet its row 1 is 77.
const ChoiceCase kChoiceCases[] = {
    {"chapter 7 row 0", 7, 0, 75},
    {"chapter 7 row 1 skips 76", 7, 1, 77},
    {"chapter 9 last row", 9, 8, 105},
};
INSTANTIATE_TEST_SUITE_P(Movies, MovieChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         test_names::By<ChoiceCase>([](const ChoiceCase& c) { return std::string(c.name); }));

TEST_F(MovieTest, CrossGoesBackALevelThenToTheMainMenusMovieItem) {
    TitleState_Movie* m = Open(4, 0);
    Press(kPadCircle);
    ASSERT_EQ(m->level, 1);
    Press(kPadCross);
    EXPECT_EQ(m->level, 0);
    EXPECT_EQ(m->CurrentChapter(), 4);
    Press(kPadCross);
    EXPECT_TRUE(manager->IsRequestPending());
    EXPECT_EQ(manager->pendingId, kTitleStateMainMenu);
    // Item 1 + 1 = 2 on page 2, the same pair that opens the main menu on its movie list.
    EXPECT_EQ(manager->pendingP1, 2);
    EXPECT_EQ(manager->pendingP2, 2);
}

TEST_F(MovieTest, CrossIsIgnoredWhileAMessageIsOpen) {
    TitleState_Movie* m = Open(0, 1);
    GetMessageWindow()->OpenMessage(0, 0, 0, "TA1_0001", 1);
    Frame(kPadCross);
    EXPECT_EQ(m->level, 1);
}

struct BadRequestCase {
    const char* name;
    int p1;
    int chapter, row;
};

class MovieRequestBoundsTest : public MovieTest, public ::testing::WithParamInterface<BadRequestCase> {};

TEST_P(MovieRequestBoundsTest, ChapterAndRowAreBounded) {
    const BadRequestCase& c = GetParam();
    TitleState_Movie* m = Open(c.p1, 1);
    EXPECT_EQ(m->CurrentChapter(), c.chapter);
    EXPECT_EQ(m->movieList->cursorRow, c.row);
    Press(kPadCircle);
    const auto p = Pending();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_GT(p[0].arg[0], 0) << "a movie of the table";
}

// 1505 splits into chapter 5 and row 15; the row is past the chapter's end and becomes 0 while the
// chapter stays. 0x7FFFFFF0 is 2147483632, which gives chapter 32 where there are ten, so both
// become 0.
const BadRequestCase kBadRequests[] = {
    {"row past the chapter", 1505, 5, 0},
    {"negative", -3, 0, 0},
    {"huge", 0x7FFFFFF0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Requests, MovieRequestBoundsTest, ::testing::ValuesIn(kBadRequests),
                         test_names::By<BadRequestCase>([](const BadRequestCase& c) { return std::string(c.name); }));

}  // namespace
