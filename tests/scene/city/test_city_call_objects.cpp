// The call objects a town script opens and the commands that open them: the
// lucky-charm exchange, the holder's start after loading, the object call's
// wait, the shop command and the shop entrance.
#include <gtest/gtest.h>

#include <string>

#include "host/GameFlags.h"
#include "scene/city/ui/NyankoPrizeMenu.h"
#include "hostcore/control/TraceControl.h"
#include "host/NameHash.h"
#include "host/MenuPage.h"
#include "host/ListBox.h"
#include "host/ItemStore.h"
#include "host/Pad.h"
#include "host/ResourceManager.h"
#include "host/ShopWindow.h"
#include "host/MessageWindow.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/city/CityState.h"
#include "scene/city/event/CallObjects.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_objectcall.h"
#include "tests/scene/city/city_test_env.h"

// The frame time a script engine polls a wait with.
static constexpr float kPollFrame = 1.0f / 60.0f;

namespace call_objects_test {
// The step for objects updated directly by a test. Waits are polled with kPollFrame, which is half
// as long.
constexpr float kDt = 1.0f / 30.0f;

// Adds up the stored counts of 24 consecutive item ids, so a test can check how many rewards were
// given without knowing which ones.
int RewardsGranted() {
    int n = 0;
    for (int id = city::COBilliken::kFirstReward; id < city::COBilliken::kFirstReward + 24; ++id)
        n += ItemStore::GetCount(ItemStorePtr, id);
    return n;
}

// Each charm gives one reward and each full set of four pieces gives one more, with the remainder
// kept. With 3 charms and 9 pieces that is 3 + 2 = 5 rewards and 1 piece left. Three pieces alone
// give nothing, and then the granted flag must stay down.
TEST(CallObjectBilliken, CharmsAndEveryFourPiecesEachGiveARewardOnce) {
    const struct {
        int charms, pieces, rewards, charmsLeft, piecesLeft;
        bool flag;
    } rows[] = {{3, 9, 5, 0, 1, true}, {0, 3, 0, 0, 3, false}, {0, 4, 1, 0, 0, true}, {1, 0, 1, 0, 0, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.charms << "/" << r.pieces);
        // Rewards and the flag would otherwise carry over from the previous row and spoil its
        // counts.
        StandIn::Reset();
        ItemStore::SetCount(ItemStorePtr, 840, r.charms);
        ItemStore::SetCount(ItemStorePtr, 841, r.pieces);
        city::COBilliken charm;
        charm.Start();
        EXPECT_TRUE(charm.IsActive());
        charm.Update(kDt);
        EXPECT_FALSE(charm.IsActive()) << "active for exactly one update";
        EXPECT_EQ(RewardsGranted(), r.rewards);
        EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, 840), r.charmsLeft);
        EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, 841), r.piecesLeft);
        EXPECT_EQ(GameFlagTest(city::COBilliken::kGrantedFlag), r.flag);
    }
    // Each update exchanges what is stored at that moment.
    StandIn::Reset();
    city::COBilliken charm;
    charm.Start();
    charm.Update(kDt);
    ItemStore::SetCount(ItemStorePtr, 841, 4);
    // The object is already inactive and is not started again, yet this update still exchanges the
    // four new pieces. The total of 1 also shows that the first update, with nothing stored,
    // granted nothing.
    charm.Update(kDt);
    EXPECT_EQ(RewardsGranted(), 1);
    EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, 841), 0);
    StandIn::Reset();
}

// Counts what the holder does with it.
struct Counts {
    // Kept outside the probe because the holder deletes its object, and the counts are read after
    // that.
    int starts = 0, updates = 0, draws = 0, ends = 0;
};
struct Probe : AbstractCallObject {
    explicit Probe(Counts* c) : n(c) {}
    // Start has to raise active itself, as the holder goes by it to tell a running object from a
    // finished one.
    void Start() override { ++n->starts, active = 1; }
    void End() override { ++n->ends; }
    void Update(float) override { ++n->updates; }
    void Draw() override { ++n->draws; }
    Counts* n;
};

