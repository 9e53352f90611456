#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/BookRecords.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/HonourRecord.h"
#include "host/NameHash.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/TabWindow.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/book/common/BookSprite.h"
#include "scene/book/common/BookText.h"
#include "scene/book/hitman/HitmanBookMainState.h"
#include "scene/book/profile/ProfileBookMainState.h"
#include "scene/common/StaticInit.h"
#include "tests/support/SoundBanks.h"

namespace {

struct Page {
    uint8_t id, unlock, base, style, required, number, variant;
    uint8_t flagIndex;
};

std::vector<uint8_t> PageFile(const std::vector<Page>& pages, size_t size = 512) {
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < pages.size(); ++i) {
        uint8_t* r = &out[16 * i];
        const Page& p = pages[i];
        r[0] = p.id, r[1] = p.unlock, r[2] = p.base, r[3] = p.style, r[4] = p.required, r[5] = p.number;
        r[6] = p.variant;
        WriteU32LE(r + 8, 1000u * p.id);
        WriteU16LE(r + 12, uint16_t(100 + p.id));
        r[14] = p.flagIndex;
    }
    return out;
}

std::string Message(const char* label) { return ArbeitResource::GetMessage("%s", label); }

uint32_t Flag(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof(name), format, n);
    return HashName(name);
}

// The recorded calls among `ops`, in the order made.
std::vector<std::string> CallsAmong(std::initializer_list<const char*> ops) {
    std::vector<std::string> out;
    for (const TraceRecord& r : HostTrace::Calls())
        for (const char* op : ops)
            if (r.op == op) out.emplace_back(op);
    return out;
}

// The list set-up calls a book makes.
const std::initializer_list<const char*> kListSetup = {
    "ListBox::SetOptionF20",     "ListBox::SetTextInsets",     "ListBox::SetWidth",
    "ListBox::SetHeight",        "ListBox::Setup",             "ListBox::SetDecideCallback",
    "ListBox::SetDrawCallback",  "ListBox::SetCursorCallback", "ListBoxColumns::AddColumn",
    "ListBox::SetFlag",          "ListBox::SetActive"};

class BookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStaticInitialisers(); }
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // The books play their ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
    }
    void TearDown() override { StandIn::Reset(); }
    // An archive with the page file (entry 6) and the profile file (entry 7).
    void Archive(const std::vector<uint8_t>& pages, const std::vector<uint8_t>& profiles) {
        pack_ = PackWriter::Build({{6, pages}, {7, profiles}});
    }
    std::vector<uint8_t> pack_;
};

// --- target book ---

class TargetBook : public BookTest {
protected:
    void Open(const std::vector<Page>& pages, int level, int variant = 0, size_t size = 512) {
        Archive(PageFile(pages, size), std::vector<uint8_t>(5120));
        resource.reset(new HitmanBookResource(nullptr));
        resource->archive.Attach(pack_.data(), uint32_t(pack_.size()));
        resource->ReadParameterFile(HitmanBookResource::kParameterEntry, resource->parameters, 512);
        resource->variant = variant;
        BookRecordsPtr->SetU8(BookRecords::kTargetLevel, uint8_t(level));
        state.reset(new HitmanBookMainState(resource.get()));
        state->Enter();
    }
    void Close() {
        if (state) state->Leave();
        state.reset();
    }
    void TearDown() override {
        Close();
        BookTest::TearDown();
    }
    uint8_t PageState(int id) { return BookRecordsPtr->U8(BookRecords::kTargetPageStates + size_t(id)); }

    std::unique_ptr<HitmanBookResource> resource;
    std::unique_ptr<HitmanBookMainState> state;
};

const std::vector<Page> kPages = {
    {1, 0, 1, 1, 0, 1, 0, 1}, {2, 2, 2, 2, 0, 2, 0, 2}, {3, 3, 3, 3, 0, 3, 0, 3}, {4, 0, 4, 1, 0, 4, 1, 1}};

