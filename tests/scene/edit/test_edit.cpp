/*
 * Runs the character editor scene and its parts against a host whose state the tests set and read
 * back. A test fills a small part catalogue and the global edit, player and network data, then
 * drives an object on its own or the whole SceneEdit frame by frame with pad input. Results are
 * read from the working record, from the menus' states and from HostTrace, the log of host calls.
 * Since that host state is global, the base fixture resets it around a test, and the catalogue has
 * to be set before the menus or the scene that use it are built. Tests that start a second scene
 * in one body finalize the first one and reset the host in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Draw2D.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/MenuFrame.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PlayerData.h"
#include "host/Stream.h"
#include "host/TabWindow.h"
#include "host/Trace.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/PartCatalogControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TextInputControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/StaticInit.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditDesignTree.h"
#include "scene/edit/EditMenu.h"
#include "scene/edit/EditParts.h"
#include "scene/edit/EditPreview.h"
#include "scene/edit/EditScreen.h"
#include "scene/edit/EditServices.h"
#include "scene/edit/EditSubMenu.h"
#include "scene/edit/EditSubMenuColor.h"
#include "scene/edit/EditTabs.h"
#include "scene/edit/EditWorkData.h"
#include "scene/edit/SceneEdit.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/SoundBanks.h"

namespace {

// A part of the test catalogue.
struct Part {
    // Types run from 0 to 10, because the type indexes the record-size table in SetCatalog. A
    // design's index in the tests is not stored here: it is the position among the parts of the
    // same type, so the third type-2 part in a list is design 2 whatever its id is.
    int type;
    int id;
    uint32_t flags;
    int kinds[4];
    int colorTypes;
    int firstColor;
};

// Builds the catalogue from parts (names "P<id>") and `colorEntries` entries
// (zero, or the bytes of `colors`).
void SetCatalog(const std::vector<Part>& parts, int colorEntries = 8, const std::vector<uint8_t>& colors = {}) {
    // Record size in bytes for types 0 to 10. The smallest is 52, just enough for the last field
    // written below, four bytes at offset 48. Type 8 records are 68 bytes long, which the
    // record-stride test checks through the addresses it gets back.
    static const int kSize[11] = {52, 52, 60, 52, 64, 56, 60, 56, 68, 52, 52};
    std::vector<uint8_t> tables[PartCatalog::kSlotCount];
    std::u16string names;
    for (const Part& p : parts) {
        std::vector<uint8_t> r(static_cast<size_t>(kSize[p.type]), 0);
        WriteS32LE(&r[0], p.id);
        // The name's start is counted in 16-bit units and has to be taken before the name is
        // appended. With "P20" first, that part gets 0 and the next one gets 4: three characters
        // and the terminator.
        WriteU32LE(&r[8], uint32_t(names.size()));
        WriteU32LE(&r[12], p.flags);
        // Puts the four channel kinds at offsets 32 to 35 and 50 at offsets 40 to 43. The 50 is
        // the upper end of the 0..50 range which the colour tests count on, for example when they
        // expect 25 as the middle value.
        for (int c = 0; c < 4; ++c) r[32 + size_t(c)] = uint8_t(p.kinds[c]), r[40 + size_t(c)] = 50;
        WriteS32LE(&r[44], p.colorTypes);
        WriteS32LE(&r[48], p.firstColor);
        for (char c : "P" + std::to_string(p.id)) names.push_back(char16_t(c));
        names.push_back(0);
        // The storage slot is not the type number: type 10 is kept in slot 8. Appending keeps the
        // order of the given list, and that order is what makes a part design 0, 1 or 2 of its
        // type.
        std::vector<uint8_t>& t = tables[PartSlotIndex(p.type)];
        t.insert(t.end(), r.begin(), r.end());
    }
    // A colour entry takes 20 bytes. The copy is limited to the shorter of the two sizes, so a
    // long `colors` is cut at the table's end and a short one leaves the remaining entries zero.
    std::vector<uint8_t> table(size_t(20 * colorEntries), 0);
    std::copy(colors.begin(), colors.begin() + std::min(colors.size(), table.size()), table.begin());
    PartCatalogControl::Set(tables, table, names);
}

// Two plain designs of every type.
std::vector<Part> PlainParts() {
    // Ids are 10 * type + d, so type 2 holds ids 20 and 21, named P20 and P21. First colour -1
    // means no colour entry, and flags 0 mean no lock or hidden bit. Many tests append one special
    // part after these two, which is why they then choose design 2.
    std::vector<Part> parts;
    for (int type = 0; type < 11; ++type)
        for (int d = 0; d < 2; ++d) parts.push_back({type, 10 * type + d, 0, {0, 0, 0, 0}, 1, -1});
    return parts;
}

// Base fixture: gives a test a freshly reset host and the sample sound banks. The derived fixtures
// call its SetUp before building their own objects, so that nothing they build sees data left from
// an earlier test.
class EditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStaticInitialisers(); }
    void SetUp() override {
        // The reset has to come before the banks are mapped and before a derived fixture fills in
        // its catalogue, since both add to the state that is cleared here.
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
    }
    void TearDown() override { StandIn::Reset(); }
    // The character record inside the edit data, the one that saving writes. The editor's working
    // copy is a different block, reached through EditWorkData::Record or Slot; tests compare the
    // two to tell an edit from a saved edit.
    uint8_t* Character() { return EditData::GetCharacter(EditDataPtr); }
};

// ---- work data

class WorkData : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        SetCatalog(PlainParts());
        // The catalogue is already in place at this point, and the edit and player data are still
        // as the reset left them. The construction and Begin fix the entry state with which
        // HasChanges later compares.
        work.reset(new EditWorkData(nullptr));
        work->Begin();
    }
    std::unique_ptr<EditWorkData> work;
};

// Three sources of change are tried one at a time: a slot of the working record, the fighting
// style in the player data, and the edit data. The first two are put back and must then count as
// unchanged, which shows that values are compared and no "touched" flag is kept.
TEST_F(WorkData, ChangesAreTheRecordTheStyleOrTheEditData) {
    EXPECT_FALSE(work->HasChanges());
    // A part changed and changed back is no change.
    PartChoice::Set(work->Slot(2)->choice, 1, 0);
    EXPECT_TRUE(work->HasChanges());
    PartChoice::Set(work->Slot(2)->choice, 0, 0);
    EXPECT_FALSE(work->HasChanges());
    // Only the fighting style.
    PlayerDataPtr->SetS32(PlayerData::kStyle, 3);
    EXPECT_TRUE(work->HasChanges());
    PlayerDataPtr->SetS32(PlayerData::kStyle, 0);
    EXPECT_FALSE(work->HasChanges());
    // A new mark cleared in hostcore's edit data.
    EditDataPtr->SetU8(EditData::kPartMarks + 5, EditData::kMarkNew);
    EXPECT_TRUE(work->HasChanges());
}

TEST_F(WorkData, DiscardRestoresTheEntryStateAndSaveWritesTheRecord) {
    PlayerDataPtr->SetS32(PlayerData::kStyle, 2);
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagDesignSetNew);
    // The work data from SetUp is replaced because its entry state has style 0 and no design-set
    // mark. Begun again here, it holds style 2 and the mark, so RestoreSnapshot has values to
    // bring back that differ from the host's defaults.
    work.reset(new EditWorkData(nullptr));
    work->Begin();
    PlayerDataPtr->SetS32(PlayerData::kStyle, 5);
    EditData::ClearDesignSetNew(EditDataPtr);
    work->RestoreSnapshot();
    EXPECT_EQ(PlayerDataPtr->S32(PlayerData::kStyle), 2);
    EXPECT_TRUE(EditData::IsDesignSetNew(EditDataPtr));

    PartChoice::Set(work->Slot(10)->choice, 1, 0);
    // Apply carries the working copy into the character record, where slot 10's choice lies at
    // kAppearance + 54. RevertCharacter takes just that step back: the record returns to design 0
    // while the slot keeps design 1, so a later Apply could write it again.
    work->Apply();
    EXPECT_EQ(PartChoice::Design(Character() + EditCharacter::kAppearance + 54), 1);
    work->RevertCharacter();
    EXPECT_EQ(PartChoice::Design(Character() + EditCharacter::kAppearance + 54), 0);
    EXPECT_EQ(PartChoice::Design(work->Slot(10)->choice), 1);  // the edit stays in the working copy
}

TEST_F(WorkData, SerialisedEditDataReadsBackEqual) {
    EditDataPtr->SetS32(EditData::kNeedsEdit, 1);
    EditDataPtr->SetU32(EditData::kFlags, 0x5);
    EditDataPtr->SetU8(EditData::kPartMarks + 200, 0x81);
    // The buffer is larger than the serialised data and starts as zeros. Writer and stream live in
    // their own scope, so both are gone before the image is read.
    std::vector<uint8_t> image(256, 0);
    {
        OutputStreamRef out(new QwByteArrayOutputStream(image.data(), 256));
        StreamWriter w(out);
        ASSERT_TRUE(EditData::Write(EditDataPtr, &w));
    }
    const std::vector<uint8_t> before(EditDataPtr->Data(), EditDataPtr->Data() + EditData::kSerialSize);
    // Clearing the live data first means that equality afterwards can come from nothing but Read.
    // `before` was copied earlier for the comparison.
    std::memset(EditDataPtr->Data(), 0, EditData::kSerialSize);
    {
        InputStreamRef in(new QwByteArrayInputStream(image.data(), 256));
        StreamReader r(in);
        ASSERT_TRUE(EditData::Read(EditDataPtr, &r));
    }
    EXPECT_EQ(std::vector<uint8_t>(EditDataPtr->Data(), EditDataPtr->Data() + EditData::kSerialSize), before);
    // A cut image changes nothing.
    EditDataPtr->SetU32(EditData::kFlags, 0);
    // Of the image just 100 bytes are offered. The full image holds flags 0x5 and the live flags
    // were set to 0, so finding 0 after the failed read shows that the fields which did fit were
    // not taken over either.
    InputStreamRef cut(new QwByteArrayInputStream(image.data(), 100));
    StreamReader r(cut);
    EXPECT_FALSE(EditData::Read(EditDataPtr, &r));
    EXPECT_EQ(EditDataPtr->U32(EditData::kFlags), 0u);
}

TEST_F(WorkData, TypeEightBitZeroLocksWhateverTypeSevenSays) {
    // Bit 0 of the type-8 part locks by itself. Without it, bit 1 of the type-7 part decides:
    // flags 0 and 1 leave the result true, 2 and 3 make it false. The catalogue is set anew in
    // each round, while the work data stays the same.
    for (uint32_t flags7 : {0u, 1u, 2u, 3u}) {
        std::vector<Part> parts = PlainParts();
        parts.push_back({8, 99, 1, {0, 0, 0, 0}, 1, -1});
        parts.push_back({7, 98, flags7, {0, 0, 0, 0}, 1, -1});
        SetCatalog(parts);
        PartChoice::Set(work->Slot(8)->choice, 2, 0);
        PartChoice::Set(work->Slot(7)->choice, 2, 0);
        EXPECT_FALSE(work->FreeOfType8And7()) << flags7;
        PartChoice::Set(work->Slot(8)->choice, 0, 0);
        EXPECT_EQ(work->FreeOfType8And7(), (flags7 & 2) == 0) << flags7;
    }
}

TEST_F(WorkData, ColourChannelsNeedAKindOneChannelOfAKnownPart) {
    std::vector<Part> parts = PlainParts();
    // Appended as design 2 of type 3. Its kinds are 0, 2, 1, 0, so channel 2 alone has kind 1, and
    // one such channel is enough. Slot 4 still wears a plain part with kinds of zero, and 11 lies
    // past the last type.
    parts.push_back({3, 97, 0, {0, 2, 1, 0}, 1, 0});
    SetCatalog(parts);
    PartChoice::Set(work->Slot(3)->choice, 2, 0);
    EXPECT_TRUE(work->HasColorChannels(3));
    EXPECT_FALSE(work->HasColorChannels(4));
    EXPECT_FALSE(work->HasColorChannels(11));
    // A design index from the save data beyond the table has no record.
    PartChoice::Set(work->Slot(3)->choice, 3, 0);
    EXPECT_FALSE(work->HasColorChannels(3));
    PartChoice::Set(work->Slot(3)->choice, -1, 0);
    EXPECT_FALSE(work->HasColorChannels(3));
}

// ---- catalogue

TEST_F(EditTest, CollectionPercentOfOwnedParts) {
    // The percentage is cut, not rounded: 199 of 200 is 99.5 and gives 99, so 100 appears just for
    // a complete collection. None of 10 gives 1 and not 0, while 0 is kept for an empty total,
    // which also avoids a division by zero.
    const struct {
        int owned, total, percent;
    } cases[] = {{0, 10, 1}, {10, 10, 100}, {199, 200, 99}, {1, 3, 33}, {0, 0, 0}, {5, 10, 50}};
    for (const auto& c : cases) EXPECT_EQ(EditParts::PercentOf(c.owned, c.total), c.percent) << c.owned << "/" << c.total;
}

TEST_F(EditTest, HiddenPartsAreNeverCountedAndPartsToObtainCountAtOnce) {
    // Four type-2 parts: part 1 is plain, part 2 has the hidden bit 0x40000000, parts 3 and 4 have
    // to be obtained first (0x80000000). Part 2 leaves both counts, which makes the total 3; part
    // 3 is still locked, which makes the owned count 2.
    SetCatalog({{2, 1, 0, {}, 1, -1},
                {2, 2, 0x40000000u, {}, 1, -1},
                {2, 3, 0x80000000u, {}, 1, -1},
                {2, 4, 0x80000000u, {}, 1, -1}});
    // Marks are stored by part id, but IsUnavailable and ClearNew take the design index within the
    // type. Part 3 is therefore index 2, and the ClearNew(2, 3) further down clears the mark of
    // part 4.
    EditDataPtr->SetU8(EditData::kPartMarks + 3, EditData::kMarkLocked | EditData::kMarkNew);
    EditDataPtr->SetU8(EditData::kPartMarks + 2, EditData::kMarkNew);
    int total = 0, owned = 0;
    EditParts::CountType(2, &total, &owned);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(owned, 2);  // part 4 is obtained (no mark), part 3 not yet
    EXPECT_TRUE(EditParts::IsUnavailable(2, 1));  // hidden: never offered
    EXPECT_TRUE(EditParts::IsUnavailable(2, 2));
    EXPECT_FALSE(EditParts::IsUnavailable(2, 3));
    // New marks of parts not offered do not count as new.
    EXPECT_FALSE(EditParts::TypeHasNew(2));
    EditDataPtr->SetU8(EditData::kPartMarks + 4, EditData::kMarkNew);
    EXPECT_TRUE(EditParts::TypeHasNew(2));
    EditParts::ClearNew(2, 3);
    EXPECT_FALSE(EditParts::TypeHasNew(2));
    // Two owned of three counted parts: 200 / 3 cut to 66.
    EXPECT_EQ(EditParts::CollectionPercent(), 66);
}

// The parameter pack's excluded-part table (rows x columns of ids) leaves
// parts out of the count; a table shorter than its own counts is no table.
TEST_F(EditTest, ExcludedPartsLeaveTheCollectionCount) {
    // Builds a table entry: a byte with the rows, a byte with the columns, two zero bytes, then
    // the ids as 32-bit little-endian words. An id goes through uint32_t before the shift, so -1
    // comes out as four bytes of 0xFF.
    auto table = [](uint8_t rows, uint8_t columns, std::vector<int32_t> ids) {
        std::vector<uint8_t> b = {rows, columns, 0, 0};
        for (int32_t id : ids)
            for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(id) >> (8 * k)));
        return b;
    };
    // Part 1 is owned and part 3 is locked, so the rate is 1 of 2, or 50, until part 3 is
    // excluded; then it is 1 of 1, or 100. A 2 by 1 table covers two ids, so a 3 in third place is
    // not looked at. A 2 by 2 table with three ids is too short, and even its valid 3 does not
    // count.
    const struct {
        const char* what;
        std::vector<uint8_t> entry;  // empty: no entry
        bool excluded;               // part 3 left out
        int percent;
    } cases[] = {
        {"no table", {}, false, 50},
        {"in the second row", table(2, 2, {7, -1, 3, 9}), true, 100},
        {"outside the counted columns", table(2, 1, {7, 9, 3}), false, 50},
        {"shorter than its counts", table(2, 2, {7, -1, 3}), false, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PackWriter::Entry> entries;
        // An empty case still installs a pack, just one without the "excluded_parts" entry. That
        // tests the lookup failing inside a loaded pack.
        if (!c.entry.empty()) entries.push_back({HashName("excluded_parts"), c.entry});
        ParamTableControl::SetPack(PackWriter::Build(entries));
        // The catalogue holds ids 1 and 3 as designs 0 and 1. IsExcluded is asked by id, not by
        // design index.
        SetCatalog({{2, 1, 0, {}, 1, -1}, {2, 3, 0x80000000u, {}, 1, -1}});
        EditDataPtr->SetU8(EditData::kPartMarks + 3, EditData::kMarkLocked);
        EXPECT_EQ(EditParts::IsExcluded(3), c.excluded);
        EXPECT_FALSE(EditParts::IsExcluded(1));
        EXPECT_EQ(EditParts::CollectionPercent(), c.percent);
    }
}

TEST_F(EditTest, NamesCarryTheColourLetterOnlyWithVariantsAndSeveralTypes) {
    // Design 0 is part 7 with three colour types, design 1 is part 8 with one. The letter is 'A'
    // plus the colour type, so type 2 gives "P7C". It needs both the variants flag and more than
    // one type: without the flag colour type 1 still reads "P7", and part 8 stays "P8" with it.
    SetCatalog({{5, 7, 0, {}, 3, 0}, {5, 8, 0, {}, 1, 0}});
    char out[64];
    const struct {
        bool unlocked;
        int index, colorType;
        const char* name;
    } cases[] = {{true, 0, 0, "P7A"}, {true, 0, 1, "P7B"}, {true, 0, 2, "P7C"},
                 {false, 0, 1, "P7"},  {true, 1, 0, "P8"}};
    for (const auto& c : cases) {
        EditDataPtr->SetU32(EditData::kFlags, c.unlocked ? EditData::kFlagVariants : 0);
        EXPECT_STREQ(EditParts::FormatName(out, 64, 5, c.index, c.colorType), c.name);
    }
}

TEST_F(EditTest, RecordsLieAtTheirTypesSizeAndOutsideTheTableThereIsNone) {
    std::vector<Part> parts;
    for (int i = 0; i < 3; ++i) parts.push_back({8, 50 + i, 0, {}, 1, -1});
    parts.push_back({10, 60, 0, {}, 1, -1});
    SetCatalog(parts);
    const uint8_t* base = EditParts::Record(8, 0);
    ASSERT_NE(base, nullptr);
    // Records of one type lie next to each other at that type's own size, so design 2 of type 8
    // starts 2 * 68 = 136 bytes after design 0. The id stored in its first word, 52, confirms that
    // the right record was reached.
    EXPECT_EQ(EditParts::Record(8, 2), base + 68 * 2);
    EXPECT_EQ(ReadS32LE(EditParts::Record(8, 2)), 52);
    EXPECT_EQ(ReadS32LE(EditParts::Record(10, 0)), 60);  // type 10 in storage slot 8
    // Index 3 is one past the three type-8 parts and type 11 is one past the last type. Callers
    // get a null record or a count of 0 for these and have to check for it.
    EXPECT_EQ(EditParts::Record(8, 3), nullptr);
    EXPECT_EQ(EditParts::Record(11, 0), nullptr);
    EXPECT_EQ(EditParts::Count(11), 0);
    EXPECT_EQ(EditParts::VoiceName(6), nullptr);
}

TEST_F(EditTest, ColourEntriesStayInsideTheColourTable) {
    // The table has four entries, 0 to 3, and the first part's colours start at entry 3. Colour
    // type 0 is therefore the last valid entry, and type 1 would be the first one outside. The
    // second part's first colour of -1 means that it has no entry at all.
    SetCatalog({{2, 1, 0, {}, 2, 3}, {2, 2, 0, {}, 1, -1}}, 4);
    const uint8_t* d = EditParts::DesignInfo(2, 0);
    EXPECT_NE(EditParts::ColorEntry(d, 0), nullptr);
    EXPECT_EQ(EditParts::ColorEntry(d, 1), nullptr);  // entry 4 of 4
    EXPECT_EQ(EditParts::ColorEntry(EditParts::DesignInfo(2, 1), 0), nullptr);
}

TEST_F(EditTest, ChannelDefaultsAndValuePositions) {
    // Channel bytes in use here: the hue first, a marker in the third byte, the value in the
    // fourth. A marker of -100 makes the channel value-only.
    const uint8_t hueChannel[4] = {30, 0, 0, 40};  // hue 30, value 40
    const uint8_t valueChannel[4] = {0, 0, uint8_t(-100), 25};
    // Mode 0 is the default whatever the numbers are. Mode 1 compares the hue alone, so hue 30
    // matches although value 0 is not the channel's 40. Mode 2 compares the value, and here it
    // matches on the value-only channel: on the hue channel even 30 and 40, both equal to the
    // entry, do not count as default.
    const struct {
        const uint8_t* channel;
        int mode, hue, value;
        bool isDefault;
    } cases[] = {{hueChannel, 0, 99, 99, true},   {hueChannel, 1, 30, 0, true},  {hueChannel, 1, 31, 40, false},
                 {hueChannel, 2, 30, 40, false},  {valueChannel, 2, 0, 25, true}, {valueChannel, 2, 0, 26, false},
                 {valueChannel, 1, 0, 25, false}, {valueChannel, 3, 0, 25, false}};
    for (const auto& c : cases)
        EXPECT_EQ(EditParts::IsDefaultChannel(c.channel, c.mode, c.hue, c.value), c.isDefault)
            << c.mode << " " << c.hue << " " << c.value;
    // Equal ends give 0 and avoid a division by zero. Positions outside the range are limited to 0
    // and 1, so a stored value beyond its range still draws on the bar.
    EXPECT_EQ(EditParts::Fraction(5, 5, 5), 0.0f);
    EXPECT_EQ(EditParts::Fraction(-10, 0, 50), 0.0f);
    EXPECT_EQ(EditParts::Fraction(25, 0, 50), 0.5f);
    EXPECT_EQ(EditParts::Fraction(90, 0, 50), 1.0f);
    EXPECT_EQ(EditParts::Lerp(-180, 180, 0.5f), 0);
    EXPECT_EQ(EditParts::Lerp(0, 50, 1.5f), 50);
    EXPECT_EQ(EditParts::Lerp(10, 50, -1.0f), 10);
    // A range given high to low is limited as given: its lowest value wins.
    EXPECT_EQ(EditParts::Lerp(50, 10, 0.5f), 50);
}

// ---- services

TEST_F(EditTest, VoicesCycleThroughTheirThreeSamples) {
    EditSound sound(nullptr);
    // The sample counter belongs to the voice last played. Four plays of voice 2 run 001, 002, 003
    // and back to 001; voice 3 starts at its own 001, and the return to voice 2 begins at 001
    // again instead of going on with 002.
    for (int v : {2, 2, 2, 2, 3, 2}) sound.PlayVoice(v);
    const std::vector<uint32_t> want = {HashName("edit_mj_btl_M30A_001"), HashName("edit_mj_btl_M30A_002"),
                                        HashName("edit_mj_btl_M30A_003"), HashName("edit_mj_btl_M30A_001"),
                                        HashName("edit_mj_btl_M30B_001"), HashName("edit_mj_btl_M30A_001")};
    EXPECT_EQ(SoundControl::MenuCues(), want);
    EXPECT_EQ(HostTrace::Count("SePlayer::StopByKey"), 5u);  // each sample stops the one before
}

// An NG-word file of the given words (sorted by key), with count word `n`.
std::vector<uint8_t> NgFile(std::vector<std::u16string> words, int n) {
    // The keys are ordered as signed numbers, so a hash with its top bit set, such as 0xC8440F47
    // for "AB", comes before the ones below 0x80000000. Sorting them unsigned would put such words
    // in a different place from the one the table's order promises.
    std::sort(words.begin(), words.end(), [](const std::u16string& a, const std::u16string& b) {
        return int32_t(EditNgWords::HashText(a.c_str())) < int32_t(EditNgWords::HashText(b.c_str()));
    });
    // File layout: the count word, then 8 bytes per word with its hash and the offset of its text,
    // then the texts as little-endian 16-bit units with a zero unit at the end. With a single
    // word, the text starts at byte 12.
    std::vector<uint8_t> out(4 + 8 * words.size());
    WriteS32LE(&out[0], n);
    for (size_t i = 0; i < words.size(); ++i) {
        WriteU32LE(&out[4 + 8 * i], EditNgWords::HashText(words[i].c_str()));
        // The offset is counted from the start of the file and equals the current size, so it has
        // to be stored before the text is appended.
        WriteU32LE(&out[8 + 8 * i], uint32_t(out.size()));
        for (char16_t c : words[i]) out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8));
        out.push_back(0), out.push_back(0);
    }
    return out;
}

TEST_F(EditTest, NgWordsAreFoundByKeyAndWordInsideTheFile) {
    EXPECT_EQ(EditNgWords::HashText(u"AB"), 0xC8440F47u);
    EditNgWords ng(nullptr);
    // The count word is used as the index of the last entry and not as a number of entries: 0
    // still compares entry 0, and -1 stands for an empty list. An empty name is refused without
    // being listed.
    std::vector<uint8_t> one = NgFile({u"BAD"}, 0);
    ng.Attach(one.data(), uint32_t(one.size()));
    EXPECT_FALSE(ng.IsAllowed(u"BAD"));  // N = 0 still compares entry 0
    EXPECT_TRUE(ng.IsAllowed(u"GOOD"));
    EXPECT_FALSE(ng.IsAllowed(u""));
    std::vector<uint8_t> none = NgFile({u"BAD"}, -1);
    ng.Attach(none.data(), uint32_t(none.size()));
    EXPECT_TRUE(ng.IsAllowed(u"BAD"));
    // A count past the table's end finds what the table holds, reading nothing beyond it.
    std::vector<uint8_t> three = NgFile({u"AAA", u"BBB", u"CCC"}, 40);
    ng.Attach(three.data(), uint32_t(three.size()));
    for (const char16_t* w : {u"AAA", u"BBB", u"CCC"}) EXPECT_FALSE(ng.IsAllowed(w));
    EXPECT_TRUE(ng.IsAllowed(u"DDD"));
    // A listed key with another word is allowed.
    std::vector<uint8_t> other = NgFile({u"BAD"}, 0);
    // The file is 20 bytes long: 12 for count and entry, then "BAD" and its terminator. Byte 16 is
    // the low half of the third letter, so the text becomes "BAX" under the unchanged key of
    // "BAD". A matching key alone must not refuse a name; the text has to match too.
    other[other.size() - 4] = 'X';
    ng.Attach(other.data(), uint32_t(other.size()));
    EXPECT_TRUE(ng.IsAllowed(u"BAD"));
}

// The NG words and the random sets are unpacked into main-heap blocks of
// their size, which their release gives back.
TEST_F(EditTest, NgWordsAndRandomSetsLiveInMainHeapBlocks) {
    SetCatalog(PlainParts());
    const std::vector<uint8_t> words = NgFile({u"BAD"}, 0);
    // Both resources are registered by name hash before Load looks them up. The counts below then
    // show one block per file, taken straight from MainHeap::Alloc and not through
    // ResourceUnpackAlloc.
    ResourceControl::Add(HashName("NGWORD"), words.data(), uint32_t(words.size()));
    std::vector<uint8_t> sets(8 + 7 * 64, 0);
    WriteU32LE(&sets[0], 7);
    WriteU32LE(&sets[4], 64);
    ResourceControl::Add(HashName("RANDOM_SET"), sets.data(), uint32_t(sets.size()));
    EditNgWords ng(nullptr);
    EditRandomSets random(nullptr);
    ng.Load();
    random.Load();
    EXPECT_EQ(MainHeapControl::Blocks(), 2u);
    EXPECT_EQ(HostTrace::Count("MainHeap::Alloc"), 2u);
    EXPECT_EQ(HostTrace::Count("ResourceUnpackAlloc"), 0u);
    EXPECT_FALSE(ng.IsAllowed(u"BAD"));
    ng.Release();
    random.Release();
    EXPECT_EQ(MainHeapControl::Blocks(), 0u);
}

TEST_F(EditTest, RandomSetsPickByWeightOrNothing) {
    // The file starts with the number of rows and the bytes per row, then come the rows of 32
    // weights of 16 bits each. Byte 8 + 2 * 2 is therefore row 0, choice 2. Choices run from 0 to
    // 31, and 32 is the answer for "nothing to pick".
    std::vector<uint8_t> file(8 + 7 * 64, 0);
    WriteU32LE(&file[0], 7);
    WriteU32LE(&file[4], 64);
    WriteU16LE(&file[8 + 2 * 2], 5);  // category 0: only choice 2
    EditRandomSets sets(nullptr);
    sets.Attach(file.data(), uint32_t(file.size()));
    // The pick is random, so it is repeated; with a single non-zero weight the result still has to
    // be 2 in each round.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sets.Pick(0), 2);
    EXPECT_EQ(sets.Pick(1), 32);   // zero sum
    EXPECT_EQ(sets.Pick(7), 32);   // outside 0..6
    EXPECT_EQ(sets.Pick(-1), 32);
    WriteU32LE(&file[0], 1);  // row 1 missing
    // Row 1 gets a weight so that a zero sum is no longer the reason for an answer of 32. What is
    // left to explain it is the row count of 1, and further down a stride of 1000, which would put
    // row 1 at byte 1008 of a 456-byte file.
    WriteU16LE(&file[8 + 64], 3);
    EXPECT_EQ(sets.Pick(1), 32);
    // A stride that puts a row past the file's end.
    WriteU32LE(&file[0], 7);
    WriteU32LE(&file[4], 1000);
    EXPECT_EQ(sets.Pick(1), 32);
}

TEST_F(EditTest, DialogsOpenOneAtATimeAndAnswerWhenTheWindowIsDone) {
    EditDialog dialog(nullptr);
    // Kind 10 is the first one past the valid range and must leave the dialog closed. An Open
    // during an open dialog is dropped and not queued, so a caller that needs its question asked
    // has to wait for IsOpen to turn false.
    dialog.Open(10);  // kinds are 0..9
    EXPECT_FALSE(dialog.IsOpen());
    dialog.Open(0);
    ASSERT_TRUE(dialog.IsOpen());
    dialog.Open(1);  // ignored while kind 0 is open
    ASSERT_EQ(MessageWindowControl::History().size(), 1u);
    EXPECT_EQ(MessageWindowControl::History().back().id, 0);
    dialog.Update(0.0f);
    EXPECT_TRUE(dialog.IsOpen());  // busy: nothing taken
    EXPECT_EQ(dialog.GetId(), -1);
    // Answer only finishes the host's window. The dialog takes over id and choice in its next
    // Update, and until then GetId stays at -1, so callers read the result after an update that
    // closed the dialog.
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    dialog.Update(0.0f);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetId(), 0);
    EXPECT_EQ(dialog.GetChoice(), 1);
}

// The guide's pages are the tutorial layout's nodes; SELECT closes it.
TEST_F(EditTest, GuidePagesStepWithinTheLayoutAndSelectCloses) {
    const struct {
        int nodes;
        std::vector<int> pagesAfterRights;
    } cases[] = {{3, {1, 2, 2}}, {1, {0, 0, 0}}};
    for (const auto& c : cases) {
        StandIn::Reset();
        CSE layout;
        // Asking for a node is enough to give the layout that node, which is why the result is
        // ignored. The number of nodes becomes the number of pages.
        for (int i = 0; i < c.nodes; ++i) layout.GetNodeAt(i);
        EditOperationGuid guide;
        guide.Attach(&layout, false);
        // Disabling affects the SELECT shortcut alone: HandleInput leaves the guide closed, while
        // the direct call to Open below still works.
        guide.SetEnabled(false);
        PadControl::SetHeld(kPadSelect);
        EXPECT_EQ(guide.HandleInput(), 1);  // SELECT does not open a disabled guide
        EXPECT_FALSE(guide.IsOpen());
        guide.Open();
        ASSERT_TRUE(guide.IsOpen());
        EXPECT_FALSE(layout.GetNodeAt(0)->IsPaused());
        for (int page : c.pagesAfterRights) {
            // The button is let go first so that RIGHT counts as newly pressed in each round. On
            // the last page a further RIGHT changes nothing: with three nodes the pages go 1, 2,
            // 2.
            PadControl::SetHeld(0);
            PadControl::SetHeld(kPadRight);
            guide.HandleInput();
            EXPECT_EQ(guide.Page(), page) << c.nodes;
        }
        PadControl::SetHeld(kPadLeft);
        guide.HandleInput();
        EXPECT_EQ(guide.Page(), c.nodes > 1 ? 1 : 0);
        PadControl::SetHeld(kPadSelect);
        guide.HandleInput();
        EXPECT_FALSE(guide.IsOpen());
        // Opening cue 21, a page cue 2 per change, closing cue 1.
        std::vector<int> cues;
        for (const SoundControl::PlayedCue& p : SoundControl::PlayedCues()) cues.push_back(p.cue);
        EXPECT_EQ(cues.front(), 21);
        EXPECT_EQ(cues.back(), 1);
        // With three pages there is one opening cue, three page changes (0 to 1, 1 to 2, and back
        // to 1) and the closing cue, five in all. The RIGHT on the last page is silent. A single
        // page leaves opening and closing.
        EXPECT_EQ(cues.size(), c.nodes > 1 ? 5u : 2u) << c.nodes;
    }
}

// ---- drawing

class Drawing : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // The textures are put into the context before the screen is made from that context.
        context.textures = &textures;
        screen.reset(new EditScreen(&context));
    }
    // The order of these members matters: they are destroyed in reverse, so the screen goes first
    // and the textures and the context it refers to outlive it.
    EditContext context;
    EditTextures textures;
    std::unique_ptr<EditScreen> screen;
};

// The background picture and the two halves of a window are textures
// stretched over their boxes, white and blended.
TEST_F(Drawing, BackgroundAndWindowAreTexturedRectangles) {
    // Collects the rectangles of a draw as {colour, blending, x, y, width, height} from the logged
    // arguments and leaves out argument 2. The colour is read as a number too, which is exact
    // because a double holds 0xFFFFFFFF without loss.
    auto drawn = [] {
        std::vector<std::vector<double>> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "DrawTexturedRect")
                out.push_back({r.args[0].AsFloat(), r.args[1].AsFloat(), r.args[3].AsFloat(), r.args[4].AsFloat(),
                               r.args[5].AsFloat(), r.args[6].AsFloat()});
        return out;
    };
    const double white = double(0xFFFFFFFFu);
    HostTrace::Reset();
    EditBackground(&context).Draw();
    EXPECT_EQ(drawn(), (std::vector<std::vector<double>>{{white, 1, 0, 0, 480, 272}}));
    HostTrace::Reset();
    screen->DrawWindow(10, 20, 100, 16, 10, 36, 200, 80);
    EXPECT_EQ(drawn(), (std::vector<std::vector<double>>{{white, 1, 10, 20, 100, 16}, {white, 1, 10, 36, 200, 80}}));
}

TEST_F(Drawing, KnobStandsAlongTheBar) {
    EditKnob knob(&context);
    // On an 88-pixel bar at x = 100 the knob's first corner moves from 93 to 178. That is 85
    // pixels of travel, starting 7 left of the bar so that the knob is centred around its point
    // rather than hanging to the right of it.
    knob.Draw(100, 50, 88, 10, 0.0f);
    EXPECT_EQ(Draw2DControl::LastTextured()[0].x, 93.0f);
    EXPECT_EQ(Draw2DControl::LastTextured()[0].y, 39.0f);
    knob.Draw(100, 50, 88, 10, 1.0f);
    EXPECT_EQ(Draw2DControl::LastTextured()[0].x, 178.0f);
}

TEST_F(Drawing, SliderFillFollowsTheValue) {
    // The fill keeps a width of 2 at the lowest value and reaches 87 at the top. These 85 pixels
    // match the knob's travel, so fill and knob stay together along the slider.
    for (const auto& c : {std::pair<float, float>{0.0f, 2.0f}, {1.0f, 87.0f}}) {
        HostTrace::Reset();
        screen->DrawSlider(10, 20, 0, nullptr, 12, 5, c.first);
        // The second filled rectangle is the blue fill.
        std::vector<double> widths;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "DrawFilledRect") widths.push_back(r.args[2].AsFloat());
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_EQ(widths[1], c.second);
    }
}

TEST_F(Drawing, DisabledBarsAreDimmedAndHaveNoKnob) {
    EditKnob knob(&context);
    HostTrace::Reset();
    // A disabled bar gets no knob although one is passed in. The dimming rectangle starts at 85,
    // which is 75 right of the row's x, and its colour 0x80000000 is half-transparent black.
    screen->DrawHueBar(10, 20, EditScreen::kDisabled, &knob, 0.5f);
    size_t textured = HostTrace::Count("TexturedPrimitive::Draw");
    EXPECT_EQ(textured, 1u);  // the bar only
    EXPECT_EQ(Draw2DControl::TextColour(), 0xFF808080u);
    const TraceRecord* dim = HostTrace::Last("DrawFilledRect");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->args[0].AsFloat(), 85.0);
    EXPECT_EQ(dim->args[4].AsInt(), int64_t(0x80000000u));
    HostTrace::Reset();
    screen->DrawHueBar(10, 20, EditScreen::kSelected, &knob, 0.5f);
    EXPECT_EQ(HostTrace::Count("TexturedPrimitive::Draw"), 2u);  // bar and knob
}

TEST_F(Drawing, TheCursorsHitPlaysToItsEndAndHoldsOffRewinds) {
    EditColorCursor cursor;
    // Null arguments are enough for these tests, which look at the hit's timing and not at a
    // picture.
    cursor.Load(nullptr, 0, nullptr, 31);
    cursor.Update(0.5f);
    cursor.PlayHit();
    ASSERT_TRUE(cursor.IsHitPlaying());
    cursor.Update(0.01f);
    cursor.Rewind();  // nothing during a hit
    EXPECT_TRUE(cursor.IsHitPlaying());
    cursor.PlayHit();  // restarts it
    // The loop is limited to 600 frames of 1/30 s, or 20 seconds, so a hit that did not end would
    // fail the next check and not hang the test.
    for (int i = 0; i < 600 && cursor.IsHitPlaying(); ++i) cursor.Update(1.0f / 30.0f);
    EXPECT_FALSE(cursor.IsHitPlaying());
    cursor.DrawAt(40, 50);
    cursor.Release();
    cursor.Update(1.0f);  // a released cursor ignores everything
    cursor.PlayHit();
    EXPECT_FALSE(cursor.IsHitPlaying());
}

TEST_F(Drawing, ItemRowsDrawTheCursorOnlyOnTheSelectedRow) {
    EditColorCursor cursor;
    cursor.Load(nullptr, 0, nullptr, 0);
    HostTrace::Reset();
    // The draw count is not reset between the two calls. The first adds nothing, so the 1 after
    // the second belongs to the selected row.
    screen->DrawSwatchItem(30, 40, 0xFF112233u, EditScreen::kNormal, &cursor);
    EXPECT_EQ(HostTrace::Count("CSENode::Draw"), 0u);
    screen->DrawSwatchItem(30, 40, 0xFF112233u, EditScreen::kSelected, &cursor);
    EXPECT_EQ(HostTrace::Count("CSENode::Draw"), 1u);
    cursor.Release();
}

// The text row: the button frame's back (lit on the selected row), the text
// at the row's place, the frame's front; without a frame the text alone.
TEST_F(Drawing, TextItemsDrawTheirTextBetweenTheButtonFramesBackAndFront) {
    ButtonFrame frame;
    for (int state : {EditScreen::kNormal, EditScreen::kSelected}) {
        HostTrace::Reset();
        screen->DrawTextItem(30, 80, 120, 16, &frame, state, "Reset");
        std::vector<std::string> ops;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "ButtonFrame::DrawBack" || r.op == "ButtonFrame::DrawFront" ||
                r.op == "TextRenderer::DrawTextPlain")
                ops.push_back(std::string(r.op));
        EXPECT_EQ(ops, (std::vector<std::string>{"ButtonFrame::DrawBack", "TextRenderer::DrawTextPlain",
                                                 "ButtonFrame::DrawFront"}));
        const TraceRecord* back = HostTrace::Last("ButtonFrame::DrawBack");
        ASSERT_TRUE(back);
        // The frame's back is larger than the text's place: x is 30 - 4, y is 80 - 2 and the width
        // is 120 + 8, while the height stays 16. The fifth number is the lit flag. Argument 0 is
        // skipped because it is not part of the box.
        const int want[] = {26, 78, 128, 16, state == EditScreen::kSelected};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(back->args[1 + k].i, want[k]) << k;
        const TraceRecord* text = HostTrace::Last("TextRenderer::DrawTextPlain");
        EXPECT_EQ(text->args[1].AsFloat(), 30.0);
        EXPECT_EQ(text->args[2].AsFloat(), 80.0);
    }
    HostTrace::Reset();
    screen->DrawTextItem(30, 80, 120, 16, nullptr, EditScreen::kNormal, "Reset");
    EXPECT_EQ(HostTrace::Count("TextRenderer::DrawTextPlain"), 1u);
    EXPECT_EQ(HostTrace::Count("ButtonFrame::DrawBack"), 0u);
}

// The text is centred by its measured height: one line of 12 pixels in a
// 16-pixel row sits 2 lower, two lines in a 40-pixel box 8 lower; the x
// stays where it was given.
TEST_F(Drawing, CentredTextsSitByTheirMeasuredHeight) {
    struct Case {
        const char* text;
        int h, y;
    } cases[] = {{"Shirt", 16, 52}, {"Two\nlines", 40, 58}, {"", 16, 58}};
    // The offset is half of the height left over: (16 - 12) / 2 = 2 and (40 - 24) / 2 = 8. An
    // empty text measures 0 high and so lands 16 / 2 = 8 lower, at 58.
    for (const Case& c : cases) {
        HostTrace::Reset();
        screen->DrawTextCentered(30, 50, 100, c.h, 0xFFFFFFFFu, c.text);
        EXPECT_EQ(HostTrace::Count("TextRenderer::MeasureText"), 1u) << c.text;
        const TraceRecord* text = HostTrace::Last("TextRenderer::DrawTextPlain");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->args[1].AsFloat(), 30.0) << c.text;
        EXPECT_EQ(text->args[2].AsFloat(), double(c.y)) << c.text;
    }
}

// Swatch colours from hostcore's shifts: a grey channel by its value in its
// range, a hue channel by turning the base blue, the skin by brightening the
// base skin colour.
TEST_F(EditTest, SwatchColoursFollowTheChannelsShift) {
    // Saturation -1 marks a grey channel. Its value is a hundredth of the range's unit: 0.25 is
    // 25, half of 0..50, which gives 127 of 255; 0.6 and -0.1 lie outside and are limited to 255
    // and 0. For a hue channel the shift turns blue by degrees, so 240 ends at the same green as
    // -120.
    const struct {
        const char* what;
        HsvColor shift;
        int lo, hi;
        uint32_t argb;
        int grey;  // the component hostcore is handed for a grey channel, -1 for none
    } channels[] = {
        {"grey at the middle of 0..50", {0, -1, 0.25f}, 0, 50, 0xFF7F7F7Fu, 127},
        {"grey at the top", {0, -1, 0.6f}, 0, 50, 0xFFFFFFFFu, 255},
        {"grey at the bottom", {0, -1, -0.1f}, 0, 50, 0xFF000000u, 0},
        {"hue not turned", {0, 0, 0}, 0, 50, 0xFF0000FFu, -1},
        {"hue turned to red", {120, 0, 0}, 0, 50, 0xFFFF0000u, -1},
        {"hue turned back to green", {-120, 0, 0}, 0, 50, 0xFF00FF00u, -1},
        {"hue turned past a full turn", {240, 0, 0}, 0, 50, 0xFF00FF00u, -1},
    };
    for (const auto& c : channels) {
        const size_t before = HostTrace::Count("ColorSetComponents");
        EXPECT_EQ(EditParts::ChannelSwatchColor(c.shift, c.lo, c.hi), c.argb) << c.what;
        // A grey swatch builds its colour through ColorSetComponents once and a hue swatch does
        // not call it, which tells the two paths apart even where their colours could agree.
        EXPECT_EQ(HostTrace::Count("ColorSetComponents"), before + (c.grey >= 0 ? 1u : 0u)) << c.what;
        if (c.grey < 0) continue;
        const TraceRecord* set = HostTrace::Last("ColorSetComponents");
        ASSERT_TRUE(set) << c.what;
        EXPECT_EQ(set->args[0].AsInt(), 255) << c.what;
        for (int k = 1; k < 4; ++k) EXPECT_EQ(set->args[k].AsInt(), c.grey) << c.what << " component " << k;
    }
    EXPECT_EQ(EditParts::SkinSwatchColor({0, 0, 0}), 0xFF66A2CEu);
    // The mask picks the low byte, the largest of the base colour's three components (0xCE against
    // 0xA2 and 0x66). It is thus the first to reach 0xFF when the skin is brightened; darkening
    // has to bring it below 0xCE.
    const uint32_t darker = EditParts::SkinSwatchColor({0, 0, -0.3f});
    EXPECT_LT(darker & 0xFF, 0xCEu);
    EXPECT_EQ(EditParts::SkinSwatchColor({0, 0, 0.2f}) & 0xFF, 0xFFu) << "the brightest part saturates";

    // The channels' shifts: a value-only channel is grey with its value; a
    // hue channel turns by its hue; the record's hue or value replaces the
    // default by the channel's mode.
    const uint8_t entry[16] = {40, 0, 0, 30, 0, 0, uint8_t(-100), 10};
    // The first bytes are the channels' modes: 1 takes the hue from the record, 2 takes the value.
    // So channel 0 gets hue 90 but keeps the entry's value 30, and channel 1 gets value 45.
    uint8_t color[PartColor::kSize] = {1, 2};
    WriteS16LE(color + 4, 90);   // channel 0's hue
    WriteS16LE(color + 14, 45);  // channel 1's value
    HsvColor shifts[4];
    PartColor::ComputeChannels(shifts, entry, color);
    EXPECT_EQ(shifts[0].h, 90.0f);
    EXPECT_EQ(shifts[0].s, 0.0f);
    EXPECT_FLOAT_EQ(shifts[0].v, 0.30f);
    EXPECT_EQ(shifts[1].s, -1.0f);
    EXPECT_FLOAT_EQ(shifts[1].v, 0.45f);
    // With both modes at 0 the record's stored 90 and 45 are still there but no longer used, and
    // the entry's 40 and 10 return. Clearing a mode byte is therefore enough to reset a channel.
    color[0] = color[1] = 0;
    PartColor::ComputeChannels(shifts, entry, color);
    EXPECT_EQ(shifts[0].h, 40.0f);
    EXPECT_FLOAT_EQ(shifts[1].v, 0.10f);
}

// The outfit badge: the first design set whose weights draw a catalogue
// outfit wearing these outfit (type 8) and shirt (type 2) designs. With four
// shirts and two outfits, hostcore's outfit r wears shirt (r + 1) mod 4 and
// outfit (r + 4) mod 2.
TEST_F(EditTest, TheOutfitBadgeNamesTheFirstSetThatDrawsTheOutfit) {
    std::vector<Part> parts;
    // Worked out for the weights below: outfit 0 wears shirt 1 and outfit design 0, while outfits
    // 1 and 5 both wear shirt 2 and outfit design 1. That is why set 1 and set 2 can both draw the
    // second pair.
    for (int d = 0; d < 4; ++d) parts.push_back({2, 10 + d, 0, {0, 0, 0, 0}, 1, -1});
    for (int d = 0; d < 2; ++d) parts.push_back({8, 70 + d, 0, {0, 0, 0, 0}, 1, -1});
    SetCatalog(parts);
    // Seven rows of 32 weights: set 0 draws outfit 0, set 1 outfits 1 and 5,
    // set 2 outfit 5 as well.
    std::vector<uint8_t> table(8 + 7 * 64, 0);
    WriteU32LE(table.data(), 7);
    WriteU32LE(table.data() + 4, 64);
    auto weight = [&](int set, int outfit, int w) { WriteU16LE(table.data() + 8 + 64 * set + 2 * outfit, uint16_t(w)); };
    weight(0, 0, 4);
    weight(1, 1, 3), weight(1, 5, 1);
    weight(2, 5, 2);
    EditRandomSets sets(nullptr);
    sets.Attach(table.data(), uint32_t(table.size()));
    // The badge is the set's index plus one, leaving 0 for "no set". The pair (1, 2) is drawn by
    // sets 1 and 2, and the earlier one gives badge 2.
    const struct {
        int design8, design2, badge;
    } cases[] = {
        {0, 1, 1},  // outfit 0, set 0
        {1, 2, 2},  // outfits 1 and 5: set 1 draws both
        {0, 0, 0},  // no outfit wears them
        {1, 0, 0},  // outfits 3, 7, ...: no set draws them
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutfitBadgeOf(&sets, c.design8, c.design2), c.badge) << c.design8 << "," << c.design2;
    EXPECT_EQ(OutfitBadgeOf(nullptr, 0, 1), 0);
    // The cut leaves 16 of row 0's 32 weights. The weight of outfit 0 would still be inside, yet
    // the row as a whole does not fit, so no badge is given.
    std::vector<uint8_t> shortTable(table.begin(), table.begin() + 8 + 32);  // cut inside row 0
    sets.Attach(shortTable.data(), uint32_t(shortTable.size()));
    EXPECT_EQ(OutfitBadgeOf(&sets, 0, 1), 0);
}

// Shift-JIS text decoded into 16-bit units, cut to the room given.
TEST_F(EditTest, SjisToWideDecodesUpToTheRoomGiven) {
    // The literal is split before "ab" because a hex escape takes in as many hex digits as follow;
    // written in one piece, \xCC would swallow the a and the b.
    const char* text = "\x8F\x89\x8A\xFA\x82\xCC" "ab";  // 初期の, then ab
    char16_t out[16];
    // The room counts the terminator: 3 units hold two characters, and 1 unit holds just the end.
    // A lead byte without its second byte turns into a question mark.
    const struct {
        const char* in;
        int count;
        std::u16string want;
    } cases[] = {
        {text, 16, u"初期のab"},
        {text, 3, u"初期"},
        {text, 1, u""},
        {"\x82", 16, u"?"},  // a lead byte without its trail
    };
    for (const auto& c : cases) {
        // Filling the buffer with '#' makes a missing terminator visible, since the string built
        // from it below would then run on into the filler.
        std::fill(std::begin(out), std::end(out), u'#');
        ASSERT_EQ(SjisToWide(c.in, out, c.count), out) << c.count;
        EXPECT_EQ(std::u16string(out), c.want) << c.count;
    }
    EXPECT_EQ(SjisToWide(nullptr, out, 16), nullptr);
    EXPECT_EQ(SjisToWide(text, nullptr, 16), nullptr);
    out[0] = u'#';
    // No room at all is reported as null, because not even a terminator could be stored.
    EXPECT_EQ(SjisToWide(text, out, 0), nullptr);
    EXPECT_EQ(out[0], u'#') << "nothing written";
}

TEST_F(Drawing, BadgesOutsideOneToSevenDrawNothing) {
    for (int kind : {0, 8, -1}) {
        HostTrace::Reset();
        screen->DrawBadge(0, 0, kind);
        EXPECT_EQ(HostTrace::Count("TexturedPrimitive::Draw"), 0u) << kind;
    }
    screen->DrawBadge(376, 26, 3);
    // The first two corners carry the texture rows 80 and 96, so badge 3 shows a strip 16 texels
    // high.
    EXPECT_EQ(Draw2DControl::LastTextured()[0].v, 80);
    EXPECT_EQ(Draw2DControl::LastTextured()[1].v, 96);
}

// ---- menus and tabs, through the scene

class Editor : public EditTest, public FrameSteps<Editor, 200> {
public:
    // One frame of the scene. The clock and the trace move on first, then the pad gets its state
    // and the save dialog advances, so that scene->Update sees this frame's input and dialog
    // state. FrameSteps builds Frames, Press and RunUntil on top of this method.
    void Frame(uint32_t held = 0) {
        FrameClockControl::Advance();
        HostTrace::BeginFrame(FrameClockPtr->frameCount);
        PadControl::SetHeld(held);
        SaveDataDialogControl::FrameUpdate();
        scene->Update();
    }

protected:
    void Start() {
        scene.reset(new SceneEdit);
        scene->Initialize();
    }
    void TearDown() override {
        // Tests that close the editor themselves leave `scene` null, hence the check. The scene
        // has to be finalized before the base class resets the host on which it still depends.
        if (scene) scene->Finalize();
        scene.reset();
        EditTest::TearDown();
    }
    EditContext* Context() { return scene->Context(); }
    // The cast is unchecked, so Menu, Tab and Row are valid only while the coordinate menu (id 1)
    // is the current one. Enter asserts that; tests still in the boot menu fetch the menu with
    // Find(1).
    EditMenuCoordinate* Menu() { return static_cast<EditMenuCoordinate*>(Context()->menus->Current()); }
    EditMenuTabAbstract* Tab() { return Menu()->Tab(Menu()->CurrentTab()); }
    ListBoxItem* Row(int tab, int row) { return Menu()->Tab(tab)->List()->GetItems()->At(row); }
    // Enters the coordinate menu (the boot menu's one frame).
    void Enter() {
        Start();
        // The first frame belongs to the boot menu and the second one is the coordinate menu's
        // first. Data that the lists are built from has to be set before this, or a frame has to
        // run afterwards for the rows' rules to follow.
        Frames(2);
        ASSERT_EQ(Context()->menus->Current()->Id(), 1);
    }
    std::unique_ptr<SceneEdit> scene;
};

TEST_F(Editor, CrossLeavesAtOnceWithoutChangesAndAsksWithThem) {
    SetCatalog(PlainParts());
    Enter();
    Press(kPadCross);
    Frames(2);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_TRUE(MessageWindowControl::History().empty());

    // The second half needs an editor without the end request already made, so the scene is
    // finalized and the host reset. The reset takes the catalogue with it, which is why that is
    // set again.
    scene->Finalize();
    StandIn::Reset();
    SetCatalog(PlainParts());
    Enter();
    PartChoice::Set(Context()->workData->Slot(4)->choice, 1, 0);
    Press(kPadCross);
    Frames(2);
    ASSERT_EQ(MessageWindowControl::History().size(), 1u);
    EXPECT_EQ(MessageWindowControl::History().back().text, "EDIT_0060");
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);
}

// The editor deletes its screen before its menus: a colour or value menu
// still open then frees its cursors and knob without the screen.
TEST_F(Editor, LeavingWithAColourMenuOpenGivesBackItsCursorsAndKnob) {
    SetCatalog(PlainParts());
    // Counted before the scene exists, so the comparison at the end covers the scene, its menus
    // and the open sub-menu together.
    const size_t before = MemoryControl::LiveObjects();
    Enter();
    EditMenuTabAbstract* tab = nullptr;
    ListBoxItem* colour = nullptr;
    // Looks through the tabs for the first row that opens a colour or value menu. Both loops stop
    // as soon as one is found, and tabs without a list are passed over.
    for (int t = 0; t < Menu()->TabCount() && !colour; ++t) {
        ListBox* list = Menu()->Tab(t)->List();
        for (int r = 0; list && r < list->GetItems()->Count() && !colour; ++r) {
            ListBoxItem* item = list->GetItems()->At(r);
            const int kind = item->GetValue2();
            if (kind == kItemColor || kind == kItemSkinColor || kind == kItemValue8) tab = Menu()->Tab(t), colour = item;
        }
    }
    ASSERT_NE(colour, nullptr) << "no colour or value row on the sample parts";
    HostTrace::Reset();
    tab->OnListDecide(colour);
    ASSERT_NE(tab->SubMenu(), nullptr);
    EXPECT_EQ(HostTrace::Count("ListBox::ShowDecided"), 1u) << "the list is told of the decided row";
    // The sub-menu's window joins the decided row's label where the list
    // shows that row (its own place, not one worked out from the tab's).
    ListBox* list = tab->List();
    const ListBoxLayout* layout = list->GetLayout();
    // The list is moved to y = 150, away from where the tab's own position of 59 would suggest. An
    // outline computed from the tab's place would then miss the expected line.
    list->SetY(150);
    HostTrace::Reset();
    tab->Draw(20, 59);
    const size_t lines = HostTrace::Count("ColorPrimitive::DrawLine");
    ASSERT_GT(lines, 0u);
    // Going back lines - 1 calls from the last one gives the first line drawn. Its y is the list's
    // y plus the cursor row times the row pitch (height plus gap), less two of the layout's words.
    const TraceRecord* outline = HostTrace::Last("ColorPrimitive::DrawLine", lines - 1);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->args[1].AsInt(), 150 + list->cursorRow * (layout->RowHeight() + layout->RowGap()) -
                                            layout->Word(3) - layout->Word(5));
    // Finalized here while the sub-menu is still open, since that is the order of release under
    // test.
    scene->Finalize();
    scene.reset();
    EXPECT_EQ(MemoryControl::LiveObjects(), before);
}

TEST_F(Editor, TheHeaderKeepsTheRateOfTheMomentOfEntry) {
    SetCatalog({{2, 1, 0, {}, 1, -1}, {2, 2, 0x80000000u, {}, 1, -1}});
    // Part 2 is locked on entry, so one of two parts is owned and the header shows 50. After the
    // mark is cleared CollectionPercent gives 100 at once, but the header keeps the number it took
    // on entry.
    EditDataPtr->SetU8(EditData::kPartMarks + 2, EditData::kMarkLocked);
    Enter();
    EXPECT_EQ(Context()->header->CollectionRate(), 50);
    EditDataPtr->SetU8(EditData::kPartMarks + 2, 0);  // obtained while editing
    Frames(2);
    EXPECT_EQ(Context()->header->CollectionRate(), 50);
    EXPECT_EQ(EditParts::CollectionPercent(), 100);
}

TEST_F(Editor, TheFirstEditSequenceGreetsTheHeroByHisNames) {
    SetCatalog(PlainParts());
    MessageWindowControl::SetLabelText("EDIT_0153", "Hello %s %s!");
    uint8_t* r = Character();
    const char16_t first[] = u"Sora", second[] = u"Mizunaga";
    // Writes the names straight into the character record: the first at byte 0, the second at byte
    // 14, seven 16-bit units later. The loops stop before the terminator and rely on the reset
    // record being zero behind the letters.
    for (int i = 0; first[i]; ++i) WriteU16LE(r + 2 * i, first[i]);
    for (int i = 0; second[i]; ++i) WriteU16LE(r + 14 + 2 * i, second[i]);
    EditDataPtr->SetS32(EditData::kNeedsEdit, 1);
    Enter();
    // Messages 7 and 8 come first, then the greeting with both names filled in. After each answer
    // one frame runs so that the sequence can take it before the next wait begins.
    for (int id : {7, 8}) {
        ASSERT_TRUE(RunUntil([] { return MessageWindowControl::IsOpen(); }));
        EXPECT_EQ(MessageWindowControl::History().back().id, id);
        MessageWindowControl::Answer(0);
        Frames(1);
    }
    ASSERT_TRUE(RunUntil([] { return MessageWindowControl::IsOpen(); }));
    EXPECT_EQ(MessageWindowControl::History().back().text, "Hello Sora Mizunaga!");
    MessageWindowControl::Answer(0);
    // The guide follows and SELECT closes it; then editing starts.
    ASSERT_TRUE(RunUntil([&] { return Context()->screen->GetGuide()->IsOpen(); }));
    Press(kPadSelect);
    // State 0 is the menu's normal state, in which it takes input. It is reached only after the
    // guide has been closed.
    ASSERT_TRUE(RunUntil([&] { return Menu()->State() == 0; }, 5));
}

TEST_F(Editor, TabsGoRoundBothWaysWithOneCueAndOneLeave) {
    SetCatalog(PlainParts());
    // The colour-tab flag has to be set before entry, as it decides whether the menu is built with
    // five tabs or four.
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagColorTab);
    Enter();
    ASSERT_EQ(Menu()->TabCount(), 5);
    for (int t = 0; t < 5; ++t) EXPECT_EQ(Menu()->Tab(t)->List()->GetFlag(), 1) << "tab " << t << "'s list option";
    const size_t cues = SoundControl::MenuCues().size();
    // From tab 0, L goes round to the last tab, 4, and R comes back to 0. The host's tab window
    // has to follow the menu's own index, and the two presses add exactly two cues.
    Press(kPadL);
    EXPECT_EQ(Menu()->CurrentTab(), 4);
    EXPECT_EQ(GetTabWindow()->GetCurrentTab(), 4);
    Press(kPadR);
    EXPECT_EQ(Menu()->CurrentTab(), 0);
    EXPECT_EQ(SoundControl::MenuCues().size(), cues + 2);
    EXPECT_EQ(SoundControl::MenuCues().back(), EditMenuCoordinate::kTabCue);
}

// A tab's list as its rows say it: text, value, kind, data and whether enabled.
std::vector<std::string> ListRows(EditMenuTabAbstract* tab) {
    // A missing tab or list gives no rows and not a failure, so the result also serves to ask
    // whether a list has been made yet.
    std::vector<std::string> rows;
    ListBox* list = tab ? tab->List() : nullptr;
    for (int r = 0; list && r < list->GetItems()->Count(); ++r) {
        ListBoxItem* item = list->GetItems()->At(r);
        std::ostringstream row;
        row << item->Text() << " " << item->GetValue() << " " << item->GetValue2() << " " << item->GetData() << " "
            << item->IsEnabled();
        rows.push_back(row.str());
    }
    return rows;
}

// The menu's five lists do not fit one frame: the boot menu's frame makes all
// but the last, the entry the last. A press in the menu's first frame meets
// every list whole, each as one made in a go from the record as entered.
TEST_F(Editor, EveryTabsListIsWholeWhenTheMenuReadsItsFirstPress) {
    std::vector<Part> parts = PlainParts();
    parts.push_back({4, 90, 1, {}, 1, -1});  // a part that locks face rows: the face tab's rules
    SetCatalog(parts);
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagColorTab);
    Start();
    // Chosen between Start and the first frame, so the lists are made from a record that already
    // wears the locking part.
    PartChoice::Set(Context()->workData->Slot(4)->choice, 2, 0);
    Frame();
    ASSERT_EQ(Context()->menus->Current()->Id(), 0) << "the boot menu's frame";
    auto* menu = static_cast<EditMenuCoordinate*>(Context()->menus->Find(1));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->PreparedTabs(), 4);
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(ListRows(menu->Tab(t)).empty()) << t;
    EXPECT_TRUE(ListRows(menu->Tab(4)).empty()) << "the last list is the entry's";

    // R is held in the very frame in which the coordinate menu takes over. The last list has to be
    // made before that press is handled, so PreparedTabs is 5 and the tab has already changed to
    // 1.
    Frame(kPadR);  // the menu's first frame, with a press
    ASSERT_EQ(Context()->menus->Current(), menu);
    EXPECT_EQ(menu->CurrentTab(), 1);
    EXPECT_EQ(menu->PreparedTabs(), 5);
    // These tabs are built outside the menu, each in a single Initialize, and serve as the model
    // for the lists that were made over two frames.
    EditCoordinateFace face(Context());
    EditCoordinateBody body(Context());
    EditCoordinateCloth cloth(Context());
    EditCoordinateColor colour(Context());
    EditCoordinateStatus status(Context());
    EditMenuTabAbstract* whole[5] = {&face, &body, &cloth, &colour, &status};
    for (int t = 0; t < 5; ++t) {
        whole[t]->Initialize();
        EXPECT_EQ(ListRows(menu->Tab(t)), ListRows(whole[t])) << "tab " << t;
        whole[t]->Finalize();
    }
    // Confirms that the comparison was not between lists without locks: the chosen type-4 part has
    // really locked face row 5.
    EXPECT_EQ(Row(0, 5)->GetValue2(), kItemDesignLocked);

    // Without the colour tab the boot frame makes three and the entry the status list.
    scene->Finalize();
    StandIn::Reset();
    SetCatalog(PlainParts());
    Start();
    Frame();
    menu = static_cast<EditMenuCoordinate*>(Context()->menus->Find(1));
    EXPECT_EQ(menu->PreparedTabs(), 3);
    // L goes from tab 0 straight to the last tab, the one whose list is still missing after the
    // boot frame. Its rows have to be there in the same frame.
    Frame(kPadL);
    EXPECT_EQ(Menu()->CurrentTab(), 3);
    EXPECT_EQ(Menu()->PreparedTabs(), 4);
    EXPECT_FALSE(ListRows(Menu()->Tab(3)).empty());

    // Closed after the boot frame alone, the editor gives back every tab and list.
    scene->Finalize();
    scene.reset();
    StandIn::Reset();
    SetCatalog(PlainParts());
    // Counted with no scene alive and after the reset, so that the objects of the earlier scenes
    // do not enter the balance.
    const size_t live = MemoryControl::LiveObjects();
    Start();
    Frame();
    ASSERT_EQ(Context()->menus->Current()->Id(), 0);
    scene->Finalize();
    scene.reset();
    EXPECT_EQ(MemoryControl::LiveObjects(), live);
}

// Every tab makes each row with hostcore's AddItem and the row's text, in
// the list's order.
TEST_F(Editor, EachTabsRowsAreAddedWithTheirTexts) {
    SetCatalog(PlainParts());
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagColorTab);
    Enter();
    EditCoordinateFace face(Context());
    EditCoordinateBody body(Context());
    EditCoordinateCloth cloth(Context());
    EditCoordinateColor colour(Context());
    EditCoordinateStatus status(Context());
    EditMenuTabAbstract* tabs[5] = {&face, &body, &cloth, &colour, &status};
    for (int t = 0; t < 5; ++t) {
        HostTrace::Reset();
        tabs[t]->Initialize();
        // `added` holds the texts in the order of the AddItem calls and `texts` what the list
        // holds afterwards. They are equal only if no row is added another way, moved or given a
        // new text later on.
        std::vector<std::string> added, texts;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "ListBoxItems::AddItem") added.emplace_back(r.args[0].Text());
        ListBoxItems* items = tabs[t]->List()->GetItems();
        for (int r = 0; r < items->Count(); ++r) texts.emplace_back(items->At(r)->Text());
        EXPECT_FALSE(texts.empty()) << "tab " << t;
        EXPECT_EQ(added, texts) << "tab " << t;
        // A tab made here belongs to the test and not to the menu, so it has to give back its list
        // itself.
        tabs[t]->Finalize();
    }
}

// Declared early because the next test needs it; the definition stands with the design-tree tests
// below.
void SetShirts(uint32_t editFlags);

// A design row's name and the design menu's header are formatted again only
// when what they are formatted from changes: the choice, its colour type, the
// variants' unlock.
TEST_F(Editor, DesignNamesFollowTheChoiceTheColourTypeAndTheVariants) {
    SetShirts(0);
    Enter();
    // Two presses of R lead from the face tab to the cloth tab, whose list has the shirt's row.
    Press(kPadR);
    Press(kPadR);
    ASSERT_EQ(Menu()->CurrentTab(), 2);
    PartSlot* shirt = Context()->workData->Slot(2);
    // Resets the trace, runs the given draw and returns the texts it drew. A text is copied by its
    // logged length and not up to a terminator.
    auto drawn = [&](auto draw) {
        HostTrace::Reset();
        draw();
        std::vector<std::string> texts;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "TextRenderer::DrawTextPlain") texts.emplace_back(r.args[0].s, r.args[0].len);
        return texts;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    auto tab = [&] { Tab()->Draw(20, 59); };
    PartChoice::Set(shirt->choice, 0, 0);
    EXPECT_TRUE(has(drawn(tab), "P20"));
    // Colour type 2 is chosen while the variants are locked, so the name has no letter yet.
    // Unlocking them changes the name to "P21C" although the choice stays the same, so the flag
    // has to be part of what the cached name is compared with.
    PartChoice::Set(shirt->choice, 1, 2);
    EXPECT_TRUE(has(drawn(tab), "P21"));
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagVariants);
    EXPECT_TRUE(has(drawn(tab), "P21C"));
    PartChoice::Set(shirt->choice, 1, 1);
    EXPECT_TRUE(has(drawn(tab), "P21B"));

    // The design menu's header names the part it opened with; a colour
    // menu's the part as it is now.
    EditSubMenuDesign design(Context());
    design.Setup(2, shirt);
    auto opened = [&] { design.Draw(20, 59, 200, 144); };
    EXPECT_TRUE(has(drawn(opened), "P21B"));
    // The choice is left alone here and just the variants flag is switched off and on. The header
    // has to follow it both ways, from "P21B" to "P21" and back.
    EditDataPtr->SetU32(EditData::kFlags, 0);
    EXPECT_TRUE(has(drawn(opened), "P21"));
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagVariants);
    EXPECT_TRUE(has(drawn(opened), "P21B"));
    design.Finalize();
    EditSubMenuColor colour(Context());
    colour.Setup(2, shirt);
    auto now = [&] { colour.Draw(20, 59, 200, 0); };
    EXPECT_TRUE(has(drawn(now), "P21B"));
    PartChoice::Set(shirt->choice, 1, 2);
    EXPECT_TRUE(has(drawn(now), "P21C"));
    PartChoice::Set(shirt->choice, 2, 0);
    EXPECT_TRUE(has(drawn(now), "P22"));
    colour.Finalize();
}

// The tab's list is drawn under the stencil test, switched by its own render
// state: the editor's frame never turns blending off with it.
TEST_F(Editor, TheTabListsStencilTestLeavesBlendingAlone) {
    SetCatalog(PlainParts());
    Enter();
    // Remembers where the next frame's calls begin in the log instead of clearing the log.
    const size_t from = HostTrace::Calls().size();
    Frames(1);
    bool stencilOn = false;
    int stencilDraws = 0;
    for (size_t i = from; i < HostTrace::Calls().size(); ++i) {
        const TraceRecord& r = HostTrace::Calls()[i];
        const bool enable = r.op == "Graphics::EnableState", disable = r.op == "Graphics::DisableState";
        // Follows the stencil switch through the frame: the latest enable or disable decides. A
        // stencil function set while the test is off would have no effect on the list's drawing.
        if ((enable || disable) && r.args[0].AsInt() == Graphics::kStencilTest) stencilOn = enable;
        if (disable) {
            EXPECT_NE(r.args[0].AsInt(), Graphics::kBlending) << "record " << i;
        }
        if (r.op == "Graphics::SetStencilFunc") {
            EXPECT_TRUE(stencilOn) << "record " << i;
            ++stencilDraws;
        }
    }
    // Without this check the loop would also pass if the frame had not used the stencil at all.
    // The line after it makes sure that the test is not left on for whatever draws next.
    EXPECT_GT(stencilDraws, 0);
    EXPECT_FALSE(GraphicsControl::IsStateEnabled(Graphics::kStencilTest));
}

TEST_F(Editor, WithoutTheColourTabThereAreFourAndStatusIsLast) {
    SetCatalog(PlainParts());
    Enter();
    EXPECT_EQ(Menu()->TabCount(), 4);
    // The status tab moves up to index 3 when the colour tab is absent, so code must not take a
    // fixed number for it. An index past the last tab gives null.
    EXPECT_NE(dynamic_cast<EditCoordinateStatus*>(Menu()->Tab(3)), nullptr);
    EXPECT_EQ(Menu()->Tab(4), nullptr);
}

TEST_F(Editor, LockedAndUnavailableRowsOpenNothing) {
    std::vector<Part> parts = PlainParts();
    parts.push_back({4, 90, 1, {}, 1, -1});  // a type-4 part that locks F6 and F7
    SetCatalog(parts);
    Enter();
    PartChoice::Set(Context()->workData->Slot(4)->choice, 2, 0);
    // The rows were made on entry with a plain part. One frame of the menu applies the locking
    // rules to the new choice and changes the kinds of rows 5 and 6.
    Frames(1);
    for (int row : {5, 6}) {
        Tab()->OnListDecide(Row(0, row));
        EXPECT_EQ(Tab()->SubMenu(), nullptr) << row;
    }
    EXPECT_EQ(Row(0, 5)->GetValue2(), kItemDesignLocked);
    EXPECT_EQ(Row(0, 6)->GetValue2(), kItemColorUnavailable);
    // Row 0 is not touched by the lock and must still open its sub-menu, which shows that the two
    // refusals above come from the rows' kinds.
    Tab()->OnListDecide(Row(0, 0));
    EXPECT_NE(Tab()->SubMenu(), nullptr);
}

TEST_F(Editor, AnOutfitWithBitZeroLocksTheFaceRowsAndTheHairColour) {
    std::vector<Part> parts = PlainParts();
    parts.push_back({8, 91, 1, {}, 1, -1});
    // Third design of type 7, with bit 0 set, one channel of kind 1 and a colour entry. By itself
    // it leaves face row 2 enabled and makes the hair-colour row usable; it is the type-8 part
    // with bit 0 that takes both away.
    parts.push_back({7, 92, 1, {1, 0, 0, 0}, 1, 0});
    SetCatalog(parts);
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagColorTab);
    Enter();
    PartChoice::Set(Context()->workData->Slot(7)->choice, 2, 0);
    Frames(1);
    EXPECT_TRUE(Row(0, 2)->IsEnabled());
    // With five tabs, two presses of L lead from 0 by way of 4 to 3, the colour tab. Rows are
    // updated on the tab being shown, so the test has to go there before it reads them, and back
    // again for the face rows.
    Press(kPadL);  // the colour tab's rules run in its update
    Press(kPadL);
    ASSERT_EQ(Menu()->CurrentTab(), 3);
    EXPECT_TRUE(Row(3, 3)->IsEnabled());  // K4: type 7 with bit 0 and a colour channel
    PartChoice::Set(Context()->workData->Slot(8)->choice, 2, 0);
    Frames(1);
    EXPECT_FALSE(Row(3, 3)->IsEnabled());
    Press(kPadR);
    Press(kPadR);
    ASSERT_EQ(Menu()->CurrentTab(), 0);
    for (int row : {2, 3, 4}) EXPECT_FALSE(Row(0, row)->IsEnabled()) << row;
    EXPECT_EQ(Row(0, 2)->GetValue2(), kItemDesignLocked);
    EXPECT_EQ(Row(0, 3)->GetValue2(), kItemDesignLocked);
    EXPECT_EQ(Row(0, 4)->GetValue2(), kItemColorUnavailable);
}

TEST_F(Editor, NamesAreFixedInNetworkMode514UnlessEditingForTheFirstTime) {
    SetCatalog(PlainParts());
    // The network state must hold the mode before entry. Rows 2 and 3 of the status tab are the
    // two names; while they are disabled, their help texts change to the ones that say so.
    NetStatePtr->SetS32(452, 514);
    Enter();
    auto* status = static_cast<EditCoordinateStatus*>(Menu()->Tab(3));
    EXPECT_FALSE(Row(3, 2)->IsEnabled());
    EXPECT_FALSE(Row(3, 3)->IsEnabled());
    status->List()->SetCursor(2);
    EXPECT_STREQ(status->GetHelpText(), "EDIT_0154");
    status->List()->SetCursor(3);
    EXPECT_STREQ(status->GetHelpText(), "EDIT_0155");

    scene->Finalize();
    StandIn::Reset();
    SetCatalog(PlainParts());
    NetStatePtr->SetS32(452, 514);
    // The first-edit flag lifts the lock on the names even in this mode. It is taken on entry and
    // cleared, so a later entry counts as an ordinary edit.
    EditDataPtr->SetS32(EditData::kNeedsEdit, 1);
    Enter();
    EXPECT_TRUE(Row(3, 2)->IsEnabled());
    EXPECT_EQ(EditDataPtr->S32(EditData::kNeedsEdit), 0);  // cleared at entry
    // The first-edit sequence has begun with its first message.
    ASSERT_FALSE(MessageWindowControl::History().empty());
    EXPECT_EQ(MessageWindowControl::History().front().id, 7);
}

TEST_F(Editor, WithoutDesignSetsTheClothTabHasFiveRows) {
    SetCatalog(PlainParts());
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagDesignSetNew);
    Enter();
    auto* cloth = static_cast<EditCoordinateCloth*>(Menu()->Tab(2));
    EXPECT_EQ(cloth->RowCount(), 5);
    // Goes to the cloth tab, moves its cursor and leaves it again. As the tab has no row for the
    // design sets here, none of this may clear their "new" mark.
    Press(kPadR);
    Press(kPadR);
    Press(kPadDown);
    Press(kPadR);
    EXPECT_TRUE(EditData::IsDesignSetNew(EditDataPtr));
}

TEST_F(Editor, ThreeColourChannelsDrawThreeSwatches56PixelsApart) {
    std::vector<Part> parts = PlainParts();
    // Channels 0, 1 and 3 are of kind 1 and channel 2 is not. The swatches still stand without a
    // gap at 96, 152 and 208, so a swatch's place follows from its count among the usable channels
    // and not from the channel's number.
    parts.push_back({2, 93, 0, {1, 1, 0, 1}, 1, 0});
    SetCatalog(parts);
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagColorTab);
    Enter();
    PartChoice::Set(Context()->workData->Slot(2)->choice, 2, 0);
    HostTrace::Reset();
    Tab()->DrawRow(100, 40, 150, 16, Row(3, 2));  // K3: the shirt's colours
    std::vector<double> xs;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "DrawFilledRect") xs.push_back(r.args[0].AsFloat());
    EXPECT_EQ(xs, (std::vector<double>{96, 152, 208}));
    // Without a colour entry: no swatches.
    PartChoice::Set(Context()->workData->Slot(2)->choice, 0, 0);
    HostTrace::Reset();
    Tab()->DrawRow(100, 40, 150, 16, Row(3, 2));
    EXPECT_EQ(HostTrace::Count("DrawFilledRect"), 0u);
}

// While hostcore hides the 2D the editor draws its preview only: no
// background, header, menus or guide; the frame reports the hidden state.
TEST_F(Editor, WhileTheHudIsHiddenOnlyThePreviewIsDrawn) {
    SetCatalog(PlainParts());
    Enter();
    // The hidden state is tested first and the visible one second, so the second round also shows
    // that drawing comes back. The background is recognised by its box of 480 by 272, the full
    // screen.
    for (const int hidden : {1, 0}) {
        GetGuideOverlay()->SetHidden(hidden);
        HostTrace::Reset();
        const int result = Context()->Draw();
        if (hidden) {
            EXPECT_EQ(result, 1);
        }
        EXPECT_EQ(HostTrace::Count("HudState::IsHidden"), 2u) << hidden;
        size_t backgrounds = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "DrawTexturedRect" && r.args[5].AsFloat() == 480 && r.args[6].AsFloat() == 272) ++backgrounds;
        EXPECT_EQ(backgrounds, hidden ? 0u : 1u) << hidden;
        // The header's and the menus' texts.
        EXPECT_EQ(HostTrace::Count("TextRenderer::DrawTextPlain") > 0, hidden == 0) << hidden;
    }
    GetGuideOverlay()->SetHidden(0);
}

TEST_F(Editor, AFailedSaveKeepsTheEditsAndTheEntryRecord) {
    SetCatalog(PlainParts());
    Enter();
    PartChoice::Set(Context()->workData->Slot(3)->choice, 1, 0);
    // Just the next save is refused; the second START goes through without another setting.
    SaveDataDialogControl::SetNextSaveAccepted(false);
    Press(kPadStart);
    // State 0 alone would already hold before the press has taken effect. Waiting for the save's
    // start as well makes sure that the attempt was really made and is over.
    ASSERT_TRUE(RunUntil([&] { return Menu()->State() == 0 && HostTrace::Count("SaveDataDialog::StartSave") == 1; }));
    // Slot 3's choice lies at kAppearance + 38 in the record. After the refused save it is back at
    // the entry's design 0, while the working copy keeps design 1 and no end is requested, so the
    // player can try again.
    EXPECT_EQ(PartChoice::Design(Character() + EditCharacter::kAppearance + 38), 0);
    EXPECT_EQ(PartChoice::Design(Context()->workData->Slot(3)->choice), 1);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);
    // Saving again writes it.
    Press(kPadStart);
    ASSERT_TRUE(RunUntil([] { return SceneManagerControl::EndRequests() == 1; }));
    EXPECT_EQ(PartChoice::Design(Character() + EditCharacter::kAppearance + 38), 1);
}

TEST_F(Editor, DiscardingAfterTheQuestionsRestoresTheEntryState) {
    SetCatalog(PlainParts());
    EditDataPtr->SetU32(EditData::kFlags, EditData::kFlagDesignSetNew);
    Enter();
    PartChoice::Set(Context()->workData->Slot(3)->choice, 1, 0);
    // Clearing the mark changes the edit data directly and not the working copy. It has to be
    // undone as well, which is why the snapshot covers more than the character record.
    EditData::ClearDesignSetNew(EditDataPtr);
    Press(kPadCross);
    ASSERT_TRUE(RunUntil([] { return MessageWindowControl::IsOpen(); }));
    MessageWindowControl::Answer(1);  // do not save
    // The history has to have grown to two messages: the open check by itself could still be
    // looking at the first question.
    ASSERT_TRUE(RunUntil([] { return MessageWindowControl::History().size() == 2 && MessageWindowControl::IsOpen(); }));
    EXPECT_EQ(MessageWindowControl::History().back().text, "EDIT_0061");
    MessageWindowControl::Answer(0);  // discard
    ASSERT_TRUE(RunUntil([] { return SceneManagerControl::EndRequests() == 1; }));
    EXPECT_TRUE(EditData::IsDesignSetNew(EditDataPtr));
    EXPECT_EQ(PartChoice::Design(Character() + EditCharacter::kAppearance + 38), 0);
    EXPECT_EQ(HostTrace::Count("SaveDataDialog::StartSave"), 0u);
}

// ---- preview figure and camera

uint8_t* Work(EditContext* c) { return c->workData->Record(); }

TEST_F(Editor, HeightKeepsAShortBodysHeadAndATallBodysHandsFullSize) {
    SetCatalog(PlainParts());
    Enter();
    Figure* f = Context()->preview->GetFigure();
    ASSERT_NE(f, nullptr);
    Matrix4 m;
    // 180 is the figure's natural height, so the body and the hands have a scale of 1 and the head
    // needs no matrix of its own. The loop below makes sure that none is set for it.
    WriteS16LE(Work(Context()) + EditCharacter::kBodyValue1, 180);
    HostTrace::Reset();
    Frames(1);
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op == "Figure::SetNodeMatrix") {
            EXPECT_NE(uint32_t(r.args[1].AsInt()), HashName("head"));
        }
    }
    for (const char* hand : {"R_hand", "L_hand"}) {
        ASSERT_TRUE(FigureControl::NodeMatrix(f, HashName(hand), &m)) << hand;
        EXPECT_FLOAT_EQ(m.m[0], 1.0f) << hand;
    }
    EXPECT_FLOAT_EQ(FigureControl::Scale(f).x, 1.0f);
    WriteS16LE(Work(Context()) + EditCharacter::kBodyValue1, 170);
    Frames(1);
    ASSERT_TRUE(FigureControl::NodeMatrix(f, HashName("head"), &m));
    // At 170 the figure is scaled by 170 / 180, about 0.944, and the head by the inverse, about
    // 1.059. The product is 1, which keeps the head at its full size.
    EXPECT_FLOAT_EQ(m.m[0], 180.0f / 170.0f);
    EXPECT_FLOAT_EQ(FigureControl::Scale(f).y, 170.0f / 180.0f);
}

TEST_F(EditTest, TheHighlightPulsesTwiceThenFadesAndLeavesNoMark) {
    EXPECT_EQ(EditPreview::HighlightAlpha(0.1f), 255);
    EXPECT_EQ(EditPreview::HighlightAlpha(0.3f), 255);
    EXPECT_EQ(EditPreview::HighlightAlpha(0.2f), 0);
    EditPreview preview(nullptr);
    uint8_t color[PartColor::kSize] = {};
    preview.StartHighlight(color, 2, 0, 50);
    // Twelve updates make 0.6 s. The first 0.3 s count fully and the rest a quarter, which puts
    // the highlight's own time at 0.375, still below its end at 0.4. The three updates further on
    // bring the total past the 0.7 s that this end takes.
    for (int i = 0; i < 12; ++i) preview.Update(0.05f);  // 0.3 s, then 0.3 s at quarter speed
    EXPECT_TRUE(preview.IsHighlighting());
    EXPECT_EQ(color[2], 0) << "the marked bit is put back after each update";
    for (int i = 0; i < 3; ++i) preview.Update(0.05f);  // 0.75 s: past 0.3 + 0.1 / 0.25
    EXPECT_FALSE(preview.IsHighlighting());
}

TEST_F(Editor, AColourChangeRecoloursAndADesignChangeRebuilds) {
    SetCatalog(PlainParts());
    Enter();
    ASSERT_EQ(HostTrace::Count("ObjectManager::CreateFigure"), 1u);
    PartSlot* shirt = Context()->workData->Slot(2);
    const size_t recolours = HostTrace::Count("Figure::ApplyColors");
    // Both changes, the mode byte here and the other colour type below, leave the design alone and
    // cost one ApplyColors each. Creating the figure again is kept for a change of design.
    shirt->color[0] = 1;  // hue set on channel 0
    Frames(1);
    PartChoice::Set(shirt->choice, 0, 1);  // another colour type only
    Frames(1);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateFigure"), 1u);
    EXPECT_EQ(HostTrace::Count("Figure::ApplyColors"), recolours + 2);
    PartChoice::Set(shirt->choice, 1, 1);
    Frames(1);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateFigure"), 2u);
    // The record the figure was built from must show the new shirt at kAppearance + 34 and its
    // first colour mode at kAppearance + 106; otherwise a rebuild would lose the hue set earlier.
    const uint8_t* built = FigureControl::EditRecord(Context()->preview->GetFigure());
    EXPECT_EQ(PartChoice::Design(built + EditCharacter::kAppearance + 34), 1);
    EXPECT_EQ(built[EditCharacter::kAppearance + 106], 1) << "the build carries the colours too";
}

TEST_F(Editor, ViewsFrameThePartAndOtherViewsTheWholeBody) {
    SetCatalog(PlainParts());
    Enter();
    WriteS16LE(Work(Context()) + EditCharacter::kBodyValue1, 170);
    Frames(1);
    for (int view : {-1, 10, 12, 18}) {
        // A rig is made for each view, so its position does not depend on the view before it.
        // These four numbers have no framing of their own and share the whole-body one.
        EditCameraRig rig;
        rig.Update(view, false, Context()->preview, 1.0f / 60);
        EXPECT_FLOAT_EQ(rig.Eye().y, 8.5f) << view;
        EXPECT_FLOAT_EQ(rig.Eye().z, 40.0f) << view;
        EXPECT_FLOAT_EQ(rig.Target().z, 0.0f) << view;
    }
    EditCameraRig rig;
    rig.Update(3, false, Context()->preview, 1.0f / 60);
    // The eye's height belongs to a body of 180 and shrinks with it: 4.5 * 170 / 180 is 4.25. The
    // rotation is 160 degrees in radians.
    EXPECT_FLOAT_EQ(rig.Eye().y, 4.5f * 170.0f / 180.0f);
    EXPECT_FLOAT_EQ(rig.Rotation().y, 2.7925267f);
}

TEST_F(EditTest, TheStickTurnsTheFigureAndTheYawWraps) {
    EditCameraRig rig;
    // A null preview is accepted, so the stick can be tested without a figure. The first two
    // frames, the snap and the start of the glide, come before `start` is taken, so that the
    // measured turn holds just the steady frames.
    rig.Update(2, true, nullptr, 1.0f / 60);  // the first smooth frame snaps
    PadControl::SetHeld(0, 127, 0);
    rig.Update(2, true, nullptr, 1.0f / 60);  // gliding starts
    const float start = rig.Rotation().y;
    PadControl::SetHeld(0, 128, 0);
    for (int i = 0; i < 60; ++i) rig.Update(2, true, nullptr, 1.0f / 60);
    EXPECT_NEAR(rig.Rotation().y - start, 60 * 0.0348888f, 1e-3);
    // After the first 60 frames the turn is about 2.09 radians, and these 60 bring it to about
    // 4.19, more than pi. The yaw therefore has to wrap on the way, and the check in each frame
    // keeps it in the half-open range from -pi to pi.
    for (int i = 0; i < 60; ++i) {
        rig.Update(2, true, nullptr, 1.0f / 60);
        ASSERT_GT(rig.Rotation().y, -3.1415927f);
        ASSERT_LE(rig.Rotation().y, 3.1415927f);
    }
    EXPECT_LT(rig.Rotation().y, 0.0f) << "past pi it came round to the negative side";
}

TEST_F(EditTest, TheCameraPlacesTheViewport140PixelsRight) {
    EditCamera camera(nullptr);
    camera.Update(0, false, 1.0f / 60);
    camera.Apply();
    const TraceRecord* v = HostTrace::Last("Graphics::SetViewport");
    ASSERT_NE(v, nullptr);
    // The viewport's origin is 2048 in both directions: x has 140 added and y is left as it is.
    // The size stays that of the full screen.
    EXPECT_EQ((std::vector<int64_t>{v->args[0].AsInt(), v->args[1].AsInt(), v->args[2].AsInt(), v->args[3].AsInt()}),
              (std::vector<int64_t>{2188, 2048, 480, 272}));
}

// ---- value, voice and text sub-menus

// Frames of a sub-menu alone: the pad, then its update.
template <class Menu>
void Hold(Menu& menu, uint32_t held, int frames = 1) {
    // Each round is one frame. Giving the pad the same buttons again makes the later rounds a hold
    // and not a new press, so tests that need two presses put a Hold(menu, 0) between them.
    for (int i = 0; i < frames; ++i) {
        FrameClockControl::Advance();
        PadControl::SetHeld(held);
        menu.Update(1.0f / 60);
    }
}

TEST_F(EditTest, TheHeightStaysInsideItsRangeAndWrapsOnlyOnAPress) {
    int16_t height = 171;
    EditSubMenuValue menu(nullptr);
    // Field 12 is the height, limited here to 170..190. The press itself moves 171 to 170 and the
    // held frames stay there, so a player who holds LEFT does not jump to the other end by
    // accident.
    menu.Setup(12, &height);
    Hold(menu, kPadLeft, 30);
    EXPECT_EQ(height, 170) << "held LEFT stops at the lowest value";
    Hold(menu, 0);
    Hold(menu, kPadLeft);
    EXPECT_EQ(height, 190) << "a fresh LEFT wraps";
    Hold(menu, 0);
    Hold(menu, kPadRight);
    EXPECT_EQ(height, 170);
}

TEST_F(EditTest, AHeldValueStepsOnFiveRepeatsThenEveryFrame) {
    int16_t value = 10;
    EditSubMenuValue menu(nullptr);
    menu.Setup(13, &value);
    // The press makes 11 and the five repeats 16. From then on a step comes with each frame, so
    // five more frames give 21.
    Hold(menu, kPadRight, 45);  // the press and the repeats at 21, 27, 33, 39, 45
    EXPECT_EQ(value, 16);
    Hold(menu, kPadRight, 5);
    EXPECT_EQ(value, 21);
    // CROSS puts the opening value back.
    Hold(menu, 0);
    Hold(menu, kPadCross);
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(menu.IsRunning());
}

TEST_F(EditTest, TheVoiceFollowsTheCursorAndCancelRestoresIt) {
    int16_t voice = 2;
    EditSubMenuVoice menu(nullptr);
    // The menu works on the caller's variable directly: moving the cursor changes it at once, and
    // CROSS restores the voice it found at Setup.
    menu.Setup(&voice);
    ASSERT_NE(menu.List(), nullptr);
    EXPECT_EQ(menu.List()->GetFlag(), 1) << "configured as the tab lists: the list option";
    Hold(menu, 0);
    EXPECT_EQ(voice, 2);
    Hold(menu, kPadDown);
    Hold(menu, 0);
    EXPECT_EQ(voice, 3) << "the working voice changes as the cursor moves";
    Hold(menu, kPadCross);
    EXPECT_EQ(voice, 2);
    EXPECT_FALSE(menu.IsRunning());
    menu.Finalize();
}

std::u16string NameAt(const uint8_t* text, int units) {
    // Stops at a zero unit or after the field's length, so a name without a terminator does not
    // read on into the next field.
    std::u16string s;
    for (int i = 0; i < units && ReadU16LE(text + 2 * i); ++i) s.push_back(char16_t(ReadU16LE(text + 2 * i)));
    return s;
}

TEST_F(Editor, NamesLoseTheirSpacesAndStayInsideTheirFields) {
    SetCatalog(PlainParts());
    Enter();
    struct Case {
        int field;
        std::u16string typed, stored;
    };
    // Spaces go from everywhere in the text, inside as well as at the ends, and the wide space
    // U+3000 counts as one. What is left is cut to 6 characters for field 15 and to 10 for field
    // 16, which leaves room for the terminator.
    const Case cases[] = {
        {15, u"  A B ", u"AB"},
        {15, u"ABCDEFGHIJ", u"ABCDEF"},
        {16, u"ABCDEFGHIJKLMN", u"ABCDEFGHIJ"},
        {16, u"\u3000Mizunaga", u"Mizunaga"},
    };
    for (const Case& c : cases) {
        uint8_t* text = Work(Context()) + (c.field == 15 ? EditCharacter::kFirstName : EditCharacter::kSecondName);
        const int units = c.field == 15 ? EditCharacter::kFirstNameUnits : EditCharacter::kSecondNameUnits;
        std::memset(text, 0xEE, 2 * size_t(units));  // garbage the field must not keep
        TextInputControl::QueueText(c.typed);
        EditSubMenuText menu(Context());
        menu.Setup(c.field, text);
        // The queued text is taken within a few updates. The limit of three keeps a menu that did
        // not finish from looping on, and the check below then reports it.
        for (int i = 0; i < 3 && menu.IsRunning(); ++i) menu.Update(1.0f / 60);
        EXPECT_FALSE(menu.IsRunning());
        EXPECT_EQ(NameAt(text, units), c.stored);
        EXPECT_EQ(ReadU16LE(text + 2 * size_t(units - 1)), 0) << "terminated inside the field";
    }
}

TEST_F(Editor, OnlySpacesAreRefusedAndTheKeyboardOpensAgain) {
    SetCatalog(PlainParts());
    Enter();
    uint8_t* text = Work(Context()) + EditCharacter::kFirstName;
    WriteU16LE(text, u'K');
    WriteU16LE(text + 2, 0);
    // The first keyboard returns blanks, the second one is cancelled. A name made of spaces would
    // be empty after they are removed, so it is refused with a message, and the old "K" has to
    // survive both attempts.
    TextInputControl::QueueText(u"   ");
    TextInputControl::QueueCancel();
    EditSubMenuText menu(Context());
    menu.Setup(15, text);
    menu.Update(1.0f / 60);
    menu.Update(1.0f / 60);
    ASSERT_EQ(menu.State(), 2);
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    EXPECT_EQ(MessageWindowControl::History().back().text, "EDIT_0076");
    MessageWindowControl::Answer(0);  // enter again
    // RunUntil runs the scene's frames, which take the dialog's answer. The sub-menu was made by
    // the test and is not part of the scene, so it has to be updated by hand in between.
    ASSERT_TRUE(RunUntil([&] {
        if (menu.IsRunning()) menu.Update(1.0f / 60);
        return !menu.IsRunning();
    }));
    EXPECT_EQ(HostTrace::Count("TextInput::Start"), 2u);
    EXPECT_EQ(NameAt(text, 7), u"K") << "a cancelled keyboard keeps the name";
}

// ---- colour sub-menus

// A shirt (type 2) design 2 with channels of kind 1 as given; colour entry 0
// holds each channel's default {hue, marker, value}.
struct ColourFixture {
    // `slot` refers to the two arrays declared before it, so what a menu changes through the slot
    // can be read in `choice` and `color`. A copied fixture would still refer to the arrays of the
    // original.
    uint8_t choice[PartChoice::kSize] = {};
    uint8_t color[PartColor::kSize] = {};
    PartSlot slot{choice, color};
    ColourFixture(std::vector<int> kinds, std::vector<uint8_t> entry) {
        std::vector<Part> parts = PlainParts();
        // The shirt is the third of its type and so design 2, chosen below. Its first colour 0
        // connects it with the entry that was passed in.
        parts.push_back({2, 93, 0, {kinds[0], kinds[1], kinds[2], kinds[3]}, 1, 0});
        SetCatalog(parts, 8, entry);
        PartChoice::Set(choice, 2, 0);
    }
};

// Channel defaults: a hue channel (hue 40, value 0) and a value-only one
// (marker -100, value 10).
std::vector<uint8_t> HueAndValueOnly() { return {40, 0, 0, 0, 0, 0, 0x9C, 10}; }

TEST_F(EditTest, AdjustingStartsFromTheChannelsDefaultsOnItsSlider) {
    ColourFixture f({1, 1, 0, 0}, HueAndValueOnly());
    EditSubMenuColor menu(nullptr);
    menu.Setup(2, &f.slot);
    ASSERT_EQ(menu.ChannelCount(), 2);
    // CIRCLE picks the swatch, and after a short passing state the menu is in state 5, adjusting.
    // The opening values are written into the record at once, but the mode stays 0 until something
    // is moved.
    Hold(menu, kPadCircle);  // the hue channel
    Hold(menu, 0);
    EXPECT_EQ(menu.State(), 5);
    EXPECT_EQ(menu.Slider(), 0);
    EXPECT_EQ(PartColor::Hue(f.color, 0), 40);
    // This channel's default value is 0 and it is adjusted by hue, so its value starts at (0 + 50)
    // / 2.
    EXPECT_EQ(PartColor::Value(f.color, 0), 25) << "the middle of 0..50";
    EXPECT_EQ(PartColor::Mode(f.color, 0), 0);
    Hold(menu, kPadCircle);
    Hold(menu, 0, 2);
    ASSERT_EQ(menu.State(), 0);
    Hold(menu, kPadRight);
    Hold(menu, kPadCircle);  // the value-only channel
    Hold(menu, 0);
    // The second channel's marker byte 0x9C is -100 as a signed number. It has no hue to turn, so
    // the menu opens on slider 1 with the entry's value of 10.
    EXPECT_EQ(menu.Slider(), 1);
    EXPECT_EQ(PartColor::Hue(f.color, 1), 0);
    EXPECT_EQ(PartColor::Value(f.color, 1), 10);
}

TEST_F(EditTest, TheHueBackAtItsDefaultReturnsTheChannelToDefault) {
    ColourFixture f({1, 0, 0, 0}, HueAndValueOnly());
    EditSubMenuColor menu(nullptr);
    menu.Setup(2, &f.slot);
    Hold(menu, kPadCircle);
    Hold(menu, 0);
    Hold(menu, kPadRight);
    // One step away from 40 sets mode 1, "own hue". Stepping back finds the default again and
    // clears the mode, so the channel does not count as changed merely because it was touched.
    EXPECT_EQ(PartColor::Hue(f.color, 0), 41);
    EXPECT_EQ(PartColor::Mode(f.color, 0), 1);
    Hold(menu, 0);
    Hold(menu, kPadLeft);
    EXPECT_EQ(PartColor::Hue(f.color, 0), 40);
    EXPECT_EQ(PartColor::Mode(f.color, 0), 0);
}

TEST_F(EditTest, SlidersStopAtTheirEndsWhenHeldAndWrapOnAPress) {
    EditSubMenuValue probe(nullptr);  // any sub-menu steps the same way
    struct Case {
        int from;
        uint32_t held;
        bool fresh;
        int expect;
    };
    for (Case c : {Case{-180, kPadLeft, false, -180}, Case{-180, kPadLeft, true, 180}, Case{180, kPadRight, true, -180},
                   Case{0, kPadRight, false, 1}}) {
        // A button counts as freshly pressed if it was up in the state before. The held case
        // repeats the same state, so the last call sees no change.
        PadControl::SetHeld(c.fresh ? 0 : c.held);
        PadControl::SetHeld(c.held);  // held for a second frame, or freshly pressed
        if (!c.fresh) PadControl::SetHeld(c.held);
        // A held button still steps inside the range, 0 to 1, but stops at the end. Going round
        // from -180 to 180 or back takes a fresh press.
        EXPECT_EQ(probe.StepWrap(c.from, -180, 180), c.expect) << c.from << " " << c.fresh;
        PadControl::SetHeld(0);
    }
}

TEST_F(EditTest, CrossUndoesTheAdjustmentButBrowsingKeepsWhatWasKept) {
    ColourFixture f({1, 0, 0, 0}, HueAndValueOnly());
    EditSubMenuColor menu(nullptr);
    menu.Setup(2, &f.slot);
    Hold(menu, kPadCircle);
    Hold(menu, 0);
    // Three held frames turn the hue from 40 to 43, one step per frame, and CIRCLE keeps it. The
    // second adjustment goes on from 43, so CROSS has to return there and not to the default 40.
    Hold(menu, kPadRight, 3);
    Hold(menu, kPadCircle);  // kept
    Hold(menu, 0, 2);
    ASSERT_EQ(menu.State(), 0);
    EXPECT_EQ(PartColor::Hue(f.color, 0), 43);
    Hold(menu, kPadCircle);
    Hold(menu, 0);
    Hold(menu, kPadRight, 5);
    Hold(menu, kPadCross);  // undone
    EXPECT_EQ(menu.State(), 0);
    EXPECT_EQ(PartColor::Hue(f.color, 0), 43);
    Hold(menu, 0);
    Hold(menu, kPadCross);  // leaves with the kept colour
    EXPECT_FALSE(menu.IsRunning());
    EXPECT_EQ(PartColor::Hue(f.color, 0), 43);
    EXPECT_EQ(PartColor::Mode(f.color, 0), 1);
}

TEST_F(EditTest, WithFourChannelsTheResetButtonHasItsOwnCursor) {
    ColourFixture f({1, 1, 1, 1}, {});
    EditSubMenuColor menu(nullptr);
    menu.Setup(2, &f.slot);
    // LEFT stays among the four swatches and goes round from 0 to 3. The button being outside this
    // round is what lets CIRCLE on cursor 3 mean the fourth swatch.
    Hold(menu, kPadLeft);  // from the first swatch round to the fourth
    Hold(menu, 0);
    ASSERT_EQ(menu.Cursor(), 3);
    Hold(menu, kPadCircle);
    EXPECT_EQ(menu.State(), 1) << "CIRCLE adjusts the fourth swatch, it does not press the button";
    EXPECT_EQ(menu.EditedChannel(), 3);
}

TEST_F(Editor, TheAllColourValueAtZeroPutsEveryChannelMidRange) {
    std::vector<Part> parts = PlainParts();
    // Three parts of different types, each third in its type, with kind 1 on channels 0 and 2. The
    // middle channel is of kind 0 and must be left alone by a menu that changes the others at
    // once.
    for (int type : {5, 8, 2}) parts.push_back({type, 90 + type, 0, {1, 0, 1, 0}, 1, -1});
    SetCatalog(parts);
    Enter();
    for (int type : {5, 8, 2}) PartChoice::Set(Context()->workData->Slot(type)->choice, 2, 0);
    EditSubMenuAllColor menu(Context());
    menu.Setup();
    // The all-colour menu marks no channel on the preview, and ends no mark.
    uint8_t marked[PartColor::kSize] = {};
    // The mark is placed on a record which the menu does not know, so it can be seen whether the
    // menu starts or stops highlighting on its own.
    Context()->preview->StartHighlight(marked, 0, 0, 10);
    Hold(menu, kPadCircle);
    EXPECT_TRUE(Context()->preview->IsHighlighting());
    ASSERT_TRUE(RunUntil([&] {
        Hold(menu, 0);
        return menu.State() == 5;
    }));
    Hold(menu, 0);  // the first adjusting frame applies the opening adjustment
    for (int type : {5, 8, 2}) {
        const uint8_t* c = Context()->workData->Slot(type)->color;
        // The common value starts at zero, which stands for the middle of a channel's range: 25 of
        // 0..50. Mode 2 says that the value was set.
        for (int ch : {0, 2}) {
            EXPECT_EQ(PartColor::Mode(c, ch), 2) << type;
            EXPECT_EQ(PartColor::Value(c, ch), 25) << type;
        }
        EXPECT_EQ(PartColor::Mode(c, 1), 0) << "a channel of another kind stays";
    }
    // CROSS has to undo all three parts, since they were changed together by one adjustment.
    Hold(menu, kPadCross);
    for (int type : {5, 8, 2}) EXPECT_EQ(PartColor::Mode(Context()->workData->Slot(type)->color, 0), 0);
    ASSERT_TRUE(RunUntil([&] {
        Hold(menu, 0);
        return menu.State() == 0;
    }));
    Context()->preview->StartHighlight(marked, 0, 0, 10);  // a mark runs out by itself: a fresh one
    Hold(menu, kPadCross);  // leaving
    EXPECT_FALSE(menu.IsRunning());
    EXPECT_TRUE(Context()->preview->IsHighlighting());
    // The preview writes into `marked` during its updates, and the scene outlives this test body.
    // The highlight is therefore stopped before the local array goes away.
    Context()->preview->StopHighlight();
    menu.Finalize();
}

TEST_F(Editor, ChoiceZeroOfTheResetQuestionResetsThePartTheSkinOrAll) {
    ColourFixture f({1, 1, 0, 0}, HueAndValueOnly());
    Enter();
    PartSlot* shirt = Context()->workData->Slot(2);
    PartChoice::Set(shirt->choice, 2, 0);
    PartSlot* skin = Context()->workData->Slot(10);
    auto dirty = [&] {
        // The shirt gets mode 2 and the skin mode 3 in all four channels, so a reset that reaches
        // the wrong part shows up as a changed number.
        for (int ch = 0; ch < 4; ++ch) shirt->color[ch] = 2, skin->color[ch] = 3;
    };
    // From the swatch (or, with 0, from where the cursor is) to the button,
    // CIRCLE, and `answer` to the question.
    auto reset = [&](EditSubMenu& menu, uint32_t toButton, int answer) {
        // The states run in this order: 3 while the button's press plays, 4 while the question is
        // open, 0 after the answer. The limits on the waits turn a step that does not come into a
        // failure.
        Hold(menu, toButton);
        Hold(menu, 0);
        Hold(menu, kPadCircle);
        ASSERT_EQ(menu.State(), 3);
        EXPECT_TRUE(HostTrace::Last("ButtonFrame::Press"));
        // The question waits for the button's press to play out.
        ASSERT_TRUE(RunUntil([&] {
            Hold(menu, 0);
            return menu.State() == 4;
        }, 20));
        ASSERT_TRUE(RunUntil([] { return MessageWindowControl::IsOpen(); }, 10));
        EXPECT_EQ(MessageWindowControl::History().back().text, "EDIT_0069");
        MessageWindowControl::Answer(answer);
        ASSERT_TRUE(RunUntil([&] {
            Hold(menu, 0);
            return menu.State() == 0;
        }, 10));
    };
    {
        dirty();
        EditSubMenuColor menu(Context());
        menu.Setup(2, shirt);
        reset(menu, kPadDown, 1);
        EXPECT_EQ(shirt->color[0], 2) << "another choice keeps the colours";
        // After a declined reset the cursor still rests on the button, so no direction is pressed
        // this time. Choice 0 then clears the shirt's colours and leaves the skin's 3 as it was.
        reset(menu, 0, 0);
        menu.Finalize();
        EXPECT_EQ(shirt->color[0], 0);
        EXPECT_EQ(skin->color[0], 3);
    }
    {
        dirty();
        EditSubMenuSkinColor menu(Context());
        menu.Setup(10, skin);
        reset(menu, kPadDown, 0);
        menu.Finalize();
        EXPECT_EQ(skin->color[0], 0);
        EXPECT_EQ(skin->color[1], 3) << "the skin resets channel 0 only";
        EXPECT_EQ(shirt->color[0], 2);
    }
    {
        dirty();
        EditSubMenuAllColor menu(Context());
        menu.Setup();
        reset(menu, kPadDown, 0);
        menu.Finalize();
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(shirt->color[ch], 0);
    }
}

// The reset button row under each colour sub-menu: its label drawn in the
// button frame, the all-colour one from the editor's own Shift-JIS text.
TEST_F(Editor, TheColourMenusDrawTheirResetButtonRow) {
    ColourFixture f({1, 1, 0, 0}, HueAndValueOnly());
    Enter();
    PartSlot* shirt = Context()->workData->Slot(2);
    PartChoice::Set(shirt->choice, 2, 0);
    // Draws the menu once and picks the text by its y, which tells the button's label from the
    // other texts. One DrawFront means that the button is the only framed row.
    auto label = [](EditSubMenu& menu, int y) {
        HostTrace::Reset();
        menu.Draw(20, 59, 200, 0);
        std::string text;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "TextRenderer::DrawTextPlain" && r.args[2].AsFloat() == double(y))
                text.assign(r.args[0].s, r.args[0].len);
        EXPECT_EQ(HostTrace::Count("ButtonFrame::DrawFront"), 1u);
        return text;
    };
    EditSubMenuColor colour(Context());
    colour.Setup(2, shirt);
    // The button's row lies 80 below the menu's top here and 60 below it in the skin menu.
    EXPECT_EQ(label(colour, 59 + 80), "EDIT_0119");
    colour.Finalize();
    EditSubMenuSkinColor skin(Context());
    skin.Setup(10, Context()->workData->Slot(10));
    EXPECT_EQ(label(skin, 59 + 60), "EDIT_0119");
    skin.Finalize();
    EditSubMenuAllColor all(Context());
    all.Setup();
    EXPECT_EQ(label(all, 59 + 80), "初期のカラーに戻す");
    all.Finalize();
}

// ---- design tree

// Shirts (type 2): design 0 plain, design 1 with three colour types, design 2 plain.
void SetShirts(uint32_t editFlags) {
    // One type-10 design is included because some tests use the same catalogue for the skin. The
    // label gets a %s, so colour types read "Colour A" and so on. The flags decide whether P21
    // with its three types appears as a single row or as a folder.
    SetCatalog({{2, 20, 0, {}, 1, -1}, {2, 21, 0, {}, 3, -1}, {2, 22, 0, {}, 1, -1}, {10, 30, 0, {}, 1, -1}});
    EditDataPtr->SetU32(EditData::kFlags, editFlags);
    MessageWindowControl::SetLabelText("EDIT_0057", "Colour %s");
}

std::vector<std::string> RowNames(const EditDesignTree* tree) {
    std::vector<std::string> names;
    for (EditDesignTreeNode* n : tree->Rows()) names.push_back(n->Name());
    return names;
}

struct ShirtSlot {
    uint8_t choice[PartChoice::kSize] = {};
    uint8_t color[PartColor::kSize] = {};
    PartSlot slot{choice, color};
};

TEST_F(EditTest, LockedVariantsGiveSingleRowsAndUnlockedOnesFolders) {
    SetShirts(0);
    ShirtSlot s;
    EditSubMenuDesign locked(nullptr);
    locked.Setup(2, &s.slot);
    EXPECT_EQ(RowNames(locked.Tree()), (std::vector<std::string>{"P20", "P21", "P22"}));
    // Without variants P21 is an ordinary design in spite of its three colour types, so its row
    // can be decided like the others.
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(locked.Tree()->List()->GetItems()->At(r)->IsEnabled());
    locked.Finalize();

    SetShirts(EditData::kFlagVariants);
    EditSubMenuDesign menu(nullptr);
    menu.Setup(2, &s.slot);
    EditDesignTree* tree = menu.Tree();
    EXPECT_FALSE(tree->List()->GetItems()->At(1)->IsEnabled()) << "a folder is not decided";
    Hold(menu, 0);
    Hold(menu, kPadDown);
    Hold(menu, 0);
    // Moving the cursor is enough to dress the figure: the choice is written before anything is
    // decided.
    EXPECT_EQ(PartChoice::Design(s.choice), 1);
    EXPECT_EQ(PartChoice::ColorType(s.choice), 0) << "a design row writes its first colour type";
    // CIRCLE on a folder opens it instead of leaving the menu. Three rows become six, and the
    // cursor goes from row 1 to the first of the new rows.
    Hold(menu, kPadCircle);
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"P20", "P21", "Colour A", "Colour B", "Colour C", "P22"}));
    EXPECT_EQ(tree->List()->cursorRow, 2) << "the cursor steps onto the first colour type";
    Hold(menu, 0, 2);
    Hold(menu, kPadDown);
    Hold(menu, 0);
    EXPECT_EQ(PartChoice::Design(s.choice), 1);
    EXPECT_EQ(PartChoice::ColorType(s.choice), 1);
    // Every visible node once, in the order of the rows, and round again.
    std::vector<EditDesignTreeNode*> walked;
    EditDesignTreeNode* first = tree->Root()->FirstChild();
    EditDesignTreeNode* n = first;
    // Next leads from the last visible node back to the first. The limit of 20 ends the walk if
    // that ring were broken, and the comparison would then fail.
    do {
        walked.push_back(n);
        n = n->Next();
    } while (n && n != first && walked.size() < 20);
    EXPECT_EQ(walked, tree->Rows());
    EXPECT_EQ(first->Prev(), tree->Root()->LastChild());
    EXPECT_EQ(tree->Rows()[2]->Prev(), tree->Rows()[1]) << "the first colour type goes up to its design";
    menu.Finalize();
}

// A colour-type row is indented: with the cursor on it the bar is drawn 16
// pixels further right and 16 narrower and the row's text is inset by 16;
// back on a design row both return to the whole row.
TEST_F(EditTest, TheCursorBarAndTextInsetsFollowColourTypeRows) {
    SetShirts(EditData::kFlagVariants);
    ShirtSlot s;
    EditSubMenuDesign menu(nullptr);
    menu.Setup(2, &s.slot);
    EditDesignTree* tree = menu.Tree();
    // Returns the bar's x, y, width and height and the left text inset from a fresh draw. A call
    // that was not made shows as -1 and cannot be mistaken for an inset of 0.
    auto drawn = [&] {
        HostTrace::Reset();
        tree->Draw(40, 60);
        const TraceRecord* bar = HostTrace::Last("ListBox::DrawCursorBar");
        const TraceRecord* insets = HostTrace::Last("ListBox::SetTextInsets");
        std::vector<int64_t> got;
        for (int k = 1; k < 5; ++k) got.push_back(bar ? bar->args[k].i : -1);
        got.push_back(insets ? insets->args[1].i : -1);
        return got;
    };
    Hold(menu, 0);
    Hold(menu, kPadDown);
    Hold(menu, 0);
    Hold(menu, kPadCircle);
    ASSERT_EQ(tree->List()->cursorRow, 2) << "on the first colour type";
    // Rows of 16 + 2 pixels: row 2 at 60 + 36.
    EXPECT_EQ(drawn(), (std::vector<int64_t>{56, 96, 144, 16, 16}));
    Hold(menu, 0);
    Hold(menu, kPadUp);
    Hold(menu, 0);
    ASSERT_EQ(tree->List()->cursorRow, 1) << "back on the folder";
    // The folder is row 1, so its y is 60 + 18 = 78, with the full width of 160 and no inset. The
    // indent must not stay behind after the cursor has left the colour types.
    EXPECT_EQ(drawn(), (std::vector<int64_t>{40, 78, 160, 16, 0}));
    menu.Finalize();
}

TEST_F(EditTest, BrowsingShowsDefaultColoursAndCancelRestoresTheOpening) {
    SetShirts(0);
    for (int type : {2, 10}) {
        ShirtSlot s;
        PartChoice::Set(s.choice, 0, 0);
        // The slot opens with a changed colour, mode 1 on channel 0. A shirt is browsed with its
        // colours at the default and gets this 1 back with CROSS, together with the opening
        // design; type 10 keeps it the whole time.
        s.color[0] = 1;
        EditSubMenuDesign menu(nullptr);
        menu.Setup(type, &s.slot);
        Hold(menu, 0);
        Hold(menu, kPadDown);
        Hold(menu, 0);
        if (type == 2) {
            EXPECT_EQ(PartChoice::Design(s.choice), 1);
            EXPECT_EQ(s.color[0], 0) << "browsing shows the default colours";
        } else {
            EXPECT_EQ(s.color[0], 1) << "the skin keeps its colours";
        }
        Hold(menu, kPadCross);
        EXPECT_FALSE(menu.IsRunning());
        EXPECT_EQ(PartChoice::Design(s.choice), 0);
        EXPECT_EQ(s.color[0], 1);
        menu.Finalize();
    }
}

TEST_F(EditTest, AChoiceOutsideTheTreeFallsBackAndAnEmptyTypeLeavesItAlone) {
    SetShirts(0);
    ShirtSlot s;
    PartChoice::Set(s.choice, 40, 2);  // a save's index outside the table
    s.color[1] = 2;
    EditSubMenuDesign menu(nullptr);
    menu.Setup(2, &s.slot);
    // Design 40 is not in the tree, so Setup itself falls back to the first design and clears the
    // colours, as they belonged to the part that was not found.
    EXPECT_EQ(PartChoice::Design(s.choice), 0);
    EXPECT_EQ(s.color[1], 0);
    menu.Finalize();
    // Type 3 has no design: the bounded search ends and the choice stays.
    ShirtSlot none;
    PartChoice::Set(none.choice, 5, 1);
    EditSubMenuDesign empty(nullptr);
    // There is no node to fall back to, so the search has to end without a result. The unknown
    // choice 5 is left as found, and CROSS still closes the menu.
    empty.Setup(3, &none.slot);
    EXPECT_TRUE(empty.Tree()->Rows().empty());
    EXPECT_EQ(PartChoice::Design(none.choice), 5);
    Hold(empty, kPadCross);
    EXPECT_FALSE(empty.IsRunning());
    empty.Finalize();
}

TEST_F(Editor, ALockedDesignKeepsItsMarkAndOnlyShowsTheNotice) {
    std::vector<Part> parts = PlainParts();
    parts.push_back({8, 95, 1, {}, 1, -1});  // an outfit that locks type 5
    parts.push_back({5, 96, 1, {}, 1, -1});  // a type-5 design that needs the lock free
    SetCatalog(parts);
    // Marks go by id: 50 is design 0 of type 5 and 96 is the appended design 2. The difference
    // between them is the lock bit, which counts while the type-8 part is worn.
    for (int id : {50, 96}) EditDataPtr->SetU8(EditData::kPartMarks + size_t(id), EditData::kMarkNew);
    Enter();
    PartChoice::Set(Context()->workData->Slot(8)->choice, 2, 0);
    PartSlot* slot = Context()->workData->Slot(5);
    EditSubMenuDesign menu(Context());
    menu.Setup(5, slot);
    EXPECT_FALSE(EditParts::IsNew(5, 0)) << "resting on a new design clears its mark";
    // The pad is released before each DOWN so that both count as presses; the cursor goes from row
    // 0 to row 2.
    for (int i = 0; i < 2; ++i) {  // down to the locked design
        Hold(menu, 0);
        Hold(menu, kPadDown);
    }
    Hold(menu, 0);
    ASSERT_EQ(menu.Tree()->List()->cursorRow, 2);
    EXPECT_TRUE(EditParts::IsNew(5, 2)) << "a locked design keeps its mark";
    // CIRCLE on a locked design does not take it. The tree goes to state 1, shows its notice and
    // returns to state 0 after the answer, with the menu still open.
    Hold(menu, kPadCircle);
    EXPECT_EQ(menu.Tree()->State(), 1);
    ASSERT_TRUE(RunUntil([] { return MessageWindowControl::IsOpen(); }, 10));
    EXPECT_EQ(MessageWindowControl::History().back().text, "EDIT_0074");
    MessageWindowControl::Answer(0);
    ASSERT_TRUE(RunUntil([&] {
        Hold(menu, 0);
        return menu.Tree()->State() == 0;
    }, 10));
    EXPECT_TRUE(menu.IsRunning());
    menu.Finalize();
}

// A part whose colours were changed carries the small mark in the design
// menu's header (kind 3) and, with variants unlocked, on the tree's current
// row (kind 4); a part in its own colours carries neither.
TEST_F(Editor, ChangedColoursMarkTheHeaderAndTheCurrentDesignRow) {
    struct Case {
        uint32_t flags;
        uint8_t mode;
        std::vector<int> kinds;
    };
    // A changed colour with variants unlocked gives both marks, 3 for the header and 4 for the
    // row. With the variants locked just the header has one, and mode 0 gives none at all.
    const Case cases[] = {{EditData::kFlagVariants, 1, {3, 4}}, {0, 1, {3}}, {EditData::kFlagVariants, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", mode " << int(c.mode));
        SetShirts(c.flags);
        Enter();
        PartSlot* shirt = Context()->workData->Slot(2);
        PartChoice::Set(shirt->choice, 0, 0);
        shirt->color[0] = c.mode;
        EditSubMenuDesign menu(Context());
        menu.Setup(2, shirt);
        HostTrace::Reset();
        menu.Draw(105, 25, 159, 144);
        std::vector<int> kinds;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "DrawSmallMark") kinds.push_back(int(r.args[0].i));
        EXPECT_EQ(kinds, c.kinds);
        menu.Finalize();
        // Each case enters the editor again because the flags are read on entry. The last round
        // leaves `scene` null, which TearDown allows for.
        scene->Finalize();
        scene.reset();
        StandIn::Reset();
    }
}

// ---- design sets

TEST_F(Editor, DesignSetsDressAtOnceAndTheQuestionCanUndoEverything) {
    SetCatalog(PlainParts());
    Enter();
    std::vector<uint8_t> sets(8 + 7 * 64, 0);
    WriteU32LE(&sets[0], 7);
    WriteU32LE(&sets[4], 64);
    // Outfits 0 and 1 have the same weight and the other 30 have none, so a pick is one of these
    // two. The test reads which one it was from the trace and derives the expected shirt from it.
    WriteU16LE(&sets[8 + 2 * 0], 1);  // set 0: outfits 0 and 1
    WriteU16LE(&sets[8 + 2 * 1], 1);
    Context()->randomSets->Attach(sets.data(), uint32_t(sets.size()));
    uint8_t* record = Work(Context());
    // A copy of the whole record and not just of the clothes, because cancelling has to bring back
    // everything the menu found.
    std::vector<uint8_t> opening(record, record + EditCharacter::kSize);
    EditSubMenuDesignSet menu(Context());
    menu.Setup();
    EXPECT_EQ(menu.List()->GetItems()->Count(), 8);
    EXPECT_EQ(menu.GetGuideKind(), 5);
    for (int i = 0; i < 2; ++i) {
        const size_t picks = HostTrace::Count("AppearanceSet::BuildFromMask");
        Hold(menu, 0);
        Hold(menu, kPadCircle);
        ASSERT_EQ(HostTrace::Count("AppearanceSet::BuildFromMask"), picks + 1) << "a new pick each time";
        const int outfit = int(HostTrace::Last("AppearanceSet::BuildFromMask")->args[3].AsInt());
        ASSERT_TRUE(outfit == 0 || outfit == 1);
        // The stand-in's outfit r: the shirt is design (r + 1) modulo the two shirts.
        EXPECT_EQ(PartChoice::Design(record + EditCharacter::kAppearance + 34), (outfit + 1) % 2);
    }
    // Slot 0 is changed by hand to show that the undo is not limited to the parts a set has put
    // on.
    PartChoice::Set(Context()->workData->Slot(0)->choice, 1, 0);  // a part no set touches
    Hold(menu, kPadCross);
    // CROSS does not leave at once after a change: state 1 waits for the question, and answer 1
    // restores the record that was there at Setup.
    ASSERT_EQ(menu.State(), 1);
    ASSERT_TRUE(RunUntil([] { return MessageWindowControl::IsOpen(); }, 10));
    EXPECT_EQ(MessageWindowControl::History().back().text, "EDIT_0148");
    MessageWindowControl::Answer(1);
    ASSERT_TRUE(RunUntil([&] {
        Hold(menu, 0);
        return !menu.IsRunning();
    }, 10));
    EXPECT_EQ(std::vector<uint8_t>(record, record + EditCharacter::kSize), opening);
    menu.Finalize();
}

TEST_F(Editor, LeavingTheSetsUnchangedAsksNothingAndDebugRowsAreAdded) {
    SetCatalog(PlainParts());
    Enter();
    EditSubMenuDesignSet menu(Context());
    menu.Setup();
    // Nothing was picked, so the record equals the opening one and the question is left out.
    Hold(menu, 0);
    Hold(menu, kPadCross);
    EXPECT_FALSE(menu.IsRunning());
    EXPECT_FALSE(Context()->dialog->IsOpen());
    menu.Finalize();
    Context()->debugLevel = 2;
    EditSubMenuDesignSet debug(Context());
    debug.Setup();
    // The debug level is read in Setup. It adds 27 rows to the usual 8, the first of which, row 8,
    // cannot be chosen. A row's value is not its position: row 34 carries 41.
    EXPECT_EQ(debug.List()->GetItems()->Count(), 35);
    EXPECT_FALSE(debug.List()->GetItems()->At(8)->IsEnabled());
    EXPECT_EQ(debug.List()->GetItems()->At(34)->GetValue(), 41);
    debug.Finalize();
}

}  // namespace
