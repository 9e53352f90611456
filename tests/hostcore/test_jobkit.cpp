// The stand-in's job-game services: archive entries on the two heaps, the
// count-up, layout sprites' animation and binding, and what an overlay's
// unload takes with it.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "host/Archive.h"
#include "host/CountUp.h"
#include "host/Effects.h"
#include "host/FadeQuad.h"
#include "host/Layout.h"
#include "host/LayoutSprite.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/OperationGuide.h"
#include "host/Pad.h"
#include "host/SecondHeap.h"
#include "host/Types.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"

namespace {

class JobKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        PackWriter::Entry a;
        a.key = 7;
        a.data = {1, 2, 3};
        pack = PackWriter::Build({a});
        ASSERT_TRUE(archive.Attach(pack.data(), uint32_t(pack.size())));
    }
    void TearDown() override { StandIn::Reset(); }
    std::vector<uint8_t> pack;
    JobArchive archive;
};

TEST_F(JobKitTest, EntriesAreCopiedToTheHeapAsked) {
    JobEntry kept = {nullptr, 0}, temp = {nullptr, 0};
    ASSERT_TRUE(archive.GetEntry(7, &kept, 0));
    ASSERT_TRUE(archive.GetEntry(7, &temp, 1));
    EXPECT_EQ(kept.size, 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(kept.data)[2], 3);
    EXPECT_NE(kept.data, temp.data);
    EXPECT_EQ(SecondHeapControl::Blocks(), 1u);
    EXPECT_EQ(MemoryControl::TempHeapBlocks(), 1u);
    SecondHeap::Free(kept.data);
    SecondHeap::Free(nullptr);
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
}

TEST_F(JobKitTest, MissingEntryGivesNothing) {
    JobEntry e = {&e, 5};
    EXPECT_FALSE(archive.GetEntry(8, &e, 0));
    EXPECT_EQ(e.data, nullptr);
    EXPECT_EQ(e.size, 0u);
    EXPECT_FALSE(archive.GetEntry(-1, &e, 0));
    EXPECT_FALSE(archive.GetEntry(7, nullptr, 0));
    JobArchive unbound;
    EXPECT_FALSE(unbound.GetEntry(7, &e, 1));
}

TEST_F(JobKitTest, CountUpReachesItsTargetAndStops) {
    CountUp c;
    c.shown = 10;
    c.target = 1000;
    c.Start();
    ASSERT_EQ(c.counting, 1);
    int steps = 0;
    while (c.counting && steps < 1000) {
        c.Update();
        ++steps;
    }
    EXPECT_EQ(c.shown, 1000);
    EXPECT_LT(steps, 200);
    c.target = 1000;
    c.Start();
    EXPECT_EQ(c.counting, 0);
}

TEST_F(JobKitTest, SpriteBindsOnlyToALayoutAndHoldsItsLastFrame) {
    LayoutSprite s(0xFFFF);
    EXPECT_EQ(s.Create(CseRef(), 3, 0x99), 0);
    CseRef cse(new CSE());
    ASSERT_EQ(s.Create(cse, 3, 0x99), 1);
    s.SetPartHidden(5, false);
    s.Play();
    s.Update(LayoutSpriteControl::kSpriteAnimSeconds + 0.5f);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FLOAT_EQ(LayoutSpriteControl::View(&s).time, LayoutSpriteControl::kSpriteAnimSeconds);
    // A new binding keeps the parts the layout shows.
    s.Create(cse, 4, 0x98);
    EXPECT_EQ(LayoutSpriteControl::View(&s).shownParts, std::vector<int>{5});
    EXPECT_EQ(LayoutSpriteControl::View(&s).node, 4);
}

