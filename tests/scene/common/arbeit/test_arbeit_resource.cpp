// The job resource: layout slots loaded from the archive and given back,
// the stage, message labels, the sprite table, and the window records' text
// fields.
#include <gtest/gtest.h>
#include <climits>
#include <cstdio>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Archive.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/SecondHeap.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitWindowRecord.h"
#include "tests/scene/common/arbeit/arbeit_test_env.h"
#include "tests/support/ParamName.h"

using namespace arbeit_test;

namespace {

class ArbeitResourceTest : public ArbeitPackTest {};

TEST_F(ArbeitResourceTest, LoadsTheLayoutOfTheSlotsPairAndKeepsItsData) {
    res->LoadCse(2);
    ASSERT_NE(res->cse[2].cse, nullptr);
    ASSERT_NE(res->cse[2].data, nullptr);
    EXPECT_EQ(*static_cast<const uint8_t*>(res->cse[2].data), 4);  // slot 2: layout entry 4
    EXPECT_EQ(res->cse[2].cse->DataSize(), 16u);
    EXPECT_EQ(HostTrace::Last("JobArchive::GetEntry")->args[0].AsInt(), 3);  // then its textures
    EXPECT_EQ(SecondHeapControl::Blocks(), 1u);
}

// A slot loaded again: the texture manager is readied and the new layout
// made before the old layout is dropped, then the old layout's data goes back.
TEST_F(ArbeitResourceTest, ReloadingASlotFreesItsOldData) {
    res->LoadCse(3);
    const int64_t old = HostTrace::Last("CSE::Load")->args[0].AsInt();
    const size_t before = HostTrace::Calls().size();
    res->LoadCse(3);
    EXPECT_EQ(SecondHeapControl::Blocks(), 1u);  // the first load's data went back
    EXPECT_EQ(HostTrace::Count("SecondHeap::Free"), 1u);
    std::vector<std::string> order;
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    for (size_t k = before; k < calls.size(); ++k) {
        const TraceRecord& r = calls[k];
        if (r.op == "LayoutTextureManager::Prepare" || r.op == "SecondHeap::Free" || r.op == "CSE::Load" ||
            (r.op == "CSE::~CSE" && r.args[0].AsInt() == old))
            order.emplace_back(r.op);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"LayoutTextureManager::Prepare", "CSE::~CSE", "SecondHeap::Free",
                                               "CSE::Load"}));
    res->Release();
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
    EXPECT_EQ(res->cse[3].cse, nullptr);
}

TEST_F(ArbeitResourceTest, ReleasingASlotWithoutLayoutStillFreesItsData) {
    CseSlot slot;
    slot.data = SecondHeap::Alloc(8);
    res->ReleaseCse(&slot);
    EXPECT_EQ(slot.data, nullptr);
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
    res->ReleaseCse(nullptr);  // nothing for no slot
    res->LoadCseEntries(nullptr, 1, 2);
    res->LoadCse(29);  // outside the table
    res->LoadCse(-1);
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
}

TEST_F(ArbeitResourceTest, MissingEntryLeavesAnEmptyLayoutAndNoData) {
    const std::vector<uint8_t> few = ArchivePack({1, 2});
    PackResource small(few);
    small.LoadCse(0);  // entries 7 and 8 are not in the archive
    EXPECT_NE(small.cse[0].cse, nullptr);
    EXPECT_EQ(small.cse[0].data, nullptr);
    EXPECT_EQ(small.cse[0].cse->DataSize(), 0u);
}

TEST_F(ArbeitResourceTest, DamagedArchiveIsReportedAndLoadsNothing) {
    std::vector<uint8_t> bad = pack;
    bad.resize(40);
    PackResource broken(bad);
    EXPECT_FALSE(broken.attached);
    EXPECT_FALSE(Console::Errors().empty());
    broken.LoadCse(1);
    EXPECT_EQ(broken.cse[1].data, nullptr);
    EXPECT_EQ(broken.LoadStage(11, 12), nullptr);
}

TEST_F(ArbeitResourceTest, StageIsBuiltFromItsEntriesAndGivenBack) {
    StageObject* stage = res->LoadStage(11, 12);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateBackground"), 1u);
    res->ReleaseStage(stage);
    res->ReleaseStage(nullptr);
    EXPECT_EQ(HostTrace::Count("ObjectManager::Release"), 1u);
}

