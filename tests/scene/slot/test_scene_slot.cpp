/*
 * Drives the slot scene from its info picture to the hand-over of a boot block and the game
 * records through video memory. SetUp supplies the pictures, Start creates and initialises the
 * scene, and Update moves it from state 2 to 1, where it waits to hand over, and back to 2 when
 * that is done. The tests then read both blocks from video memory and count the boots and end
 * requests. The picture number has to be set before Start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/ExecLink.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/slot/SceneSlot.h"
#include "tests/support/OversizedPack.h"

namespace {
using namespace ExecLinkFormat::Param;

const uint8_t* Vram(uint32_t offset) { return reinterpret_cast<const uint8_t*>(Graphics::GetVramAddress()) + offset; }

// The fixture owns the scene through a raw pointer. A test that deletes it must set the pointer to
// null, or TearDown would finalise and delete it a second time; Start replaces the pointer without
// freeing the old scene.
class SlotScene : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        std::vector<PackWriter::Entry> pictures;
        // Index 9 is the digit that ends the name, so the pictures differ in content: the first is
        // 32 bytes of the character 1, the next 32 bytes of the character 2.
        for (const char* name : {"slot_info1", "slot_info2", "slot_info3"})
            pictures.push_back({HashName(name), std::vector<uint8_t>(32, uint8_t(name[9]))});
        const std::vector<uint8_t> texture = PackWriter::Compress(PackWriter::Build(pictures));
        ResourceControl::Add(HashName("TEXTURE"), texture.data(), uint32_t(texture.size()));
        SceneManagerControl::OpenScene(&self);
    }
    void TearDown() override {
        if (scene) {
            scene->Finalize();
            delete scene;
        }
        StandIn::Reset();
    }
    void Start() {
        scene = new SceneSlot();
        EXPECT_EQ(scene->State(), 2);
        scene->Initialize();
    }
    size_t Draws() { return HostTrace::Count("TexturedPrimitive::Draw"); }

    const SceneRequest self = {150, {0, 0, 0}};
    SceneSlot* scene = nullptr;
};

TEST_F(SlotScene, ThePictureNumberChoosesTheInfoPicture) {
    // Numbers 0 to 2 pick their own picture; 3 and -1, just outside that range, fall back to the
    // first.
    const struct {
        int number;
        const char* picture;
    } cases[] = {{0, "slot_info1"}, {1, "slot_info2"}, {2, "slot_info3"}, {3, "slot_info1"}, {-1, "slot_info1"}};
    for (const auto& c : cases) {
        ExecLinkPtr->SetS32(ExecLinkRecord::kInfoPicture, c.number);
        Start();
        ASSERT_TRUE(scene->Picture()) << c.number;
        EXPECT_EQ(scene->Picture()->Key(), HashName(c.picture)) << c.number;
        scene->Finalize();
        delete scene;
        scene = nullptr;
    }
}

TEST_F(SlotScene, HandsOverThePendingRequestAndTheRecordsOnceDrawingIsAllowed) {
    uint8_t* block = ExecLinkRecord::BootBlock(ExecLinkPtr);
    std::strcpy(reinterpret_cast<char*>(block + kBootBinFilePath), "disc0:/PSP_GAME/SYSDIR/BOOT.BIN");
    WriteU32LE(block + kSetting, 6);
    PlayerDataPtr->SetU32(64, 0x12345678);
    // The pending request travels in the boot block: its scene id 1 and parameters 7, 8 and 9 are
    // looked for in block B after the hand-over.
    SceneManagerControl::Append({1, {7, 8, 9}});
    Start();
    // The fresh payload is filled with zero bytes by the console's fill.
    const TraceRecord* fill = HostTrace::Last("SystemMemset");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->args[0].AsInt(), 0);
    EXPECT_EQ(fill->args[1].AsInt(), int64_t(ExecLinkFormat::kPayloadSize));
    GraphicsControl::SetSkipDrawing(1);
    scene->Update();  // the fade is over: hand-over next
    EXPECT_EQ(scene->State(), 1);
    // The trace also holds the draws made so far, so the checks below compare against this count:
    // no more while drawing is skipped, exactly one more in the update that hands over.
    const size_t drawn = Draws();
    for (int i = 0; i < 3; ++i) scene->Update();
    EXPECT_EQ(scene->State(), 1) << "no hand-over while drawing is skipped";
    EXPECT_EQ(Draws(), drawn) << "nor a picture";
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);

    GraphicsControl::SetSkipDrawing(0);
    scene->Update();
    EXPECT_EQ(scene->State(), 2);
    EXPECT_EQ(Draws(), drawn + 1);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    EXPECT_EQ(HostTrace::Count("ExecLinkBoot"), 1u);

    const uint8_t* b = Vram(ExecLinkFormat::kBlockBOffset);
    EXPECT_EQ(ReadS32LE(b + kBootSceneId), 1);
    EXPECT_EQ(ReadS32LE(b + kBootParam1), 7);
    EXPECT_EQ(ReadS32LE(b + kBootParam2), 8);
    EXPECT_EQ(ReadS32LE(b + kBootParam3), 9);
    EXPECT_EQ(ReadU32LE(b + kSetting), 6u) << "the game's inputs pass on";
    EXPECT_STREQ(reinterpret_cast<const char*>(b + kBootBinFilePath), "disc0:/PSP_GAME/SYSDIR/BOOT.BIN");

    const uint8_t* a = Vram(ExecLinkFormat::kBlockAOffset);
    EXPECT_EQ(ReadU32LE(a + ExecLinkFormat::kPart1LengthAt), 10240u);
    EXPECT_EQ(ReadU32LE(a + ExecLinkFormat::kPart2LengthAt), 56320u);
    // This is the last byte before part 2's length, so it belongs to the space of part 1 and shows
    // that the zero fill survives where no data was written.
    EXPECT_EQ(a[ExecLinkFormat::kPart2LengthAt - 1], 0) << "part 1's unused tail stays zero";
    // The payload holds the records: read back into cleared records.
    GameDataControl::Reset();
    ASSERT_TRUE(GameDataInstance.DeserializePart1(a + ExecLinkFormat::kPart1At, 10240));
    ASSERT_TRUE(GameDataInstance.DeserializePart2(a + ExecLinkFormat::kPart2At, 56320));
    EXPECT_EQ(PlayerDataPtr->U32(64), 0x12345678u);

    scene->Update();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1) << "the hand-over happens once";
}

TEST_F(SlotScene, AFailedSerialiserStillCopiesBothBlocksAndEndsWithoutABoot) {
    for (int part : {1, 2}) {
        StandIn::Reset();
        HostTrace::Reset();
        SetUp();
        SceneManagerControl::Append({1, {0, 0, 0}});
        // The failure is set after SetUp's reset and before the scene starts. With either part
        // failing, both blocks are still copied and the scene still ends with transition 3, but no
        // boot is made.
        GameDataControl::FailSerialization(part);
        Start();
        scene->Update();
        scene->Update();
        EXPECT_EQ(scene->State(), 2) << part;
        EXPECT_EQ(HostTrace::Count("ExecLinkBoot"), 0u) << part;
        EXPECT_EQ(HostTrace::Count("ExecLinkPutBlockA"), 1u) << part;
        EXPECT_EQ(HostTrace::Count("ExecLinkPutBlockB"), 1u) << part;
        EXPECT_EQ(ReadU32LE(Vram(ExecLinkFormat::kBlockAOffset + ExecLinkFormat::kPart2LengthAt)), 56320u) << part;
        EXPECT_EQ(ReadS32LE(Vram(ExecLinkFormat::kBlockBOffset + kBootSceneId)), 1) << part;
        EXPECT_EQ(SceneManagerControl::Transition(), 3) << part;
        scene->Finalize();
        delete scene;
        scene = nullptr;
    }
}

// A picture pack whose header claims more than was unpacked: refused by
// name, never read past, and the scene still runs its frames.
TEST_F(SlotScene, APicturePackClaimingMoreThanWasLoadedIsRefused) {
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("TEXTURE"), HashName("slot_info1"));
    // Replaces the pack from SetUp under the same key, so it has to come before Start, which loads
    // the picture.
    ResourceControl::Add(HashName("TEXTURE"), pack.data(), uint32_t(pack.size()));
    Console::Clear();
    Start();
    for (int i = 0; i < 3; ++i) scene->Update();
    EXPECT_TRUE(oversized_pack::Refused());
}

}  // namespace
