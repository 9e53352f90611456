// What a fighter's model is built from: model and texture names by fighter
// code, the motion-set names of a style, the style parts filled from the
// style table, an edit figure's body scales and the model frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "scene/battle/fighter/FighterModelSetup.h"
#include "tests/support/ParamName.h"

namespace {

// The code holds the model number times 100 plus a variant: 12003 is model 120, variant 3. From
// model 300 the variant is left out of the name, so 30501 gives only 305.
struct ModelCase {
    int code;
    const char* model;  // empty: an edit character
    const char* texture;
};

class ModelNameTest : public ::testing::TestWithParam<ModelCase> {};

// The return value, the edit-character query and the emptiness of the names must agree. For an
// edit character both buffers still have to be written as empty strings, since they start
// uninitialised here.
TEST_P(ModelNameTest, CodeGivesTheNamesOrAnEditCharacter) {
    const ModelCase& c = GetParam();
    char model[32], texture[32];
    const bool named = FighterModelSetup::BuildModelNames(c.code, model, texture, sizeof model);
    EXPECT_EQ(named, c.model[0] != '\0');
    EXPECT_EQ(FighterModelSetup::IsEditCharacter(c.code), !named);
    EXPECT_STREQ(model, c.model);
    EXPECT_STREQ(texture, c.texture);
}

const ModelCase kModels[] = {
    {30501, "QZIM305_MDL", "QZIM305_TEX"},        // 300..399: no variant
    {12003, "QZIM120_03_MDL", "QZIM120_03_TEX"},  // 1..299: model and variant
    {100, "QZIM001_00_MDL", "QZIM001_00_TEX"},
    {29999, "QZIM299_99_MDL", "QZIM299_99_TEX"},
    {30000, "QZIM300_MDL", "QZIM300_TEX"},
    {39999, "QZIM399_MDL", "QZIM399_TEX"},
    {99, "", ""},  // model 0
    {0, "", ""},
    {40000, "", ""},
    {-30501, "", ""},
};
INSTANTIATE_TEST_SUITE_P(Codes, ModelNameTest, ::testing::ValuesIn(kModels),
                         test_names::By<ModelCase>([](const ModelCase& c) { return "Code" + NamePart(c.code); }));

// Eight bytes hold seven characters and the terminator, so the name ends after its model number.
// The cut is not reported: the call still returns true. Only a size of 0, with no room even for a
// terminator, returns false.
TEST(ModelSetup, ShortBuffersCutTheNames) {
    char model[8], texture[8];
    EXPECT_TRUE(FighterModelSetup::BuildModelNames(12003, model, texture, sizeof model));
    EXPECT_STREQ(model, "QZIM120");
    EXPECT_FALSE(FighterModelSetup::BuildModelNames(12003, model, texture, 0));
}

// The five style parts come first and the two vanish motions after them, in a fixed order. Style
// numbers are padded to five digits and vanish numbers to three, so 1 becomes 00001 and 7 becomes
// 007.
TEST(ModelSetup, MotionSetNamesFollowTheStyle) {
    const int32_t parts[5] = {1, 20, 300, 4000, 50000};
    const int32_t vanish[2] = {7, 123};
    char names[FighterModelSetup::kMotionSets][FighterModelSetup::kNameSize];
    FighterModelSetup::BuildMotionSetNames(parts, vanish, names);
    const char* expected[] = {"base_00001", "punch_00020",  "kick_00300",  "grapple_04000",
                              "heat_50000", "vanish_p_007", "vanish_k_123"};
    for (int i = 0; i < FighterModelSetup::kMotionSets; ++i) EXPECT_STREQ(names[i], expected[i]) << i;
}

// A style table entry: 16 bytes, then seven 16-bit ids.
std::vector<uint8_t> StyleEntry(std::vector<uint16_t> ids) {
    // The 0xEE filler makes a read at the wrong offset show up as 0xEEEE instead of a plausible
    // id. Seven ids make 30 bytes, the last one starting at byte 28.
    std::vector<uint8_t> e(16 + 2 * ids.size(), 0xEE);
    for (size_t i = 0; i < ids.size(); ++i) WriteU16LE(&e[16 + 2 * i], ids[i]);
    return e;
}

TEST(ModelSetup, OnlyUnsetStylePartsAreFilled) {
    // Only -1 means unset, so the 0 in the fourth slot is a real choice and stays.
    int32_t parts[5] = {-1, 12, -1, 0, -1};
    int32_t vanish[2] = {3, -1};
    // Ids one to five belong to the parts and six and seven to the vanish pair, each by position,
    // so vanish[1] takes 107. 0xFFFF must arrive as 65535; read as a signed value it would turn
    // into -1 and look unset again.
    const std::vector<uint8_t> entry = StyleEntry({101, 102, 103, 104, 0xFFFF, 106, 107});
    ASSERT_TRUE(FighterModelSetup::FillStyleParts(parts, vanish, entry.data(), uint32_t(entry.size())));
    const int32_t want[5] = {101, 12, 103, 0, 0xFFFF};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(parts[i], want[i]) << i;
    EXPECT_EQ(vanish[0], 3);
    EXPECT_EQ(vanish[1], 107);
}

// With 29 bytes the first six ids are still complete, yet none may be copied: the length is
// checked before anything is written. A null entry is refused whatever length comes with it.
TEST(ModelSetup, StyleEntryTooShortFillsNothing) {
    int32_t parts[5] = {-1, -1, -1, -1, -1};
    int32_t vanish[2] = {-1, -1};
    std::vector<uint8_t> entry = StyleEntry({1, 2, 3, 4, 5, 6, 7});
    entry.pop_back();  // the last id cut
    EXPECT_FALSE(FighterModelSetup::FillStyleParts(parts, vanish, entry.data(), uint32_t(entry.size())));
    EXPECT_FALSE(FighterModelSetup::FillStyleParts(parts, vanish, nullptr, 64));
    for (int32_t p : parts) EXPECT_EQ(p, -1);
    EXPECT_EQ(vanish[1], -1);
}

struct ScaleCase {
    float s;
    float upper;  // node 1
    float lower;  // nodes 9 and 13
};

class BodyScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(BodyScaleTest, StandardSizeNodesStayStandard) {
    const ScaleCase& c = GetParam();
    Vector3 whole, upper, lower;
    FighterModelSetup::EditBodyScales(c.s, &whole, &upper, &lower);
    for (float v : {whole.x, whole.y, whole.z}) EXPECT_FLOAT_EQ(v, c.s);
    for (float v : {upper.x, upper.y, upper.z}) EXPECT_FLOAT_EQ(v, c.upper);
    for (float v : {lower.x, lower.y, lower.z}) EXPECT_FLOAT_EQ(v, c.lower);
}

const ScaleCase kScales[] = {{1.3f, 1.3f, 1.0f}, {0.8f, 1.0f, 0.8f}, {1.0f, 1.0f, 1.0f}};
INSTANTIATE_TEST_SUITE_P(Scales, BodyScaleTest, ::testing::ValuesIn(kScales),
                         test_names::By<ScaleCase>([](const ScaleCase& c) { return "Scale" + NamePart(c.s); }));

// Halving comes before the fraction is dropped: 7.5 becomes 3.75 and then 3, whereas cutting first
// would give 3.5. The second argument asks for whole frames and the third, slowed playback,
// overrides it.
TEST(ModelSetup, ModelFrameIsHalfTheMotionFrameWholeUnlessSlowed) {
    EXPECT_EQ(FighterModelSetup::ModelFrame(7.5f, true, false), 3.0f);
    EXPECT_EQ(FighterModelSetup::ModelFrame(7.5f, true, true), 3.75f);
    EXPECT_EQ(FighterModelSetup::ModelFrame(7.5f, false, false), 3.75f);
    EXPECT_EQ(FighterModelSetup::ModelFrame(40.0f, true, false), 20.0f);
}

}  // namespace
