// The fighter's model: which figure it asks the object manager for, the
// motion sets that go with it, the saved edit characters it reads, its pose
// each frame, its drawing and the pending load that holds activation.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "fighter_test_support.h"
#include "host/NameHash.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/StyleTableControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattlePendingModel.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "tests/support/ParamName.h"

namespace {

constexpr float kPi = 3.14159265f;

class FighterModelTest : public FighterSceneTest {
protected:
    StartFighter& Start(int slot) { return manager_->startInfo->fighters[slot]; }

    // Saved edit character `number`: its first part pair (number, percent),
    // every other pair (number, number).
    static void SaveEditCharacter(int number, uint16_t percent) {
        uint8_t* r = BattleSetupPtr->Bytes(BattleSetup::EditCharacterOffset(number), BattleSetup::kEditCharacterSize);
        for (int i = 0; i < FigureDescription::kEditPairs; ++i) {
            WriteU16LE(r + 4 * i, uint16_t(number));
            WriteU16LE(r + 4 * i + 2, i == 0 ? percent : uint16_t(number));
        }
    }

    // An edit character of kind 2 in slot 1.
    Fighter* EditFighter(int editId) {
        Start(1).setupValueE = 2;
        Start(1).editId = editId;
        Fighter* f = FighterAt(1);
        f->ReloadModel(40000, -1);
        return f;
    }
};

// --- names that reach the object manager ---

struct NameCase {
    const char* name;
    int code;
    const char* model;
    const char* texture;
};

class FighterModelNameTest : public FighterModelTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FighterModelNameTest, TheCharactersNamesReachTheCreateCall) {
    const NameCase& c = GetParam();
    Fighter* f = FighterAt(2);
    f->ReloadModel(c.code, -1);
    ASSERT_NE(f->model, nullptr);
    const TraceRecord* call = HostTrace::Last("ObjectManager::CreateCharacter");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args[0].Text(), c.model);
    EXPECT_EQ(call->args[1].Text(), c.texture);
    EXPECT_STREQ(FigureControl::Description(f->model).model, c.model);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateFigure"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Codes, FighterModelNameTest,
                         ::testing::Values(NameCase{"NoVariantFrom300", 30501, "QZIM305_MDL", "QZIM305_TEX"},
                                           NameCase{"Variant", 12003, "QZIM120_03_MDL", "QZIM120_03_TEX"},
                                           NameCase{"FirstModel", 100, "QZIM001_00_MDL", "QZIM001_00_TEX"},
                                           NameCase{"LastModel", 39999, "QZIM399_MDL", "QZIM399_TEX"}),
                         test_names::By<NameCase>([](const NameCase& c) { return std::string(c.name); }));

class FighterEditCodeTest : public FighterModelTest, public ::testing::WithParamInterface<int> {};

TEST_P(FighterEditCodeTest, CodesOutsideTheModelsBuildAnEditFigure) {
    Start(1).editId = 4;
    FighterAt(1)->ReloadModel(GetParam(), -1);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateCharacter"), 0u);
    ASSERT_EQ(HostTrace::Count("ObjectManager::CreateFigure"), 1u);
    const FigureDescription& d = FigureControl::Description(FighterAt(1)->model);
    EXPECT_EQ(d.model[0], '\0');
    EXPECT_EQ(d.editIndex, 4);  // -1: the start record's edit id
}

INSTANTIATE_TEST_SUITE_P(Codes, FighterEditCodeTest, ::testing::Values(99, 1, 40000, 123456, -500),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return test_names::Sanitize(info.param < 0 ? "Minus" + std::to_string(-info.param)
                                                                        : std::to_string(info.param));
                         });

TEST_F(FighterModelTest, CodeZeroTakesTheStartRecordsCode) {
    Start(2).fighterId = 30501;
    FighterAt(2)->ReloadModel(0, -1);
    EXPECT_STREQ(FigureControl::Description(FighterAt(2)->model).model, "QZIM305_MDL");
}

// --- style parts and motion sets ---

