#include "VisitFixture.h"
#include "zekos/src/sswinternal.h"

namespace {

using InfoWindows = VisitTest;

// Frames until the window reports `want` (false after `limit`).
bool RunUntil(int32_t want, int limit = 60) {
    for (int i = 0; i < limit; ++i)
        if (VisitTest::WindowFrame() == want) return true;
    return false;
}

int Frame(SswMovie* m, SswObject* o) {
    int f = -1;
    sswGetCurrentFrame(m, o, &f);
    return f;
}

bool Visible(SswMovie* m, SswObject* o) {
    int v = 0;
    sswIsVisible(m, o, &v);
    return v != 0;
}

}  // namespace

// The set-up advances the information and rental windows by one frame; the
// other three are not played before they open, and then play from their
// first frame.
TEST_F(InfoWindows, OnlyTheInformationAndRentalWindowsAreAdvancedAtTheStart) {
    ASSERT_TRUE(mdlInfoInit(group));
    const struct {
        int window;
        bool advanced;
    } cases[] = {{0, true}, {kInfoExplain, false}, {kInfoRental, true}, {kInfoNoMoney, false}, {kInfoExit, false}};
    for (const auto& c : cases) {
        InfoWindow& w = mdlInfoSet()->windows[c.window];
        ASSERT_NE(w.player.movie, nullptr) << c.window;
        EXPECT_EQ(w.root->frame != 0, c.advanced) << c.window;
    }
    mdlInfoOpenNoMoney();
    EXPECT_TRUE(RunUntil(kInfoNoMoney));
    for (int i = 0; i < 4; ++i) WindowFrame();
    InfoWindow& w = mdlInfoSet()->windows[kInfoNoMoney];
    EXPECT_EQ(Frame(w.player.movie, w.root), 2) << "stands open";
}

TEST_F(InfoWindows, SimEndEndsTheVisitFromTheRentalAndExitWindowsOnly) {
    ASSERT_TRUE(mdlInfoInit(group));
    struct Case {
        void (*open)();
        int32_t state;
        const char* openEnd;
        int32_t after;
    };
    const Case cases[] = {{mdlInfoOpenExplain, kInfoExplain, "expWinOpenEnd", kInfoExplain},
                          {mdlInfoOpenRental, kInfoRental, "rentWinOpenEnd", kInfoEnd},
                          {mdlInfoOpenExit, kInfoExit, "exitWinOpenEnd", kInfoEnd}};
    for (const Case& c : cases) {
        mdlInfoSet()->state = kInfoNone;
        c.open();
        ASSERT_EQ(mdlInfoSet()->state, c.state);
        for (int i = 0; i < 4; ++i) WindowFrame();  // the window stands open
        InfoWindow& w = mdlInfoSet()->windows[c.state];
        ASSERT_EQ(sswQueueCommand(w.player.movie, "smsg", "simEnd"), 0);
        osPadUpdate();
        EXPECT_EQ(mdlInfoUpdate(), c.after) << c.openEnd;
    }
}

TEST_F(InfoWindows, ExitWindowLeavesOnCircleAndClosesOnCross) {
    ASSERT_TRUE(mdlInfoInit(group));
    std::vector<uint32_t> pad(8, 0);
    for (uint32_t m : Press(kPadCross)) pad.push_back(m);
    Pad(pad);
    mdlInfoOpenExit();
    EXPECT_TRUE(RunUntil(kInfoNone)) << "cross closes the window";
    // Opened again, it plays from its start: circle leaves the parlour.
    pad.assign(8, 0);
    for (uint32_t m : Press(kPadCircle)) pad.push_back(m);
    Pad(pad);
    mdlInfoOpenExit();
    EXPECT_TRUE(RunUntil(kInfoEnd));
    EXPECT_EQ(WindowFrame(), kInfoEnd) << "the end stays";
}

TEST_F(InfoWindows, RentingCountsTheMoneyDownByHundredEverySecondFrame) {
    ASSERT_TRUE(mdlInfoInit(group));
    mdlInfoSetMoney(5000);
    std::vector<uint32_t> pad(8, 0);
    for (uint32_t m : Press(kPadCircle)) pad.push_back(m);
    Pad(pad);
    mdlInfoOpenRental();
    InfoWindowSet& s = *mdlInfoSet();
    int frames = 0;
    while (!s.rentActive && frames < 40) WindowFrame(), ++frames;
    ASSERT_TRUE(s.rentActive);
    std::vector<int32_t> shown;
    while (!mdlInfoRentRequested() && frames < 200) {
        mdlInfoSetMoney(5000);  // the purse is unchanged until the medals are granted
        WindowFrame(), ++frames;
        shown.push_back(s.rentalMoney);
    }
    ASSERT_TRUE(mdlInfoRentRequested());
    // Every second frame 100 less, down to 1000 gone; then the new money.
    std::vector<int32_t> steps;
    std::vector<size_t> at;  // the frame of each step
    for (size_t i = 0; i + 1 < shown.size(); ++i)
        if (shown[i] != (i ? shown[i - 1] : 5000)) steps.push_back(shown[i]), at.push_back(i);
    ASSERT_EQ(steps.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(steps[i], 4900 - 100 * int32_t(i));
        EXPECT_EQ(at[i], 2 * i + 1) << "a hundred every second frame";
    }
    EXPECT_EQ(shown.back(), 4000);
    EXPECT_EQ(s.figures[kFigMoney], 4000);
    EXPECT_EQ(shown.size(), 22u) << "ten hundreds shown, the eleventh step asks for the medals";
    mdlInfoClearRentRequest();
    EXPECT_TRUE(RunUntil(kInfoNone)) << "the window leaves by its \"out\" label";
}