TEST_F(TargetBook, PagesOpenAtTheBookLevelAndOpeningMarksThemNew) {
    BookRecordsPtr->SetU8(BookRecords::kTargetPageStates + 1, 2);  // seen before
    Open(kPages, 2);
    ASSERT_EQ(state->pageCount, 3);  // page 4 is the other district's
    EXPECT_FALSE(state->IsLocked(2));  // unlock level equal to the book's
    EXPECT_TRUE(state->IsLocked(3));
    EXPECT_EQ(PageState(1), 2);
    EXPECT_EQ(PageState(2), 1);
    EXPECT_EQ(PageState(3), 0);
    EXPECT_EQ(PageState(4), 0);
    const std::string locked = Message("JG1_0002");
    EXPECT_NE(state->list->GetItems()->At(1)->Text(), locked);
    EXPECT_EQ(state->list->GetItems()->At(2)->Text(), locked);
    // The locked page's texts all read "JG1_0002" and its lock cover shows.
    state->ShowPage(3);
    const LayoutSpriteControl::SpriteView page = LayoutSpriteControl::View(state->pageSprite);
    for (int part : {467, 424, 466, 468, 469, 506, 507}) {
        auto text = page.partText.find(part);
        ASSERT_NE(text, page.partText.end()) << part;
        EXPECT_EQ(text->second, locked) << part;
    }
    // An open page shows its number grouped by thousands.
    state->ShowPage(2);
    EXPECT_EQ(LayoutSpriteControl::View(state->pageSprite).partText.at(507), "2,000");
    EXPECT_EQ(state->list->GetFlag(), 1) << "the list's option";
    // Moving off a new page marks it seen.
    state->OnCursorMove(0, 1);
    EXPECT_EQ(PageState(2), 2);
}

// The list is set up width first, then its record, its hooks, its columns,
// and takes its option before its input is switched off; the mark and each
// row sprite are played as each is made.
TEST_F(TargetBook, TheListAndTheSpritesAreSetUpInTheirOrder) {
    Open(kPages, 2);
    const std::vector<std::string> want = {"ListBox::SetWidth",         "ListBox::Setup",
                                           "ListBox::SetDecideCallback", "ListBox::SetDrawCallback",
                                           "ListBox::SetCursorCallback", "ListBoxColumns::AddColumn",
                                           "ListBoxColumns::AddColumn",  "ListBox::SetFlag",
                                           "ListBox::SetActive"};
    EXPECT_EQ(CallsAmong(kListSetup), want);
    const TraceRecord* active = HostTrace::Last("ListBox::SetActive");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->args[1].AsInt(), 0);
    // Frame, page, then the mark and 32 rows, each played at once.
    std::vector<std::string> sprites = CallsAmong({"LayoutSprite::FinishCreate", "LayoutSprite::Create", "LayoutSprite::Play"});
    std::vector<std::string> expected = {"LayoutSprite::FinishCreate", "LayoutSprite::FinishCreate"};
    for (int i = 0; i < 33; ++i) {
        expected.push_back("LayoutSprite::FinishCreate");
        expected.push_back("LayoutSprite::Play");
    }
    sprites.resize(std::min(sprites.size(), expected.size()));
    EXPECT_EQ(sprites, expected);
}

TEST_F(TargetBook, ChoosingATargetClearsTheOthers) {
    PlayerDataPtr->SetS32(PlayerData::kStyleLevels, 1);  // style 0 owned
    GameFlagSet(Flag("hit_vsm_%02d", 4 + 2));  // page 2 is the current target
    GameFlagSet(Flag("hit_vsm_%02d", 4 + 9));  // a stray target flag of no page
    Open(kPages, 2);
    EXPECT_EQ(state->GetCurrentTarget(), 2);
    state->OnConfirm(0);  // page 1: "another target is current" question
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    EXPECT_EQ(state->GetCurrentTarget(), 1);
    for (int n = 5; n <= 14; ++n) EXPECT_EQ(GameFlagTest(Flag("hit_vsm_%02d", n)), n == 5) << n;
    EXPECT_TRUE(GameFlagTest(Flag("hit_vsm_%02d", 15)));
    EXPECT_EQ(PageState(1), 2);
    // Asked again on the current target, yes gives it up: the listener
    // installed on entering hears every answer.
    state->OnConfirm(0);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    EXPECT_EQ(state->GetCurrentTarget(), 0);
    EXPECT_FALSE(GameFlagTest(Flag("hit_vsm_%02d", 15)));
    EXPECT_EQ(HostTrace::Count("MessageWindow::SetListener"), 1u);
    EXPECT_EQ(HostTrace::Count("MessageWindow::ClearListener"), 0u);
}