TEST_F(FighterModelTest, UnsetStylePartsComeFromTheStyleTableSetOnesStay) {
    Fighter* f = FighterAt(1);
    f->style = 3;
    f->styleLevel = 2;
    const uint16_t ids[7] = {11, 12, 13, 14, 15, 16, 17};
    ASSERT_TRUE(StyleTableControl::SetIds(3, 2, ids));
    StartFighter& s = Start(1);
    const int32_t parts[5] = {-1, 502, -1, -1, 0};
    std::memcpy(s.styleParts, parts, sizeof parts);
    s.vanish[0] = 9;
    s.vanish[1] = -1;
    f->ReloadModel(12003, -1);
    const int32_t filled[5] = {11, 502, 13, 14, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.styleParts[i], filled[i]) << i;
    EXPECT_EQ(s.vanish[0], 9);
    EXPECT_EQ(s.vanish[1], 17);
    const FigureDescription& d = FigureControl::Description(f->model);
    const char* const names[7] = {"base_00011", "punch_00502",  "kick_00013",  "grapple_00014",
                                  "heat_00000", "vanish_p_009", "vanish_k_017"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(d.motionSets[i], names[i]) << i;
    EXPECT_EQ(d.slot, &f->slot);
    EXPECT_EQ(d.library, &f->motion->library);
}

struct StyleCase {
    const char* name;
    int style;
    int level;
};

class FighterStyleOutsideTest : public FighterModelTest, public ::testing::WithParamInterface<StyleCase> {};

// A style or level from the data outside the table fills nothing.
TEST_P(FighterStyleOutsideTest, AStyleOutsideTheTableLeavesThePartsUnset) {
    Fighter* f = FighterAt(1);
    f->style = GetParam().style;
    f->styleLevel = GetParam().level;
    StartFighter& s = Start(1);
    for (int32_t& p : s.styleParts) p = -1;
    s.vanish[0] = s.vanish[1] = -1;
    f->FillStyleParts();
    for (int32_t p : s.styleParts) EXPECT_EQ(p, -1);
    EXPECT_EQ(s.vanish[1], -1);
    const TraceRecord* lookup = HostTrace::Last("StyleTable::GetEntry");
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->args[2].AsInt(), 0);  // not found
}

INSTANTIATE_TEST_SUITE_P(Styles, FighterStyleOutsideTest,
                         ::testing::Values(StyleCase{"NegativeStyle", -1, 1}, StyleCase{"StylePastTheTable", 16, 1},
                                           StyleCase{"HugeStyle", INT_MAX, 1}, StyleCase{"NegativeLevel", 2, -1},
                                           StyleCase{"LevelPastTheTable", 2, 6}),
                         test_names::By<StyleCase>([](const StyleCase& c) { return std::string(c.name); }));

TEST_F(FighterModelTest, TheFiguresKeyBlocksAndMotionsReachTheMotionPlayer) {
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    const FigureDescription& d = FigureControl::Description(f->model);
    for (int block = 0; block < FighterMotion::kKeyBlocks; ++block)
        EXPECT_EQ(f->motion->GetKey(FighterMotion::kBlockFirst[block]),
                  NameHashAppend(HashName(d.motionSets[block]), "_00"))
            << block;
    MotionRef found;
    EXPECT_TRUE(MotionLibrary::Find(&f->motion->library, &found, f->motion->GetKey(0)));
}

// --- saved edit characters ---

struct EditIdCase {
    const char* name;
    int editId;
    int record;
};

class FighterEditIdTest : public FighterModelTest, public ::testing::WithParamInterface<EditIdCase> {};

