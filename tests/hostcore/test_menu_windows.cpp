// The menu screens' host services: the layout texture manager's pending
// list, the menu frame and its definition, the menu widget, the sound of a
// handle, and the completion records.
#include <gtest/gtest.h>
#include <string_view>

#include <string>
#include <vector>

#include "host/FrameClock.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/Menu.h"
#include "host/MenuFrame.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Sound.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"

namespace {
class MenuWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    static void Step(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
    }
};

std::vector<uint8_t> LayoutText(const std::string& text) {
    std::vector<uint8_t> b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

TEST_F(MenuWindowsTest, LayoutTexturesWaitOnThePendingListUntilGivenTheirImages) {
    const std::vector<uint8_t> pack = PackWriter::Build({{HashName("bg"), std::vector<uint8_t>(8, 1)}});
    const PackReader textures(pack.data(), uint32_t(pack.size()));
    const TextureManagerRef manager = Layout_CreateTextureManager(nullptr);
    CSE layout;
    const std::vector<uint8_t> data = LayoutText("CSE_menu;bg;frame;bg");
    layout.Load(data.data(), uint32_t(data.size()), &manager);
    ASSERT_EQ(manager->PendingCount(), 2u) << "a texture named twice is requested once";
    EXPECT_FALSE(manager->FindByKey(HashName("bg")));

    EXPECT_EQ(Layout_LoadPendingTextures(manager.get(), &textures), 1) << "\"frame\" is not in the pack";
    EXPECT_NE(Console::Text().find("\"frame\""), std::string::npos);
    EXPECT_EQ(manager->PendingCount(), 0u) << "a missing texture is handed out once, not forever";
    EXPECT_TRUE(manager->FindByKey(HashName("bg")));
    EXPECT_FALSE(manager->FindByKey(HashName("frame")));
    // A second layout naming the same texture finds it loaded.
    CSE again;
    again.Load(data.data(), uint32_t(data.size()), &manager);
    EXPECT_EQ(manager->NextPending(), nullptr);
    // Images are the overlay's memory.
    StandIn::OverlayUnloaded();
    EXPECT_FALSE(manager->FindByKey(HashName("bg")));
}

TEST_F(MenuWindowsTest, LayoutTextIsReadOnlyWithinItsEntry) {
    const TextureManagerRef manager = Layout_CreateTextureManager(nullptr);
    const std::string text = "CSE;abc;def";
    CSE layout;
    layout.Load(text.data(), 6, &manager);  // "CSE;ab", no terminator
    const TextureEntry* e = manager->NextPending();
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Name(), "ab");
    EXPECT_EQ(manager->NextPending(), nullptr);
}

TEST_F(MenuWindowsTest, FrameDefinitionMustFitItsEntry) {
    const struct {
        std::vector<uint8_t> bytes;
        bool ok;
        int16_t m0;
    } rows[] = {
        {{2, 0, 0, 0, 2, 0, 0, 0, 40, 0, 60, 0}, true, 40},
        {{3, 0, 0, 0, 2, 0, 0, 0, 40, 0, 60, 0}, false, 0},  // claims one metric more
        {{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}, false, 0},    // a huge count
        {{2, 0, 0, 0}, false, 0},                            // no header
    };
    for (const auto& r : rows) {
        MenuFrame frame;
        EXPECT_EQ(frame.Load(r.bytes.data(), uint32_t(r.bytes.size())), r.ok);
        EXPECT_EQ(frame.GetMetrics()[0], r.m0);
        EXPECT_EQ(frame.GetMetrics()[MenuFrame::kMetricCount - 1], 0);
    }
}