TEST_F(InfoWindows, MoneyShowsItsLowFourDigitsAndTheTenThousandsBeside) {
    ASSERT_TRUE(mdlInfoInit(group));
    mdlInfoOpenRental();
    for (int i = 0; i < 3; ++i) WindowFrame();
    mdlInfoFindDigits();
    InfoWindowSet& s = *mdlInfoSet();
    SswMovie* m = s.windows[kInfoRental].player.movie;
    for (SswObject* o : s.money) ASSERT_NE(o, nullptr);
    struct Case {
        int32_t money;
        std::vector<int> low;  // frames of objects 0..3 shown, -1 hidden
        std::vector<int> high;  // objects 4..7
        float x4;
    };
    const Case cases[] = {{12345, {5, 4, 3, 2}, {1, -1, -1, -1}, 207 - 36},
                          {50000, {-1, -1, -1, -1}, {5, -1, -1, -1}, 207},
                          {10042, {2, 4, -1, -1}, {1, -1, -1, -1}, 207 - 18},
                          {900, {0, 0, 9, -1}, {-1, -1, -1, -1}, 0}};
    for (const Case& c : cases) {
        mdlInfoSetMoney4(m, s.money, c.money);
        for (int i = 0; i < 8; ++i) {
            const int want = i < 4 ? c.low[size_t(i)] : c.high[size_t(i - 4)];
            EXPECT_EQ(Visible(m, s.money[i]), want >= 0) << c.money << " object " << i;
            if (want >= 0) {
                EXPECT_EQ(Frame(m, s.money[i]), want) << c.money << " object " << i;
            }
        }
        if (c.high[0] >= 0) {
            float x = 0;
            sswGetX(m, s.money[4], &x);
            EXPECT_FLOAT_EQ(x, c.x4) << c.money;
        }
    }
}

TEST_F(InfoWindows, OnlyChangedFiguresAreRedrawn) {
    ASSERT_TRUE(mdlInfoInit(group));
    InfoWindowSet& s = *mdlInfoSet();
    mdlInfoSetMedals(0);  // the same as at the start: the first draw still draws it
    WindowFrame();
    EXPECT_EQ(s.redraws[kFigMedals], 1);
    EXPECT_EQ(s.redraws[kFigGames], 1);
    mdlInfoSetMedals(0);
    mdlInfoSetGames(0);
    WindowFrame();
    EXPECT_EQ(s.redraws[kFigMedals], 1);
    EXPECT_EQ(s.redraws[kFigGames], 1);
    mdlInfoSetMedals(1234567);
    WindowFrame();
    EXPECT_EQ(s.redraws[kFigMedals], 2);
    EXPECT_EQ(s.redraws[kFigGames], 1);
    SswMovie* m = s.windows[0].player.movie;
    // Units first, all seven digits.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(Frame(m, s.digits[1][d]), 7 - d);
    mdlInfoSetMedals(42);
    WindowFrame();
    EXPECT_EQ(Frame(m, s.digits[1][0]), 2);
    EXPECT_EQ(Frame(m, s.digits[1][1]), 4);
    for (int d = 2; d < 7; ++d) EXPECT_FALSE(Visible(m, s.digits[1][d])) << d;
}

TEST_F(InfoWindows, DigitsAreLookedUpAgainWhenTheWindowsObjectsChange) {
    ASSERT_TRUE(mdlInfoInit(group));
    WindowFrame();
    InfoWindowSet& s = *mdlInfoSet();
    SswMovie* m = s.windows[0].player.movie;
    ASSERT_NE(s.digits[1][0], nullptr);
    const uint32_t changes = sswGetTreeChanges(m);
    for (int i = 0; i < 5; ++i) WindowFrame();
    EXPECT_EQ(sswGetTreeChanges(m), changes) << "a waiting window keeps its objects";
    // The medals row taken away: its digits are gone at the next redraw, the
    // others stay where they are.
    SswObject* games = s.digits[2][0];
    SswObject* row = sswFindObject(m, nullptr, "window.obj_1");
    ASSERT_NE(row, nullptr);
    sswRemoveObject(m, row);
    EXPECT_NE(sswGetTreeChanges(m), changes);
    mdlInfoSetMedals(5);
    WindowFrame();
    for (SswObject* o : s.digits[1]) EXPECT_EQ(o, nullptr);
    EXPECT_EQ(s.digits[2][0], games);
}