TEST_F(TargetBook, WithoutTheStyleOrOnALockedPageOnlyAMessage) {
    Open(kPages, 2);
    state->OnConfirm(0);  // style 0 not owned
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    MessageWindowControl::Answer(0);
    state->OnConfirm(2);  // locked
    MessageWindowControl::Answer(0);
    EXPECT_EQ(state->GetCurrentTarget(), 0);
    EXPECT_FALSE(GameFlagTest(Flag("hit_vsm_%02d", 15)));
}

TEST_F(TargetBook, EveryPageDoneIsRecordedEachOpening) {
    for (int k = 1; k <= 3; ++k) GameFlagSet(Flag("hit_vsm_%02d", 15 + k));
    for (int opening = 1; opening <= 2; ++opening) {
        Open(kPages, 3);
        EXPECT_TRUE(GameFlagTest(Flag("hit_vsm_%02d", 26)));
        EXPECT_FALSE(GameFlagTest(Flag("hit_vsm_%02d", 29)));
        EXPECT_EQ(HostTrace::Count("HonourRecord::SetBookCompleteA"), size_t(opening));
        Close();
    }
    EXPECT_EQ(HonourRecordPtr->U8(HonourRecord::kBookCompleteA), 1);
    EXPECT_EQ(HonourRecordPtr->U8(HonourRecord::kBookCompleteB), 0);
}

TEST_F(TargetBook, LockedOrDoneWithoutAllDoneSetsTheOtherFlag) {
    GameFlagSet(Flag("hit_vsm_%02d", 26));
    for (int k = 1; k <= 2; ++k) GameFlagSet(Flag("hit_vsm_%02d", 15 + k));
    GameFlagSet(Flag("hit_vsm_%02d", 4 + 1));  // a done page as current target is given up
    Open(kPages, 2);
    EXPECT_FALSE(GameFlagTest(Flag("hit_vsm_%02d", 26)));
    EXPECT_TRUE(GameFlagTest(Flag("hit_vsm_%02d", 29)));
    EXPECT_EQ(state->GetCurrentTarget(), 0);
    EXPECT_EQ(HostTrace::Count("HonourRecord::SetBookCompleteA"), 0u);
}

TEST_F(TargetBook, BadPageFilesGiveNoPages) {
    Open(kPages, 9, 0, 511);  // another size: zero-filled
    EXPECT_EQ(state->pageCount, 0);
    Close();
    // Flag indexes outside 1..10 would land on the book's own flags.
    Open({{1, 0, 1, 1, 0, 1, 0, 0}, {2, 0, 2, 1, 0, 2, 0, 11}, {3, 0, 3, 1, 0, 3, 0, 10}}, 9);
    ASSERT_EQ(state->pageCount, 1);
    EXPECT_EQ(state->pageList[0], 3);
}

TEST_F(TargetBook, CrossClosesTheBook) {
    Open(kPages, 2);
    state->phase = HitmanBookMainState::kReading;
    PadControl::SetHeld(0x4000);
    EXPECT_FALSE(state->IsInputEnabled(GetInputState(), 1.0f / 30.0f));
    EXPECT_EQ(state->phase, HitmanBookMainState::kClosing);
    PadControl::SetHeld(0);
}

// The caption panel is laid out once, and the list fades with the frame
// part it sits in.
TEST_F(TargetBook, TheListFadesWithItsFrameAndThePanelIsLaidOut) {
    Open(kPages, 2);
    const GuideOverlayControl::PanelMetrics& panel = GuideOverlayControl::Panel();
    EXPECT_EQ(panel.part, 0);
    EXPECT_FLOAT_EQ(panel.scale, 6.0f);
    EXPECT_EQ(panel.spacing, 10);
    EXPECT_EQ(panel.margin, 6);
    EXPECT_EQ(panel.refreshed, 1);
    // No layouts in this fixture: the frame sprite is bound to its row by hand.
    state->frameSprite->currentRow = 6;
    const BookSpriteRow* row = BookResource::GetBookSpriteRow(state->frameSprite->GetRow());
    ASSERT_NE(row, nullptr);
    for (uint8_t alpha : {uint8_t(0), uint8_t(128), uint8_t(255)}) {
        const uint8_t rgba[4] = {10, 20, 30, alpha};
        state->frameSprite->SetPartColor(row->part, rgba);
        state->UpdateMain(1.0f / 30.0f);
        EXPECT_EQ(state->list->Alpha(), alpha);
    }
}

