// The stand-in's figures: what the object manager builds them from, their
// node matrices and pose, their data blocks, their release with an unloaded
// overlay; the style table; the matrix helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "common/bytes/Bytes.h"
#include "host/Matrix.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/StyleTable.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/StyleTableControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/support/ParamName.h"
#include "tests/support/TestFiles.h"

namespace {

class FigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // Zeroing comes before the names are copied in. It also leaves callback, slot and library
        // null, so creating a figure hands out no blocks and fills no library unless the test sets
        // them.
        std::memset(&d_, 0, sizeof d_);
        std::strcpy(d_.model, "QZIM120_03_MDL");
        std::strcpy(d_.texture, "QZIM120_03_TEX");
        // The set names are stems: a motion's key is the hash of the stem plus a two-digit number,
        // as in "set_4_00" for the first motion of set 4.
        for (int i = 0; i < FigureDescription::kMotionSets; ++i) std::snprintf(d_.motionSets[i], 32, "set_%d", i);
    }
    void TearDown() override {
        // The figures go back while the manager still lists them; the reset follows.
        for (Figure* f : ObjectManagerControl::LiveFigures()) GetObjectManager()->Release(f);
        StandIn::Reset();
    }
    FigureDescription d_;
};

TEST_F(FigureTest, ACharacterIsRecordedWithItsNamesAndReleasedById) {
    ObjectManager* m = GetObjectManager();
    Figure* a = m->CreateCharacter(&d_);
    Figure* b = m->CreateCharacter(&d_);
    // Comparing whole vectors also fixes the order: live figures are listed as they were created.
    EXPECT_EQ(ObjectManagerControl::LiveFigures(), (std::vector<Figure*>{a, b}));
    const TraceRecord* made = HostTrace::Last("ObjectManager::CreateCharacter");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args[0].Text(), "QZIM120_03_MDL");
    EXPECT_EQ(made->args[1].Text(), "QZIM120_03_TEX");
    EXPECT_EQ(made->args[2].Text(), "set_0");
    // The last creation record belongs to b, so argument 5 is b's id. Release has to record that
    // same id, which ties the two trace lines to one figure.
    const int64_t idB = made->args[5].AsInt();
    EXPECT_GT(idB, 0);
    m->Release(b);
    EXPECT_EQ(HostTrace::Last("ObjectManager::Release")->args[0].AsInt(), idB);
    EXPECT_EQ(ObjectManagerControl::LiveFigures(), std::vector<Figure*>{a});
    // Releasing b must leave a's description readable, up to its last motion set.
    EXPECT_STREQ(FigureControl::Description(a).motionSets[6], "set_6");
}

TEST_F(FigureTest, NamesAreCutAtTheirField) {
    std::memset(d_.model, 'M', sizeof d_.model);  // no terminator
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    // A length of kNameSize - 1 shows that the figure holds its own copy with a terminator in the
    // last byte. The description's field has none, so strlen on it would run past its end.
    EXPECT_EQ(std::strlen(FigureControl::Description(f).model), size_t(FigureDescription::kNameSize - 1));
}

TEST_F(FigureTest, AnOverlaysFiguresGoWithItAndAResetForgetsThem) {
    GetObjectManager()->CreateCharacter(&d_);
    GetObjectManager()->CreateFigure(&d_);
    // Characters and plain figures share one live list, so the unload below has to clear both
    // kinds without a Release call.
    EXPECT_EQ(ObjectManagerControl::LiveFigures().size(), 2u);
    StandIn::OverlayUnloaded();
    EXPECT_TRUE(ObjectManagerControl::LiveFigures().empty());
}

TEST_F(FigureTest, EveryNodeHasAPlacementAndOthersAreNotFound) {
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    Matrix4 m;
    // Elements 12 to 14 of a matrix hold the place, so the chest rests at y 13 and z 0.5. An m[0]
    // of 1 shows that it has no rest turn.
    ASSERT_TRUE(f->GetNodeMatrix(HashName("n_chest"), &m));
    EXPECT_FLOAT_EQ(m.m[13], 13.0f);
    EXPECT_FLOAT_EQ(m.m[14], 0.5f);
    EXPECT_FLOAT_EQ(m.m[0], 1.0f);
    // The left ankle turns out by 10 degrees: its z axis leans toward +x.
    ASSERT_TRUE(f->GetNodeMatrix(HashName("n_ankle_l"), &m));
    // Elements 8 to 10 are where the node's own z axis points. Turned by 10 degrees about y, its x
    // part is sin 10°, about 0.174.
    EXPECT_NEAR(m.m[8], std::sin(10.0f * 3.14159265f / 180.0f), 1e-6f);
    // The 42 is a marker: a failed lookup must return false and leave the caller's matrix alone.
    m.m[0] = 42.0f;
    EXPECT_FALSE(f->GetNodeMatrix(HashName("n_tail"), &m));
    EXPECT_FLOAT_EQ(m.m[0], 42.0f);  // untouched
    const Matrix4 before = m;
    f->SetNodeMatrix(HashName("n_tail"), &before);  // ignored
    // The ignored call is still traced; its argument 2 is 0 because the node was not found.
    EXPECT_EQ(HostTrace::Last("Figure::SetNodeMatrix")->args[2].AsInt(), 0);
}

