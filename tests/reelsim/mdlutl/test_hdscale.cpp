// The hall map's colour levels and the thresholds kept in order while edited.
#include "HallFixture.h"
#include "mdlutl/src/mdlutlhdscale.h"

namespace {

class ScaleTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        HallSettings st;
        utlHdataSetDefaults(&st);
        std::memcpy(scale, st.scale, sizeof scale);
    }
    static CellRecord Cell(uint32_t games, uint32_t big, uint32_t reg) {
        return CellRecord{1u << 27, games | big << 21, reg};
    }
    uint8_t scale[kHallScaleSize];
};

TEST_F(ScaleTest, ValuesAndLevelsByColourType) {
    struct Case {
        int type;
        CellRecord cell;
        int32_t value;
        int level;
    } cases[] = {
        {1, Cell(1000, 4, 0), 250, 3},   // 360/320/280/240/200 falling: three above 250
        {1, Cell(1000, 0, 0), 360, 0},   // no bonus: the first threshold
        {1, Cell(1000, 10, 0), 100, 5},  // at most 5
        {0, Cell(0, 12, 0), 12, 2},      // 5, 10 below 12
        {0, Cell(0, 5, 0), 5, 0},        // a threshold equal to the value does not count
        {5, Cell(900, 2, 1), 300, 0},   {6, Cell(3500, 0, 0), 3500, 3}, {4, Cell(0, 7, 9), 16, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hdMapCellValue(scale, c.type, c.cell), c.value) << "type " << c.type;
        EXPECT_EQ(hdMapCellLevel(scale, c.type, c.value), c.level) << "type " << c.type << " value " << c.value;
    }
    EXPECT_EQ(hdMapCellTile(scale, 1, Cell(1000, 4, 0), true), 3);
    EXPECT_EQ(hdMapCellTile(scale, 1, Cell(1000, 4, 0), false), kHallTileNoMachine);
    EXPECT_EQ(hdMapCellTile(scale, 1, CellRecord{0, 0, 0}, true), -1) << "no data, no tile";
    WriteU16LE(scale + 52 + 4 + 8 * 3, 0);  // level 3 of big probability switched off
    EXPECT_EQ(hdMapCellTile(scale, 1, Cell(1000, 4, 0), true), -1);
}

TEST_F(ScaleTest, AnEditedThresholdIsClampedAndPushesItsNeighbours) {
    // Rising (big count): entry 2 raised to 30 pushes 3 and 4 above it.
    int32_t rising[6] = {5, 10, 30, 20, 25, 26};
    hdMapClampThreshold(scale, 0, rising, 2);
    EXPECT_EQ(std::vector<int32_t>(rising, rising + 6), (std::vector<int32_t>{5, 10, 30, 31, 32, 33}));
    // Lowered to 0 it is clamped to its lowest (2) and pulls 0 and 1 below it.
    int32_t low[6] = {5, 10, 0, 20, 25, 26};
    hdMapClampThreshold(scale, 0, low, 2);
    EXPECT_EQ(std::vector<int32_t>(low, low + 6), (std::vector<int32_t>{0, 1, 2, 20, 25, 26}));
    // Falling (big probability): entry 1 raised past entry 0.
    int32_t falling[6] = {360, 400, 280, 240, 200, 199};
    hdMapClampThreshold(scale, 1, falling, 1);
    EXPECT_EQ(std::vector<int32_t>(falling, falling + 6), (std::vector<int32_t>{401, 400, 280, 240, 200, 199}));
    // Its highest allowed value is 998.
    int32_t high[6] = {360, 5000, 280, 240, 200, 199};
    hdMapClampThreshold(scale, 1, high, 1);
    EXPECT_EQ(high[1], 998);
    EXPECT_EQ(high[0], 999);
}

TEST_F(ScaleTest, TheThresholdInputHoldsItsKindsDigitsAndSquareGivesTheDefault) {
    EXPECT_EQ(hdColInputMax(hdScaleKind(scale, 0)), 99) << "a count cannot be typed above 99 though 994 is allowed";
    EXPECT_EQ(hdColInputMax(hdScaleKind(scale, 1)), 999);
    EXPECT_EQ(hdColInputMax(hdScaleKind(scale, 6)), 9999);
    EXPECT_EQ(hdColInputDefault(1, 2), 280);
}

}  // namespace
