// The table's glass props: built from their model entries with a skeleton
// each, posed by their own library motions at the player character's motion
// time while he plays one of the five listed motions, idle and undrawn
// otherwise, and everything they hold given back with them.
#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Motion.h"
#include "host/Trace.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/TraceControl.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"
#include "scene/nightclub/state/event/NightclubItems.h"
#include "tests/support/ParamName.h"

using namespace club_test;

namespace {

// A model file ("QMDL") of one model with its parts and one texture name.
std::vector<uint8_t> ItemModelFile(const char* name, std::vector<const char*> parts, const char* texture) {
    std::vector<uint8_t> b(8 + 16 + 4 * parts.size() + 16, 0);
    WriteU32LE(b.data(), 0x4C444D51u);
    WriteU32LE(b.data() + 4, 1);
    WriteU32LE(b.data() + 8, HashName(name));
    WriteF32LE(b.data() + 12, 0.0f);
    WriteU32LE(b.data() + 16, uint32_t(parts.size()));
    WriteU32LE(b.data() + 20, 1);
    for (size_t i = 0; i < parts.size(); ++i) WriteU32LE(b.data() + 24 + 4 * i, HashName(parts[i]));
    for (size_t i = 0; texture[i] && i < 16; ++i) b[24 + 4 * parts.size() + i] = uint8_t(texture[i]);
    return b;
}

// A motion entry: 90 frames, the root moving 0.002 units a frame.
std::vector<uint8_t> ItemMotionEntry() {
    std::vector<uint8_t> b(16, 0);
    WriteU32LE(b.data() + 4, 90);
    WriteS32LE(b.data() + 8, 2);
    return b;
}

void AddItemResource(const char* alias, const std::vector<uint8_t>& data) {
    ResourceControl::Add(HashName(alias), data.data(), uint32_t(data.size()));
}

// The items' three entries: both models, a texture pack with the texture
// they name, and the motions of every row.
void InstallItemFiles() {
    AddItemResource(
        "ITEM_MDL",
        PackWriter::Build({{HashName("item_glass_water"), ItemModelFile("mdl_water", {"n_root", "n_top"}, "glass_tex")},
                           {HashName("item_glass"), ItemModelFile("mdl_glass", {"n_root"}, "glass_tex")}}));
    AddItemResource("ITEM_TEX", PackWriter::Build({{HashName("glass_tex"), {1, 2, 3, 4}}}));
    std::vector<PackWriter::Entry> motions;
    for (const auto& row : NightclubItems::kRows)
        for (int i = 1; i < 3; ++i) motions.push_back({HashName(row[i]), ItemMotionEntry()});
    AddItemResource("ITEM_MOT", PackWriter::Build(motions));
}

class ClubItemsTest : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        Start(Visit(), 1000);
        game.motions = SceneNew<MotionLibrary>();
        game.faces = SceneNew<FaceLibrary>();
        for (const auto& row : NightclubItems::kRows) MotionControl::SetLength(game.motions, HashName(row[0]), 120);
        MotionControl::SetLength(game.motions, HashName("MA_Z9999"), 120);
        game.characters = SceneNew<NightclubCharacterManager>(&game);
        game.characters->Create();
    }
    void TearDown() override {
        delete items;
        SceneDelete(game.faces);
        SceneDelete(game.motions);
        ClubFixture::TearDown();
    }
    void LoadItems() {
        items = new NightclubItems(&game);
        items->Load();
    }
    NightclubCharacter* Player() { return game.characters->GetCharacter(1); }
    // The player plays `motion` as his base and stands at `time` of it.
    void Play(const char* motion, float time) {
        MotionRef m;
        MotionLibrary::Find(game.motions, &m, HashName(motion));
        Player()->SetBaseMotion(HashName(motion), m, nullptr);
        Player()->Update(time, kDt);
    }
    // One frame of the items: update, then draw.
    void Frame() {
        items->Update(kDt);
        items->Draw();
    }
    size_t Since(size_t mark, const char* op) { return HostTrace::Count(op) - mark; }

    NightclubItems* items = nullptr;
};