TEST_F(FigureTest, ANodeMatrixSetByTheSceneComesBeforeThePlacement) {
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    Matrix4 s;
    const Vector3 twice{2, 2, 2};
    Matrix::SetScaling(&s, &twice);
    // The result is the scene's matrix times the placement. In that order the scale of 2 reaches
    // the axes but not the height of 11; the other way round, m[13] would be 22.
    f->SetNodeMatrix(HashName("n_spine"), &s);
    Matrix4 m;
    ASSERT_TRUE(f->GetNodeMatrix(HashName("n_spine"), &m));
    EXPECT_FLOAT_EQ(m.m[0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[10], 2.0f);
    EXPECT_FLOAT_EQ(m.m[13], 11.0f);  // the place is not scaled
}

// The skeleton follows the playing motion's root along the figure's facing;
// a motion without root data (or none) leaves the nodes at their place.
TEST_F(FigureTest, EveryNodeMovesWithTheMotionsRootByTheFrameSet) {
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    // The root moves 0.5 a frame for the first 4 frames, so its offset is 0.5 times the frame,
    // held at 2.0 from frame 4 on.
    MotionRef step(new MotionData(1, 10, 0.5f, 4));
    MotionRef still(new MotionData(2, 10));
    Vector3 chest, hand;
    f->SetMotion(step, 0);
    f->SetFrame(0, 3.0f);
    ASSERT_TRUE(f->FindNode(HashName("n_chest"), &chest));
    ASSERT_TRUE(f->FindNode(HashName("n_hand_r"), &hand));
    EXPECT_FLOAT_EQ(chest.z, 0.5f + 1.5f);
    Vector3 rest;
    // An empty reference takes the motion off, which gives the rest place to measure against: the
    // hand had moved by 3 x 0.5 = 1.5, and along z alone.
    f->SetMotion(MotionRef(), 0);
    ASSERT_TRUE(f->FindNode(HashName("n_hand_r"), &rest));
    EXPECT_FLOAT_EQ(hand.z - rest.z, 1.5f);
    EXPECT_FLOAT_EQ(hand.y, rest.y);
    // Putting the motion back does not restart it: layer 0 still stands at frame 3, so the chest
    // is at 0.5 + 1.5 = 2.0 below without a new SetFrame on that layer.
    f->SetMotion(step, 0);
    f->SetFrame(1, 8.0f);  // another layer's frame moves nothing
    ASSERT_TRUE(f->FindNode(HashName("n_chest"), &chest));
    EXPECT_FLOAT_EQ(chest.z, 2.0f);
    f->SetFrame(0, 8.0f);  // past its moving frames the root stays
    ASSERT_TRUE(f->FindNode(HashName("n_chest"), &chest));
    EXPECT_FLOAT_EQ(chest.z, 0.5f + 2.0f);
    // Layer 0 is still at frame 8 here, so the return to 0.5 comes from the motion having no root
    // data, not from the frame.
    f->SetMotion(still, 0);
    ASSERT_TRUE(f->FindNode(HashName("n_chest"), &chest));
    EXPECT_FLOAT_EQ(chest.z, 0.5f);
}

// The reaching limb's node goes out along the facing on top of the root;
// every other node keeps to the root, and the next motion takes the reach back.
TEST_F(FigureTest, OnlyTheReachingLimbGoesOutBeyondTheRoot) {
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    // The reach grows from nothing at start to its full 4.0 at full, so frame 2 of 0 to 4 gives
    // 2.0.
    MotionLimbReach limb;
    limb.node = HashName("n_hand_l");
    limb.reach = 4.0f;
    limb.start = 0;
    limb.full = 4;
    limb.end = 8;
    MotionRef punch(new MotionData(1, 10, 0.5f, 4, limb));
    MotionRef still(new MotionData(2, 10));
    Vector3 hand, otherHand, chest;
    // The rest places are read under a motion without root movement or reach, so the differences
    // below hold nothing but what the punch adds.
    f->SetMotion(still, 0);
    Vector3 restHand, restOther;
    ASSERT_TRUE(f->FindNode(HashName("n_hand_l"), &restHand));
    ASSERT_TRUE(f->FindNode(HashName("n_hand_r"), &restOther));
    f->SetMotion(punch, 0);
    f->SetFrame(0, 2.0f);
    ASSERT_TRUE(f->FindNode(HashName("n_hand_l"), &hand));
    ASSERT_TRUE(f->FindNode(HashName("n_hand_r"), &otherHand));
    ASSERT_TRUE(f->FindNode(HashName("n_chest"), &chest));
    EXPECT_FLOAT_EQ(hand.z - restHand.z, 1.0f + 2.0f);  // root 2 x 0.5, half the reach
    EXPECT_FLOAT_EQ(hand.x, restHand.x);
    EXPECT_FLOAT_EQ(hand.y, restHand.y);
    EXPECT_FLOAT_EQ(otherHand.z - restOther.z, 1.0f);
    EXPECT_FLOAT_EQ(chest.z, 0.5f + 1.0f);
    // GetNodeMatrix and FindNode must agree on the place, with root and reach both included.
    Matrix4 m;
    ASSERT_TRUE(f->GetNodeMatrix(HashName("n_hand_l"), &m));
    EXPECT_FLOAT_EQ(m.m[14], hand.z);
    // If this frame counted, the hand would be out by 4 x 0.5 for the root plus the full reach of
    // 4, which is 6 and not the 3 expected below.
    f->SetFrame(1, 4.0f);  // another layer's frame moves nothing
    ASSERT_TRUE(f->FindNode(HashName("n_hand_l"), &hand));
    EXPECT_FLOAT_EQ(hand.z - restHand.z, 3.0f);
    f->SetMotion(still, 0);
    ASSERT_TRUE(f->FindNode(HashName("n_hand_l"), &hand));
    EXPECT_FLOAT_EQ(hand.z, restHand.z);
}

// A node's rest turn acts on what the scene sets before the placement: a
// point one unit along a node's own axis lands where the turn sends it (the
// ankles turn out about y, the hands away from the body about z).
TEST_F(FigureTest, ANodesRestTurnActsOnItsLocalOffsetAboutEveryAxis) {
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    const float s10 = std::sin(10.0f * 3.14159265f / 180.0f), c10 = std::cos(10.0f * 3.14159265f / 180.0f);
    struct Case {
        const char* node;
        Vector3 offset, expected;
    };
    // Each expected place is the rest place plus the turned offset. For the first case, one unit
    // down the left hand's own axis turns by 10 degrees into (0.174, -0.985), so the hand at (2.5,
    // 9.5) gives (2.674, 8.515). The right hand mirrors this, and the chest, having no turn, just
    // moves from z 0.5 to 1.5.
    const Case cases[] = {
        {"n_hand_l", {0, -1, 0}, {2.5f + s10, 9.5f - c10, 1.0f}},
        {"n_hand_r", {0, -1, 0}, {-2.5f - s10, 9.5f - c10, 1.0f}},
        {"n_hand_l", {1, 0, 0}, {2.5f + c10, 9.5f + s10, 1.0f}},
        {"n_ankle_r", {0, 0, 1}, {-1.0f - s10, 0.8f, c10}},
        {"n_chest", {0, 0, 1}, {0.0f, 13.0f, 1.5f}},
    };
    for (const Case& c : cases) {
        Matrix4 local;
        Matrix::SetIdentity(&local);
        // The offset is stored as the translation of the scene's matrix. Since that matrix comes
        // before the placement, the placement's turn acts on it.
        local.m[12] = c.offset.x;
        local.m[13] = c.offset.y;
        local.m[14] = c.offset.z;
        // A new node matrix replaces the one before: the left hand appears in two cases, and the
        // second expects no trace of the first offset.
        f->SetNodeMatrix(HashName(c.node), &local);
        Vector3 at{};
        // FindNode takes in the scene's matrix as well as the rest placement, as GetNodeMatrix
        // does.
        ASSERT_TRUE(f->FindNode(HashName(c.node), &at)) << c.node;
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.node;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << c.node;
        EXPECT_NEAR(at.z, c.expected.z, 1e-5f) << c.node;
    }
}

TEST_F(FigureTest, ThePoseIsKeptAndRecorded) {
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    const Vector3 at{1, 2, 3}, turn{0, 1.5f, 0}, size{1.1f, 1.1f, 1.1f};
    f->SetPosition(&at);
    f->SetRotation(&turn);
    f->SetScale(&size);
    f->SetFrame(0, 4.5f);
    f->SetFrame(1, 9.0f);  // other layers do not move the shown frame
    f->SetBlendWeight(0.5f);
    f->Draw();
    EXPECT_FLOAT_EQ(FigureControl::Position(f).z, 3.0f);
    EXPECT_FLOAT_EQ(FigureControl::Rotation(f).y, 1.5f);
    EXPECT_FLOAT_EQ(FigureControl::Scale(f).x, 1.1f);
    EXPECT_FLOAT_EQ(FigureControl::Frame(f), 4.5f);
    EXPECT_FLOAT_EQ(FigureControl::BlendWeight(f), 0.5f);
    EXPECT_EQ(FigureControl::Draws(f), 1);
    const TraceRecord* draw = HostTrace::Last("Figure::Draw");
    ASSERT_NE(draw, nullptr);
    // Argument 1 is the x position and argument 5 the shown frame. Both 1.0 and 4.5 are exact as
    // floats, so comparing them as doubles works; a value such as the 1.1 scale would not match
    // its double literal.
    EXPECT_DOUBLE_EQ(draw->args[1].AsFloat(), 1.0);
    EXPECT_DOUBLE_EQ(draw->args[5].AsFloat(), 4.5);
}

TEST_F(FigureTest, DoneUnlessATestSaysOtherwise) {
    Figure* f = GetObjectManager()->CreateCharacter(&d_);
    EXPECT_TRUE(f->IsDone());
    // The result set in the trace replaces the default answer of true for a figure that already
    // exists.
    HostTrace::SetResult("Figure::IsDone", false);
    EXPECT_FALSE(f->IsDone());
}

// The callback is a plain function that gets no pointer of the test's own, so what it collects
// goes into globals. A test has to clear both lists before it creates a figure.
std::vector<std::vector<uint32_t>> g_blocks;
std::vector<const int32_t*> g_blockSlots;

// Copies each block word by word, so the test can look at it after CreateCharacter has returned.
void TakeBlock(const int32_t* slot, int block, const void* data) {
    g_blockSlots.push_back(slot);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::vector<uint32_t> words(kFigureBlockWords);
    for (int i = 0; i < kFigureBlockWords; ++i) words[i] = ReadU32LE(p + 4 * i);
    // The count before the push equals the block's number only if blocks arrive in order from 0,
    // without gaps or repeats.
    EXPECT_EQ(int(g_blocks.size()), block);
    g_blocks.push_back(words);
}

TEST_F(FigureTest, EachMotionSetIsADataBlockOfItsMotionKeysAndTheLibraryFindsThem) {
    g_blocks.clear();
    g_blockSlots.clear();
    const int32_t slot = 2;
    MotionLibrary library;
    d_.callback = &TakeBlock;
    d_.slot = &slot;
    d_.library = &library;
    GetObjectManager()->CreateCharacter(&d_);
    // This must stop the test on failure, since the lines below index into the blocks.
    ASSERT_EQ(g_blocks.size(), size_t(FigureDescription::kMotionSets));
    // The callback gets the caller's slot pointer itself, not the address of a copy.
    EXPECT_EQ(g_blockSlots[6], &slot);
    EXPECT_EQ(g_blocks[4][0], HashName("set_4_00"));
    // Words 0 and the last hold motions 00 and 79, so a block covers 80 motion keys of its set.
    EXPECT_EQ(g_blocks[4][kFigureBlockWords - 1], HashName("set_4_79"));
    MotionRef found;
    // A key taken straight from a block, here word 3 of set 1, must be one the library can find.
    EXPECT_TRUE(MotionLibrary::Find(&library, &found, g_blocks[1][3]));
    // Without a callback or a library nothing is handed out.
    d_.callback = nullptr;
    d_.library = nullptr;
    GetObjectManager()->CreateCharacter(&d_);
    // The count has not grown, so the second creation called nothing back.
    EXPECT_EQ(g_blocks.size(), size_t(FigureDescription::kMotionSets));
}

// --- the disc's motion sets ---

std::vector<uint8_t> SetMotion(uint32_t frames, int32_t step, int32_t moving) {
    // Builds a 16-byte motion entry: the "MOT0" mark, then frame count, root step and moving
    // frames as little-endian words at 4, 8 and 12.
    std::vector<uint8_t> e(16, 0);
    std::memcpy(e.data(), "MOT0", 4);
    WriteU32LE(&e[4], frames);
    // The step is in thousandths: 250 is read back as 0.25 a frame. The cast keeps the bits of a
    // signed step.
    WriteU32LE(&e[8], uint32_t(step));
    WriteU32LE(&e[12], uint32_t(moving));
    return e;
}

// One state of the disc's set pack and what the library should give for set_1_03. The last field
// is the number of console errors expected.
struct SetPackCase {
    const char* name;
    std::vector<uint8_t> file;  // empty: the disc has no set pack
    int frames;                 // of set_1_03 as the library finds it
    float rootStep;
    size_t errors;
};

// Runs the figure tests' setup against an empty temporary disc, so the pack is there only if the
// test writes it.
class FigureMotionSetTest : public FigureTest, public ::testing::WithParamInterface<SetPackCase> {
protected:
    void SetUp() override {
        FigureTest::SetUp();
        // The old root is saved before it is replaced, and TearDown puts it back so that later
        // tests do not read from the temporary directory.
        savedRoot_ = DiskControl::Root();
        DiskControl::SetRoot(disc_.Path());
        // Clearing the console lets the test compare exact error counts.
        Console::Clear();
    }
    void TearDown() override {
        DiskControl::SetRoot(savedRoot_);
        FigureTest::TearDown();
    }
    test_files::TempDir disc_;
    std::string savedRoot_;
};

// The figure's library takes its own sets' entries (with their length and
// root movement) from the disc's set pack; keys the pack does not list for
// the figure's sets leave the default motions, and so do a missing pack and a
// damaged one, both reported.
TEST_P(FigureMotionSetTest, ASetsMotionsComeFromTheDiscsSetPack) {
    const SetPackCase& c = GetParam();
    if (!c.file.empty()) {
        ASSERT_TRUE(test_files::WriteBytes(disc_ / FigureControl::kMotionSetPath, c.file));
    }
    MotionLibrary library;
    d_.library = &library;
    GetObjectManager()->CreateCharacter(&d_);
    MotionRef m;
    ASSERT_TRUE(MotionLibrary::Find(&library, &m, HashName("set_1_03")));
    EXPECT_EQ(m->GetFrameCount(), c.frames);
    EXPECT_FLOAT_EQ(m->GetRootStep(), c.rootStep);
    // The moving frames are checked just for the pack's own motion, since the default motion has a
    // root step of 0.
    if (c.rootStep != 0.0f) {
        EXPECT_EQ(m->GetRootFrames(), 8);
    }
    // Another key of the set, and a set the figure does not have, are the
    // default motion.
    for (const char* other : {"set_1_04", "set_9_00"}) {
        // The pack does hold set_9_00, with 5 frames and a step of 0.5. It must still come out as
        // the default, because this figure's description names no set_9.
        ASSERT_TRUE(MotionLibrary::Find(&library, &m, HashName(other))) << other;
        EXPECT_EQ(m->GetFrameCount(), MotionControl::kDefaultFrames) << other;
        EXPECT_FLOAT_EQ(m->GetRootStep(), 0.0f) << other;
    }
    EXPECT_EQ(Console::Errors().size(), c.errors) << Console::Text();
    // A second figure reads the same pack: the error is reported once.
    MotionLibrary again;
    // A fresh library makes the second lookup depend on the second creation, not on what the first
    // one filled in.
    d_.library = &again;
    GetObjectManager()->CreateCharacter(&d_);
    ASSERT_TRUE(MotionLibrary::Find(&again, &m, HashName("set_1_03")));
    EXPECT_EQ(m->GetFrameCount(), c.frames);
    EXPECT_EQ(Console::Errors().size(), c.errors);
}

// The last value of each entry is the hash of the set it belongs to, which is what ties set_1_03
// to a figure that names set_1.
std::vector<uint8_t> SetPack() {
    return PackWriter::Build({{HashName("set_1_03"), SetMotion(12, 250, 8), false, HashName("set_1")},
                              {HashName("set_9_00"), SetMotion(5, 500, 2), false, HashName("set_9")}});
}

std::vector<uint8_t> DamagedSetPack() {
    std::vector<uint8_t> p = SetPack();
    // Flipping the bits of a byte changes it whatever its value, so the damage does not depend on
    // the pack's contents.
    p[p.size() - 1] ^= 0xFF;  // the checksum no longer holds
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Packs, FigureMotionSetTest,
    ::testing::Values(SetPackCase{"Listed", SetPack(), 12, 0.25f, 0},
                      SetPackCase{"NoPack", {}, MotionControl::kDefaultFrames, 0.0f, 1},
                      SetPackCase{"Damaged", DamagedSetPack(), MotionControl::kDefaultFrames, 0.0f, 1},
                      SetPackCase{"NotAPack", std::vector<uint8_t>(40, 0x5A), MotionControl::kDefaultFrames, 0.0f, 1}),
    test_names::By<SetPackCase>([](const SetPackCase& c) { return std::string(c.name); }));

struct EditSizeCase {
    const char* name;
    uint16_t percent;
    float scale;
};

class EditFigureSizeTest : public FigureTest, public ::testing::WithParamInterface<EditSizeCase> {};

TEST_P(EditFigureSizeTest, AnEditFiguresSizeComesFromItsFirstPartPair) {
    // InitParts sets the kind and fills the part pairs with 0xFFFF. It has to run before the
    // percentage is written, or it would overwrite it.
    EditFigure::InitParts(&d_, 2);
    EXPECT_EQ(d_.editKind, 2);
    EXPECT_EQ(d_.editParts[67][0], 0xFFFF);
    // The second half of pair 0 is the size in percent: 130 gives a scale of 1.3.
    d_.editParts[0][1] = GetParam().percent;
    Figure* f = GetObjectManager()->CreateFigure(&d_);
    EXPECT_FLOAT_EQ(f->GetBodyScale(), GetParam().scale);
    // A character is always of standard size.
    EXPECT_FLOAT_EQ(GetObjectManager()->CreateCharacter(&d_)->GetBodyScale(), 1.0f);
}

// Both limits count as valid: 50 and 200 give 0.5 and 2.0, while 49 and 201 fall back to 1.0. An
// empty pair's 0xFFFF is out of range too and gives standard size.
INSTANTIATE_TEST_SUITE_P(Sizes, EditFigureSizeTest,
                         ::testing::Values(EditSizeCase{"Tall", 130, 1.3f}, EditSizeCase{"Small", 80, 0.8f},
                                           EditSizeCase{"Smallest", 50, 0.5f}, EditSizeCase{"Largest", 200, 2.0f},
                                           EditSizeCase{"TooSmall", 49, 1.0f}, EditSizeCase{"TooLarge", 201, 1.0f},
                                           EditSizeCase{"EmptyPair", 0xFFFF, 1.0f}),
                         test_names::By<EditSizeCase>([](const EditSizeCase& c) { return std::string(c.name); }));

// --- style table ---

class StyleTableTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
};

