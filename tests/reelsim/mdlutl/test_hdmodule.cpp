// The hall data as a module: its state changes at the end of a frame, the
// list's ways out, and the utility save and load of the halls.
#include <cstring>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "common/bytes/Bytes.h"
#include "console/Clock.h"
#include "mdlutl/src/mdlutlhdctrl.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlhdstates.h"
#include "mdlutl/src/popuphdmerge.h"
#include "mdlutl/src/utlpopup.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"
#include "zekutl/src/utlssw.h"

namespace {

std::vector<std::string> g_log;
template <int N>
void Enter(HallStore*, FileEntry*) {
    g_log.push_back("enter " + std::to_string(N));
}
template <int N>
void Leave() {
    g_log.push_back("leave " + std::to_string(N));
}
const HdStateRow kRecording[kHdStateEnd] = {
    {Enter<0>, Leave<0>, nullptr, nullptr}, {Enter<1>, Leave<1>, nullptr, nullptr},
    {Enter<2>, Leave<2>, nullptr, nullptr}, {Enter<3>, Leave<3>, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

class HallModuleTest : public ModuleTest {
protected:
    void SetUp() override {
        g_log.clear();
        // A clock outside the hall data's years: today is 2006-01-01.
        SetUpLayer(console::DateTime{2010, 3, 9, 10, 0, 0, 0});
    }
    void TearDown() override {
        if (m) hdModuleEnd(m);
        ModuleTest::TearDown();
    }
    void Start(const HdStateRow* states) {
        m = hdModuleStart(states);
        ASSERT_NE(m, nullptr);
    }
    void End() {
        hdModuleEnd(m);
        m = nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n && m->running; ++i) hdModuleFrame(m);
    }
    void Post(const char* screen, const char* command, const char* argument) {
        utlSswEventPost(nullptr, screen, command, argument);
    }
    HallEntry* AddHall(int islands, int list = 0) {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = uint8_t(islands);
        uint32_t size = 0;
        uint8_t* block = utlHdataMakeBlock(&st, &size);
        HallEntry* e = utlHdataAddEntry(list, &m->store, block, size, utlHdataNextOrdinal(&m->store, list));
        EXPECT_NE(e, nullptr);
        return e;
    }
    // Frames until the save or load pop-up has ended.
    void RunPopup(const char* argument) {
        Post("hatcom", "module", argument);
        Frames(1);
        for (int i = 0; i < 3000 && utlPopupUpdate(); ++i) Frames(1);
    }
    // One frame with `b` newly pressed.
    void Tap(uint32_t b) {
        console::control::SetPad(b);
        Frames(1);
        console::control::SetPad(0);
        Frames(1);
    }
    HdModule* m = nullptr;
};

TEST_F(HallModuleTest, StatesChangeAtTheFramesEndAndStateFiveEndsAfterTheLeave) {
    Start(kRecording);
    EXPECT_EQ(m->date, kPackedDateDefault);
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter 0"}));
    hdSetNextState(1);
    EXPECT_EQ(m->state, 0);
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter 0", "leave 0", "enter 1"}));
    EXPECT_EQ(m->prev, 0);
    hdSetNextState(kHdStateEnd);
    Frames(1);
    EXPECT_EQ(m->running, 0);
    End();
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter 0", "leave 0", "enter 1", "leave 1"}));

    // A run cut short leaves the state it is in as the module ends.
    Start(hdStateTable());
    Frames(1);
    ASSERT_NE(hdListRows(), nullptr);
    End();
    EXPECT_EQ(hdListRows(), nullptr) << "the list's work outlived the module";
}

TEST_F(HallModuleTest, TheListLeavesByItsChoice) {
    struct Case {
        const char* choice;  // null: leave without choosing
        bool hall;
        int state, editCode;
    } const cases[] = {
        {nullptr, false, kHdStateEnd, 0}, {"set-edit", false, 1, 1}, {"set-view", false, 1, 1},
        {"set-edit", true, 1, 3},         {"set-view", true, 3, 0},
    };
    for (const Case& c : cases) {
        Start(hdStateTable());
        if (c.hall) AddHall(2);
        Frames(40);  // the list's fade-in
        if (c.choice) Post("hatcom", "exec", c.choice);
        Post("hatcom", "exec", "call-end");
        Frames(40);
        const int state = m->running ? m->state : kHdStateEnd;
        EXPECT_EQ(state, c.state) << (c.choice ? c.choice : "end") << (c.hall ? " on a hall" : "");
        EXPECT_EQ(m->editCode, c.editCode) << (c.choice ? c.choice : "end") << (c.hall ? " on a hall" : "");
        if (c.hall && c.state == 3) {
            EXPECT_EQ(m->store.openMode, 0);
        }
        End();
    }
}

TEST_F(HallModuleTest, AFailedSaveKeepsTheFlagAndTheNextStartLoadsTheHalls) {
    Start(hdStateTable());
    Frames(40);
    AddHall(2);
    AddHall(5);
    m->unsaved = 1;
    console::control::SaveForceResult(kSavedataNoSpace);
    console::control::DialogAnswer(2);
    RunPopup("popup-save");
    EXPECT_EQ(m->unsaved, 1);
    RunPopup("popup-save");
    EXPECT_EQ(m->unsaved, 0);
    End();

    Start(hdStateTable());
    EXPECT_EQ(m->loadAnswer, kPdLoadDone);
    ASSERT_EQ(utlHdataCountHalls(&m->store, 0), 2);
    HallSettings st;
    utlHdataReadSettings(&st, utlHdataEntryAt(&m->store, 0, 1)->block);
    EXPECT_EQ(st.islands, 5);
}

TEST_F(HallModuleTest, TheViewStoresOnlyOnSaveAndMarksMergesUnsaved) {
    struct Case {
        const char* name;
        int mode;         // the store's open mode
        bool enter;       // a machine-day entered on the map
        const char* way;  // the exit: "save", "end" or the question of "judge-exit"
        uint32_t records;
        int unsaved;
    } const cases[] = {
        {"end after entering", 0, true, "end", 0, 0},
        {"save after entering", 0, true, "save", 1, 1},
        {"save unchanged", 0, false, "save", 0, 0},
        {"save a merge", 1, false, "save", 0, 1},
        {"judge-exit on a received hall", 3, false, "judge-exit", 0, 0},
    };
    for (const Case& c : cases) {
        Start(hdStateTable());
        Frames(40);
        HallEntry* own = AddHall(2);
        HallEntry* other = AddHall(3, 1);
        m->store.openMode = c.mode;
        m->store.openEntry = c.mode == 3 ? other : own;
        m->store.secondEntry = other;
        hdSetNextState(3);
        Frames(40);
        ASSERT_EQ(m->state, 3) << c.name;
        if (c.enter) {
            Post("hdidata", "exec", "boot");
            Post("hdidata", "exec", "entry");
            Frames(1);
        }
        if (!std::strcmp(c.way, "judge-exit"))
            Post("hdtcom", "module", "judge-exit");
        else
            Post("hditop", "exec", c.way);
        Frames(40);
        EXPECT_EQ(m->state, 0) << c.name;
        EXPECT_EQ(ReadU32LE(m->store.openEntry ? m->store.openEntry->block + 8 : own->block + 8), c.records) << c.name;
        EXPECT_EQ(m->unsaved, c.unsaved) << c.name;
        End();
    }
}

TEST_F(HallModuleTest, TheRateInputKeepsTheRateWithinFiftyToNinetyNine) {
    struct Case {
        std::vector<uint32_t> presses;
        int rate;
    } const cases[] = {
        {{kPadDown}, 90},                                // the first cell wraps from 5 to 9
        {{kPadUp, kPadUp, kPadUp, kPadUp, kPadUp}, 50},  // and from 9 back to 5
        {{kPadRight, kPadDown}, 59},
        {{kPadUp, kPadRight, kPadUp, kPadCross}, 50},  // cancelled
    };
    osPadSetRepeat(0, 0xF0, 15, 3);
    for (const Case& c : cases) {
        Start(hdStateTable());
        Frames(40);
        Post("hatcom", "exec", "set-edit");
        Post("hatcom", "exec", "call-end");
        Frames(80);
        ASSERT_EQ(m->state, 1);
        Post("hetcom", "exec", "call-edit-ratio");
        Frames(1);
        for (uint32_t b : c.presses) Tap(b);
        Tap(kPadCircle);
        Post("hetcom", "exec", "h-entry");
        Post("hetcom", "exec", "call-end");  // the base screen's answer to the continue
        Frames(80);
        ASSERT_EQ(utlHdataCountHalls(&m->store, 0), 1);
        EXPECT_EQ(utlHdataEntryAt(&m->store, 0, 0)->block[kHbRate], c.rate) << c.presses.size();
        End();
    }
}

// An edit starts with the cursor screen on the input's cursor cell: the
// first number's last cell, the rate's and an excluded digit's first.
TEST_F(HallModuleTest, AnEditShowsTheCursorOnTheInputsCursorCell) {
    Start(hdStateTable());
    Frames(40);
    Post("hatcom", "exec", "set-edit");
    Post("hatcom", "exec", "call-end");
    Frames(80);
    ASSERT_EQ(m->state, 1);
    const SswScreen* cursor = hdEditCursorScreen();
    ASSERT_NE(cursor, nullptr);
    struct Case {
        const char* edit;
        int x, y;
    } const cases[] = {{"call-edit-top", 230, 120}, {"call-edit-ratio", 200, 120}, {"call-edit-top", 230, 120},
                       {"call-edit-out02", 200, 120}};
    for (const Case& c : cases) {
        Post("hetcom", "exec", c.edit);
        Frames(1);
        EXPECT_EQ(cursor->x, c.x) << c.edit;
        EXPECT_EQ(cursor->y, c.y) << c.edit;
        Tap(kPadCircle);
        Frames(2);
    }
}

// The island-count pop-up: each step pushes the count to the base screen
// ("isleMax", request 6) in the frame it is taken; CIRCLE keeps the count.
TEST_F(HallModuleTest, TheIslandCountIsPushedAsItIsChosen) {
    osPadSetRepeat(0, 0xF0, 15, 3);
    Start(hdStateTable());
    Frames(40);
    Post("hatcom", "exec", "set-edit");
    Post("hatcom", "exec", "call-end");
    Frames(80);
    ASSERT_EQ(m->state, 1);
    const SswScreen* base = hdEditBaseScreen();
    ASSERT_NE(base, nullptr);
    Post("hetcom", "exec", "call-edit-max");
    Frames(1);
    // (The fixture's screens do not run: a request stays pending.)
    Frames(3);
    EXPECT_FALSE(base->requests & (1u << kSswReqKey8)) << "no step, no push";
    Tap(kPadUp);
    EXPECT_TRUE(base->requests & (1u << kSswReqKey8)) << "the step is pushed";
    Tap(kPadUp);
    Tap(kPadCircle);
    Post("hetcom", "exec", "h-entry");
    Post("hetcom", "exec", "call-end");
    Frames(80);
    ASSERT_EQ(utlHdataCountHalls(&m->store, 0), 1);
    EXPECT_EQ(utlHdataEntryAt(&m->store, 0, 0)->block[kHbIslands], 5);
}

// The list and the view each make their text cache and free it as they end;
// the module and the editor keep none.
TEST_F(HallModuleTest, EachScreenKeepsItsOwnTextCache) {
    Start(hdStateTable());
    AddHall(2);
    Frames(40);
    EXPECT_EQ(utlStrCapacity(), 46) << "the list";
    Post("hatcom", "exec", "set-view");
    Post("hatcom", "exec", "call-end");
    Frames(80);
    ASSERT_EQ(m->state, 3);
    EXPECT_EQ(utlStrCapacity(), 39) << "the view";
    End();
    EXPECT_EQ(utlStrCapacity(), 0) << "the view cut short";

    Start(hdStateTable());
    Frames(40);
    Post("hatcom", "exec", "set-edit");
    Post("hatcom", "exec", "call-end");
    Frames(80);
    ASSERT_EQ(m->state, 1);
    EXPECT_EQ(utlStrCapacity(), 0) << "the editor";
    // (Without the disc's screens the name list ends as it starts.)
    Post("hetcom", "exec", "call-edit-name");
    Frames(2);
    EXPECT_EQ(utlStrCapacity(), 0) << "after the name list";
    End();
}

// A load ends while the player's choice is on its way (in the same frame)
// or already made (a frame before): the choice is taken from the halls
// loaded, never from the rows of the halls the load let go.
TEST_F(HallModuleTest, AChoiceInTheFrameALoadEndsTakesALoadedHall) {
    // The choice comes in the load's last frame, or a frame before it.
    for (int before : {0, 1}) {
        Start(hdStateTable());
        AddHall(2);
        Frames(40);
        Post("hatcom", "exec", "set-edit");
        if (before) Frames(1);
        // What the load pop-up does as it ends: the halls replaced, the list told.
        utlHdataRemoveEntry(&m->store, utlHdataEntryAt(&m->store, 0, 0));
        void* taken = osMemAlloc(0, sizeof(HallEntry), "test", __LINE__);  // the old hall's place stays taken
        HallEntry* loaded = AddHall(3);
        hdListReload();
        if (!before) Post("hatcom", "exec", "set-edit");
        Post("hatcom", "exec", "call-end");
        Frames(40);
        osMemFree(0, taken);
        ASSERT_EQ(m->state, 1) << before;
        EXPECT_EQ(m->editCode, 3) << before;
        EXPECT_EQ(m->store.openEntry, loaded) << before;
        End();
    }
}

// A hall of `islands` x 3 machines in `list` with one day record on its
// first machine.
HallEntry* AddHallWithDay(HallStore* s, int islands, int list, uint32_t date, int games) {
    HallSettings st;
    utlHdataSetDefaults(&st);
    st.islands = uint8_t(islands);
    for (auto& n : st.machines) n = 3;
    uint32_t size = 0;
    uint8_t* block = utlHdataMakeBlock(&st, &size);
    HallEntry* e = utlHdataAddEntry(list, s, block, size, utlHdataNextOrdinal(s, list));
    if (!e || !utlHdataOpen(s, e->block, e->size)) return nullptr;
    MachineSlot* m = utlHdataGetMachine(s, 0, 0);
    const CellRecord c{date | uint32_t(m->number) << 13 | 1u << 27, uint32_t(games), 1u << 14};
    utlHdataStoreCell(s, m, nullptr, &c);
    uint32_t bytes = 0;
    uint8_t* merged = utlHdataExportAll(s, &bytes);
    utlHdataReplaceEntry(s, e, merged, bytes);
    utlHdataClose(s);
    return e;
}

TEST_F(HallModuleTest, AMergeShowsTheMergedHallAndItsSaveStoresIt) {
    struct Case {
        const char* name;
        int downs;        // from the first own hall
        const char* how;  // the choice screen's answer (none for the new-hall item)
        int ownHalls;     // own halls after the save
        uint32_t games;   // of the stored hall's first machine on the shared day
    } const cases[] = {
        {"overwrite into the own hall", 0, "overwrite", 1, 200},
        {"keep into the own hall", 0, "add", 1, 100},
        {"into a new hall", 1, nullptr, 2, 200},
    };
    osPadSetRepeat(0, 0xF0, 15, 3);
    for (const Case& c : cases) {
        Start(hdStateTable());
        Frames(40);
        AddHallWithDay(&m->store, 2, 0, 0x111, 100);  // both on 2006-01-01
        HallEntry* other = AddHallWithDay(&m->store, 2, 1, 0x111, 200);
        ASSERT_NE(other, nullptr);
        m->store.openEntry = other;
        utlPopupQueue(15, 0, 0);
        Frames(2);
        ASSERT_EQ(popHallMergeState(), kMergeChoose) << c.name;
        for (int i = 0; i < c.downs; ++i) Tap(kPadDown);
        Tap(kPadCircle);
        if (c.how) {
            ASSERT_EQ(popHallMergeState(), kMergeAsk) << c.name;
            Post("hdpuni", "exec", c.how);
            Frames(1);
        }
        Frames(80);  // the list fades out; the merged view opens
        ASSERT_EQ(m->state, 3) << c.name;
        EXPECT_EQ(m->date, 0x111u) << c.name;
        Post("hdpunic", "exec", "save");
        Frames(80);
        EXPECT_EQ(m->state, 0) << c.name;
        EXPECT_EQ(m->unsaved, 1) << c.name;
        ASSERT_EQ(utlHdataCountHalls(&m->store, 0), c.ownHalls) << c.name;
        const HallEntry* stored = utlHdataEntryAt(&m->store, 0, c.ownHalls - 1);
        ASSERT_EQ(ReadU32LE(stored->block + kHbRecords), 1u) << c.name;
        // Behind the header: island 1's machine count, then machine 1's number,
        // record count and its record (date word, games word).
        EXPECT_EQ(ReadU32LE(stored->block + kHallHeaderSize + 10) & 0x3FFF, c.games) << c.name;
        End();
    }
}

// A merge backed out of hands no hall on: the data link started next from
// the list sends the hall chosen then (the editor may since have deleted the
// merge's hall).
TEST_F(HallModuleTest, AfterAMergeTheDataLinkSendsTheHallChosenThen) {
    Start(hdStateTable());
    Frames(40);
    HallEntry* merged = AddHallWithDay(&m->store, 2, 2, 0x111, 200);
    HallEntry* chosen = AddHallWithDay(&m->store, 5, 0, 0x111, 100);
    ASSERT_TRUE(merged && chosen);
    m->store.popupHall = chosen;
    uint32_t chosenSize = 0;
    utlSavePackFree(utlSavePackWriteOneHall(&m->store, &chosenSize));
    m->store.popupHall = nullptr;
    m->store.openEntry = merged;
    utlPopupQueue(15, 0, 0);
    Frames(2);
    ASSERT_EQ(popHallMergeState(), kMergeChoose);
    Tap(kPadCross);
    Frames(40);
    ASSERT_EQ(popHallMergeState(), -1);
    EXPECT_EQ(m->store.popupHall, nullptr);
    // The link writes the image it offers first (here it ends there: the
    // fixture's disc has no link screens).
    m->store.openEntry = chosen;
    m->store.imageSize = 0;
    utlPopupQueue(7, 0, 0);
    Frames(2);
    EXPECT_EQ(m->store.imageSize, chosenSize);
    EXPECT_NE(chosenSize, 0u);
    End();
}

TEST_F(HallModuleTest, TheMergeShowsTheDateOnlyOfAHallInList2) {
    for (int list : {1, 2}) {
        Start(hdStateTable());
        Frames(40);
        HallEntry* other = AddHallWithDay(&m->store, 2, list, 0x111, 200);
        ASSERT_NE(other, nullptr);
        m->store.openEntry = other;
        m->store.currentDate = 0x9C4;  // 2009-12-09: the year is shown in two digits
        utlPopupQueue(15, 0, 0);
        Frames(2);
        ASSERT_EQ(popHallMergeState(), kMergeChoose) << list;
        EXPECT_STREQ(popHallMergeDate(), list == 2 ? "09/12/09 " : "") << list;
        Tap(kPadCross);
        Frames(40);
        EXPECT_EQ(popHallMergeState(), -1) << list;
        End();
    }
}

}  // namespace
