// The death match: the player's items, skills and styles are set aside for
// the fights and given back on every way out before anything is saved; a won
// fight is recorded and saved with the player's own data.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/BattleSetup.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/SaveDataDialog.h"
#include "host/SystemData.h"
#include "host/ItemStore.h"
#include "host/DeathMatch.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/title/state/TitleState_DeathMatch.h"
#include "tests/scene/title/title_test_env.h"
#include "tests/support/ParamName.h"

namespace {

// Checks that the death match sets the player's items, skills, style values and difficulty aside
// while it runs and gives them back when it is left. The fixture stores recognisable own data,
// opens the state through the title manager and compares the live data and the saved record with
// it. Leaving for a fight keeps the data cleared, and the way back arrives as a new start with a
// selection code and an outcome word. That word decides whether a win is recorded and saved.
constexpr int kOwnItem = 611;

class DeathMatchTest : public TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        // The battle table's first rung: the fight the first opponent asks for.
        std::vector<uint8_t> row(44, 0);
        // The row's first word is the battle id, which the fight test expects to find again in the
        // battle setup.
        WriteS32LE(row.data(), 35000);
        WriteS32LE(row.data() + 16, 855);
        WriteF32LE(row.data() + 20, 140.0f);
        ParamTableControl::SetPack(PackWriter::Build({{HashName("battle_table"), row}}));
        // The player's own data.
        GetItemBag(ItemStorePtr, 0).SetSlot(0, kOwnItem, 2);
        // Slots 0 and 15 hold different items, 611 and 612, so a bag restored only in part or in
        // the wrong order is noticed.
        GetItemBag(ItemStorePtr, 0).SetSlot(15, kOwnItem + 1, 1);
        // Has to differ from 1, the difficulty in force while the data is set aside; otherwise own
        // and cleared data would look alike.
        SystemData::SetDifficulty(SystemDataPtr, 3);
        SetSkillSlot(PlayerDataPtr, 6, 44);
        SetStyleValue(PlayerDataPtr, 42, 9);
        PlayerData::SetFreeSkill(PlayerDataPtr, 0, 5);
    }
    TitleState_DeathMatch* Open(int p1 = 0, int p2 = 0) {
        // p1 is the selection code of a returning fight, and the default 0 opens the state as from
        // the menu. The twenty frames that follow let the opening finish.
        manager->Start(kTitleStateDeathMatch, p1, p2);
        Frames(20);
        return Current<TitleState_DeathMatch>();
    }
    static bool HoldsOwnData() {
        ItemBag bag = GetItemBag(ItemStorePtr, 0);
        return bag.SlotItem(0) == kOwnItem && bag.SlotCount(0) == 2 && bag.SlotItem(15) == kOwnItem + 1 &&
               SystemData::GetDifficulty(SystemDataPtr) == 3 && PlayerData::GetSkillSlot(PlayerDataPtr, 6) == 44 &&
               PlayerData::GetStyleValue(PlayerDataPtr, 42) == 9 && GetFreeSkill(PlayerDataPtr, 0) == 5;
    }
    static bool Cleared() {
        // Set aside means zero for items, skills and styles, but 1 for the difficulty.
        ItemBag bag = GetItemBag(ItemStorePtr, 0);
        return bag.SlotItem(0) == 0 && bag.SlotItem(15) == 0 && SystemData::GetDifficulty(SystemDataPtr) == 1 &&
               PlayerData::GetSkillSlot(PlayerDataPtr, 6) == 0 && PlayerData::GetStyleValue(PlayerDataPtr, 42) == 0 &&
               GetFreeSkill(PlayerDataPtr, 0) == 0;
    }
    // Save now and tell whether the save holds the player's own bag.
    bool SaveHoldsOwnItems() {
        // Goes through a real save and reads back the record written, so it shows what would be on
        // disk and not just what is in memory.
        GetSaveDataDialog()->StartSave(0);
        SaveDataDialogControl::Finish();
        const std::vector<uint8_t> store =
            SaveDataDialogControl::RecordOf(SaveDataDialogControl::LastSaved(), kItemStore);
        // A missing or short record counts as a failure instead of being read past its end.
        if (store.size() < ItemStore::kBags + 4) return false;
        return ReadU16LE(store.data() + ItemStore::kBags) == kOwnItem;
    }
    // Pick opponent 0 and style 0 and leave for the fight.
    void FightFirstOpponent(TitleState_DeathMatch* d) {
        // The first press takes the opponent and moves to the style list, the second takes the
        // style. A failed assertion ends only this helper, not the test that called it.
        Press(kPadCircle);
        ASSERT_EQ(d->currentList, TitleState_DeathMatch::kStyleList);
        Press(kPadCircle);
        ASSERT_TRUE(RunUntil([&] { return d->step == TitleState_DeathMatch::kLeaving; }));
    }
};

