// The stand-in's services a job shift runs on: the job package from the
// disc, money and job records kept in range, the ready-made windows played
// with the pad, one-shot effects that end, and the shared layout textures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include "host/Archive.h"
#include "host/Effects.h"
#include "host/GameData.h"
#include "host/JobRecords.h"
#include "host/JobWindow.h"
#include "host/Layout.h"
#include "host/LayoutSprite.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayerMoney.h"
#include "host/SecondHeap.h"
#include "host/Sound.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/EffectsControl.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"

namespace {

class JobShiftServices : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // Tests here compare exact call counts, and one compares the whole call list, so nothing
        // recorded earlier may remain.
        HostTrace::Reset();
    }
    void TearDown() override {
        StandIn::Reset();
        if (!packPath.empty()) std::remove(packPath.c_str());
    }
    void MapJobPackage(const std::vector<uint8_t>& bytes) {
        packPath = ::testing::TempDir() + "job_shift_services.pack";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before it is mapped.
        std::ofstream(packPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string error;
        // A failure here returns from this helper only, and the calling test goes on to its own
        // checks.
        ASSERT_TRUE(DiskControl::MapFile(JobArchive::kDiscPath, packPath, &error)) << error;
    }
    std::string packPath;
};

TEST_F(JobShiftServices, TheJobPackageIsReadFromTheDiscAndForgottenOnClose) {
    PackWriter::Entry e;
    e.key = 212;
    e.data = {9, 8, 7};
    MapJobPackage(PackWriter::Build({e}));
    JobArchive archive;
    ASSERT_TRUE(archive.Open());
    JobEntry entry = {nullptr, 0};
    ASSERT_TRUE(archive.GetEntry(212, &entry, 0));
    EXPECT_EQ(entry.size, 3u);
    // GetEntry was asked for heap 0, the second heap, and the copy is the caller's to free.
    SecondHeap::Free(entry.data);
    archive.Close();
    EXPECT_FALSE(archive.IsAttached());
    EXPECT_FALSE(archive.GetEntry(212, &entry, 0));
}

TEST_F(JobShiftServices, AMissingOrDamagedJobPackageIsReported) {
    DiskControl::SetRoot(::testing::TempDir() + "no_disc_here");
    JobArchive archive;
    EXPECT_FALSE(archive.Open());
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("res/arbeit.pack"), std::string::npos);
    // Now the package can be found but is only seven bytes long, so Open must fail on its content.
    MapJobPackage({'H', 'P', 'A', 'K', 2, 0, 0});
    EXPECT_FALSE(archive.Open());
    EXPECT_FALSE(archive.IsAttached());
}

TEST_F(JobShiftServices, MoneyAndJobCountsStayInRange) {
    SetMoney(PlayerDataPtr, 99999990);
    AddMoney(PlayerDataPtr, 50);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 99999999);
    // 99999990 + 50 was cut to 99999999 above; taking 2000000000 from that gives -1900000001,
    // which still fits in 32 bits, and is raised to 0.
    AddMoney(PlayerDataPtr, -2000000000);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 0);
    AddMoney(PlayerDataPtr, 0);
    EXPECT_EQ(HostTrace::Count("AddMoney"), 3u);

    JobRecords::AddBurgerWage(JobRecordsPtr, 99999000);
    // 99999000 + 5000 is 100004000, so the wage stops at the same top as the money.
    JobRecords::AddBurgerWage(JobRecordsPtr, 5000);
    EXPECT_EQ(JobRecordsPtr->S32(JobRecords::kBurgerWage), 99999999);
    JobRecords::AddBurgerCatch(JobRecordsPtr, 3);
    EXPECT_EQ(JobRecordsPtr->S32(JobRecords::kBurgerCatches), 3);
    JobRecords::SetBurgerRankAttempt(JobRecordsPtr, 7);
    // The 7 written reads back as 1: the record answers yes or no, not the number given.
    EXPECT_EQ(JobRecords::IsBurgerRankAttempt(JobRecordsPtr), 1);
    JobRecords::SetJobFlawless(JobRecordsPtr, 1);
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kJobFlawless), 1);
}

// What the callbacks below report; -1 stands for a decision not yet made.
struct WindowLog {
    int decided = -1, attempt = -1;
    std::vector<int> notified;
};
void OnDecide(int, void* context, uint8_t a, uint8_t b) {
    static_cast<WindowLog*>(context)->decided = a;
    static_cast<WindowLog*>(context)->attempt = b;
}
void OnFirst(int, void* context) { static_cast<WindowLog*>(context)->notified.push_back(0); }
void OnSecond(int, void* context) { static_cast<WindowLog*>(context)->notified.push_back(1); }

// One press is two frames, down and released, so that the same button can be pressed again at
// once. Both updates pass zero seconds, so nothing here depends on time.
void PressIn(JobWindow* window, uint32_t buttons) {
    PadControl::SetHeld(buttons);
    window->Update(0.0f);
    PadControl::SetHeld(0);
    window->Update(0.0f);
}

TEST_F(JobShiftServices, TheDifficultyWindowTakesThePadOnceItRuns) {
    WindowLog log;
    JobWindowLinks links;
    links.context = &log;
    links.decide = &OnDecide;
    DifficultySelectWindow window;
    const uint8_t record[4] = {0};
    window.Open(record, 4, &links);
    PressIn(&window, kPadCircle);
    EXPECT_EQ(log.decided, -1);  // not running yet
    // Called for its effect, not its result: until the state has been asked for, the window
    // ignores the pad, as the Circle press above shows.
    window.GetState();
    PressIn(&window, kPadUp);
    PressIn(&window, kPadDown);
    PressIn(&window, kPadDown);
    PressIn(&window, kPadSquare);
    EXPECT_EQ(log.decided, 2);
    EXPECT_EQ(log.attempt, 0);
    PressIn(&window, kPadCircle);  // decided once
    EXPECT_EQ(log.attempt, 0);
}