TEST_F(ClubItemsTest, EachPropIsItsEntrysModelCarriedByItsOwnSkeleton) {
    InstallItemFiles();
    LoadItems();
    const struct {
        const NightclubItems::Item& item;
        const char* model;
        int nodes;
    } props[] = {{items->waterGlass(), "mdl_water", 2}, {items->glass(), "mdl_glass", 1}};
    for (const auto& p : props) {
        SCOPED_TRACE(p.model);
        ASSERT_TRUE(p.item.skeleton);
        EXPECT_EQ(p.item.skeleton->GetModel()->key, HashName(p.model));
        EXPECT_EQ(p.item.skeleton->NodeCount(), p.nodes);
        // The drawable outlives the model data it was given at the load.
        ASSERT_NE(p.item.model->GetLevel(0), nullptr);
        EXPECT_EQ(p.item.model->GetLevel(0)->Key(), HashName(p.model));
        EXPECT_EQ(p.item.model->GetLevel(0)->Model()->parts.size(), size_t(p.nodes));
        EXPECT_EQ(p.item.model->GetSkeleton(), p.item.skeleton.get());
        EXPECT_FALSE(p.item.motion) << "idle until the player plays a listed motion";
    }
    // The texture the models asked for got its image from ITEM_TEX: the
    // texture pack was loaded after the models.
    const TraceRecord* image = HostTrace::Last("TextureEntry::LoadImageVariant");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->args[0].i, int64_t(HashName("glass_tex")));
    EXPECT_EQ(HostTrace::Count("ModelData::LoadFromPack"), 2u);
}

class ClubItemsRowTest : public ClubItemsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClubItemsRowTest, AListedMotionPosesBothPropsAtThePlayersTime) {
    const char* const* row = NightclubItems::kRows[GetParam()];
    InstallItemFiles();
    LoadItems();
    Play(row[0], 12.5f);
    Frame();
    const NightclubItems::Item* props[] = {&items->waterGlass(), &items->glass()};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(row[i + 1]);
        const Skeleton* s = props[i]->skeleton.get();
        ASSERT_TRUE(props[i]->motion);
        EXPECT_EQ(props[i]->motion->GetKey(), HashName(row[i + 1]));
        EXPECT_EQ(s->GetAttachedMotion(), props[i]->motion.get());
        EXPECT_EQ(s->GetPosedMotionKey(), HashName(row[i + 1]));
        EXPECT_FLOAT_EQ(s->GetPosedTime(), 12.5f);
        // The matrices follow the pose: the motion's root has moved its prop.
        EXPECT_FLOAT_EQ(s->FindNode(HashName("n_root"))->GetMatrix()->m[14], 12.5f * 0.002f);
    }
    // Drawn at that pose, the water glass first, each draw committed.
    std::vector<std::string> draw;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op == "QwLod::Draw") {
            EXPECT_FLOAT_EQ(float(r.args[2].f), 12.5f);
            draw.push_back(r.args[1].i == int64_t(HashName("mdl_water")) ? "water" : "glass");
        } else if (r.op == "Graphics::SetOption") {
            draw.push_back("option " + std::to_string(r.args[0].i));
        } else if (r.op == "Graphics::Commit") {
            draw.push_back("commit");
        }
    }
    EXPECT_EQ(draw, (std::vector<std::string>{"water", "option 0", "commit", "option 1", "glass", "option 0", "commit",
                                              "option 1"}));
}

INSTANTIATE_TEST_SUITE_P(Items, ClubItemsRowTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(NightclubItems::kRows[info.param][0]);
                         });

TEST_F(ClubItemsTest, ThePropsFollowThePlayersTimeEveryFrameAndKeepTheirMotion) {
    InstallItemFiles();
    LoadItems();
    Play("MA_Z2061", 0.0f);
    Frame();
    const size_t attached = HostTrace::Count("Skeleton::AttachMotion");
    for (float t : {1.0f, 2.5f, 40.0f}) {
        Player()->Update(t, kDt);
        Frame();
        EXPECT_FLOAT_EQ(items->waterGlass().skeleton->GetPosedTime(), t);
        EXPECT_FLOAT_EQ(items->glass().skeleton->GetPosedTime(), t);
    }
    EXPECT_EQ(HostTrace::Count("Skeleton::AttachMotion"), attached) << "the same motion key stays attached";
    // Another listed motion replaces both in the same frame, from its own time.
    Play("MA_Z2141", 3.0f);
    Frame();
    EXPECT_EQ(items->waterGlass().skeleton->GetPosedMotionKey(), HashName("IZ2141_W"));
    EXPECT_EQ(items->glass().skeleton->GetPosedMotionKey(), HashName("IZ2141_G"));
    EXPECT_FLOAT_EQ(items->glass().skeleton->GetPosedTime(), 3.0f);
}