TEST_F(StyleTableTest, EntriesInsideTheTableHoldTheirIdsOthersAreNull) {
    StyleTable* t = GetStyleTable();
    const uint8_t* e = t->GetEntry(3, 2);
    ASSERT_NE(e, nullptr);
    // The default first id is made from style and level: 3 x 1000 + 2 x 10 + 1 = 3021, and
    // likewise 1011 for style 1, level 1.
    EXPECT_EQ(ReadU16LE(e + StyleTable::kEntryIds), 3021);
    // Ids are two bytes each, so 12 bytes on is the seventh and last.
    EXPECT_EQ(ReadU16LE(e + StyleTable::kEntryIds + 12), 32);
    EXPECT_NE(t->GetEntry(StyleTable::kStyleCount - 1, StyleTable::kLevelCount - 1), nullptr);
    // Each index is tried just past both ends. The INT32 extremes catch a check made on a combined
    // index, where the arithmetic could overflow.
    for (auto sl : {std::make_pair(-1, 0), std::make_pair(StyleTable::kStyleCount, 0), std::make_pair(0, -1),
                    std::make_pair(0, StyleTable::kLevelCount), std::make_pair(INT32_MIN, INT32_MAX)})
        EXPECT_EQ(t->GetEntry(sl.first, sl.second), nullptr) << sl.first << " " << sl.second;
    EXPECT_EQ(HostTrace::Last("StyleTable::GetEntry")->args[2].AsInt(), 0);
}