// A layout's "name:seconds" gives that animation its length; anything but a
// positive number leaves the usual second (the layout comes from the disc).
TEST_F(JobKitTest, SpriteAnimationLengthsComeFromTheLayoutText) {
    const std::string text =
        "# a comment: node 1 skipped:9\nnode 7 plain long:2.5 zero:0 minus:-1 word:abc empty: :3 nan:nan\n"
        "node 8 other:0.25\nsprite 9 elsewhere:4\nnode\t9\vtab:1.5\r\nnodes 2 prefix:4\nnode\nlone:4\n"
        "node 3 twice:1:2 \f last:0.5";
    CseRef cse(new CSE());
    cse->Load(text.data(), uint32_t(text.size()), nullptr);
    struct Case {
        const char* name;
        float seconds;
    };
    const float usual = LayoutSpriteControl::kSpriteAnimSeconds;
    const Case cases[] = {{"plain", usual}, {"long", 2.5f}, {"zero", usual},  {"minus", usual},   {"word", usual},
                          {"empty", usual}, {"nan", usual}, {"other", 0.25f}, {"skipped", usual}, {"elsewhere", usual},
                          {"tab", 1.5f},    {"prefix", usual}, {"lone", usual}, {"twice", usual},    {"last", 0.5f}};
    for (const Case& c : cases) {
        LayoutSprite s(0xFFFF);
        ASSERT_EQ(s.Create(cse, 7, HashName(c.name)), 1);
        EXPECT_FLOAT_EQ(s.GetAnimLength(0, 0, 0), c.seconds) << c.name;
        s.Play();
        s.Update(c.seconds - 0.125f);
        EXPECT_TRUE(s.IsPlaying()) << c.name;
        s.Update(0.25f);
        EXPECT_FALSE(s.IsPlaying()) << c.name;
        EXPECT_FLOAT_EQ(LayoutSpriteControl::View(&s).time, c.seconds) << c.name;
    }
    // Truncated text is read only as far as the entry goes.
    CseRef cut(new CSE());
    cut->Load(text.data(), uint32_t(text.find("2.5") + 1), nullptr);
    EXPECT_FLOAT_EQ(cut->SpriteAnimSeconds(HashName("long")), 2.0f);
    // A new load forgets what the last one gave.
    cut->Load("x", 1, nullptr);
    EXPECT_FLOAT_EQ(cut->SpriteAnimSeconds(HashName("long")), usual);
}

// "image ID W H" gives node ID's picture size; a line that is not three
// whole numbers with sizes 1..4096 gives none (the layout comes from the disc).
TEST_F(JobKitTest, PictureSizesComeFromTheLayoutText) {
    const std::string text =
        "image 1 16 16\nimage 3 12 20 extra\nimage 4 0 8\nimage 5 8\nimage 6 x 8\nimage 7 5000 8\n"
        "images 8 4 4\n  image\t9 4 6\nmain;a.gim";
    CSE cse;
    cse.Load(text.data(), uint32_t(text.size()), nullptr);
    const int want[][3] = {{1, 16, 16}, {3, 12, 20}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0},
                           {7, 0, 0},   {8, 0, 0},   {9, 4, 6}, {2, 0, 0}};
    for (const auto& w : want) {
        int width = -1, height = -1;
        EXPECT_EQ(cse.GetNodeImageSize(w[0], &width, &height), w[1] > 0) << w[0];
        EXPECT_EQ(width, w[1]) << w[0];
        EXPECT_EQ(height, w[2]) << w[0];
    }
}

// A part is a child of the sprite's node in its layout, while the layout lives.
// A layout's "pages N" line: a whole number 1..64; anything else is one page.
TEST_F(JobKitTest, PageCountsComeFromTheLayoutText) {
    const std::pair<const char*, int> cases[] = {
        {"main;a.gim", 1},     {"pages 3\nmain", 3},   {"  pages\t64", 64}, {"pages 65", 1},
        {"pages 0", 1},        {"pages 2x", 1},        {"pages", 1},         {"pageset 4", 1},
        {"pages 2\npages 5", 5}};
    for (const auto& c : cases) {
        CSE cse;
        cse.Load(c.first, uint32_t(std::strlen(c.first)), nullptr);
        EXPECT_EQ(cse.GetPageCount(), c.second) << c.first;
    }
}

