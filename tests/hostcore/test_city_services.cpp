// What hostcore gives the town: its record's fields, the load queue, the
// file reader, the temporary heap's blocks, the pending scene, the street
// fight request and the enemy-information panel's hand-over.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/BattleSetup.h"
#include "common/bytes/Bytes.h"
#include "host/CatLounge.h"
#include "host/CityState.h"
#include "host/DossierPanel.h"
#include "host/GameData.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"

namespace {
class CityServices : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        Console::Clear();
    }
    void TearDown() override { StandIn::Reset(); }
};

TEST_F(CityServices, TheAreaStateIsSettledUntilAMoveIsPendingAndTheTownsLoadCompletesIt) {
    EXPECT_EQ(CityState::GetAreaState(CityStatePtr), 3);
    CityState::SetAreaState(CityStatePtr, 0);
    EXPECT_EQ(CityState::GetAreaState(CityStatePtr), 0);
    // Queueing the town's files is enough to bring the state from 0 back to the settled 3; the
    // test neither starts nor waits for a load.
    QueueCityFiles();
    EXPECT_EQ(CityState::GetAreaState(CityStatePtr), 3);
}

TEST_F(CityServices, TheOpeningRequestsScriptIsPendingOncePerRun) {
    // Scene 1 with its arguments: the first comes back as the script's id, the second as its
    // label.
    SceneRequest opening = {1, {0x1234, 0x55, 0}};
    SceneManagerControl::OpenScene(&opening);
    uint32_t id = 0, label = 0;
    CityState::GetPendingScript(CityStatePtr, &id, &label);
    EXPECT_EQ(id, 0x1234u);
    EXPECT_EQ(label, 0x55u);
    // Writing 0 marks the script as taken. The next read must then give 0 and not fall back to the
    // opening request, or the script would start again.
    CityState::SetPendingScript(CityStatePtr, 0, 0);
    CityState::GetPendingScript(CityStatePtr, &id, &label);
    EXPECT_EQ(id, 0u);
    // A script left in the record comes first.
    CityState::SetPendingScript(CityStatePtr, 77, 8);
    CityState::GetPendingScript(CityStatePtr, &id, &label);
    EXPECT_EQ(id, 77u);
    // Another scene's request leaves none.
    StandIn::Reset();
    // Same arguments as the opening request, so only the scene id, 2 instead of 1, can make the
    // difference. The id variable still holds 77 here, so the 0 below proves that the call writes
    // it.
    SceneRequest other = {2, {0x1234, 0x55, 0}};
    SceneManagerControl::OpenScene(&other);
    CityState::GetPendingScript(CityStatePtr, &id, &label);
    EXPECT_EQ(id, 0u);
}

TEST_F(CityServices, ANameThatNeverResolvesIsTakenOffTheLoad) {
    const uint8_t bytes[] = {1, 2, 3};
    // Only "here" is registered; "nowhere" has no data behind it.
    ResourceControl::Add(HashName("here"), bytes, 3);
    ResourceManager* rm = GetResourceManager();
    rm->QueueFile("here");
    rm->QueueFile("nowhere");
    rm->StartLoad();
    EXPECT_EQ(rm->WaitLoad(), 1);
    // The unresolved name must not stay pending, since code that waits for the count to reach 0
    // would never get on. It is named in the console instead, and a second wait finds nothing left
    // to do.
    EXPECT_EQ(rm->PendingCount(), 0);
    EXPECT_NE(Console::Text().find("\"nowhere\""), std::string::npos);
    EXPECT_EQ(rm->WaitLoad(), 0);
    rm->QueueFile("nowhere");
    // The reset empties the queue but keeps the manager itself, as the pointer fetched before it
    // is used again after it.
    StandIn::Reset();
    EXPECT_EQ(rm->PendingCount(), 0);
}