// The game parameters' framed window is drawn twice: around the page, at
// parts 398 + 563 of the page sprite and sized by part 563, and around the
// list, at the frame sprite's own part; each hides child 610 and takes its
// part's colour on child 567.
TEST_F(TargetBook, TheFrameWindowsFitTheirParts) {
    Open(kPages, 2);
    ASSERT_NE(state->frameLayouts[0], nullptr);
    ASSERT_NE(state->frameLayouts[1], nullptr);
    const Vector3 page = {30.0f, 12.0f, 0.0f};
    state->pageSprite->SetPosition(&page);
    LayoutSpriteControl::SetPartSize(state->pageSprite, 563, 224.0f, 71.0f);
    const uint8_t red[4] = {255, 0, 0, 200};
    state->pageSprite->SetPartColor(563, red);
    state->frameSprite->currentRow = 6;
    const BookSpriteRow* row = BookResource::GetBookSpriteRow(state->frameSprite->GetRow());
    ASSERT_NE(row, nullptr);
    const Vector3 frame = {100.0f, 40.0f, 0.0f};
    state->frameSprite->SetPosition(&frame);
    LayoutSpriteControl::SetPartSize(state->frameSprite, row->part, 448.0f, 284.0f);
    state->UpdateMain(1.0f / 30.0f);

    CSENode* around = state->frameLayouts[1]->GetNodeAt(0);
    // The stand-in's parts all lie at their sprite's position: 398 + 563.
    EXPECT_FLOAT_EQ(around->X(), 60.0f);
    EXPECT_FLOAT_EQ(around->Y(), 24.0f);
    EXPECT_FLOAT_EQ(around->ScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(around->ScaleY(), 0.5f);
    EXPECT_EQ(around->FindChild(567)->Color(), 0xC8FF0000u);
    CSENode* list = state->frameLayouts[0]->GetNodeAt(0);
    EXPECT_FLOAT_EQ(list->X(), 100.0f);
    EXPECT_FLOAT_EQ(list->ScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(list->ScaleY(), 2.0f);
    EXPECT_EQ(state->list->X(), 107);
    for (CSE* layout : state->frameLayouts) EXPECT_FALSE(layout->GetNodeAt(0)->FindChild(610)->IsVisible());
}

TEST(BookText, NamesFillThePlacesOfTheText) {
    char out[32];
    BookFormatText(out, sizeof(out), "%s then %s %d%%", "A", "B");
    EXPECT_STREQ(out, "A then B %d%%");
    BookFormatText(out, 8, "%s%s%s", "abcdef", "ghij");
    EXPECT_STREQ(out, "abcdefg");
}

// --- profile book ---

struct Profile {
    uint8_t id, category;
    std::vector<uint16_t> steps;
};
struct Condition {
    uint16_t key;
    std::string text;  // up to 24 characters, no terminator when 24
};

std::vector<uint8_t> ProfileFile(const std::vector<Profile>& profiles, const std::vector<Condition>& conditions) {
    std::vector<uint8_t> out(5120);
    for (size_t i = 0; i < profiles.size(); ++i) {
        uint8_t* r = &out[28 * i];
        r[0] = profiles[i].id;
        r[1] = profiles[i].category;
        WriteU16LE(r + 2, uint16_t(200 + profiles[i].id));
        WriteU16LE(r + 4, uint16_t(10 * profiles[i].id));
        for (size_t s = 0; s < profiles[i].steps.size(); ++s) WriteU16LE(r + 6 + 2 * s, profiles[i].steps[s]);
    }
    for (size_t i = 0; i < conditions.size(); ++i) {
        uint8_t* r = &out[1792 + 26 * i];
        WriteU16LE(r, conditions[i].key);
        std::memcpy(r + 2, conditions[i].text.data(), std::min<size_t>(24, conditions[i].text.size()));
    }
    return out;
}

class ProfileBook : public BookTest {
protected:
    void Open(const std::vector<Profile>& profiles, const std::vector<Condition>& conditions, int progress) {
        Archive(std::vector<uint8_t>(512), ProfileFile(profiles, conditions));
        resource.reset(new ProfileBookResource(nullptr));
        resource->archive.Attach(pack_.data(), uint32_t(pack_.size()));
        resource->ReadParameterFile(ProfileBookResource::kParameterEntry, resource->parameters, 5120);
        BookRecordsPtr->SetU8(BookRecords::kStoryProgress, uint8_t(progress));
        state.reset(new ProfileBookMainState(resource.get()));
        state->Enter();
    }
    void TearDown() override {
        if (state) state->Leave();
        state.reset();
        BookTest::TearDown();
    }
    std::unique_ptr<ProfileBookResource> resource;
    std::unique_ptr<ProfileBookMainState> state;
};

const std::vector<Condition> kConditions = {
    {11, "mainstory_1"}, {12, "mainstory_5"}, {13, "met_the_informant"}, {14, "abcdefghijklmnopqrstuvwx"}};

TEST_F(ProfileBook, StagesAdvanceOverEveryMetConditionAtOnce) {
    GameFlagSet(HashName("met_the_informant"));
    Open({{1, 0, {11, 0, 12, 13, 14}}, {2, 1, {0}}, {3, 0, {12}}}, {kConditions}, 5);
    // 11 and 12 met, the key 0 passed over, 13 met, 14 not: stage 4, new once.
    EXPECT_EQ(state->GetStage(1), 4);
    EXPECT_TRUE(state->IsNew(1));
    EXPECT_FALSE(state->IsStepLocked(1));
    // A first step key of 0 stays locked.
    EXPECT_TRUE(state->IsStepLocked(2));
    EXPECT_EQ(std::string(state->GetName(2)), Message("EA1_0004"));
    EXPECT_EQ(std::string(state->GetStepText(2)), Message("EA1_0005"));
    EXPECT_FALSE(state->IsNew(2));
    // Nothing new since: the mark once cleared stays cleared.
    state->SetNew(1, false);
    state->AdvanceStages();
    EXPECT_EQ(state->GetStage(1), 4);
    EXPECT_FALSE(state->IsNew(1));
    // The three tabs: all, category 0, category 1.
    EXPECT_EQ(state->counts[0], 3);
    EXPECT_EQ(state->counts[1], 2);
    EXPECT_EQ(state->counts[2], 1);
}

TEST_F(ProfileBook, ConditionsByChapterFlagAndBoundedText) {
    Open({{1, 0, {12}}}, kConditions, 4);
    EXPECT_FALSE(state->IsConditionMet(12));
    state->storyProgress = 5;
    EXPECT_TRUE(state->IsConditionMet(12));
    // A 24-character flag name fills its field without a terminator.
    EXPECT_FALSE(state->IsConditionMet(14));
    GameFlagSet(HashName("abcdefghijklmnopqrstuvwx"));
    EXPECT_TRUE(state->IsConditionMet(14));
    // A key with no record uses the first record ("mainstory_1").
    state->storyProgress = 0;
    EXPECT_FALSE(state->IsConditionMet(99));
    state->storyProgress = 1;
    EXPECT_TRUE(state->IsConditionMet(99));
}

TEST_F(ProfileBook, LeavingAnUnlockedProfileClearsItsMark) {
    Open({{1, 0, {11}}, {2, 0, {12}}}, kConditions, 1);
    ASSERT_TRUE(state->IsNew(1));
    state->SetNew(2, true);  // locked (chapter 5 not reached) yet marked
    state->OnCursorMove(1, 0);
    EXPECT_FALSE(state->IsNew(1));
    state->OnCursorMove(0, 1);
    EXPECT_TRUE(state->IsNew(2));
}

// The caption is the window's formatter's: "%%" in the message is one '%'.
// Each list carries the book's option.
TEST_F(ProfileBook, TheCaptionIsFormattedAsTheWindowFormatsAndTheListsTakeTheOption) {
    MessageWindowControl::SetLabelText("AHI_0033", "%s (100%%)");
    MessageWindowControl::SetLabelText("AHI_0006", "Hideout");
    Open({{1, 0, {11}}}, kConditions, 1);
    EXPECT_EQ(GuideOverlayControl::PartText(6), "Hideout (100%)");
    for (ListBox* list : state->listBoxes) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetFlag(), 1);
    }
}