// The guide opens on SELECT only while its flag lets it; it turns the pages
// its paged layout has (one for a layout without pages) and SELECT, CIRCLE or
// CROSS closes it.
TEST_F(JobKitTest, TheGuideOpensOnSelectAndTurnsItsLayoutsPages) {
    const char text[] = "pages 2\nguide";
    CseRef layout(new CSE);
    layout->Load(text, sizeof text - 1, nullptr);
    auto press = [](uint32_t buttons) { return PadState{buttons, buttons, 0, 0, 0}; };
    const PadState select = press(kPadSelect), right = press(kPadRight), left = press(kPadLeft);
    OperationGuide guide;
    guide.SetLayout(layout, 1);
    EXPECT_EQ(guide.GetPageCount(), 2);
    guide.SetFlag(0);
    EXPECT_FALSE(guide.HandleInput(&select));
    EXPECT_FALSE(guide.IsOpen());
    guide.SetFlag(1);
    EXPECT_FALSE(guide.HandleInput(&right)) << "a closed guide takes no other button";
    ASSERT_TRUE(guide.HandleInput(&select));
    ASSERT_TRUE(guide.IsOpen());
    EXPECT_EQ(guide.GetPage(), 0);
    EXPECT_TRUE(guide.HandleInput(&right));
    EXPECT_EQ(guide.GetPage(), 1);
    guide.HandleInput(&right);
    EXPECT_EQ(guide.GetPage(), 1) << "no page past the last";
    guide.HandleInput(&left);
    EXPECT_EQ(guide.GetPage(), 0);
    for (uint32_t close : {uint32_t(kPadSelect), uint32_t(kPadCircle), uint32_t(kPadCross)}) {
        guide.Open();
        const PadState p = press(close);
        EXPECT_TRUE(guide.HandleInput(&p));
        EXPECT_FALSE(guide.IsOpen()) << close;
    }
    // A layout without page controls has one page, whatever it gives.
    guide.SetLayout(layout, 0);
    EXPECT_EQ(guide.GetPageCount(), 1);
}

TEST_F(JobKitTest, ASpritesPartIsAChildOfItsNodeWhileTheLayoutLives) {
    LayoutSprite s(0xFFFF);
    EXPECT_EQ(s.GetPart(12), nullptr);  // unbound
    CseRef cse(new CSE());
    ASSERT_EQ(s.Create(cse, 32, 0x99), 1);
    CSENode* part = s.GetPart(12);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part, cse->GetNodeById(32)->FindChild(12));
    EXPECT_EQ(s.GetPart(12), part);
    cse.reset();
    EXPECT_EQ(s.GetPart(12), nullptr);
}

// Part flags are kept by id over a window that widens as parts are met; parts
// far apart (or at the ends of int) must still each keep their last setting.
TEST_F(JobKitTest, SpritePartsKeepTheirLastSettingWhereverTheyLie) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> sets;  // in order
        std::vector<int> shown, hidden;
    };
    const Case cases[] = {
        {"later setting wins", {{900, true}, {901, false}, {900, false}}, {900, 901}, {}},
        {"widens downwards", {{1000, true}, {10, false}, {-5, true}}, {10}, {-5, 1000}},
        {"far apart", {{0, true}, {200000, false}, {-200000, true}}, {200000}, {-200000, 0}},
        {"ends of int",
         {{INT32_MAX, true}, {INT32_MIN, false}, {INT32_MAX - 1, false}},
         {INT32_MIN, INT32_MAX - 1},
         {INT32_MAX}},
        {"far part set again", {{0, true}, {70000, true}, {40000, false}, {70000, false}}, {40000, 70000}, {0}},
        {"outgrows the first flags both ways",
         {{300, true}, {511, false}, {255, true}, {512, false}, {300, false}},
         {300, 511, 512},
         {255}},
        {"first part at the low end of int", {{INT32_MIN, true}, {INT32_MIN + 200, false}}, {INT32_MIN + 200}, {INT32_MIN}},
    };
    for (const Case& c : cases) {
        LayoutSprite s(0);
        for (const auto& [part, hidden] : c.sets) s.SetPartHidden(part, hidden);
        const LayoutSpriteControl::SpriteView v = LayoutSpriteControl::View(&s);
        EXPECT_EQ(v.shownParts, c.shown) << c.what;
        EXPECT_EQ(v.hiddenParts, c.hidden) << c.what;
    }
}