// Every edit id reads one of the ten saved records: never one before the
// first (a negative id) or past the last.
TEST_P(FighterEditIdTest, TheEditIdPicksOneOfTheTenSavedCharacters) {
    for (int n = 0; n < BattleSetup::kEditCharacterCount; ++n) SaveEditCharacter(n, uint16_t(100 + 10 * n));
    Fighter* f = EditFighter(GetParam().editId);
    ASSERT_NE(f->model, nullptr);
    const FigureDescription& d = FigureControl::Description(f->model);
    EXPECT_EQ(d.editKind, 2);
    EXPECT_EQ(d.editIndex, GetParam().editId);
    EXPECT_EQ(d.editParts[0][0], GetParam().record);
    EXPECT_EQ(d.editParts[67][1], GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(EditIds, FighterEditIdTest,
                         ::testing::Values(EditIdCase{"InTheTable", 3, 3}, EditIdCase{"PastTheTable", 12, 2},
                                           EditIdCase{"Negative", -3, 7}, EditIdCase{"MinusTen", -10, 0},
                                           EditIdCase{"MostNegative", INT_MIN, 2}, EditIdCase{"Huge", INT_MAX, 7}),
                         test_names::By<EditIdCase>([](const EditIdCase& c) { return std::string(c.name); }));

TEST_F(FighterModelTest, OnlyEditKindTwoReadsTheSavedCharacters) {
    SaveEditCharacter(3, 130);
    Start(1).setupValueE = 1;
    Start(1).editId = 3;
    FighterAt(1)->ReloadModel(40000, -1);
    const FigureDescription& d = FigureControl::Description(FighterAt(1)->model);
    EXPECT_EQ(d.editKind, 1);
    EXPECT_EQ(d.editParts[0][0], 0xFFFF);  // the empty block
}

struct EditScaleCase {
    const char* name;
    uint16_t percent;
    float whole, upper, lower;
};

class FighterEditScaleTest : public FighterModelTest, public ::testing::WithParamInterface<EditScaleCase> {};

// Nodes 1 and 9/13 stay at standard size on the side the figure does not grow to.
TEST_P(FighterEditScaleTest, AnEditFiguresSizeGivesTheBodyScales) {
    SaveEditCharacter(5, GetParam().percent);
    Fighter* f = EditFighter(5);
    EXPECT_FLOAT_EQ(f->bodyScale->whole.y, GetParam().whole);
    EXPECT_FLOAT_EQ(f->bodyScale->node1.x, GetParam().upper);
    EXPECT_FLOAT_EQ(f->bodyScale->node9And13.z, GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FighterEditScaleTest,
                         ::testing::Values(EditScaleCase{"Tall", 130, 1.3f, 1.3f, 1.0f},
                                           EditScaleCase{"Small", 80, 0.8f, 1.0f, 0.8f},
                                           EditScaleCase{"Standard", 100, 1.0f, 1.0f, 1.0f}),
                         test_names::By<EditScaleCase>([](const EditScaleCase& c) { return std::string(c.name); }));

// --- rebuilding, releasing, drawing ---

TEST_F(FighterModelTest, ReloadingReleasesTheFirstFigure) {
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    f->ReloadModel(30501, -1);
    ASSERT_NE(f->model, nullptr);
    const std::vector<Figure*> live = ObjectManagerControl::LiveFigures();
    EXPECT_EQ(live.size(), 4u);  // one figure per fighter, the intro's loading built them
    EXPECT_NE(std::find(live.begin(), live.end(), f->model), live.end());
    // The first figure is gone (its memory may hold the new one: by name).
    for (Figure* figure : live) EXPECT_STRNE(FigureControl::Description(figure).model, "QZIM120_03_MDL");
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 2u);  // the loaded one, then the first
    Leave();                                                    // the fighters give their figures back
    EXPECT_TRUE(ObjectManagerControl::LiveFigures().empty());
}

TEST_F(FighterModelTest, AFigureReleasedWhileLoadingIsNoLongerWaitedFor) {
    HostTrace::SetResult("Figure::IsDone", false);
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    f->ReloadModel(12003, -1);
    EXPECT_EQ(manager_->modelLoad->figure, f->model);
    manager_->modelLoad->Update();  // the second figure, not the released one
    EXPECT_EQ(HostTrace::Count("Figure::Update"), 1u);
}

TEST_F(FighterModelTest, ActivationWaitsUntilTheFigureIsDone) {
    HostTrace::SetResult("Figure::IsDone", false);
    Fighter* f = FighterAt(2);
    f->SetUp(2, f->code, -1, true);
    f->ReloadModel(0, -1);
    EXPECT_FALSE(f->TryActivate(true));
    manager_->modelLoad->Update();
    EXPECT_FALSE(f->TryActivate(true));
    EXPECT_FALSE(f->IsAlive());
    HostTrace::SetResult("Figure::IsDone", true);
    manager_->modelLoad->Update();
    EXPECT_TRUE(f->TryActivate(true));
    EXPECT_TRUE(f->IsAlive());
}

TEST_F(FighterModelTest, DrawingGoesThroughTheFiguresDrawEntry) {
    Fighter* f = FighterAt(3);
    f->ReleaseModel();
    f->DrawModel();  // no model: nothing
    EXPECT_EQ(HostTrace::Count("Figure::Draw"), 0u);
    f->ReloadModel(0, -1);
    f->DrawModel();
    const TraceRecord* draw = HostTrace::Last("Figure::Draw");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0].AsInt(), HostTrace::Last("ObjectManager::CreateCharacter")->args[5].AsInt());
    EXPECT_EQ(FigureControl::Draws(f->model), 1);
}