TEST_F(StyleTableTest, ATestsIdsLastUntilTheReset) {
    const uint16_t ids[7] = {1, 2, 3, 4, 5, 6, 7};
    // Setting ids outside the table is refused and reported by the return value.
    EXPECT_FALSE(StyleTableControl::SetIds(StyleTable::kStyleCount, 0, ids));
    ASSERT_TRUE(StyleTableControl::SetIds(1, 1, ids));
    EXPECT_EQ(ReadU16LE(GetStyleTable()->GetEntry(1, 1) + StyleTable::kEntryIds + 12), 7);
    StandIn::Reset();
    EXPECT_EQ(ReadU16LE(GetStyleTable()->GetEntry(1, 1) + StyleTable::kEntryIds), 1011);
}

// The skill values the disc's parameter pack gives: blocks of {first id,
// count, count floats}.
std::vector<uint8_t> SkillBlock(uint16_t first, const std::vector<float>& values, size_t count = SIZE_MAX) {
    std::vector<uint8_t> b(4 + 4 * values.size());
    WriteU16LE(b.data(), first);
    // Leaving count at SIZE_MAX writes the true number of values; another number makes a header
    // that disagrees with the data, for the damage cases.
    WriteU16LE(b.data() + 2, uint16_t(count == SIZE_MAX ? values.size() : count));
    for (size_t i = 0; i < values.size(); ++i) WriteF32LE(b.data() + 4 + 4 * i, values[i]);
    return b;
}
void SetSkillPack(const std::vector<uint8_t>& entry) {
    ParamTableControl::SetPack(PackWriter::Build({{HashName("skill_values"), entry}}));
}
// A skill's value is the float at the start of its row. The id is not checked, so callers must
// pass one inside the table.
float SkillValue(int id) {
    return ReadF32LE(GetStyleTable()->GetSkillValues() + size_t(id) * StyleTable::kSkillRowSize);
}