TEST_F(JobShiftServices, TheResultAndRankWindowsStepWithCircle) {
    for (int kind : {1, 2}) {
        WindowLog log;
        JobWindowLinks links;
        links.context = &log;
        links.notify[0] = &OnFirst;
        links.notify[1] = &OnSecond;
        ResultWindow result;
        RankResultWindow rank;
        JobWindow* window = kind == 1 ? static_cast<JobWindow*>(&result) : &rank;
        window->Open(nullptr, 0, &links);
        window->GetState();
        // Two presses use up both steps; the third must add no further notice.
        for (int i = 0; i < 3; ++i) PressIn(window, kPadCircle);
        // Result: pay, then close; rank result: its cue, then close.
        EXPECT_EQ(log.notified, (kind == 1 ? std::vector<int>{0, 1} : std::vector<int>{1, 0})) << kind;
    }
}

// The rank window of a job is built where its result window stood: the
// trace must tell the two apart, not show the result window opening again.
TEST_F(JobShiftServices, AWindowBuiltWhereAnotherStoodIsAnotherObjectToTheTrace) {
    alignas(RankResultWindow) unsigned char place[sizeof(ResultWindow) + sizeof(RankResultWindow)];
    JobWindow* result = new (place) ResultWindow();
    result->Open(nullptr, 0, nullptr);
    result->Draw();
    // An object built in place is ended by its destructor alone; the memory is the array's.
    result->~JobWindow();
    JobWindow* rank = new (place) RankResultWindow();
    rank->Open(nullptr, 0, nullptr);
    rank->~JobWindow();
    const auto& calls = HostTrace::Calls();
    // Open, Draw, Open: building and destroying a window record nothing. The first argument of
    // each call is the window's id.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args[0].i, calls[1].args[0].i) << "one window keeps its id";
    EXPECT_NE(calls[2].args[0].i, calls[0].args[0].i);
}

TEST_F(JobShiftServices, AOneShotPackEffectEndsAfterItsLifeALastingOneDoesNot) {
    EffectsControl::SetLife(1.0f);
    Effect* once = EffectPack::CreateVariant(0x1234);
    Effect* lasting = EffectPack::Create(0x1234);
    once->Update(0.6f);
    lasting->Update(0.6f);
    EXPECT_EQ(once->ended, 0);
    // 0.6 + 0.5 passes the life of 1 second; the lasting effect reaches 5.6 and still runs.
    once->Update(0.5f);
    lasting->Update(5.0f);
    EXPECT_EQ(once->ended, 1);
    EXPECT_EQ(lasting->ended, 0);
    delete once;
    delete lasting;
}

TEST_F(JobShiftServices, PlayingAHiddenSpriteShowsIt) {
    CseRef layout(new CSE());
    LayoutSprite sprite(0);
    ASSERT_EQ(sprite.Create(layout, 3, 0x10), 1);
    sprite.SetHidden(true);
    sprite.Play();
    EXPECT_FALSE(LayoutSpriteControl::View(&sprite).hidden);
}

TEST_F(JobShiftServices, ALabelGivenATextByATestKeepsIt) {
    // The percent signs must come back as they are, which they would not if the text were used as
    // a format.
    MessageWindowControl::SetLabelText("MR9_0001", "%s%n as text");
    EXPECT_STREQ(MessageTable::GetTextByLabel("MR9_0001"), "%s%n as text");
}

TEST_F(JobShiftServices, TheSharedTextureManagerIsOneUntilReset) {
    const TextureManagerRef a = GetTextureManager();
    EXPECT_EQ(GetTextureManager(), a);
    QwTextureManager::Prepare(a, "");
    QwTextureManager::Clear(a);
    EXPECT_EQ(HostTrace::Count("LayoutTextureManager::Prepare"), 1u);
    EXPECT_EQ(HostTrace::Count("LayoutTextureManager::Clear"), 1u);
}

// A bank made from a pack knows its cues (the pack's entry keys) and says,
// once, when it is asked for one it lacks; other bank data is not checked.
TEST_F(JobShiftServices, ABankFromAPackSaysWhichCueItLacks) {
    PackWriter::Entry cue;
    cue.key = 0x1111;
    cue.data = {0, 0, 0, 0};
    const std::vector<uint8_t> bank = PackWriter::Build({cue});
    // Not a pack, so its missing cues cannot be known and must not be complained about.
    const std::vector<uint8_t> opaque(16, 3);
    GetSoundSystem()->AddBankFromMemory(0xB1, bank.data(), 0);
    GetSoundSystem()->AddBankFromMemory(0xB2, opaque.data(), 0);
    Console::Clear();
    GetSePlayer()->PlayCueFade(0xB1, 0x1111, 0.0f);
    GetSePlayer()->PlayCueFade(0xB2, 0x2222, 0.0f);
    EXPECT_EQ(Console::Text().find("no cue"), std::string::npos);
    GetSePlayer()->PlayCueFade(0xB1, 0x2222, 0.0f);
    GetSePlayer()->PlayCueFade(0xB1, 0x2222, 0.0f);
    const std::string text = Console::Text();
    const size_t at = text.find("SePlayer: no cue 0x00002222 in bank 0x000000B1");
    ASSERT_NE(at, std::string::npos) << text;
    // Position 20 lies past the "no cue" of the first message, which starts at 10, so only a
    // second message could match.
    EXPECT_EQ(text.find("no cue", at + 20), std::string::npos);
    EXPECT_TRUE(Console::Errors().empty());
}

}  // namespace