TEST_F(MenuWindowsTest, FrameIsReadyOnAChoiceOrABackOutButNotInItsOpeningFrame) {
    MenuFrame frame;
    ListBox list;
    list.Init();
    list.GetItems()->AddEmptyItem();
    list.GetItems()->AddEmptyItem()->SetEnabled(0);
    // Second value 0: the cursor may rest on the disabled row.
    frame.AttachList(&list, 1, 0);
    Step(kPadCircle);
    frame.Open(0, 0);
    frame.Update(0.0f);
    EXPECT_FALSE(frame.IsReady()) << "the press that opened it";
    Step();
    Step(kPadCircle);
    frame.Update(0.0f);
    EXPECT_TRUE(frame.IsReady());
    EXPECT_EQ(frame.cancelled, 0);
    frame.Confirm();
    Step();
    Step(kPadDown);
    frame.Update(0.0f);
    Step();
    Step(kPadCircle);
    frame.Update(0.0f);
    EXPECT_FALSE(frame.IsReady()) << "a disabled row is not a choice";
    frame.cancelEnable = 0;
    Step();
    Step(kPadCross);
    frame.Update(0.0f);
    EXPECT_FALSE(frame.IsReady());
    frame.cancelEnable = 1;
    Step();
    Step(kPadCross);
    frame.Update(0.0f);
    EXPECT_TRUE(frame.IsReady());
    EXPECT_EQ(frame.cancelled, 1);
}