TEST_F(StyleTableTest, SkillValuesComeFromTheParameterPackAndATestsValueOutlivesTheirLoad) {
    // Blocks simply follow one another in the entry: this one gives skills 152 and 153, and the
    // next gives 255 alone.
    std::vector<uint8_t> entry = SkillBlock(152, {0.9f, 0.85f});
    const std::vector<uint8_t> last = SkillBlock(255, {2.5f});
    entry.insert(entry.end(), last.begin(), last.end());
    SetSkillPack(entry);
    // This value is set before the rows are first read, and the pack's values must not wipe it.
    // Skill 246 is in neither block, so 0.25 can only come from here.
    ASSERT_TRUE(StyleTableControl::SetSkillValue(246, 0.25f));
    EXPECT_FLOAT_EQ(SkillValue(152), 0.9f);
    EXPECT_FLOAT_EQ(SkillValue(153), 0.85f);
    EXPECT_FLOAT_EQ(SkillValue(255), 2.5f);
    EXPECT_FLOAT_EQ(SkillValue(246), 0.25f);
    EXPECT_FLOAT_EQ(SkillValue(154), 0.0f);  // left out: no value
    // Only the value is written: the rest of a row stays as it was.
    EXPECT_EQ(GetStyleTable()->GetSkillValues()[152 * StyleTable::kSkillRowSize + 4], 0);
    EXPECT_TRUE(Console::Errors().empty());
    StandIn::Reset();
    EXPECT_FLOAT_EQ(SkillValue(152), 0.0f);  // no pack after the reset
}