TEST_F(CityServices, TheFileReaderCopiesPlainAndPackedFilesAndRefusesAWrongCount) {
    const std::vector<uint8_t> plain = {'a', 'b', 'c', 'd'};
    const std::vector<uint8_t> packed = PackWriter::Compress(plain);
    FileReader* reader = GetResourceManager()->GetFileReader();
    // Both forms must behave alike: the size asked for is the unpacked one, 4 bytes, whether or
    // not the file is compressed.
    for (const std::vector<uint8_t>* file : {&plain, &packed}) {
        ASSERT_EQ(reader->BufferSize(file->data(), uint32_t(file->size())), 4u);
        char out[4] = {};
        ASSERT_TRUE(reader->Read(file->data(), uint32_t(file->size()), out, 4));
        EXPECT_EQ(std::memcmp(out, "abcd", 4), 0);
        // One byte short of the content. The read has to refuse before it copies, so the first
        // byte keeps its 'x'.
        char shorter[3] = {'x', 'x', 'x'};
        EXPECT_FALSE(reader->Read(file->data(), uint32_t(file->size()), shorter, 3));
        EXPECT_EQ(shorter[0], 'x');
    }
    EXPECT_EQ(reader->BufferSize(nullptr, 4), 0u);
}

TEST_F(CityServices, TempHeapBlocksAreAlignedAndGoWithItsReset) {
    void* a = GetTempHeap()->Alloc(10, 64);
    void* b = GetTempHeap()->Alloc(10, 16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    EXPECT_EQ(MemoryControl::TempHeapBlocks(), 2u);
    // The forced failure is used up by the very next request. The null after that one therefore
    // comes from the alignment of 24 alone, and the order of the two checks matters.
    MemoryControl::FailNextAllocations(1);
    EXPECT_EQ(GetTempHeap()->Alloc(10, 16), nullptr);
    EXPECT_EQ(GetTempHeap()->Alloc(10, 24), nullptr);  // not a power of two
    GetTempHeap()->Reset();
    EXPECT_EQ(MemoryControl::TempHeapBlocks(), 0u);
}

TEST_F(CityServices, ThePendingSceneIsTheFirstQueued) {
    SceneManager* scenes = GetSceneManager();
    EXPECT_EQ(scenes->GetPendingScene(), nullptr);
    // The first request has the higher id, so choosing the latest or the lowest id would return 1
    // and fail.
    SceneRequest a = {2, {100, 0, 0}}, b = {1, {0, 0, 0}};
    scenes->AppendScene(&a);
    scenes->AppendScene(&b);
    ASSERT_NE(scenes->GetPendingScene(), nullptr);
    EXPECT_EQ(scenes->GetPendingScene()->sceneId, 2);
}

TEST_F(CityServices, AStreetFightRequestHoldsThePlayersEnemies) {
    GameRecord* setup = BattleSetupPtr;
    // The last argument of 0 means no second enemy, so the count of 2 is the player and fighter
    // 2001.
    BattleRequest::Setup(setup, 100, 2, 2001, 0);
    EXPECT_TRUE(BattleRequest::Test(setup, 1));
    EXPECT_EQ(setup->S32(BattleSetup::kBattleId), 100);
    EXPECT_EQ(setup->S32(BattleSetup::kFighterCount), 2);
    // Here the enemies start at record 0, unlike a death match, whose record 0 is the player. The
    // fighter id sits at byte 0, the health at byte 8 and the enemy flag at byte 12.
    const uint8_t* r = setup->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize);
    EXPECT_EQ(ReadS32LE(r), 2001);
    EXPECT_EQ(r[12], 1);  // an enemy
    EXPECT_GT(ReadF32LE(r + 8), 0.0f);
    // A new request replaces the one before it without an end of battle in between. With two
    // enemies the count is 3, and the second enemy goes to record 1.
    BattleRequest::Setup(setup, 101, 0, 2001, 2002);
    EXPECT_EQ(setup->S32(BattleSetup::kFighterCount), 3);
    EXPECT_EQ(ReadS32LE(setup->Bytes(BattleSetup::RecordOffset(1), 4)), 2002);
}

