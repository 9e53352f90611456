/*
 * Checks the constants and sound-bank table that the static initialisers fill, and the flag rule
 * by which scene objects and plain blocks are destroyed. Tests that read the globals run the
 * initialisers themselves, while others fill a local table and so depend on no earlier run. The
 * destroy tests compare the live count before and after to tell destruction in place from
 * destruction that also frees.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hostcore/control/MemoryControl.h"
#include "common/bytes/Bytes.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/IScene.h"
#include "scene/common/SoundBankTable.h"
#include "scene/common/StaticInit.h"

// A file of this test program with a sound-bank initialiser of its own; the
// table stays empty until the initialisers run.
OVERLAY_STATIC_INIT_SOUND()

namespace {

TEST(StaticInit, FileConstantsHaveTheirBitPatterns) {
    RunStaticInitialisers();
    // Bits are compared because EXPECT_FLOAT_EQ would also accept a neighbouring float.
    EXPECT_EQ(BitsFromFloat(g_fileConstants.twoPi), 0x40C90FDBu);
    EXPECT_EQ(BitsFromFloat(g_fileConstants.inv1023), 0x3A802008u);
    EXPECT_EQ(g_fileConstants.zero.x, 0.0f);
    EXPECT_EQ(g_fileConstants.zero.z, 0.0f);
    EXPECT_EQ(g_fileConstants.one.x, 1.0f);
    EXPECT_EQ(g_fileConstants.one.y, 1.0f);
    EXPECT_EQ(g_fileConstants.one.z, 1.0f);
}

TEST(StaticInit, TableHoldsOneInitialiserPerLinkedFile) {
    // This file plus the scene_common files that were linked in.
    ptrdiff_t n = StaticInitTableEnd() - StaticInitTableBegin();
    // Only a lower bound holds, as the number of linked files can change; this file's own
    // initialiser accounts for the 1.
    EXPECT_GE(n, 1);
}

TEST(SoundBankTable, FilledByTheSoundKindInitialiser) {
    // Another test may have run them already, so running them again has to leave the same values.
    RunStaticInitialisers();
    EXPECT_EQ(g_soundBanks.bankKeys[2], HashName("sound/se_battle.sgd"));
    EXPECT_EQ(g_soundBanks.bankKeys[27], HashName("sound/game12.sgd"));
    EXPECT_EQ(g_soundBanks.voiceCityKey, HashName("sound/voice_city_all.sgd"));
    EXPECT_STREQ(g_soundBanks.ambience[15], "sound/amb_mahjong.sgd");
}

TEST(SoundBankTable, MahjongBankIsHashedWithoutItsExtension) {
    SoundBankTable t;
    FillSoundBankTable(&t);
    // Unlike banks 2 and 27, bank 5 is keyed without ".sgd", so a lookup by the full file name
    // would miss it.
    EXPECT_EQ(t.bankKeys[5], HashName("sound/se_ming_mahjong"));
    EXPECT_NE(t.bankKeys[5], HashName("sound/se_ming_mahjong.sgd"));
}

TEST(SoundBankTable, FirstThreeAmbienceSlotsNameOneStream) {
    SoundBankTable t;
    FillSoundBankTable(&t);
    EXPECT_STREQ(t.ambience[0], "sound/amb_vesmor_yoru_LR.sgd");
    EXPECT_STREQ(t.ambience[1], t.ambience[0]);
    EXPECT_STREQ(t.ambience[2], t.ambience[0]);
    EXPECT_STRNE(t.ambience[3], t.ambience[0]);
}

TEST(SoundBankTable, KeysAreDistinct) {
    SoundBankTable t;
    FillSoundBankTable(&t);
    // Starting j above i compares each pair once and no key with itself.
    for (int i = 0; i < kSoundBankCount; ++i)
        for (int j = i + 1; j < kSoundBankCount; ++j) EXPECT_NE(t.bankKeys[i], t.bankKeys[j]) << i << " " << j;
}

struct CountingScene : IScene {
    static int destroyed;
    ~CountingScene() override { ++destroyed; }
    void Initialize() override {}
    void Finalize() override {}
    void Update() override {}
};
int CountingScene::destroyed = 0;

TEST(IScene, DestroyFreesOnlyWithBitZero) {
    size_t before = MemoryControl::LiveObjects();
    CountingScene* s = new CountingScene;
    EXPECT_EQ(MemoryControl::LiveObjects(), before + 1);
    // 3 has bit 0 set, so the destructor runs and the block is freed; 2, used below, has it clear,
    // so only the destructor runs.
    DestroyScene(s, 3);
    EXPECT_EQ(CountingScene::destroyed, 1);
    EXPECT_EQ(MemoryControl::LiveObjects(), before);

    // This storage is on the stack and must not reach the heap's free, hence the flag without bit
    // 0.
    alignas(CountingScene) unsigned char storage[sizeof(CountingScene)];
    CountingScene* placed = new (static_cast<void*>(storage)) CountingScene;
    DestroyScene(placed, 2);  // destroyed in place, not freed
    EXPECT_EQ(CountingScene::destroyed, 2);
}

TEST(IScene, BackgroundUpdateDoesNothingByDefault) {
    CountingScene s;
    s.BackgroundUpdate();
    SUCCEED();
}

TEST(TrivialDestroy, FreesOnlyWithBitZeroAndAcceptsNull) {
    size_t before = MemoryControl::LiveObjects();
    void* p = OperatorNew(16);
    // Without bit 0 the block stays live, so p is still valid for the next call, which frees it.
    TrivialDestroy(p, 2);
    EXPECT_EQ(MemoryControl::LiveObjects(), before + 1);
    TrivialDestroy(p, 3);
    EXPECT_EQ(MemoryControl::LiveObjects(), before);
    TrivialDestroy(nullptr, 3);
}

}  // namespace
