/*
 * Builds a table resource for a given scene id and checks what it loads and decides: chips and
 * limits copied from the session, help pages, usable items, the item window and numbers from the
 * configuration pack's CSV files. ResourceTest owns the scene and the resource; a test calls Open
 * to create and load both, and TearDown releases them again. Tests that need no package build a
 * bare resource instead. Bad data is expected to give a console message and a default value. The
 * host's call trace is reset just before the step whose calls are counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "casino_test_env.h"
#include "common/bytes/Bytes.h"
#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/ItemWindow.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/ItemWindowControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "scene/casino/common/AbstractCasinoCsv.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoItemUseChecker.h"
#include "scene/casino/common/CommonCseObjFactory.h"
#include "test_paths.h"
#include "tests/support/ParamName.h"

namespace {
using casino_test::CleanHost;
using casino_test::IdScene;

// Texts are found by the hash of their label, so the tests compare with the message table's own
// text instead of a copy of it.
std::string HelpText(const char* label) { return MessageTable::GetText(HashName(label)); }

// A table resource over the tests' card-game package.
class PackResource : public CasinoResource {
public:
    explicit PackResource(SceneCasino* scene) : CasinoResource(scene) {}
    AbstractCasinoCseObjFactory* GetGameCseFactory() override { return &commonFactory; }
};

class ResourceTest : public CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        DiskControl::SetRoot(CASINO_FIXTURE_DISC);
    }
    void TearDown() override {
        // The pointer is null when a test never called Open or has already released and dropped
        // the resource itself.
        if (resource) resource->Release();
        // The resource points to the scene, so it goes first.
        resource.reset();
        scene.reset();
        CleanHost::TearDown();
    }
    void Open(int sceneId) {
        // The scene is made first because the resource takes its pointer, and Init then picks the
        // game by the scene's id.
        scene.reset(new IdScene(sceneId));
        resource.reset(new PackResource(scene.get()));
        resource->Init();
    }
    std::unique_ptr<IdScene> scene;
    std::unique_ptr<PackResource> resource;
};

TEST_F(ResourceTest, InitLoadsTheSharedPartsAndCopiesChipsAndLimits) {
    // 150000000 is above the chip cap of 99999999, so the value checked below also shows that the
    // copy is clamped.
    PlayerDataPtr->SetS32(CasinoChips::kChips, 150000000);
    CasinoSessionPtr->SetS32(CasinoSession::kMinBet, 100);
    CasinoSessionPtr->SetS32(CasinoSession::kMaxBet, 5000);
    CasinoSessionPtr->SetS32(CasinoSession::kAnte, 10);
    CasinoSessionPtr->SetS32(CasinoSession::kRaise, 20);
    CasinoSessionPtr->SetS32(CasinoSession::kRaise2, 40);
    CasinoSessionPtr->SetS32(CasinoSession::kTableFlag, 1);
    // Counted before Open, so that the comparison below sees just the calls made while loading.
    const size_t readied = HostTrace::Count("LayoutTextureManager::SetPath");
    Open(110);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    EXPECT_TRUE(resource->archive.IsOpen());
    // Every layout is loaded into the shared texture manager, its path cleared first.
    EXPECT_GT(HostTrace::Count("LayoutTextureManager::SetPath"), readied);
    EXPECT_EQ(99999999, resource->betInfo.GetPlayerChips());
    const CasinoBetInfo& b = resource->betInfo;
    EXPECT_EQ(100, b.minBet);
    EXPECT_EQ(5000, b.maxBet);
    EXPECT_EQ(10, b.ante);
    EXPECT_EQ(20, b.raise);
    EXPECT_EQ(40, b.raise2);
    EXPECT_EQ(1, b.tableFlag);
    EXPECT_EQ(0, resource->gameIndex);
    // The help entry of scene 110 was read; without it this value would be 0.
    EXPECT_EQ(1, resource->helpPages[0]);
    EXPECT_TRUE(resource->operateLayout.cse);
    for (int i = 0; i < CommonCseObjFactory::kObjectCount; ++i)
        EXPECT_EQ(i == 13 ? 4u : 3u, resource->commonFactory.GetObject(i)->GetAnimationCount()) << i;
    EXPECT_NE(nullptr, resource->menus.GetBetMenu());
    EXPECT_NE(nullptr, resource->commonCse.GetObject(47));
    // Loading also makes this resource's card sprites the current set.
    EXPECT_EQ(&resource->cardSprites, TrumpCseSet::Current());
    const size_t cleared = HostTrace::Count("LayoutTextureManager::Clear");
    // Released by hand so that the freed blocks, the closed archive and the emptied texture
    // manager can be checked while the object still exists.
    resource->Release();
    EXPECT_EQ(0u, SecondHeapControl::Blocks());
    EXPECT_FALSE(resource->archive.IsOpen());
    EXPECT_EQ(HostTrace::Count("LayoutTextureManager::Clear"), cleared + 1);  // the shared manager emptied
    // With the pointer dropped, TearDown does not release the resource a second time.
    resource.reset();
}

struct TableCase {
    int sceneId;
    int gameIndex;
    // False where the pages cannot be copied whole; helpPages then stays 0.
    bool helpRead;
};
class ResourceTables : public ResourceTest, public ::testing::WithParamInterface<TableCase> {};
TEST_P(ResourceTables, SceneIdPicksTheGameAndItsHelpPages) {
    Open(GetParam().sceneId);
    EXPECT_EQ(GetParam().gameIndex, resource->gameIndex);
    EXPECT_EQ(GetParam().helpRead ? 1 : 0, resource->helpPages[0]);
    // The pages come over by the console's copy, whole or not at all.
    const TraceRecord* copy = HostTrace::Last("SystemMemcpy");
    if (GetParam().helpRead) {
        // An assertion, not an expectation, because the next line reads through the pointer.
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->args[0].AsInt(), 1024);
    } else {
        // SetUp leaves the trace without such a copy, so a count of 0 means that Open did not even
        // start one.
        EXPECT_EQ(HostTrace::Count("SystemMemcpy"), 0u);
    }
}
// The game index does not simply follow the scene id: 112 gives 3 and 113 gives 2. Scene 115 gives
// index 0 like 110, but reads no help.
INSTANTIATE_TEST_SUITE_P(Scenes, ResourceTables,
                         ::testing::Values(TableCase{110, 0, true},
                                           TableCase{111, 1, false},  // baccarat's entry is 1000 bytes
                                           TableCase{112, 3, false}, TableCase{113, 2, false}, TableCase{114, 4, true},
                                           TableCase{115, 0, false}),
                         test_names::By<TableCase>([](const TableCase& c) { return std::to_string(c.sceneId); }));

TEST_F(ResourceTest, GuidePagesReadRecordsUpToTheFirstUnusedOne) {
    Open(110);
    CSE layout;
    // Loading made calls of its own; the reset leaves just those of FillGuidePage for the loop
    // below.
    HostTrace::Reset();
    resource->FillGuidePage(nullptr, 0, &layout);
    // The page numbers go in as 16-bit texts with no text option.
    size_t wide = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "CSENode::SetText") {
            ASSERT_EQ(3u, r.args.size()) << "a 16-bit text";
            EXPECT_EQ(0, r.args[2].i);
            ++wide;
        }
    // Three texts make up the page number: the page, the slash and the page count.
    EXPECT_EQ(3u, wide);
    EXPECT_EQ(40.0f, layout.GetNodeById(10)->X());
    EXPECT_EQ(60.0f, layout.GetNodeById(10)->Y());
    // Page index 0 is shown as page 1, so nodes 255 to 257 read "1/3".
    EXPECT_EQ("1", layout.GetNodeById(255)->Text());
    EXPECT_EQ("/", layout.GetNodeById(256)->Text());
    EXPECT_EQ("3", layout.GetNodeById(257)->Text());
    HostTrace::Reset();
    resource->DrawGuideTexts(0);
    ASSERT_EQ(1u, HostTrace::Count("TextRenderer::DrawTextStyled"));  // record 6 lies past the unused one
    EXPECT_EQ(HelpText("GH1_0001"), HostTrace::Last("TextRenderer::DrawTextStyled")->args[0].Text());
}

TEST_F(ResourceTest, TheOpenGuideShowsTheTablesHelpPages) {
    Open(110);
    HostTrace::Reset();
    resource->guide.Open();  // as a first visit opens it
    // The guide is not told what to draw here: it has to reach the resource's help pages by itself
    // and give the same text as DrawGuideTexts(0) does in the test before.
    resource->guide.Draw();
    ASSERT_EQ(1u, HostTrace::Count("TextRenderer::DrawTextStyled"));
    EXPECT_EQ(HelpText("GH1_0001"), HostTrace::Last("TextRenderer::DrawTextStyled")->args[0].Text());
}

TEST_F(ResourceTest, PokerHelpText204NeedsTheSessionFlag) {
    Open(114);
    HostTrace::Reset();
    resource->DrawGuideTexts(0);
    // Without the flag, text 204 is left out and 205 is the single one drawn.
    ASSERT_EQ(1u, HostTrace::Count("TextRenderer::DrawTextStyled"));
    EXPECT_EQ(HelpText("GH5_0205"), HostTrace::Last("TextRenderer::DrawTextStyled")->args[0].Text());
    CasinoSessionPtr->SetU8(CasinoSession::kFlags, 1);
    resource->DrawGuideTexts(0);
    // The trace was not reset in between, so this is a running total: one text from the first call
    // and two from the second.
    EXPECT_EQ(3u, HostTrace::Count("TextRenderer::DrawTextStyled"));
}

TEST_F(ResourceTest, AMissingPackageIsReportedAndLeavesTheTableEmpty) {
    // Replaces the root chosen in SetUp. It has to happen before Open, which reads the package.
    DiskControl::SetRoot(std::string(CASINO_FIXTURE_DISC) + "/nothing");
    Open(110);
    EXPECT_FALSE(Console::Errors().empty());
    EXPECT_EQ(0, resource->helpPages[0]);
    // A lookup in a pack that never loaded gives null.
    EXPECT_EQ(nullptr, resource->configFile.GetData("test_pos.csv"));
}

struct KindCase {
    int sceneId;
    int kind;
    bool usable;
};
class ItemKinds : public ResourceTest, public ::testing::WithParamInterface<KindCase> {};
TEST_P(ItemKinds, FollowTheTable) {
    IdScene s(GetParam().sceneId);
    // The check needs no more than the scene's id, so the resource is neither built nor loaded.
    casino_test::BareResource r(&s);
    EXPECT_EQ(GetParam().usable, r.IsItemKindUsable(GetParam().kind));
}
// Each table takes its own kinds: 924 is refused at 112 but taken at 113. Kind 0 is refused at
// both tables tried, and scene 109 refuses a kind that 110 takes.
INSTANTIATE_TEST_SUITE_P(Tables, ItemKinds,
                         ::testing::Values(KindCase{110, 256, true}, KindCase{110, 257, true},
                                           KindCase{110, 313, false}, KindCase{111, 314, true},
                                           KindCase{112, 923, true}, KindCase{112, 924, false},
                                           KindCase{113, 924, true}, KindCase{114, 290, true}, KindCase{114, 0, false},
                                           KindCase{113, 0, false}, KindCase{109, 256, false}),
                         test_names::By<KindCase>([](const KindCase& c) {
                             return std::to_string(c.sceneId) + "_kind" + std::to_string(c.kind);
                         }));

TEST_F(ResourceTest, UsableItemsAreFoundInTheBagAndChosenThroughTheChecker) {
    IdScene s(110);
    casino_test::BareResource r(&s);
    r.Build();
    EXPECT_FALSE(r.HasUsableItem());
    // Three items for table 110: item 40 has a kind it refuses, item 41 one it takes, and item 42
    // has kind 0.
    ItemWindowControl::SetItemKind(40, 313);
    ItemWindowControl::SetItemKind(41, 256);
    ItemWindowControl::SetItemKind(42, 0);
    GetItemBag(ItemStorePtr, 0).SetSlot(3, 40, 1);
    // A bag that is not empty is not enough; the item's kind has to suit the table.
    EXPECT_FALSE(r.HasUsableItem());
    GetItemBag(ItemStorePtr, 0).SetSlot(5, 41, 2);
    EXPECT_TRUE(r.HasUsableItem());

    HostTrace::Reset();
    r.itemWindow.SetOpen(true);
    // The guide bar's buttons sit in its common layout.
    ASSERT_NE(nullptr, HostTrace::Last("GuideOverlay::SetLayoutMode"));
    EXPECT_EQ(0, HostTrace::Last("GuideOverlay::SetLayoutMode")->args[0].i);
    EXPECT_EQ(0u, HostTrace::Count("GuideOverlay::SetMode"));
    EXPECT_FALSE(r.itemWindow.IsWaiting());  // opening takes one update
    r.itemWindow.Update();
    EXPECT_TRUE(r.itemWindow.IsWaiting());
    // Opening the window has handed its checker to the host, and the checker judges items by the
    // same rule as HasUsableItem.
    ItemUseChecker* checker = ItemWindowControl::Checker();
    ASSERT_NE(nullptr, checker);
    EXPECT_TRUE(checker->IsUnusable(40));
    EXPECT_FALSE(checker->IsUnusable(41));
    ItemWindowControl::ChooseItem(42);
    // Choosing an item of kind 0 leaves nothing marked as used.
    EXPECT_EQ(0, r.usedItemKind);
    ItemWindowControl::ChooseItem(41);
    // What is kept is the item's kind, 256, and not its id, 41.
    EXPECT_EQ(256, r.usedItemKind);
    r.itemWindow.SetOpen(false);
    // Closing takes an update as well, after which Draw reaches the host window no more.
    r.itemWindow.Update();
    EXPECT_TRUE(r.itemWindow.IsClosed());
    HostTrace::Reset();
    r.itemWindow.Draw();
    EXPECT_EQ(0u, HostTrace::Count("ItemWindow::Draw"));
}

// --- the configuration pack's CSV tables

class NamedCsv : public AbstractCasinoPosCsv {
public:
    // The two pointers are kept without copying the text, so the strings must outlive the table.
    // The tests pass literals.
    NamedCsv(const char* name, const char* path) : name_(name), path_(path) {}
    const char* GetPath() override { return path_; }
    const char* GetFileName() override { return name_; }
    // The new name counts from the next Load; a table already loaded keeps its contents.
    void Rename(const char* name) { name_ = name; }

private:
    const char* name_;
    const char* path_;
};

TEST_F(ResourceTest, PositionTablesReadColumnOneByRowWhateverTheirPath) {
    Open(110);
    // Both paths must give the same results, since the entry is found by its file name.
    for (const char* path : {"casino/test_pos.csv", ""}) {
        NamedCsv table("test_pos.csv", path);
        table.Load(&resource->configFile);
        EXPECT_EQ(3, table.GetRowCount());
        EXPECT_EQ(2, table.GetColumnCount());
        EXPECT_FLOAT_EQ(120.5f, table.GetFloat(0));
        EXPECT_FLOAT_EQ(136.0f, table.GetFloat(1));
        EXPECT_FLOAT_EQ(24.0f, table.GetFloat(2));
        // The column comes first, then the row. The comma belongs to the text, so it must not
        // split the cell in two.
        EXPECT_STREQ("step, x", table.GetText(0, 2));
        // Row 3 is one past the last and -1 one before the first. Both give 0 without a message,
        // as the console check at the end shows.
        EXPECT_EQ(0.0f, table.GetFloat(3));
        EXPECT_EQ(0.0f, table.GetFloat(-1));
        // Columns first, then rows: exactly the size of this table, so the demand is met.
        EXPECT_TRUE(table.Require(2, 3));
        table.Release();
        EXPECT_EQ(nullptr, table.table);
    }
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
}

// The tables are read every frame: each row's number is kept after its
// first read, and a table loaded again reads its new file.
TEST_F(ResourceTest, APositionTableKeepsEachRowsNumberUntilLoadedAgain) {
    Open(110);
    NamedCsv table("words.csv", "");
    table.Load(&resource->configFile);
    // Row 1 holds no number, so the read gives 0 and reports it once.
    EXPECT_EQ(0.0f, table.GetFloat(1));
    const size_t reported = Console::Errors().size();
    EXPECT_EQ(1u, reported) << Console::Text();
    // This read is answered from the kept number, so the text is not parsed again and no second
    // message appears.
    EXPECT_EQ(0.0f, table.GetFloat(1));
    EXPECT_EQ(reported, Console::Errors().size()) << Console::Text();
    table.Rename("test_pos.csv");
    // Loaded again without a Release in between: the 0 kept for row 1 must give way to the new
    // file's 136.
    table.Load(&resource->configFile);
    EXPECT_FLOAT_EQ(136.0f, table.GetFloat(1));
    EXPECT_FLOAT_EQ(24.0f, table.GetFloat(2));
    table.Release();
    // Release drops the kept numbers too, or this would still give 136.
    EXPECT_EQ(0.0f, table.GetFloat(1));
}

struct BadTableCase {
    const char* file;
    int row;           // a row read with GetFloat
    float value;       // what it gives
    const char* what;  // part of the message
};
class BadTables : public ResourceTest, public ::testing::WithParamInterface<BadTableCase> {};
TEST_P(BadTables, GiveTheirMessageAndTheDefault) {
    Open(110);
    NamedCsv table(GetParam().file, "");
    table.Load(&resource->configFile);
    EXPECT_FLOAT_EQ(GetParam().value, table.GetFloat(GetParam().row));
    // Runs from one row before the table to well past its end.
    for (int r = -1; r < 8; ++r) table.GetFloat(r);  // nothing read out of bounds
    EXPECT_FALSE(Console::Errors().empty());
    EXPECT_NE(std::string::npos, Console::Text().find(GetParam().what)) << Console::Text();
    table.Release();
}
// The damaged file still gives 1 for its row 1, while the unreadable word and the absent file give
// 0.
INSTANTIATE_TEST_SUITE_P(Files, BadTables,
                         ::testing::Values(BadTableCase{"bad_rows.csv", 1, 1.0f, "bad_rows.csv is damaged"},
                                           BadTableCase{"words.csv", 1, 0.0f, "not a number"},
                                           BadTableCase{"absent.csv", 0, 0.0f, "absent.csv is missing"}),
                         test_names::By<BadTableCase>([](const BadTableCase& c) { return std::string(c.file); }));

TEST_F(ResourceTest, ATableTooSmallForItsReaderIsReported) {
    Open(110);
    NamedCsv table("test_pos.csv", "");
    table.Load(&resource->configFile);
    // The table has 2 columns and 3 rows. This demand is one column too many and the next is one
    // row too many; either is enough to fail.
    EXPECT_FALSE(table.Require(3, 1));
    EXPECT_FALSE(table.Require(2, 4));
    EXPECT_NE(std::string::npos, Console::Text().find("test_pos.csv needs"));
    table.Release();
}
struct CaptionCase {
    int sceneId;
    const char* label;
};
class ItemWindowCaption : public CleanHost, public ::testing::WithParamInterface<CaptionCase> {};
TEST_P(ItemWindowCaption, NamesTheTable) {
    IdScene s(GetParam().sceneId);
    casino_test::BareResource r(&s);
    r.Build();
    r.itemWindow.SetOpen(true);
    // The caption is read back from the guide bar, where opening the window has put it.
    EXPECT_EQ(MessageTable::GetTextByLabel(GetParam().label), GuideOverlayControl::PartText(6));
    EXPECT_EQ(1u, HostTrace::Count("ItemWindow::Open"));
    EXPECT_EQ(164, HostTrace::Last("ItemWindow::SetupE")->args[0].AsInt());
}
// The label's number is 2102 plus the game index, not the scene's place in the list: scene 112 has
// index 3 and so 2105, scene 113 has index 2 and so 2104.
INSTANTIATE_TEST_SUITE_P(Tables, ItemWindowCaption,
                         ::testing::Values(CaptionCase{110, "GZ0_2102"}, CaptionCase{111, "GZ0_2103"},
                                           CaptionCase{112, "GZ0_2105"}, CaptionCase{113, "GZ0_2104"},
                                           CaptionCase{114, "GZ0_2106"}),
                         test_names::By<CaptionCase>([](const CaptionCase& c) { return std::to_string(c.sceneId); }));
}  // namespace