TEST_F(DeathMatchTest, TheStylePreviewIsDrawnThroughItsCameraLightAndViewport) {
    // Style 0's stance, so that its figure draws.
    uint8_t stance[8];
    WriteU32LE(stance, 0x544F4D31);
    WriteU32LE(stance + 4, 10);
    TitleMotion::Get()->GetLibrary()->AddEntry(HashName("MB_F0001"), stance, sizeof stance);
    TitleState_DeathMatch* d = Open();
    EXPECT_FLOAT_EQ(d->camera.eye.z, 47.0f);
    EXPECT_FLOAT_EQ(d->camera.eye.y, 8.0f);
    EXPECT_FLOAT_EQ(d->camera.fieldOfView, 0.5759587f);
    Press(kPadCircle);
    ASSERT_EQ(d->currentList, TitleState_DeathMatch::kStyleList);
    // Cleared after the menu steps, so that the trace holds the calls of the one Draw below.
    HostTrace::Reset();
    d->Draw();
    std::vector<std::string> order;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "DirectionalLight::Apply" || r.op == "Graphics::SetViewport" || r.op == "Graphics::SetViewMatrix" ||
            r.op == "Figure::Draw" || r.op == "Graphics::ResetViewport")
            order.push_back(std::string(r.op));
    // The viewport and the view must be set before the figure is drawn, and the viewport put back
    // after it, or later drawing would land in the preview's area.
    EXPECT_EQ(order, (std::vector<std::string>{"DirectionalLight::Apply", "Graphics::SetViewport", "Graphics::SetViewMatrix",
                                                "Figure::Draw", "Graphics::ResetViewport"}));
    const TraceRecord* viewport = HostTrace::Last("Graphics::SetViewport");
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->args[0].AsInt(), 2188);
}

TEST_F(DeathMatchTest, OpeningItSetsThePlayersDataAsideAndUnlocksOneOpponent) {
    TitleState_DeathMatch* d = Open();
    EXPECT_TRUE(Cleared());
    EXPECT_EQ(d->UnlockedCount(), 1);
    EXPECT_TRUE(d->lists[0]->GetItems()->At(0)->IsEnabled());
    EXPECT_FALSE(d->lists[0]->GetItems()->At(1)->IsEnabled());
    // A locked opponent stays in the list but shows the question label instead of a name.
    EXPECT_EQ(d->lists[0]->GetItems()->At(1)->Text(), "CMN_QUESTION");
}

// Every way out of the death match.
enum Exit { kQuit, kFinishAfterWin, kSceneEnds, kSceneEndsWhileSaving, kNetworkDrop };
struct ExitCase {
    const char* name;
    Exit exit;
};