TEST(CallObjectHolderLoad, NothingStartsWhileLoadingAndItCountsAsRunning) {
    StandIn::Reset();
    CallObjectHolder holder;
    Counts n, m;
    holder.Set(new Probe(&n));
    // A queued file keeps the resource manager busy until WaitLoad, which holds back the probe's
    // start.
    GetResourceManager()->QueueFile("city_shop_cse.pack");
    holder.Update(kDt);
    holder.Draw();
    EXPECT_EQ(n.starts + n.updates + n.draws, 0);
    // An object that is still waiting to start counts as running. Otherwise a script waiting on it
    // would go on before it had done anything.
    EXPECT_TRUE(holder.IsRunning());
    GetResourceManager()->WaitLoad();
    // The first update after loading only starts the object and the second one steps it, hence one
    // start and one update from two calls.
    holder.Update(kDt);
    holder.Update(kDt);
    holder.Draw();
    EXPECT_EQ(n.starts, 1);
    EXPECT_EQ(n.updates, 1);
    EXPECT_EQ(n.draws, 1);
    // A new object ends the running one at once; Forget drops without ending.
    Probe* q = new Probe(&m);
    holder.Set(q);
    EXPECT_EQ(n.ends, 1) << "the started object is ended before it is deleted";
    EXPECT_EQ(holder.object, q);
    // Forget gives the object back without End or delete, so the test must delete q itself.
    // Deleting it before Forget would leave the holder with a dangling pointer.
    holder.Forget();
    EXPECT_FALSE(holder.IsRunning());
    delete q;
    StandIn::Reset();
}

class CityCallObjects : public city_test::CityFixture {
protected:
    // Registers the script before entering the town, then runs one frame so that a test begins
    // with a town already in motion. If loading fails, the console text is shown with the failure.
    city::CityState* EnterWith(const char* name, const std::string& script) {
        files.AddCityScript(name, script);
        city::CityState* c = Enter();
        EXPECT_FALSE(c->LoadFailed()) << Console::Text();
        Frame(c);
        return c;
    }
    // Runs the town until the script has ended (at most `frames`).
    int RunScript(city::CityState* c, const char* name, int frames) {
        // Scripts are started by the hash of their name, and 1 means that the script was found and
        // started.
        EXPECT_EQ(c->sequenceManager->StartScriptById(int(HashName(name)), 0), 1);
        for (int i = 0; i < frames; ++i) {
            Frame(c);
            // Returns the number of frames used, at least 1, so callers can test for a result
            // above 0. A script still running after the last frame gives -1.
            if (c->sequenceManager->IsIdle()) return i + 1;
        }
        return -1;
    }
};

// The town steps its call object right after the background collision,
// before its windows and the objective banner; it ends it when leaving.
struct OrderProbe : AbstractCallObject {
    void Start() override { active = 1; }
    void End() override { HostTrace::Event("OrderProbe::End"); }
    void Update(float) override { HostTrace::Event("OrderProbe::Update"); }
    void Draw() override {}
};

TEST_F(CityCallObjects, TheCallObjectStepsBeforeTheTownsWindows) {
    city::CityState* c = EnterWith("idle", "end\n");
    c->callObjects->Set(new OrderProbe);
    Frame(c);  // started
    // The frame before this one only started the probe. Clearing the trace leaves just one full
    // frame in the record, so the order found below is that of a single frame.
    HostTrace::Reset();
    Frame(c);
    const auto& calls = HostTrace::Calls();
    // The size of the list stands for "not found". Each index keeps its first match, and the
    // assertions below rule out a missing event before the two are compared.
    size_t probe = calls.size(), panel = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "OrderProbe::Update" && probe == calls.size()) probe = i;
        if (calls[i].op == "MissionPanel::Update" && panel == calls.size()) panel = i;
    }
    ASSERT_LT(probe, calls.size());
    ASSERT_LT(panel, calls.size());
    EXPECT_LT(probe, panel);
}