TEST_F(FighterModelTest, TheSceneDrawsEveryFighterWithAModel) {
    for (int i = 0; i < 4; ++i) FighterAt(i)->ReloadModel(0, -1);
    Frame();  // the first body update takes the set-up's snap: drawn from the next frame
    Frame();
    for (int i = 0; i < 4; ++i) EXPECT_GE(FigureControl::Draws(FighterAt(i)->model), 1) << i;
}

// --- the pose ---

TEST_F(FighterModelTest, TheFigureFollowsTheFighterAndTheBodyReadsItsNodes) {
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    f->body->position = Vector3{3, 0, 4};
    f->facing->angles = Vector3{0, 90, 0};
    f->bodyScale->whole = f->bodyScale->node1 = Vector3{2, 2, 2};
    f->UpdateModel();
    const Vector3 at = FigureControl::Position(f->model);
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 4.0f);
    EXPECT_FLOAT_EQ(FigureControl::Rotation(f->model).y, kPi / 2);
    EXPECT_FLOAT_EQ(FigureControl::Scale(f->model).y, 2.0f);
    EXPECT_EQ(HostTrace::Count("Figure::Update"), 1u);

    f->flags &= ~uint32_t(kFighterSnapBody | kFighterPlaced);
    f->body->Update();
    f->facing->Update();
    // The chest node stands 13 up and 0.5 ahead: ahead is +x at yaw 90; whole scale 2.
    const Vector3& chest = f->body->points[FighterBody::kChestPoint];
    EXPECT_NEAR(chest.x, 4.0f, 1e-4f);
    EXPECT_NEAR(chest.y, 26.0f, 1e-4f);
    EXPECT_NEAR(chest.z, 4.0f, 1e-4f);
    EXPECT_NEAR(f->body->centre.y, 18.0f, 1e-4f);                     // the root, 9 up
    EXPECT_FLOAT_EQ(f->facing->motionAngles.y, f->facing->angles.y);  // the root is not turned
}

// A motion the fighter starts goes to its figure: the motion's root step
// carries the body points (and so the footprint's centre) forward, and a
// new motion forgets the shoves of the last one.
TEST_F(FighterModelTest, AStartedMotionsRootCarriesTheBodyPoints) {
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    f->flags &= ~uint32_t(kFighterSnapBody | kFighterPlaced);
    f->body->position = Vector3{0, 0, 0};
    f->facing->angles = Vector3{0, 0, 0};  // ahead is +z
    uint8_t entry[16] = {'M', 'O', 'T', '0'};
    WriteU32LE(entry + 4, 30);
    WriteU32LE(entry + 8, 500);  // 0.5 a model frame
    WriteU32LE(entry + 12, 4);   // for 4 model frames
    const uint32_t stepIn = 0x5E1F0001u, stand = 0x5E1F0002u;
    f->motion->library.AddEntry(stepIn, entry, sizeof entry);
    f->push->pushed[0] = 1;
    ASSERT_TRUE(f->motion->Play(stepIn, 0, false, nullptr));
    EXPECT_EQ(f->push->pushed[0], 0);
    const float chestAt[][2] = {{0.0f, 0.5f}, {6.0f, 0.5f + 1.5f}, {20.0f, 0.5f + 2.0f}};  // motion frame, chest z
    for (const auto& c : chestAt) {
        f->motion->frame = c[0];
        f->UpdateModel();
        f->body->Update();
        EXPECT_NEAR(f->body->points[FighterBody::kChestPoint].z, c[1], 1e-4f) << c[0];
    }
    ASSERT_TRUE(f->motion->Play(stand, 0, false, nullptr));
    f->UpdateModel();
    f->body->Update();
    EXPECT_NEAR(f->body->points[FighterBody::kChestPoint].z, 0.5f, 1e-4f);
}

TEST_F(FighterModelTest, EveryBodyPointHasItsNodeInTheFigure) {
    FighterAt(1)->ReloadModel(12003, -1);
    Matrix4 m;
    for (int node = 0; node < FighterBody::kPointCount; ++node)
        EXPECT_TRUE(FighterAt(1)->model->GetNodeMatrix(FighterBody::NodeKey(node), &m)) << node;
    EXPECT_EQ(FighterBody::NodeKey(FighterBody::kPointCount), 0u);
}