// Part texts share one buffer: a text that outgrows its place moves, a
// shorter one stays, and neither may disturb another part's text.
TEST_F(JobKitTest, SpritePartTextsKeepTheirLastTextAsTheyGrowAndShrink) {
    LayoutSprite s(0);
    s.SetPartText(4, "short");
    s.SetPartText(9, "a text well beyond the small-string size");
    s.SetPartText(4, "now a much longer text than before");
    s.SetPartText(9, "tiny");
    s.SetPartText(2, nullptr);
    s.SetPartText(7, "x");
    s.SetPartText(7, "");
    s.SetPartText(4, "now a much longer text than before");
    const std::map<int, std::string> want = {
        {2, ""}, {4, "now a much longer text than before"}, {7, ""}, {9, "tiny"}};
    EXPECT_EQ(LayoutSpriteControl::View(&s).partText, want);
    s.SetPartText(7, "back");
    EXPECT_EQ(LayoutSpriteControl::View(&s).partText.at(7), "back");
    EXPECT_EQ(LayoutSpriteControl::View(&s).partText.at(9), "tiny");
}

// A sprite holds its first few texts itself; more parts, or more
// characters, move them all to the heap without losing one.
TEST_F(JobKitTest, SpritePartTextsSurviveOutgrowingTheSprite) {
    LayoutSprite s(0);
    std::map<int, std::string> want;
    auto set = [&](int part, const std::string& text) {
        s.SetPartText(part, text.c_str());
        want[part] = text;
        EXPECT_EQ(LayoutSpriteControl::View(&s).partText, want) << "after part " << part;
    };
    set(41, "1");
    set(42, "Aki");
    set(43, "A song");
    set(44, "12345");  // four short texts: all in the sprite
    set(45, "a fifth part");
    set(42, "a name long enough to need more characters than the sprite keeps");
    for (int part = 50; part < 70; ++part) set(part, std::string(size_t(part - 49), char('a' + part % 26)));
    set(41, "");
    set(44, "6");
}

// A text handed over with its length is copied to that length only: the
// views below are cut from a longer text with no NUL after them, at each
// length the copy treats apart, then replaced by shorter and longer ones.
TEST_F(JobKitTest, SpritePartTextsWithALengthTakeExactlyThatMany) {
    const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOP";
    LayoutSprite s(0);
    std::map<int, std::string> want;
    for (size_t len : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 40}) {
        const int part = 100 + int(len);
        s.SetPartText(part, std::string_view(source).substr(3, len));
        want[part] = source.substr(3, len);
    }
    EXPECT_EQ(LayoutSpriteControl::View(&s).partText, want);
    for (auto& [part, text] : want) {
        const size_t len = text.size() / 2 + (part % 2 ? 9 : 0);
        s.SetPartText(part, std::string_view(source).substr(20, len));
        text = source.substr(20, len);
    }
    s.SetPartText(100, std::string_view());
    want[100] = "";
    EXPECT_EQ(LayoutSpriteControl::View(&s).partText, want);
}

TEST_F(JobKitTest, UnloadTakesTheOverlaysBlocksAndEffects) {
    SecondHeap::Alloc(16);
    EffectPack::Create(0x1);
    StandIn::OverlayUnloaded();
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
}

TEST_F(JobKitTest, ColourKeepsItsColourUnderANewAlpha) {
    ColorArgb c = {0x12345678u};
    ColorSetArgb(&c, 0x1AB);
    EXPECT_EQ(c.argb, 0xAB345678u);
}

}  // namespace