// Each tab's list is set up as the book gives it (F20 option, insets, size,
// record, hooks, columns, option, input), and of the four sprites the frame
// and the profile are played each as it is made.
TEST_F(ProfileBook, TheListsAndTheSpritesAreSetUpInTheirOrder) {
    Open({{1, 0, {11}}}, kConditions, 1);
    const std::vector<std::string> one = {"ListBox::SetOptionF20",      "ListBox::SetTextInsets",
                                          "ListBox::SetWidth",          "ListBox::SetHeight",
                                          "ListBox::Setup",             "ListBox::SetDrawCallback",
                                          "ListBox::SetCursorCallback", "ListBoxColumns::AddColumn",
                                          "ListBoxColumns::AddColumn",  "ListBox::SetFlag",
                                          "ListBox::SetActive"};
    std::vector<std::string> want;
    for (int t = 0; t < 3; ++t) want.insert(want.end(), one.begin(), one.end());
    std::vector<std::string> got = CallsAmong(kListSetup);
    got.resize(std::min(got.size(), want.size()));
    EXPECT_EQ(got, want);
    std::vector<std::string> sprites = CallsAmong({"LayoutSprite::FinishCreate", "LayoutSprite::Create", "LayoutSprite::Play"});
    const std::vector<std::string> expected = {"LayoutSprite::FinishCreate", "LayoutSprite::FinishCreate",
                                               "LayoutSprite::FinishCreate", "LayoutSprite::Play",
                                               "LayoutSprite::FinishCreate", "LayoutSprite::Play"};
    sprites.resize(std::min(sprites.size(), expected.size()));
    EXPECT_EQ(sprites, expected);
}