// Leaving, the town stops its call object before its scripts.
TEST_F(CityCallObjects, LeavingEndsTheCallObjectBeforeTheScripts) {
    city::CityState* c = EnterWith("idle", "end\n");
    c->callObjects->Set(new OrderProbe);
    Frame(c);  // started
    HostTrace::Reset();
    c->Leave();
    const auto& calls = HostTrace::Calls();
    size_t ended = calls.size(), scripts = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        // This keeps the last End while the line below keeps the first Term, so the comparison
        // holds only if ending the object is completely over before any script engine stops.
        if (calls[i].op == "OrderProbe::End") ended = i;
        if (calls[i].op == "SequenceEngine::Term" && scripts == calls.size()) scripts = i;
    }
    ASSERT_LT(ended, calls.size());
    ASSERT_LT(scripts, calls.size());
    EXPECT_LT(ended, scripts);
}

TEST_F(CityCallObjects, AnUnknownIdInstallsNothingAndTheWaitEnds) {
    // No call object has the id 12345. The holder stays empty, and the wait must still end, or the
    // script would hang and RunScript would return -1.
    city::CityState* c = EnterWith("call_nothing", "0xF0410440 12345\nend\n");
    EXPECT_GT(RunScript(c, "call_nothing", 10), 0);
    EXPECT_EQ(c->callObjects->object, nullptr);
}

TEST_F(CityCallObjects, TheShopEntranceHoldsTheScriptUntilTheWindowIsLeft) {
    // The script chooses shop 5, names the entrance object, calls it and waits, then chooses shop
    // 0. The id is written as a signed 32-bit decimal, the form the script text takes here.
    const std::string script = "0x1D0791F7 5\n0x08ABEBBC " + std::to_string(int32_t(CallObjectHolder::kShopEntrance)) +
                               "\n0xF0410440 " + std::to_string(int32_t(CallObjectHolder::kShopEntrance)) +
                               "\n0x1D0791F7 0\nend\n";
    city::CityState* c = EnterWith("shopping", script);
    ASSERT_EQ(c->sequenceManager->StartScriptById(int(HashName("shopping")), 0), 1);
    // Five frames are enough for the script to pass the shop command and the call, and for the
    // window to open. From then on only the player's input can move it forward.
    for (int i = 0; i < 5; ++i) Frame(c);
    EXPECT_EQ(c->shopWindow->Shop(), 5) << "shop 5 is chosen and the script goes on at once";
    ASSERT_TRUE(c->shopWindow->IsOpen());
    EXPECT_FALSE(c->sequenceManager->IsIdle());
    EXPECT_NE(c->callObjects->object, nullptr);
    PadControl::SetHeld(kPadCross);
    // CROSS is held for a single frame and then released. The window is finished straight away,
    // but the script needs some further frames to notice it, hence the loop below.
    Frame(c);
    PadControl::SetHeld(0);
    EXPECT_TRUE(c->shopWindow->IsFinished());
    for (int i = 0; i < 5 && !c->sequenceManager->IsIdle(); ++i) Frame(c);
    EXPECT_TRUE(c->sequenceManager->IsIdle()) << "shop 0 ends at its first poll once the window is left";
    EXPECT_EQ(c->callObjects->object, nullptr) << "the finished object was released";
    EXPECT_FALSE(c->shopWindow->IsOpen());
}