class DeathMatchExitTest : public DeathMatchTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(DeathMatchExitTest, ASaveTakenAfterItHoldsThePlayersOwnItems) {
    switch (GetParam().exit) {
        case kQuit: {
            Open();
            Press(kPadCross);
            EXPECT_EQ(manager->pendingId, kTitleStateMainMenu);
            EXPECT_EQ(manager->pendingP1, 4);
            EXPECT_EQ(manager->pendingP2, 2);
            // The request only queues the change of state, so the test waits until it has been
            // carried out before looking at the data.
            ASSERT_TRUE(RunUntil([&] { return !manager->IsRequestPending(); }));
            break;
        }
        case kFinishAfterWin: {
            TitleState_DeathMatch* d = Open();
            FightFirstOpponent(d);
            // The battle scene wins and returns here; the title is opened anew.
            manager->Shutdown();
            // Leaving for the fight sets this word to 1, and 0 on return means a win. Without this
            // line the return would count as a lost fight and nothing would be saved.
            BattleSetupPtr->SetS32(BattleSetup::kModeWord, 0);
            d = Open(DeathMatchSelectionCode(0, 0), 0);
            // The return saves first, and choosing starts again only when that save is over.
            ASSERT_TRUE(RunUntil([&] { return d->step == TitleState_DeathMatch::kChoosing; }));
            // The save after the win held the player's own bag.
            const std::vector<uint8_t> store =
                SaveDataDialogControl::RecordOf(SaveDataDialogControl::LastSaved(), kItemStore);
            ASSERT_FALSE(store.empty());
            // The bag must be given back before the save and cleared again after it, which this
            // check and the next one cover together.
            EXPECT_EQ(ReadU16LE(store.data() + ItemStore::kBags), kOwnItem);
            EXPECT_TRUE(Cleared()) << "the fights go on with the cleared data";
            Press(kPadCross);
            ASSERT_TRUE(RunUntil([&] { return !manager->IsRequestPending(); }));
            break;
        }
        case kSceneEnds:
            Open();
            manager->Shutdown();
            break;
        case kSceneEndsWhileSaving: {
            BattleSetupPtr->SetS32(BattleSetup::kModeWord, 0);
            TitleState_DeathMatch* d = Open(DeathMatchSelectionCode(0, 1), 1);
            // Open has already run twenty frames, so the state is started again and given a single
            // frame, which stops it in the middle of the save.
            manager->Start(kTitleStateDeathMatch, DeathMatchSelectionCode(0, 1), 1);
            d = Current<TitleState_DeathMatch>();
            Frame();
            ASSERT_EQ(d->step, TitleState_DeathMatch::kSaving);
            // The scene ends while the save is still open, so the data must come back without the
            // save's normal ending.
            manager->Shutdown();
            break;
        }
        case kNetworkDrop:
            Open();
            // A dropped session ends the title scene from the outside.
            manager->RequestState(kTitleStateNetLobby, 0, 0, 0);
            ASSERT_TRUE(RunUntil([&] { return !manager->IsRequestPending(); }));
            break;
    }
    // Checked for each exit: first the live data, then a save taken now.
    EXPECT_TRUE(HoldsOwnData());
    EXPECT_TRUE(SaveHoldsOwnItems());
}

const ExitCase kExits[] = {
    {"quit to the main menu", kQuit}, {"finish after a won fight", kFinishAfterWin},
    {"scene ends", kSceneEnds},       {"scene ends while saving", kSceneEndsWhileSaving},
    {"network drop", kNetworkDrop},
};
INSTANTIATE_TEST_SUITE_P(Exits, DeathMatchExitTest, ::testing::ValuesIn(kExits),
                         test_names::By<ExitCase>([](const ExitCase& c) { return std::string(c.name); }));

TEST_F(DeathMatchTest, TheFightKeepsTheClearedDataAndQueuesTheBattleAndTheWayBack) {
    TitleState_DeathMatch* d = Open();
    FightFirstOpponent(d);
    EXPECT_TRUE(Cleared());
    const auto p = Pending();
    ASSERT_EQ(p.size(), 2u) << Describe(p);
    EXPECT_TRUE(SameRequest(p[0], 2, 0, 0, 0));
    // The way back carries 0x0101: opponent row 0 in the high byte and style row 0 in the low
    // byte, each plus one.
    EXPECT_TRUE(SameRequest(p[1], 0, kTitleStateDeathMatch, 0x0101, 0));
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kBattleId), 35000);
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kModeWord), 1);
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kProgressByte) & 0x40, 0x40) << "the newest opponent was started";
    // The same Shutdown gives the data back when no fight was chosen. Here the fight is still to
    // come and needs the cleared data.
    manager->Shutdown();  // the scene ends for the battle
    EXPECT_TRUE(Cleared());
}

