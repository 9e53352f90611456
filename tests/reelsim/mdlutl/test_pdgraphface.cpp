// The graph's totals: the period's label, signed balance and counts.
#include <vector>

#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdgraphface.h"

namespace {

// Hands period totals and a parlour name to the graph face and reads back its display values,
// colours and draw links. The face is created on top of the diary fixture and deleted before the
// fixture is torn down. In the draw tests a null node.next means that a primitive was not put into
// the group. Those tests unlink the primitives before they delete the group, because the face
// lives on until TearDown.
class GraphFaceTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        pdGraphFaceCreate(&face, 300, 40);
    }
    void TearDown() override {
        pdGraphFaceDelete(&face);
        DiaryTest::TearDown();
    }
    int32_t Value(int n) const { return face.displays[n].display.value; }
    std::vector<int> Rgb(int n) const {
        const uint8_t* c = face.displays[n].display.prim.colour.rgba;
        return {c[0], c[1], c[2]};
    }
    PdGraphFace face{};
};

TEST_F(GraphFaceTest, APeriodsTotalsWithTheBalanceColouredBySign) {
    PdGraphPeriod p{};
    p.year = 3, p.month = 2, p.balance = -1500, p.games = 3000, p.entries = 3;
    p.bonus1 = 7, p.bonus2 = 3, p.winDays = 1, p.days = 3;
    pdGraphFaceSet(&face, &p, kPdGraphYear);
    // Year 3 of a period is shown as 2008, and one winning day out of three gives a rate of 33,
    // with the fraction dropped.
    const int32_t want[kPdGfCount] = {2008, -1500, 3000, 7, 3, 3, 33};
    for (int i = 0; i < kPdGfCount; ++i) EXPECT_EQ(Value(i), want[i]) << "display " << i;
    EXPECT_EQ(Rgb(kPdGfBalance), (std::vector<int>{232, 58, 58}));
    EXPECT_EQ(Rgb(kPdGfGames), (std::vector<int>{59, 79, 149}));
    pdGraphFaceSet(&face, &p, kPdGraphMonth);
    EXPECT_EQ(Value(kPdGfLabel), 2) << "a month graph is labelled by its month";
    // Zero is coloured like a gain: only a balance below zero turns red.
    p.balance = 0;
    pdGraphFaceSet(&face, &p, kPdGraphYear);
    EXPECT_EQ(Rgb(kPdGfBalance), (std::vector<int>{61, 119, 253}));
    // The cells lie along the layout: one row from the origin.
    EXPECT_EQ(utlValueDrawGetCellX(&face.displays[kPdGfGames].display, 2), 320);
}

TEST_F(GraphFaceTest, NoPeriodOrNoPlayDaysShowZeros) {
    pdGraphFaceSet(&face, nullptr, kPdGraphYear);
    for (int i = 0; i < kPdGfCount; ++i) EXPECT_EQ(Value(i), 0) << "display " << i;
    PdGraphPeriod p{};
    // With no play days the rate is 0 instead of a division by zero.
    EXPECT_EQ(pdGraphWinRate(&p), 0);
}

TEST_F(GraphFaceTest, TheFilteredParlourNameDrawsUntilTitleOff) {
    // The string layer is open for this test alone and is closed after the name node has been
    // released.
    utlStrInit(4, 12, 256, 32);
    Os2dGroup* group = os2dCreateGroup(1, 0);
    pdGraphFaceSetName(&face, pdDefaultName());
    ASSERT_NE(face.nameNode, nullptr);
    EXPECT_EQ(face.name.y, 40 - 16);  // one row above the totals
    face.showName = 0;                // the screen's "title-off"
    pdGraphFaceDraw(&face, group);
    EXPECT_EQ(face.name.node.next, nullptr);
    face.showName = 1;
    pdGraphFaceDraw(&face, group);
    EXPECT_NE(face.name.node.next, nullptr);
    // The name is unlinked here, before its node is released and the group deleted.
    os2dRemovePrim(&face.name);
    pdGraphFaceSetName(&face, nullptr);  // released: no filter
    EXPECT_EQ(face.nameNode, nullptr);
    os2dDeleteGroup(group);
    utlStrTerm();
}

TEST_F(GraphFaceTest, TheTotalsDrawUntilProfOff) {
    PdGraphPeriod p{};
    p.year = 3, p.balance = 1200, p.games = 400, p.days = 1;
    pdGraphFaceSet(&face, &p, kPdGraphYear);
    Os2dGroup* group = os2dCreateGroup(1, 0);
    face.showTotals = 0;  // the screen's "prof-off"
    pdGraphFaceDraw(&face, group);
    // With the totals off not one display may be linked, so the whole row is checked.
    for (int i = 0; i < kPdGfCount; ++i) EXPECT_EQ(face.displays[i].display.prim.node.next, nullptr) << i;
    face.showTotals = 1;
    pdGraphFaceDraw(&face, group);
    EXPECT_NE(face.displays[kPdGfBalance].display.prim.node.next, nullptr);
    for (int i = 0; i < kPdGfCount; ++i) os2dRemovePrim(&face.displays[i].display.prim);
    os2dDeleteGroup(group);
}

}  // namespace