TEST_F(ProfileBook, TabsWrapAround) {
    Open({{1, 0, {11}}, {2, 1, {11}}}, kConditions, 1);
    state->phase = ProfileBookMainState::kReading;
    struct Case {
        uint32_t button;
        int from, to;
    };
    for (const Case& c : {Case{0x100, 0, 2}, Case{0x200, 2, 0}, Case{0x200, 0, 1}, Case{0x100, 1, 0}}) {
        state->SelectTab(c.from);
        PadControl::SetHeld(0);
        PadControl::SetHeld(c.button);
        EXPECT_FALSE(state->IsInputEnabled(GetInputState(), 1.0f / 30.0f));
        EXPECT_EQ(state->currentTab, c.to) << c.button << " from " << c.from;
        EXPECT_EQ(GetTabWindow()->GetCurrentTab(), c.to);
    }
    PadControl::SetHeld(0);
}

// The lists ride the tab window's frame while it opens (its alpha, the list
// part's position plus the window's content origin); the book reads once the
// frame has opened, and then the window's input moves the list shown.
TEST_F(ProfileBook, TheListsFollowTheOpeningTabFrameThenTheListShownTakesThePad) {
    Open({{1, 0, {11}}, {2, 0, {11}}, {3, 0, {11}}}, kConditions, 1);
    TabWindow* tabs = GetTabWindow();
    EXPECT_EQ(HostTrace::Count("TabWindow::SetTabCount"), 1u);
    EXPECT_EQ(HostTrace::Count("TabWindow::SetFrame"), 1u);
    const Vector3 at = {40.0f, 50.0f, 0.0f};
    state->sprites[ProfileBookMainState::kFrame]->SetPosition(&at);
    tabs->GetFrameNode()->SetColor(0x80FFFFFFu);
    state->UpdateMain(1.0f / 30.0f);
    EXPECT_EQ(state->phase, ProfileBookMainState::kOpening);
    for (ListBox* list : state->listBoxes) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Alpha(), 0x80);
        EXPECT_EQ(list->X(), 40 + tabs->GetX());
        EXPECT_EQ(list->Y(), 50 + tabs->GetY());
    }
    int frames = 1;
    for (; frames < 300 && state->phase == ProfileBookMainState::kOpening; ++frames) state->UpdateMain(1.0f / 30.0f);
    EXPECT_EQ(state->phase, ProfileBookMainState::kReading);
    EXPECT_TRUE(tabs->GetFrameNode()->IsAnimationAtEnd());
    EXPECT_GT(frames, 1);
    ListBox* shown = tabs->GetCurrentControl();
    ASSERT_NE(shown, nullptr);
    const int row = shown->cursorRow;
    FrameClockControl::Advance();  // a list takes the pad from the frame after it was made active
    PadControl::SetHeld(0);
    PadControl::SetHeld(0x40);  // DOWN
    state->UpdateMain(1.0f / 30.0f);
    PadControl::SetHeld(0);
    EXPECT_EQ(shown->cursorRow, row + 1);
    // The tab row draws the list shown, once a frame.
    const size_t lists = HostTrace::Count("ListBox::Draw");
    state->Draw();
    EXPECT_EQ(HostTrace::Count("TabWindow::DrawTabs"), 1u);
    EXPECT_EQ(HostTrace::Count("ListBox::Draw"), lists + 1);
}