namespace {

// The digit display as it was when hidden digits kept running: hidden, the
// clip plays on (its ten-frame loop), shown, it goes to its frame.
void RunningDigits(SswMovie* m, SswObject* const* objects, int n, int32_t value) {
    uint32_t v = value < 0 ? 0u : uint32_t(value);
    int count = 1;
    for (uint32_t t = v / 10; t && count < n; t /= 10) ++count;
    for (int i = 0; i < n; ++i, v /= 10) {
        if (!objects[i]) continue;
        if (i < count) {
            sswMovieSetVisible(m, objects[i], 1);
            sswGotoFrame(m, objects[i], int(v % 10));
        } else {
            sswMovieSetVisible(m, objects[i], 0);
            sswObjectPlay(m, objects[i]);
        }
    }
}

// What the two trees draw: every shown object's character, depth, frame,
// matrix and colour transform, and the same children; hidden ones only as
// hidden (what a hidden clip holds is not drawn).
void ExpectDrawnTreesEqual(SswMovie* a, SswObject* x, SswMovie* b, SswObject* y, const std::string& at) {
    ASSERT_EQ(x == nullptr, y == nullptr) << at;
    for (; x && y; x = SswObj(a, x->next), y = SswObj(b, y->next)) {
        ASSERT_EQ(x->character, y->character) << at;
        ASSERT_EQ(x->flags & kObjHidden, y->flags & kObjHidden) << at << " character " << x->character;
        if (x->flags & kObjHidden) continue;
        const std::string here = at + "/" + std::to_string(x->character) + "@" + std::to_string(x->depth);
        EXPECT_EQ(x->depth, y->depth) << here;
        EXPECT_EQ(x->frame, y->frame) << here;
        for (int k = 0; k < 9; ++k) EXPECT_EQ(x->matrix[k], y->matrix[k]) << here << " matrix " << k;
        for (int k = 0; k < 8; ++k) EXPECT_EQ(x->cx[k], y->cx[k]) << here << " colour " << k;
        ExpectDrawnTreesEqual(a, SswObj(a, x->child), b, SswObj(b, y->child), here);
        ASSERT_EQ(SswObj(a, x->next) == nullptr, SswObj(b, y->next) == nullptr) << here;
    }
}

}  // namespace

TEST_F(InfoWindows, ADigitHiddenForAWhileShowsWhatARunningDigitShows) {
    ASSERT_TRUE(mdlInfoInit(group));
    InfoWindowSet& s = *mdlInfoSet();
    // The same window played beside it with its hidden digits running.
    SswPlayer ref{};
    ASSERT_GT(sswPlayerCreate(&ref, s.windows[0].data, uint32_t(s.windows[0].size), 0, group), 0);
    ASSERT_NE(ref.movie, nullptr);
    struct Release {
        SswPlayer* p;
        ~Release() { sswPlayerRelease(p); }
    } release{&ref};
    sswPlayerUpdate(&ref, 1, 0);
    SswObject* refDigits[7][7] = {};
    char name[] = "window.obj_0.L0";
    for (int row = 0; row < 7; ++row)
        for (int d = 0; d < (row ? 7 : 3); ++d) {
            name[11] = char('0' + row), name[14] = char('0' + d);
            refDigits[row][d] = sswFindObject(ref.movie, nullptr, name);
            ASSERT_NE(refDigits[row][d], nullptr) << name;
        }
    auto frame = [&] {
        WindowFrame();
        for (int row = 0; row < 7; ++row)
            RunningDigits(ref.movie, refDigits[row], row ? 7 : 3, s.figures[row + 1]);
        sswPlayerUpdate(&ref, 1, s.parity);
    };
    SswMovie* m = s.windows[0].player.movie;
    // Medals go down to one digit for `hidden` frames (the loop stops at
    // every place of its ten frames, wraps and reaches the shown frame), then
    // back to seven digits, some above and some below where the loop stood.
    struct Case {
        int hidden;
        int32_t shown;
    };
    const Case cases[] = {{1, 1234567}, {4, 9999999}, {9, 1010101}, {10, 5432109}, {13, 8888888}, {27, 1000000}};
    mdlInfoSetGames(3);  // its six upper digits hidden throughout
    for (const Case& c : cases) {
        mdlInfoSetMedals(7);
        for (int i = 0; i < c.hidden; ++i) frame();
        ASSERT_FALSE(Visible(m, s.digits[1][6]));
        EXPECT_EQ(s.digits[1][6]->flags & kObjStopped, kObjStopped) << "a hidden digit stands";
        mdlInfoSetMedals(c.shown);
        frame();
        ASSERT_TRUE(Visible(m, s.digits[1][6]));
        const std::string at = std::to_string(c.hidden) + " frames hidden, then " + std::to_string(c.shown);
        ExpectDrawnTreesEqual(m, sswGetRoot(m), ref.movie, sswGetRoot(ref.movie), at);
        for (int d = 0; d < 7; ++d) EXPECT_EQ(Frame(m, s.digits[1][d]), Frame(ref.movie, refDigits[1][d])) << at;
    }
}