// Only a stage that carries a screen-filter setting hands it on.
TEST_F(ArbeitResourceTest, OnlyAStageWithAFilterSettingHandsItOn) {
    for (const int filter : {0, 3}) {
        HostTrace::Reset();
        HostTrace::SetResult("StageObject::GetScreenFilter", HostTrace::Value(filter));
        StageObject* stage = res->LoadStage(11, 12);
        ASSERT_NE(stage, nullptr);
        ASSERT_EQ(HostTrace::Count("ScreenEffect::SetStageFilter"), filter ? 1u : 0u) << filter;
        if (filter) {
            EXPECT_EQ(HostTrace::Last("ScreenEffect::SetStageFilter")->args[0].i, filter);
        }
        res->ReleaseStage(stage);
    }
    HostTrace::ClearResults();
}

TEST_F(ArbeitResourceTest, MessageLabelIsFormattedAndCutAt62Characters) {
    const std::string expected = MessageTable::GetText(HashName("MR4_0012"));
    EXPECT_EQ(std::string(res->GetMessage("MR4_%04d", 12)), expected);
    const std::string longLabel(70, 'A');
    EXPECT_EQ(std::string(res->GetMessage("%s", longLabel.c_str())),
              std::string(MessageTable::GetText(HashName(std::string(62, 'A').c_str()))));
}

// Labels made of plain characters and integers are written without printf:
// each must name the text printf's label names (a missing text shows its key).
TEST_F(ArbeitResourceTest, NumberedLabelsMatchPrintf) {
    struct Case {
        const char* format;
        int a, b;
    };
    const std::string longFormat = std::string(58, 'B') + "_%04d";
    const Case cases[] = {{"MR5_%04d", 31, 0},  {"JG1_%04d", 12345, 0}, {"MR0_%04d", -7, 0},
                          {"MR0_%04d", INT_MIN, 0}, {"X%d_%02d", 0, 5},  {"%d%%%d", 100, -1},
                          {"plain", 0, 0},      {"%%04d", 3, 0},       {longFormat.c_str(), 42, 0}};
    for (const Case& c : cases) {
        char label[64] = {0};
        std::snprintf(label, 63, c.format, c.a, c.b);
        const std::string expected = MessageTable::GetText(HashName(label));
        EXPECT_EQ(std::string(res->GetMessage(c.format, c.a, c.b)), expected) << c.format << " " << label;
    }
}

struct RowCase {
    int row;
    int slot;  // -1: not in the table
};
class SpriteRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(SpriteRowTest, RowsLieInTheirSlotsBlockAndNothingOutsideTheTable) {
    const ArbeitSpriteRow* row = ArbeitResource::GetSpriteRow(GetParam().row);
    if (GetParam().slot < 0) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->slot, GetParam().slot);
}
INSTANTIATE_TEST_SUITE_P(Rows, SpriteRowTest,
                         ::testing::Values(RowCase{0, 13}, RowCase{16, 13}, RowCase{17, 12}, RowCase{27, 16},
                                           RowCase{28, 18}, RowCase{30, 18}, RowCase{31, 19}, RowCase{40, 19},
                                           RowCase{66, 22}, RowCase{99, 24}, RowCase{100, 0}, RowCase{133, 0},
                                           RowCase{134, 25}, RowCase{174, 8}, RowCase{199, 28}, RowCase{-1, -1},
                                           RowCase{200, -1}),
                         [](const ::testing::TestParamInfo<RowCase>& i) {
                             return "Row" + test_names::Sanitize(std::to_string(i.param.row)) +
                                    (i.param.row < 0 ? "Minus" : "");
                         });

// The job's texts are formats without arguments: "%%" is one per-cent sign,
// a conversion with nothing to take stands as it is, and the field keeps 30
// characters and its terminator.
TEST(ArbeitWindowRecordTest, TextIsFormattedWithoutArgumentsAndCutAt30Characters) {
    uint8_t field[64];
    const uint16_t percent[] = {'1', '0', '0', '%', '%', ' ', '%', 's', '%', 'd', 0x3042, 0};
    const uint16_t shown[] = {'1', '0', '0', '%', ' ', '%', 's', '%', 'd', 0x3042, 0};
    ArbeitCopyText(field, percent);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ReadU16LE(field + 2 * i), shown[i]) << i;
    for (int i = 11; i < 32; ++i) EXPECT_EQ(ReadU16LE(field + 2 * i), 0) << i;
    uint16_t longText[40];
    for (int i = 0; i < 39; ++i) longText[i] = uint16_t('a' + i % 26);
    longText[39] = 0;
    ArbeitCopyText(field, longText);
    EXPECT_EQ(ReadU16LE(field + 2 * 29), longText[29]);
    EXPECT_EQ(ReadU16LE(field + 2 * 30), 0);
    EXPECT_EQ(ReadU16LE(field + 2 * 31), 0);
    ArbeitCopyText(field, nullptr);
    for (uint8_t b : field) EXPECT_EQ(b, 0);
}

}  // namespace
