// Model sets: model files read with every count checked against the file,
// the textures they request, instances copied for clones, the part
// animator's time, and a skeleton standing alone posed by a library motion.
#include <gtest/gtest.h>

#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Layout.h"
#include "host/ModelData.h"
#include "host/Motion.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

namespace {
// A model file of one model: key, motion length, parts and one texture.
std::vector<uint8_t> ModelFile(uint32_t key, float length, std::vector<uint32_t> parts, const char* texture) {
    // The layout built here is tag and model count in bytes 0 to 7, then the model's key, length,
    // part count and texture count up to byte 23, then 4 bytes a part and a 16-byte texture name.
    // Two parts give 8 + 16 + 8 + 16 = 48 bytes.
    std::vector<uint8_t> b(8 + 16 + 4 * parts.size() + 16, 0);
    WriteU32LE(b.data(), 0x4C444D51u);  // "QMDL"
    WriteU32LE(b.data() + 4, 1);
    WriteU32LE(b.data() + 8, key);
    WriteF32LE(b.data() + 12, length);
    WriteU32LE(b.data() + 16, uint32_t(parts.size()));
    WriteU32LE(b.data() + 20, 1);
    for (size_t i = 0; i < parts.size(); ++i) WriteU32LE(b.data() + 24 + 4 * i, parts[i]);
    // Copying stops at the name's end or at 16 characters. The field is already zeroed, so a
    // shorter name is ended by zeros, while a full 16 characters leave no ending zero.
    for (size_t i = 0; texture[i] && i < 16; ++i) b[24 + 4 * parts.size() + i] = uint8_t(texture[i]);
    return b;
}

TEST(ModelData, AFileRunningPastItsSizeIsRefusedWhole) {
    StandIn::Reset();
    ModelData set;
    LayoutTextureManager textures(nullptr);
    std::vector<uint8_t> file = ModelFile(0x10, 1.0f, {0x20, 0x21}, "tex_a");
    // A part count beyond the file, a model count beyond it, a cut file.
    std::vector<uint8_t> parts = file, models = file;
    // Offset 16 is the part count: 1000 parts would take 4000 bytes of a 48-byte file.
    WriteU32LE(parts.data() + 16, 1000);
    // With a count of 2, the second model would have to start at byte 48, exactly where the file
    // ends.
    WriteU32LE(models.data() + 4, 2);
    // The cut copy loses just the last zero of the name field, so the whole 16 bytes must be
    // there, not merely the characters used.
    for (const auto& bad : {parts, models, std::vector<uint8_t>(file.begin(), file.end() - 1)})
        EXPECT_FALSE(set.Load(bad.data(), uint32_t(bad.size()), &textures));
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(textures.NextPending(), nullptr) << "a refused file requests no texture";
    // The same set and texture manager take the good file, so the refusals before it left both
    // usable.
    ASSERT_TRUE(set.Load(file.data(), uint32_t(file.size()), &textures));
    ASSERT_NE(set.Find(0x10), nullptr);
    TextureEntry* pending = textures.NextPending();
    ASSERT_NE(pending, nullptr);
    EXPECT_STREQ(pending->Name(), "tex_a");
}

TEST(ModelData, ClonesCopyTheirPartsAndTheAnimatorLoopsInPlayMode2) {
    StandIn::Reset();
    ModelData set;
    std::vector<uint8_t> file = ModelFile(0x10, 0.5f, {0x20}, "tex_a");
    ASSERT_TRUE(set.Load(file.data(), uint32_t(file.size()), nullptr));
    QwLod lod;
    ASSERT_TRUE(lod.SetModel(0, &set, 0x10));
    // Key 0x99 is not in the set, so the level is refused.
    EXPECT_FALSE(lod.SetModel(1, &set, 0x99));
    lod.GetLevel(0)->FindPart(0x20)->SetFlags(0x200, true);
    QwLod clone;
    clone.SetLevel(0, lod.GetLevel(0)->Copy(2));
    // Clearing the flag on the clone must leave the original's 0x200 standing; a shared part would
    // lose it in both.
    clone.GetLevel(0)->FindPart(0x20)->SetFlags(0x200, false);
    EXPECT_EQ(lod.GetLevel(0)->FindPart(0x20)->flags, 0x200u) << "the clone's part is its own";
    EXPECT_EQ(clone.GetLevel(0)->FindPart(0x21), nullptr);

    PartAnimator animator;
    ASSERT_TRUE(animator.Bind(set.Find(0x10), clone.GetLevel(0), 1));
    animator.SetPlayMode(2);
    // The motion is 0.5 long, so 0.4 + 0.3 = 0.7 wraps to 0.7 - 0.5 = 0.2. The level's frame has
    // to follow the animator's time.
    animator.Advance(0.4f);
    animator.Advance(0.3f);
    EXPECT_NEAR(animator.Time(), 0.2f, 1e-5f);
    EXPECT_NEAR(clone.GetLevel(0)->Frame(), 0.2f, 1e-5f);
    animator.Retarget(&clone, &lod);
    EXPECT_EQ(animator.Time(), 0.0f);
}

// A motion entry of `frames` frames whose root moves `step` thousandths of a
// unit a frame.
std::vector<uint8_t> StepMotionEntry(uint32_t frames, int32_t step) {
    // Bytes 12 to 15 stay zero, which gives no count of moving frames, so the root moves through
    // the whole motion.
    std::vector<uint8_t> b(16, 0);
    WriteU32LE(b.data() + 4, frames);
    WriteS32LE(b.data() + 8, step);
    return b;
}

TEST(ModelData, AStandingSkeletonIsPosedByItsAttachedLibraryMotionAndOutlivesItsSet) {
    StandIn::Reset();
    MotionLibrary motions;
    const std::vector<uint8_t> walk = StepMotionEntry(60, 500), other = StepMotionEntry(60, 100);
    motions.AddEntry(0x70, walk.data(), uint32_t(walk.size()));
    motions.AddEntry(0x71, other.data(), uint32_t(other.size()));
    MotionRef m, n;
    ASSERT_TRUE(MotionLibrary::Find(&motions, &m, 0x70));
    ASSERT_TRUE(MotionLibrary::Find(&motions, &n, 0x71));
    SkeletonRef skeleton;
    QwLod lod;
    {
        // The set lives only in this block, while the skeleton and the drawable are declared
        // outside it and are used after it is gone.
        ModelData set;
        TextureManagerRef textures(new LayoutTextureManager(nullptr));
        const std::vector<uint8_t> file = ModelFile(0x10, 0.0f, {0x20, 0x21}, "tex_a");
        ASSERT_TRUE(set.LoadFromPack(file.data(), uint32_t(file.size()), textures));
        EXPECT_EQ(textures->PendingCount(), 1u) << "the entry's texture is requested from the shared set";
        EXPECT_EQ(set.GetNameKey(), 0x10u);
        ASSERT_TRUE(set.CreateSkeleton(&skeleton, 0));
        ASSERT_TRUE(lod.SetModel(0, &set, set.GetNameKey()));
        lod.SetSkeleton(skeleton);
    }
    EXPECT_EQ(ModelData().GetNameKey(), 0u);
    ASSERT_EQ(lod.GetLevel(0)->Model()->parts.size(), 2u) << "the drawable keeps its model past the set";

    // Nothing attached: applying keeps the pose it never had.
    skeleton->ApplyMotion(0);
    EXPECT_EQ(skeleton->GetPosedMotionKey(), 0u);
    skeleton->AttachMotion(m);
    skeleton->SetMotionTime(m, 10.0f);
    skeleton->SetMotionTime(n, 40.0f);  // not the attached motion: ignored
    skeleton->ApplyMotion(0);
    EXPECT_EQ(skeleton->GetPosedMotionKey(), 0x70u);
    EXPECT_FLOAT_EQ(skeleton->GetPosedTime(), 10.0f);
    // Applying a motion chooses the pose but moves no node; the matrices change in the next call.
    EXPECT_FLOAT_EQ(skeleton->FindNode(0x21)->GetMatrix()->m[14], 0.0f) << "placed only by UpdateMatrices";
    skeleton->UpdateMatrices(0);
    // At frame 10 a step of 500 thousandths gives 10 * 0.5 = 5.0, and both nodes carry the root's
    // movement.
    for (uint32_t node : {0x20u, 0x21u}) EXPECT_FLOAT_EQ(skeleton->FindNode(node)->GetMatrix()->m[14], 5.0f);
    lod.Draw(0);
    const TraceRecord* draw = HostTrace::Last("QwLod::Draw");
    ASSERT_NE(draw, nullptr);
    EXPECT_FLOAT_EQ(float(draw->args[2].f), 10.0f) << "drawn at its skeleton's pose";
    // A motion attached anew starts from its beginning.
    skeleton->AttachMotion(n);
    // Neither the 10 set for the first motion nor the 40 ignored earlier carries over, so the pose
    // is at 0.
    skeleton->ApplyMotion(0);
    EXPECT_EQ(skeleton->GetPosedMotionKey(), 0x71u);
    EXPECT_FLOAT_EQ(skeleton->GetPosedTime(), 0.0f);
}
}  // namespace