// The street's walker fights as the sample grappler that goes for the
// stage's weapons; the gangs' enemies keep the street enemy's file. Both
// fight with the plain sets.
TEST_F(CityServices, TheWalkerIsTheGrapplerThatTakesUpWeapons) {
    // The expected AI file number, read at byte 16 of the record, and the five style parts, read
    // as words at bytes 96 to 112.
    struct Case {
        int fighter, ai;
        int32_t parts[5];
    };
    for (const Case& c : {Case{855, 35, {1, 1, 1, 1, 1}}, Case{2001, 0, {1, 1, 1, 1, 1}}}) {
        SCOPED_TRACE(c.fighter);
        // There is no reset between the two cases, so the second setup must write its 0 over the
        // 35 left in the same record.
        BattleRequest::Setup(BattleSetupPtr, 100, 0, c.fighter, 0);
        const uint8_t* r = BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize);
        EXPECT_EQ(ReadS32LE(r + 16), c.ai);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadS32LE(r + 96 + 4 * i), c.parts[i]) << i;
    }
}

TEST_F(CityServices, TheDossierPanelEndsTheSceneAfterItsPresentationOnlyForAPendingRequest) {
    // Runs without and then with a queued scene; the panel's own course has to be the same in
    // both.
    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        StandIn::Reset();
        DossierPanel panel;
        if (pending) {
            SceneRequest battle = {2, {0, 0, 0}};
            GetSceneManager()->AppendScene(&battle);
        }
        panel.StartEncounter(nullptr, 0);
        EXPECT_TRUE(panel.state & DossierPanel::kBusyBit);
        panel.Update(DossierPanel::kPresentSeconds / 2);
        EXPECT_FALSE(GetSceneManager()->IsChanging());
        EXPECT_FALSE(panel.IsFinished());
        // Half the time has passed already, so this step goes to one and a half times the length,
        // and overshooting must still finish the panel.
        panel.Update(DossierPanel::kPresentSeconds);
        EXPECT_TRUE(panel.IsFinished());
        EXPECT_FALSE(panel.state & DossierPanel::kBusyBit);
        // The change starts only if there is a scene to go to; otherwise the panel closes and the
        // current scene goes on.
        EXPECT_EQ(GetSceneManager()->IsChanging(), pending);
    }
}
// The counts a town script quotes: a list index outside the table is
// reported and reads 0, never a word beyond it; a damaged negative cat count
// reads 0.
TEST_F(CityServices, TheQuotedCountsStayInsideTheirRecords) {
    PlayRecordsPtr->SetS32(PlayRecordLists::kValues + 4 * 2, 77);
    // Plants 99 in the word right behind the table, so a read with the index kCount that is not
    // stopped would return 99 and not 0.
    PlayRecordsPtr->SetS32(PlayRecordLists::kValues + 4 * PlayRecordLists::kCount, 99);
    EXPECT_EQ(PlayRecords_GetListValue(PlayRecordsPtr, 2), 77);
    // Cleared here so that the 2 errors counted below are those of the two bad indexes, kCount and
    // -1.
    Console::Clear();
    EXPECT_EQ(PlayRecords_GetListValue(PlayRecordsPtr, PlayRecordLists::kCount), 0);
    EXPECT_EQ(PlayRecords_GetListValue(PlayRecordsPtr, -1), 0);
    EXPECT_EQ(Console::Errors().size(), 2u) << Console::Text();
    CatLoungePtr->SetS32(CatLounge::kCount, 6);
    // Each count has its own word: the -3 reads as 0 while the total beside it still reads 6.
    CatLoungePtr->SetS32(CatLounge::kRareCount, -3);
    EXPECT_EQ(CatLounge::GetCount(CatLoungePtr), 6);
    EXPECT_EQ(CatLounge::GetRareCount(CatLoungePtr), 0);
}

}  // namespace