// A damaged pack entry under a name; the ability tests use the same type.
struct SkillPackCase {
    const char* name;
    std::vector<uint8_t> entry;
};
class SkillPackDamageTest : public StyleTableTest, public ::testing::WithParamInterface<SkillPackCase> {};

TEST_P(SkillPackDamageTest, ADamagedEntryGivesNoValueAndIsReported) {
    SetSkillPack(GetParam().entry);
    // The ids are ones that the damaged entries name. An entry is taken whole or not at all:
    // "HeaderCutShort" starts with a good block for 152, yet 152 must read 0.
    for (int id : {1, 152, 153, 255}) EXPECT_FLOAT_EQ(SkillValue(id), 0.0f) << id;
    // Four reads give one error, so the damage is not reported again for each read. The check
    // stops the test before Errors()[0] is used on an empty list.
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("the skill_values entry of res/param.pack"), std::string::npos);
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The cases break one rule each: 2 bytes where a 4-byte header is due, 3 values promised with 2
// present, ids reaching 256, a value that is not a number. In the last, 0xFFFF + 2 wraps to 1 in
// 16 bits, so a range check done in that width would let it through.
INSTANTIATE_TEST_SUITE_P(Entries, SkillPackDamageTest,
                         ::testing::Values(SkillPackCase{"HeaderCutShort", Joined(SkillBlock(152, {0.9f}), {1, 0})},
                                           SkillPackCase{"ValuesCutShort", SkillBlock(152, {0.9f, 0.8f}, 3)},
                                           SkillPackCase{"PastTheLastSkill", SkillBlock(255, {1.0f, 1.0f})},
                                           SkillPackCase{"NotANumber", SkillBlock(152, {0.9f, std::nanf("")})},
                                           SkillPackCase{"CountOverflowsTheId",
                                                         Joined(SkillBlock(1, {1.1f}), SkillBlock(0xFFFF, {}, 2))}),
                         test_names::By<SkillPackCase>([](const SkillPackCase& c) { return std::string(c.name); }));