TEST_F(MenuWindowsTest, MenuWidgetWaitsAfterOpeningAndRefusesAnUnavailableEntry) {
    Menu menu;
    menu.Init();
    menu.AddEntry("a", 1);
    menu.AddEntry("b", 3);
    menu.SetEntryState(3, Menu::kUnavailable, 1);
    std::vector<int> chosen;
    menu.SetDecideCallback(
        [](void* c, int, int id) {
            static_cast<std::vector<int>*>(c)->push_back(id);
            return 0;
        },
        &chosen);
    menu.Open(1);
    menu.SetCursor(1);
    for (int i = 0; i < Menu::kOpenFrames + 1; ++i) {
        Step(kPadCircle);
        menu.Update(0.0f);
    }
    EXPECT_EQ(menu.GetState(), Menu::kWaiting);
    Step();
    Step(kPadCircle);
    menu.Update(0.0f);
    EXPECT_TRUE(chosen.empty());
    Step(kPadUp);
    menu.Update(0.0f);
    Step();
    Step(kPadCircle);
    menu.Update(0.0f);
    EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(MenuWindowsTest, AHandleCuePlaysForItsLengthUnlessStopped) {
    SePlayer* se = GetSePlayer();
    const int a = se->PlayCueHandle(1, 36, 0);
    const int b = se->PlayCueHandle(1, 37, 0);
    se->StopHandle(b, 0.0f);
    EXPECT_TRUE(se->IsPlayingHandle(a));
    EXPECT_FALSE(se->IsPlayingHandle(b));
    EXPECT_FALSE(se->IsPlayingHandle(999));
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_FALSE(se->IsPlayingHandle(a));
    // Among a shift's worth of cues, the first, one in the middle and the
    // last are each found; a stopped one and one never handed out are not.
    std::vector<int> handles;
    for (int i = 0; i < 300; ++i) handles.push_back(se->PlayCueHandle(1, 36, 0));
    se->StopHandle(handles[150], 0.0f);
    for (int k : {0, 149, 299}) EXPECT_TRUE(se->IsPlayingHandle(handles[k])) << k;
    EXPECT_FALSE(se->IsPlayingHandle(handles[150]));
    EXPECT_FALSE(se->IsPlayingHandle(handles[299] + 1));
    EXPECT_FALSE(se->IsPlayingHandle(a)) << "an old handle stays ended";
    // A handle a test hands out again, out of order, is its latest cue.
    for (int i = 0; i < 20; ++i) Step();
    HostTrace::SetResult("SePlayer::PlayCueHandle", handles[4]);
    se->PlayCueHandle(1, 36, 0);
    HostTrace::ClearResults();
    EXPECT_TRUE(se->IsPlayingHandle(handles[4]));
    EXPECT_FALSE(se->IsPlayingHandle(handles[5]));
}

// A run measured with recording off keeps no list of what it played, but its
// cues still play: a handle cue lasts its time unless stopped.
TEST_F(MenuWindowsTest, RecordingOffKeepsNoCueListsButCuesStillPlay) {
    SePlayer* se = GetSePlayer();
    HostTrace::SetRecording(false);
    const int a = se->PlayCueHandle(1, 36, 0);
    const int b = se->PlayCueHandle(1, 37, 0);
    se->StopHandle(b, 0.0f);
    se->PlayCue(1, 2, 0);
    se->PlayByName("mj_sute");
    se->PlayByKey(5);
    GetVoiceManager()->SetVoiceLevels(1, 0, 90, 0);
    GetStreamPlayer()->Play("bgm.at3", 0, 0);
    EXPECT_TRUE(se->IsPlayingHandle(a));
    EXPECT_FALSE(se->IsPlayingHandle(b));
    EXPECT_TRUE(SoundControl::PlayedCues().empty());
    EXPECT_TRUE(SoundControl::NamedCues().empty());
    EXPECT_TRUE(SoundControl::MenuCues().empty());
    EXPECT_TRUE(SoundControl::VoiceLevels().empty());
    EXPECT_TRUE(SoundControl::StreamsStarted().empty());
    HostTrace::SetRecording(true);
    se->PlayByName("mj_sute");
    se->PlayCue(1, 2, 0);
    EXPECT_EQ(SoundControl::NamedCues(), std::vector<std::string>{"mj_sute"});
    EXPECT_EQ(SoundControl::PlayedCues().size(), 1u);
}

TEST_F(MenuWindowsTest, CompletionRecordsCountDoneAndNewAndIgnoreEntriesOutsideTheirList) {
    GameRecord records(16 * 1024);
    PlayRecords_SetDone(&records, 3, 0, true);
    PlayRecords_SetDone(&records, 3, 6, true);
    PlayRecords_SetDone(&records, 3, 40, true);  // outside the 40 actions
    PlayRecords_SetDone(&records, 7, 0, true);   // no list 7
    PlayRecords_SetDone(&records, 3, -1, true);
    EXPECT_EQ(PlayRecords_ActionsDone(&records), 2);
    EXPECT_EQ(PlayRecords_ActionsDoneInTab(&records, 1), 1);
    EXPECT_EQ(PlayRecords_ActionsDoneInTab(&records, 2), 1);
    EXPECT_EQ(PlayRecords_ActionsInTab(&records, 0), 40);
    EXPECT_EQ(PlayRecords_ListIsNew(&records, 3), 1);
    PlayRecords_ClearActionNew(&records, 0);
    PlayRecords_ClearActionNew(&records, 6);
    EXPECT_EQ(PlayRecords_ListIsNew(&records, 3), 0);
    EXPECT_EQ(PlayRecords_CompletionDone(&records), 2);
    EXPECT_EQ(PlayRecords_ListTotal(&records, 7), 0);
    EXPECT_EQ(PlayRecords_CrimeCleared(&records, 5, 0), 0);
}

// Lists are read a byte at a time: bits a record holds past a list's end (list
// 0 has 7 entries) are neither done nor new.
TEST_F(MenuWindowsTest, CompletionBitsPastAListsEndDoNotCount) {
    using namespace PlayRecordCompletion;
    GameRecord records(16 * 1024);
    records.SetU8(kDone, 0x80);
    EXPECT_EQ(PlayRecords_ListDone(&records, 0), 0);
    EXPECT_EQ(PlayRecords_ListIsNew(&records, 0), 0);
    records.SetU8(kDone, 0xFF);
    records.SetU8(kSeen, 0x3F);
    EXPECT_EQ(PlayRecords_ListDone(&records, 0), 7);
    EXPECT_EQ(PlayRecords_ListIsNew(&records, 0), 1);  // entry 6 done, not seen
    records.SetU8(kSeen, 0x7F);
    EXPECT_EQ(PlayRecords_ListIsNew(&records, 0), 0);
}
// A row's text is kept whole whatever its length, also when it is set from
// the element's own text or changes between a short and a long one.
TEST_F(MenuWindowsTest, ListRowTextsKeepTheirTextAtEveryLength) {
    ListBoxItems items;
    ListBoxElement* e = items.AddEmptyItem()->GetCells()->At(2);
    EXPECT_EQ(e->Text(), "");
    const std::string texts[] = {"Fights won", std::string(39, 'a'), std::string(40, 'b'), std::string(300, 'c'), "",
                                 "short again"};
    for (const std::string& text : texts) {
        e->SetText(text.c_str());
        EXPECT_EQ(e->Text(), text);
        EXPECT_EQ(e->Text().data()[text.size()], '\0') << "a C string";
        e->SetText(e->Text().data());
        EXPECT_EQ(e->Text(), text) << "set from its own text";
    }
    e->SetText(nullptr);
    EXPECT_EQ(e->Text(), "");
}

// A cleared list skips its rows' destructors while no text lives on the heap:
// the count of such texts follows every change, so that none is leaked.
TEST_F(MenuWindowsTest, ListRowTextsOnTheHeapAreCountedUntilTheirRowsGo) {
    const size_t before = ListBoxElement::LongTexts();
    const std::string longer(60, 'x');
    {
        ListBoxItems items;
        ListBoxItem* row = items.AddEmptyItem();
        row->SetText(longer.c_str());
        row->SetText(longer.c_str());
        row->GetCells()->At(1)->SetText(longer.c_str());
        EXPECT_EQ(ListBoxElement::LongTexts(), before + 2) << "a long text replacing a long one is still one";
        row->SetText("short");
        EXPECT_EQ(ListBoxElement::LongTexts(), before + 1);
        items.AddEmptyItem()->SetText(longer.c_str());
        items.Clear();
        EXPECT_EQ(ListBoxElement::LongTexts(), before) << "a cleared list frees its rows' texts";
        items.AddEmptyItem()->SetText(longer.c_str());
    }
    EXPECT_EQ(ListBoxElement::LongTexts(), before) << "so does a list that goes";
}

// A text given with its length is copied to that length, whether or not a NUL
// follows it, and a part of the element's own text may be given.
TEST_F(MenuWindowsTest, ListRowTextsGivenWithTheirLength) {
    ListBoxItems items;
    ListBoxElement* e = items.AddEmptyItem();
    const std::string source = "Heat actions a fight" + std::string(60, 'x');
    for (size_t length : {size_t(0), size_t(5), size_t(39), size_t(40), size_t(80)}) {
        e->SetText(std::string_view(source.data(), length));
        EXPECT_EQ(e->Text(), source.substr(0, length));
        EXPECT_EQ(e->Text().data()[length], '\0') << length;
    }
    for (const std::string& text : {std::string("Fights won"), std::string(50, 'd')}) {
        e->SetText(text.c_str());
        e->SetText(e->Text().substr(3, 4));
        EXPECT_EQ(e->Text(), text.substr(3, 4));
    }
}

// Rows are made in blocks: a row keeps its place while more are added, and
// a cleared list's new rows start empty.
TEST_F(MenuWindowsTest, ListRowsStayPutAsTheListGrowsAndStartEmptyAfterAClear) {
    ListBoxItems items;
    std::vector<ListBoxItem*> made;
    for (int round = 0; round < 2; ++round) {
        made.clear();
        for (int r = 0; r < 40; ++r) {
            ListBoxItem* item = items.AddEmptyItem();
            EXPECT_EQ(item->GetValue(), 0);
            EXPECT_EQ(item->Text(), "");
            EXPECT_TRUE(item->IsEnabled());
            EXPECT_EQ(item->GetCells()->At(1)->Text(), "");
            item->SetValue(r);
            item->SetEnabled(r % 3);
            item->SetText(std::string(r, 'r').c_str());
            item->GetCells()->At(1)->SetText(std::to_string(r).c_str());
            made.push_back(item);
        }
        ASSERT_EQ(items.Count(), 40);
        for (int r = 0; r < 40; ++r) {
            ASSERT_EQ(items.At(r), made[size_t(r)]);
            EXPECT_EQ(made[size_t(r)]->GetValue(), r);
            EXPECT_EQ(made[size_t(r)]->Text(), std::string(r, 'r'));
            EXPECT_EQ(made[size_t(r)]->GetCells()->At(1)->Text(), std::to_string(r));
        }
        EXPECT_EQ(items.At(40), nullptr);
        EXPECT_EQ(items.At(-1), nullptr);
        items.Clear();
        EXPECT_EQ(items.Count(), 0);
        EXPECT_EQ(items.At(0), nullptr);
    }
}

}  // namespace
