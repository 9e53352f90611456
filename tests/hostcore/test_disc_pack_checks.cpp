// Packs read straight off the disc by the stand-in (the game parameters and
// the editor's parts catalogue) are checked against their checksum: a
// damaged one is an error of the run naming the file, and gives no entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/ParamTable.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/PartCatalog.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/support/TestFiles.h"

namespace {

struct DiscPack {
    const char* file;
    const char* entry;                 // an entry the reader looks up
    std::function<bool()> entryFound;  // whether the reader gives it
    const char* reader;                // the error's prefix
};

TEST(DiscPackChecks, ADamagedPackIsAnErrorNamingTheFileAndGivesNothing) {
    const DiscPack packs[] = {
        {"res/param.pack", "PARAM_A",
         [] { return GameParameters::EntryData(GetGameParameters(), HashName("PARAM_A")) != nullptr; },
         "GameParameters: "},
        {"edit/parts.pack", "PARTS_00", [] { return GetPartCatalog()->Count(0) == 1; }, "PartCatalog: "},
    };
    for (const DiscPack& p : packs) {
        SCOPED_TRACE(p.file);
        test_files::TempDir disc;
        const std::string saved = DiskControl::Root();
        DiskControl::SetRoot(disc.Path());
        const std::vector<uint8_t> good = PackWriter::Build({{HashName(p.entry), std::vector<uint8_t>(52, 7), false, 0}});
        std::vector<uint8_t> flipped = good, cut = good;
        flipped[good.size() - 1] ^= 0x20;  // inside the entry's bytes: only the checksum sees it
        cut.resize(good.size() / 2);
        const struct {
            const char* name;
            const std::vector<uint8_t>* bytes;
            const char* problem;  // "" for none
        } cases[] = {
            {"whole", &good, ""},
            {"byte flipped", &flipped, "checksum mismatch"},
            {"cut short", &cut, "outside"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(test_files::WriteBytes(disc / p.file, *c.bytes));
            StandIn::Reset();
            Console::Clear();
            EXPECT_EQ(p.entryFound(), !*c.problem);
            if (!*c.problem) {
                EXPECT_TRUE(Console::Errors().empty());
                continue;
            }
            ASSERT_EQ(Console::Errors().size(), 1u);
            const std::string& e = Console::Errors()[0];
            EXPECT_EQ(e.rfind(std::string(p.reader) + p.file + " is damaged: ", 0), 0u) << e;
            EXPECT_NE(e.find(c.problem), std::string::npos) << e;
        }
        DiskControl::SetRoot(saved);
        StandIn::Reset();
    }
}

}  // namespace

namespace {

// A pack nested in an entry of a file a scene read whole: its fault names
// the file and the entries down to it.
TEST(DiscPackChecks, ANestedPacksFaultNamesTheFileAndTheEntry) {
    test_files::TempDir disc;
    const std::string saved = DiskControl::Root();
    DiskControl::SetRoot(disc.Path());
    std::vector<uint8_t> inner = PackWriter::Build({{HashName("LEAF"), std::vector<uint8_t>(16, 1), false, 0}});
    inner[4] = 9;  // an unknown version
    const std::vector<uint8_t> middle = PackWriter::Build({{HashName("INNER"), inner, false, 0}});
    const std::vector<uint8_t> outer = PackWriter::Build({{HashName("MIDDLE"), middle, false, 0}});
    ASSERT_TRUE(test_files::WriteBytes(disc / "res/nested.pack", outer));
    StandIn::Reset();
    Console::Clear();
    DiskFile file;
    ASSERT_TRUE(file.ReadAll("res/nested.pack"));
    const PackReader top(file.Data(), uint32_t(file.Size()));
    const PackReader mid(top.EntryDataByName("MIDDLE"), top.EntrySizeByName("MIDDLE"));
    ASSERT_TRUE(mid.IsAttached());
    const PackReader bad(mid.EntryDataByName("INNER"), mid.EntrySizeByName("INNER"));
    EXPECT_FALSE(bad.IsAttached());
    ASSERT_EQ(Console::Errors().size(), 1u);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "PackReader: corrupt pack (unknown version) in entry 0x%08X of entry 0x%08X of file res/nested.pack",
                  unsigned(HashName("INNER")), unsigned(HashName("MIDDLE")));
    EXPECT_EQ(Console::Errors()[0], expected);
    Console::Clear();
    DiskControl::SetRoot(saved);
    StandIn::Reset();
}

}  // namespace