// The ability bases the disc's parameter pack gives: rows of {style, level,
// seven base levels}; a damaged entry gives none and is reported.
void SetAbilityPack(const std::vector<uint8_t>& entry) {
    ParamTableControl::SetPack(PackWriter::Build({{HashName("ability_base"), entry}}));
}

TEST_F(StyleTableTest, AbilityBasesComeByStyleAndLevelFromTheParameterPack) {
    // Two rows of nine bytes. The first is style 1, level 3 with bases 4, 9, 2, 8, 4, 4, 0, so
    // index 1 gives 9; the second is style 2, level 4, where index 2 gives 12.
    SetAbilityPack({1, 3, 4, 9, 2, 8, 4, 4, 0, 2, 4, 5, 3, 12, 10, 3, 8, 0});
    StyleTable* t = GetStyleTable();
    EXPECT_EQ(t->GetAbilityBase(1, 3, 1), 9);
    EXPECT_EQ(t->GetAbilityBase(2, 4, 2), 12);
    // A listed base may itself be 0, which reads the same as a row that is not listed.
    EXPECT_EQ(t->GetAbilityBase(2, 4, 6), 0);
    EXPECT_EQ(t->GetAbilityBase(1, 4, 1), 0);  // not listed
    // The pairs are level and ability index for style 1; index 7 is one past the seven bases.
    for (const auto& bad : {std::make_pair(-1, 0), std::make_pair(StyleTable::kStyleCount, 0), std::make_pair(1, 7)})
        EXPECT_EQ(t->GetAbilityBase(1, bad.first, bad.second), 0) << bad.first << " " << bad.second;
    EXPECT_TRUE(Console::Errors().empty());
    StandIn::Reset();
    EXPECT_EQ(GetStyleTable()->GetAbilityBase(1, 3, 1), 0);  // no pack after the reset
}

class AbilityPackDamageTest : public StyleTableTest, public ::testing::WithParamInterface<SkillPackCase> {};

TEST_P(AbilityPackDamageTest, ADamagedEntryGivesNoBaseAndIsReported) {
    SetAbilityPack(GetParam().entry);
    // Each damaged entry begins with a good row whose first base is 4. Reading 0 shows that one
    // bad row discards the whole entry.
    EXPECT_EQ(GetStyleTable()->GetAbilityBase(1, 3, 0), 0);
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("the ability_base entry of res/param.pack"), std::string::npos);
}