TEST_F(DeathMatchTest, AReturnWithCode0x0203AndOutcome0RecordsTheWinAndSaves) {
    // Two opponents are unlocked, so number 2 is the newest, and beating it raises the count to 3.
    ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, 2);
    BattleSetupPtr->SetS32(BattleSetup::kModeWord, 0);
    // Start is used without Open's twenty frames, because the saving step has to be seen after the
    // first one.
    manager->Start(kTitleStateDeathMatch, 0x0203, 0);
    TitleState_DeathMatch* d = Current<TitleState_DeathMatch>();
    EXPECT_EQ(DeathMatch::Wins(ExtrasDataPtr, 2, 3), 1);
    // 0x0203 means opponent 2 and style 3 counted from one, hence rows 1 and 2.
    EXPECT_EQ(d->opponentRow, 1);
    EXPECT_EQ(d->styleRow, 2);
    EXPECT_EQ(d->lists[0]->cursorRow, 1);
    EXPECT_EQ(d->lists[1]->cursorRow, 2);
    EXPECT_EQ(d->UnlockedCount(), 3) << "beating the newest opponent unlocks the next";
    Frame();
    EXPECT_EQ(d->step, TitleState_DeathMatch::kSaving);
    // The list takes no input during the save and becomes active again with the choosing step.
    EXPECT_FALSE(d->lists[0]->IsActive());
    ASSERT_TRUE(RunUntil([&] { return d->step == TitleState_DeathMatch::kChoosing; }));
    EXPECT_EQ(SaveDataDialogControl::SaveCount(), 1);
    EXPECT_TRUE(d->lists[0]->IsActive());
}

TEST_F(DeathMatchTest, ALostFightIsNeitherRecordedNorSaved) {
    // A value other than 0 marks the fight as not won.
    BattleSetupPtr->SetS32(BattleSetup::kModeWord, 1);
    TitleState_DeathMatch* d = Open(0x0101, 0);
    EXPECT_EQ(DeathMatch::Wins(ExtrasDataPtr, 1, 1), 0);
    EXPECT_EQ(d->step, TitleState_DeathMatch::kChoosing);
    EXPECT_EQ(SaveDataDialogControl::SaveCount(), 0);
}

struct CodeCase {
    const char* name;
    int code;
    int opponent, style;
};

class DeathMatchCodeTest : public DeathMatchTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(DeathMatchCodeTest, RowsFromTheReturnCodeAreBounded) {
    // Not a win, so the case tests the rows without a record or a save coming in.
    BattleSetupPtr->SetS32(BattleSetup::kModeWord, 1);
    TitleState_DeathMatch* d = Open(GetParam().code, 1);
    EXPECT_EQ(d->opponentRow, GetParam().opponent);
    EXPECT_EQ(d->styleRow, GetParam().style);
}

// The two bytes are bounded separately. In 0x3F02 the opponent byte is too large and falls back to
// row 0, while style 2 still gives row 1; 0x0209 is the reverse. A byte of zero also gives row 0
// and not -1.
const CodeCase kCodes[] = {
    {"opponent past the table", 0x3F02, 0, 1},
    {"style past the table", 0x0209, 1, 0},
    {"zero rows", 0x0000FF00, 0, 0},
    {"negative", -1, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Codes, DeathMatchCodeTest, ::testing::ValuesIn(kCodes),
                         test_names::By<CodeCase>([](const CodeCase& c) { return std::string(c.name); }));

// The own style's entry describes it with its message as a format that
// takes the style's name; the other styles' texts stand as they are.
TEST_F(DeathMatchTest, TheOwnStyleEntryFormatsItsTextWithTheStylesName) {
    MessageWindowControl::SetLabelText("SDM_5001", "Trained as %s, ready");
    // The bare percent sign is the point here: run through a formatter, this text would be read as
    // an unfinished conversion.
    MessageWindowControl::SetLabelText("SDM_5101", "Heavy punches, 100%");
    TitleState_DeathMatch* d = Open();
    Press(kPadCircle);
    ASSERT_EQ(d->currentList, TitleState_DeathMatch::kStyleList);
    EXPECT_EQ(d->page->GetNodeById(54)->Text(), std::string("Trained as ") + GetStyleName(PlayerDataPtr) + ", ready");
    // Moves from the own style to the next entry, whose text must appear unchanged.
    Press(kPadDown);
    EXPECT_EQ(d->page->GetNodeById(54)->Text(), "Heavy punches, 100%");
}

TEST_F(DeathMatchTest, TheMarkStandsOnlyBesideTheNewestOpponentUntilItIsStarted) {
    ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, 3);
    Open();
    // Takes away the marks left by the opening frames, so that the count below belongs to one
    // frame.
    GuideOverlayControl::TakeMarks();
    Frame();
    EXPECT_EQ(GuideOverlayControl::TakeMarks().size(), 1u);
    // 0x43 is the same count of 3 with the started bit 0x40 added, so the bit alone makes the mark
    // go away.
    ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, 0x43);
    Frame();
    EXPECT_TRUE(GuideOverlayControl::TakeMarks().empty());
}

}  // namespace