// What leaves the props idle, and that a listed motion after it attaches
// their motions again.
struct IdleCase {
    const char* name;
    bool hide;           // the player is hidden
    const char* motion;  // else the player plays this one
};

class ClubItemsIdleTest : public ClubItemsTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(ClubItemsIdleTest, ThePropsGoIdleAndUndrawnThenComeBack) {
    const IdleCase& c = GetParam();
    InstallItemFiles();
    LoadItems();
    Play("MA_Z2001", 20.0f);
    Frame();
    ASSERT_TRUE(items->waterGlass().motion);
    if (c.hide)
        Player()->SetVisible(false);
    else
        Play(c.motion, 30.0f);
    size_t draws = HostTrace::Count("QwLod::Draw"), applied = HostTrace::Count("Skeleton::ApplyMotion");
    Frame();
    Frame();
    EXPECT_FALSE(items->waterGlass().motion);
    EXPECT_FALSE(items->glass().motion);
    EXPECT_EQ(Since(draws, "QwLod::Draw"), 0u);
    EXPECT_EQ(Since(applied, "Skeleton::ApplyMotion"), 0u);
    EXPECT_EQ(HostTrace::Count("Graphics::Commit"), 2u) << "only the first frame's two props were committed";
    // The same motion as before the idle spell attaches again.
    Player()->SetVisible(true);
    Play("MA_Z2001", 5.0f);
    const size_t attached = HostTrace::Count("Skeleton::AttachMotion");
    draws = HostTrace::Count("QwLod::Draw");
    Frame();
    EXPECT_EQ(Since(attached, "Skeleton::AttachMotion"), 2u);
    EXPECT_EQ(Since(draws, "QwLod::Draw"), 2u);
    EXPECT_FLOAT_EQ(items->waterGlass().skeleton->GetPosedTime(), 5.0f);
}

const IdleCase kIdleCases[] = {
    {"PlayerHidden", true, nullptr},
    {"MotionNotListed", false, "MA_Z9999"},
};
INSTANTIATE_TEST_SUITE_P(Items, ClubItemsIdleTest, ::testing::ValuesIn(kIdleCases),
                         test_names::By<IdleCase>([](const IdleCase& c) { return c.name; }));

TEST_F(ClubItemsTest, WithoutTheirFilesOrWithABrokenModelThePropsDrawNothing) {
    // No item entries at all.
    LoadItems();
    Play("MA_Z2001", 10.0f);
    Frame();
    EXPECT_FALSE(items->waterGlass().motion);
    EXPECT_FALSE(items->waterGlass().skeleton);
    delete items;
    items = nullptr;
    // A cut water-glass model and no motions: the glass still loads, nothing is posed.
    std::vector<uint8_t> cut = ItemModelFile("mdl_water", {"n_root"}, "glass_tex");
    cut.resize(cut.size() - 5);
    AddItemResource("ITEM_MDL",
                    PackWriter::Build({{HashName("item_glass_water"), cut},
                                       {HashName("item_glass"), ItemModelFile("mdl_glass", {"n_root"}, "x")}}));
    LoadItems();
    EXPECT_FALSE(items->waterGlass().skeleton);
    EXPECT_EQ(items->waterGlass().model->GetLevel(0), nullptr);
    ASSERT_TRUE(items->glass().skeleton);
    Play("MA_Z2021", 10.0f);
    const size_t draws = HostTrace::Count("QwLod::Draw");
    Frame();
    EXPECT_FALSE(items->glass().motion);
    EXPECT_EQ(Since(draws, "QwLod::Draw"), 0u);
}

TEST_F(ClubItemsTest, TheyGiveBackTheirSkeletonsDrawablesMotionsAndTextures) {
    InstallItemFiles();
    LoadItems();
    Play("MA_Z2181", 7.0f);
    Frame();
    boost::weak_ptr<Skeleton> skeleton = items->waterGlass().skeleton;
    boost::weak_ptr<QwLod> lod = items->glass().model;
    boost::weak_ptr<MotionData> motion = items->waterGlass().motion;
    ASSERT_FALSE(motion.expired());
    delete items;
    items = nullptr;
    EXPECT_TRUE(skeleton.expired());
    EXPECT_TRUE(lod.expired());
    EXPECT_TRUE(motion.expired()) << "no skeleton or prop keeps a library motion alive";
}

}  // namespace