// The first case has 11 bytes, one row and two bytes of the next; the others have a full second
// row with style 16 or level 6, both outside the table.
INSTANTIATE_TEST_SUITE_P(
    Entries, AbilityPackDamageTest,
    ::testing::Values(SkillPackCase{"RowCutShort", {1, 3, 4, 9, 2, 8, 4, 4, 0, 2, 4}},
                      SkillPackCase{"StylePastTheTable", {1, 3, 4, 9, 2, 8, 4, 4, 0, 16, 0, 1, 1, 1, 1, 1, 1, 1}},
                      SkillPackCase{"LevelPastTheTable", {1, 3, 4, 9, 2, 8, 4, 4, 0, 1, 6, 1, 1, 1, 1, 1, 1, 1}}),
    test_names::By<SkillPackCase>([](const SkillPackCase& c) { return std::string(c.name); }));

// --- matrices ---

TEST(MatrixTest, AYawTurnsZTowardXAndMultiplyingAppliesTheLeftFirst) {
    Matrix4 turn, scale, both;
    const Vector3 at{10, 0, 0};
    Matrix::SetYawTranslation(&turn, 3.14159265f / 2, &at);
    // Row 2 is where +z goes: +x.
    EXPECT_NEAR(turn.m[8], 1.0f, 1e-6f);
    EXPECT_NEAR(turn.m[10], 0.0f, 1e-6f);
    const Vector3 s{2, 3, 4};
    Matrix::SetScaling(&scale, &s);
    // Scaling comes first, so the turn's translation stays at 10 and z's factor of 4 ends up on x.
    Matrix::Multiply(&both, &scale, &turn);
    EXPECT_NEAR(both.m[8], 4.0f, 1e-6f);  // z scaled by 4, then turned to x
    EXPECT_FLOAT_EQ(both.m[12], 10.0f);
    // Now the scale comes last and acts on the result's x: 4 x 2 = 8, and the translation 10 x 2 =
    // 20. Writing into an input before it is fully read would spoil these numbers.
    Matrix::Multiply(&both, &both, &scale);  // out may be an input
    EXPECT_NEAR(both.m[8], 8.0f, 1e-6f);
    EXPECT_FLOAT_EQ(both.m[12], 20.0f);
}

// --- model packs ---

TEST_F(FigureTest, AModelPackMakesItsOwnKeysRootedAtItsNodeAndForgetsThemOnUnload) {
    const std::vector<uint8_t> pack = PackWriter::Build({{0xFF3B0F82u, {1, 0, 0, 0}}, {0xFB3C1DCDu, {2, 0, 0, 0}}});
    ASSERT_TRUE(ModelPack::Load(pack.data(), uint32_t(pack.size())));
    EXPECT_EQ(ObjectManagerControl::ModelPackKeys(), 2u);
    Figure* a = ModelPack::Create(0xFF3B0F82u);
    ASSERT_NE(a, nullptr);
    Vector3 root{};
    // The root is found under one fixed key, whichever model key the figure was made from.
    EXPECT_TRUE(a->FindNode(ModelPack::kRootNodeKey, &root));
    EXPECT_EQ(ModelPack::Create(0x12345678u), nullptr);  // not in the pack
    ModelPack::Unload();
    // This key was in the pack but not used before the unload, so null here means that the keys
    // are gone, not that the model was already made.
    EXPECT_EQ(ModelPack::Create(0xFB3C1DCDu), nullptr);
    // A model made before the unload is still the caller's to give back.
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 1u);
    GetObjectManager()->Release(a);
}

TEST_F(FigureTest, AModelPackOfShortOrForeignDataLoadsNothing) {
    const uint8_t word[4] = {'W', 'P', 'N', 'M'};
    std::vector<uint8_t> pack = PackWriter::Build({{0xFF3B0F82u, {1, 0, 0, 0}}});
    // A good pack is loaded first, so that the failing load after it can be seen to drop it.
    ASSERT_TRUE(ModelPack::Load(pack.data(), uint32_t(pack.size())));
    // Two bytes are too short even for the leading word; the same data at 4 bytes, below, is long
    // enough for that word but is no pack.
    EXPECT_FALSE(ModelPack::Load(word, 2));
    EXPECT_FALSE(ObjectManagerControl::ModelPackLoaded());  // the old pack is gone too
    EXPECT_FALSE(ModelPack::Load(word, 4));
    EXPECT_FALSE(ModelPack::Load(pack.data(), 20));  // cut inside its tables
    // A null pointer is refused even with a size that is not zero.
    EXPECT_FALSE(ModelPack::Load(nullptr, 64));
    // The key was valid in the first pack, so null confirms that none of the failed loads left it
    // usable.
    EXPECT_EQ(ModelPack::Create(0xFF3B0F82u), nullptr);
}

}  // namespace