TEST_F(CityCallObjects, TheCallRaisesBusyAsItInstallsAnObject) {
    city::CityState* c = EnterWith("charm", "wait 1\nend\n");
    city::CCitySequenceObjectCall task;
    task.holder = c->callObjects;
    SequenceArgument arg{0, 0, CallObjectHolder::kBilliken, nullptr};
    // Regist puts the task's commands into the engine's table, so it has to come before
    // InvokeCommand looks kCall up there. The holder is set first because the command installs its
    // object into it.
    task.Regist(c->sequenceManager->MainEngine(), nullptr);
    SequenceWaitRef wait = SequenceEngine::InvokeCommand(c->sequenceManager->MainEngine()->GetCommandTable(),
                                                         city::CCitySequenceObjectCall::kCall, 1, &arg);
    ASSERT_TRUE(wait);
    // If busy were raised only in the task's own update, this early poll would find nothing to
    // wait for and the script would run past the call.
    EXPECT_TRUE(wait->Update(kPollFrame)) << "polled before the task's next update";
    c->callObjects->Update(kDt);  // starts it
    c->callObjects->Update(kDt);  // the exchange
    // By now the exchange is done. The task needs this update to see that before the wait is
    // polled again.
    task.Update(kDt);
    EXPECT_FALSE(wait->Update(kPollFrame));
    EXPECT_EQ(c->callObjects->object, nullptr);
}
// The cat prize list, called up by a script: its rows follow the category's
// group (a prize the line-up lacks or priced below 0 is left out, numbers
// stay the group's), a received prize's row is disabled, the list is placed
// by the layout table and drawn by the menu in its window, which the prize
// list's frame update opens; CROSS closes it and the wait ends.
TEST_F(CityCallObjects, ThePrizeListFollowsItsGroupAndClosesOnCross) {
    // Sizes are in bytes. The line-up is a count and five pairs of 8, the items are a count and
    // four entries of 12, and the layout is eleven 4-byte words.
    city_test::Record lineup(4 + 8 * 5), groups(4 + 12 + 4 + 4 * 5), items(4 + 12 * 4), layout(28 + 16);
    lineup.U32(0, 5);
    // Each pair is a category and an item. The last one belongs to category 7, so it must not
    // appear in the list for category 100.
    const int32_t line[5][2] = {{100, 800}, {100, 801}, {100, 802}, {100, 803}, {7, 810}};
    for (int i = 0; i < 5; ++i) lineup.U32(4 + 8 * i, uint32_t(line[i][0])).U32(8 + 8 * i, uint32_t(line[i][1]));
    groups.U32(0, 1).U32(4, 100).U32(8, 0).U32(12, 5).U32(16, 5);
    // The group sets both order and numbering. 802 is number 1 and 800 is number 2. 805 is missing
    // from the line-up, so number 3 is skipped and 801 stays number 4. 803 would be number 5 but
    // is priced at -1. Three rows remain.
    const int32_t order[5] = {802, 800, 805, 801, 803};
    for (int i = 0; i < 5; ++i) groups.U32(20 + 4 * i, uint32_t(order[i]));
    items.U32(0, 4);
    const int32_t priced[4][2] = {{800, 0}, {801, 0}, {802, 0}, {803, -1}};
    // The price sits 8 bytes into each 12-byte entry, after the item id at its start.
    for (int i = 0; i < 4; ++i) items.U32(4 + 12 * i, uint32_t(priced[i][0])).U32(12 + 12 * i, uint32_t(priced[i][1]));
    const int32_t place[11] = {40, 60, 400, 6, 16, 8, 2, 0, 200, 1, -1};
    for (int i = 0; i < 11; ++i) layout.U32(4 * size_t(i), uint32_t(place[i]));
    const uint32_t* keys = city::NyankoPrizeMenu::kTables;
    // The tables are found by key, in the order line-up, groups, items, layout, and they are added
    // before the town is entered.
    files.areaEntries.push_back({keys[0], lineup.bytes});
    files.areaEntries.push_back({keys[1], groups.bytes});
    files.areaEntries.push_back({keys[2], items.bytes});
    files.areaEntries.push_back({keys[3], layout.bytes});
    ItemStore::SetCount(ItemStorePtr, 800, 2);
    const std::string id = std::to_string(int32_t(CallObjectHolder::kNyankoPrizes));
    city::CityState* c = EnterWith("prizes", "0x08ABEBBC " + id + "\n0xF0410440 " + id + "\nend\n");
    // The flag's name is built from the number in the group, padded to two digits, and not from
    // the item id.
    GameFlagSet(NameHashAppendNumber(city::NyankoPrizeMenu::kReceivedFlag, 4, 2));  // the fourth: item 801
    MessageWindowControl::SetKeyText(city::NyankoPrizeMenu::kRowLabel, "No.%d");
    ASSERT_EQ(c->sequenceManager->StartScriptById(int(HashName("prizes")), 0), 1);
    for (int i = 0; i < 4; ++i) Frame(c);
    // The cast gives null both for an empty holder and for an object of another type, so the
    // assertion below covers the two cases.
    auto* prizes = dynamic_cast<city::CONyankoPrizeList*>(c->callObjects->object);
    ASSERT_NE(prizes, nullptr);
    ASSERT_NE(prizes->display, nullptr);
    CategoryMenu* menu = prizes->display->Menu();
    ListBox* list = menu->GetList();
    ListBoxItems* rows = list->GetItems();
    ASSERT_EQ(rows->Count(), 3);
    const struct {
        int value, number, count;
        // The count comes from the item store: only 800 was given any, so its row shows 2. Only
        // 801 is disabled, through its received flag.
        bool enabled;
    } want[3] = {{802, 1, 0, true}, {800, 2, 2, true}, {801, 4, 0, false}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        ListBoxItem* row = rows->At(r);
        EXPECT_EQ(row->GetValue(), want[r].value);
        EXPECT_EQ(row->GetValue2(), want[r].count) << "the player's count of the prize";
        EXPECT_EQ(row->Text(), "No." + std::to_string(want[r].number)) << "numbered by the group's order";
        EXPECT_EQ(row->GetCells()->At(3)->Text(), std::to_string(want[r].value));
        EXPECT_EQ(row->IsEnabled(), want[r].enabled);
    }
    // The guide bar describes the row under the cursor: its item's description.
    ItemTable::Entry first;
    // The cursor begins on the first row, which is item 802 and not the lowest id.
    ASSERT_TRUE(ItemTable::Find(802, &first));
    EXPECT_EQ(GuideOverlayControl::PartText(4), MessageTable::GetText(first.infoKey));
    EXPECT_EQ(list->X(), 40);
    EXPECT_EQ(list->VisibleRows(), 6);
    EXPECT_EQ(list->GetColumns()->Count(), 2);
    // Clearing the trace here means that the list and window drawing checked below come from the
    // next frame, not from the opening.
    HostTrace::Reset();
    Frame(c);
    EXPECT_GE(HostTrace::Count("ListBox::Draw"), 1u) << "the menu draws its list";
    // The prize list's update opened the menu's window, which the menu
    // draws around the list's body (6 rows of 16 + 8).
    const TraceRecord* window = HostTrace::Last("DrawPanelFrame");
    ASSERT_NE(window, nullptr) << "the prize list never updated its menu's frame";
    EXPECT_EQ(window->args[0].AsInt(), 40);
    EXPECT_EQ(window->args[1].AsInt(), 60);
    EXPECT_EQ(window->args[2].AsInt(), 400);
    // The body height follows the visible rows, 6 x 24 = 144, even though only three rows are
    // filled.
    EXPECT_EQ(window->args[3].AsInt(), 6 * (16 + 8));
    EXPECT_FALSE(c->sequenceManager->IsIdle()) << "the script waits on the list";
    PadControl::SetHeld(kPadCross);
    Frame(c);
    PadControl::SetHeld(0);
    // Closing takes a few frames to reach the script, so the loop allows up to five and stops as
    // soon as the script is idle.
    for (int i = 0; i < 5 && !c->sequenceManager->IsIdle(); ++i) Frame(c);
    EXPECT_TRUE(c->sequenceManager->IsIdle());
    EXPECT_EQ(c->callObjects->object, nullptr);
}
}  // namespace call_objects_test