// The striking parts' points sit on the limbs that strike: a punch's main
// point is the hand, a kick's the foot; the hands hold weapons.
TEST_F(FighterModelTest, TheStrikingPartsPointsAreTheirLimbs) {
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    f->body->position = Vector3{0, 0, 0};
    f->facing->angles = Vector3{0, 0, 0};
    f->UpdateModel();
    f->flags &= ~uint32_t(kFighterSnapBody | kFighterPlaced);
    f->body->Update();
    struct Case {
        int point;
        float x, y;  // the stand-in figure's rest place of the limb
    };
    const Case cases[] = {
        {GetAttackMainPoint(1), 2.5f, 9.5f},   // left hand
        {GetAttackMainPoint(2), -2.5f, 9.5f},  // right hand
        {GetAttackMainPoint(3), 1.2f, 0.0f},   // left foot
        {GetAttackMainPoint(4), -1.2f, 0.0f},  // right foot
        {BattleWeapon::kHandNode, 2.5f, 9.5f},  // a held weapon's node
        {8, 2.5f, 12.0f},                       // the elbows follow the hands in the punches' lists
        {12, -2.5f, 12.0f},
        {14, 1.0f, 4.5f},  // the knees end the kicks' lists
        {17, -1.0f, 4.5f},
        {3, 0.0f, 16.5f},  // the head
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(f->body->points[c.point].x, c.x, 1e-4f) << c.point;
        EXPECT_NEAR(f->body->points[c.point].y, c.y, 1e-4f) << c.point;
    }
}

TEST_F(FighterModelTest, TheScaledNodesTakeTheirRatioToTheWholeScale) {
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    f->bodyScale->whole = Vector3{1.25f, 1.25f, 1.25f};
    f->bodyScale->node1 = Vector3{2.5f, 2.5f, 2.5f};
    f->bodyScale->node9And13 = Vector3{1.25f, 1.25f, 1.25f};
    f->UpdateModel();
    Matrix4 m;
    ASSERT_TRUE(f->model->GetNodeMatrix(FighterBody::NodeKey(1), &m));
    EXPECT_FLOAT_EQ(m.m[0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[13], 11.0f);  // the node stays where it is
    // Ratio 1 leaves the hands as they hang at rest, turned 10 degrees out.
    for (int node : {9, 13}) {
        ASSERT_TRUE(f->model->GetNodeMatrix(FighterBody::NodeKey(node), &m));
        EXPECT_FLOAT_EQ(m.m[5], std::cos(10.0f * kPi / 180.0f)) << node;
    }
    ASSERT_TRUE(f->model->GetNodeMatrix(FighterBody::NodeKey(2), &m));
    EXPECT_FLOAT_EQ(m.m[0], 1.0f);
}

struct ModelFrameCase {
    const char* name;
    float motionFrame;
    bool wholeFrames;
    bool slowMotion;
    float modelFrame;
};

class FighterModelFrameTest : public FighterModelTest, public ::testing::WithParamInterface<ModelFrameCase> {};

TEST_P(FighterModelFrameTest, TheModelShowsHalfTheMotionFrame) {
    const ModelFrameCase& c = GetParam();
    Fighter* f = FighterAt(1);
    f->ReloadModel(12003, -1);
    f->motion->frame = c.motionFrame;
    f->motion->blendWeight = 0.25f;
    if (c.wholeFrames) f->motion->SetWholeFrames();
    manager_->timeScale->active = c.slowMotion ? 1 : 0;
    f->UpdateModel();
    EXPECT_FLOAT_EQ(FigureControl::Frame(f->model), c.modelFrame);
    EXPECT_FLOAT_EQ(FigureControl::BlendWeight(f->model), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Frames, FighterModelFrameTest,
                         ::testing::Values(ModelFrameCase{"WholeFrames", 7.5f, true, false, 3.0f},
                                           ModelFrameCase{"WholeFramesInSlowMotion", 7.5f, true, true, 3.75f},
                                           ModelFrameCase{"Fractions", 7.5f, false, false, 3.75f}),
                         test_names::By<ModelFrameCase>([](const ModelFrameCase& c) { return std::string(c.name); }));

}  // namespace