TEST_F(ProfileBook, ABadFileGivesEmptyTabsAndAnEmptySlotNoSprite) {
    Archive(std::vector<uint8_t>(512), std::vector<uint8_t>(5000));
    resource.reset(new ProfileBookResource(nullptr));
    resource->archive.Attach(pack_.data(), uint32_t(pack_.size()));
    resource->ReadParameterFile(ProfileBookResource::kParameterEntry, resource->parameters, 5120);
    state.reset(new ProfileBookMainState(resource.get()));
    state->Enter();
    for (int t = 0; t < 3; ++t) EXPECT_EQ(state->counts[t], 0);
    // No layout was loaded: a sprite of any row stays unbound.
    BookSprite sprite(resource.get());
    sprite.Create(2);
    EXPECT_EQ(sprite.GetRow(), -1);
}

// Both books and the story's stage words share one record: what one writes
// must never show up in another's bytes.
TEST_F(ProfileBook, TheBooksAndTheStageWordsKeepToTheirOwnBytes) {
    std::vector<Profile> profiles;
    for (uint8_t id = 1; id <= 64; ++id) profiles.push_back({id, 0, {11}});
    Open(profiles, kConditions, 1);  // every profile reaches stage 1, new
    for (int stage = 1; stage <= 31; ++stage) {
        BookRecords::OpenStage(BookRecordsPtr, stage);
        BookRecords::MarkStageRead(BookRecordsPtr, stage);
    }
    // A target book at the highest level with every page seen.
    BookRecordsPtr->SetU8(BookRecords::kTargetLevel, 255);
    for (int page = 1; page <= 32; ++page) BookRecordsPtr->SetU8(BookRecords::kTargetPageStates + size_t(page), 2);
    for (int id = 1; id <= 64; ++id) {
        EXPECT_EQ(state->GetStage(id), 1) << id;
        EXPECT_TRUE(state->IsNew(id)) << id;
    }
    EXPECT_EQ(BookRecordsPtr->U8(BookRecords::kStoryProgress), 1);
    // And the profile book's writes leave the target book alone.
    for (int id = 1; id <= 64; ++id) state->SetStage(id, 11);
    EXPECT_EQ(BookRecordsPtr->U8(BookRecords::kTargetLevel), 255);
    for (int page = 1; page <= 32; ++page)
        EXPECT_EQ(BookRecordsPtr->U8(BookRecords::kTargetPageStates + size_t(page)), 2) << page;
    EXPECT_EQ(BookRecordsPtr->U32(BookRecords::kStagesOpened), 0xFFFFFFFEu);
    EXPECT_EQ(BookRecordsPtr->U32(BookRecords::kStagesRead), 0xFFFFFFFEu);
}

}  // namespace
