// The sample disc's bonus table against its result texts: every record the
// result screen can list names texts the disc holds. A record whose variant
// or text form points past the texts shows its row as a bare key (the slower
// time bonus: only after a fight of ten minutes or more).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "scene/battle/screen/BattleBonusList.h"
#include "test_paths.h"

namespace {

std::set<std::string> ResultLabels() {
    std::set<std::string> labels;
    std::ifstream in(std::string(HS_DATA_DIR) + "/battle/messages/result.txt");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line[0] != '@') labels.insert(line.substr(0, line.find(' ')));
    return labels;
}

TEST(SampleBonusTable, EveryRecordsTextsAreOnTheDisc) {
    PackManifest::Manifest m;
    std::string error;
    ASSERT_TRUE(PackManifest::ParseFile(std::string(HS_DATA_DIR) + "/battle/pack/layout_2d.manifest", &m, &error))
        << error;
    std::vector<uint8_t> table;
    for (const PackManifest::Entry& e : m.entries)
        if (e.key == BattleBonusList::kBonusTableKey) table = e.data;
    ASSERT_GE(table.size(), 8u);
    const uint32_t count = ReadU32LE(table.data());
    ASSERT_EQ(table.size(), 8 + size_t(count) * BattleBonusList::kRecordSize);
    const std::set<std::string> labels = ResultLabels();
    ASSERT_FALSE(labels.empty());
    for (uint32_t j = 0; j < count; ++j) {
        const uint8_t* r = &table[8 + size_t(j) * BattleBonusList::kRecordSize];
        char base[24];
        std::snprintf(base, sizeof base, "BONUS_%03d_%02d", int(int8_t(r[BattleBonusList::kId])),
                      int(int8_t(r[BattleBonusList::kVariant])));
        // The first two records (the fight's time) show seconds or minutes.
        const bool timed = r[BattleBonusList::kTextForm] != 0 && j < 2;
        const std::vector<std::string> wanted =
            timed ? std::vector<std::string>{std::string(base) + "s", std::string(base) + "m"}
                  : std::vector<std::string>{base};
        for (const std::string& label : wanted) EXPECT_TRUE(labels.count(label)) << "record " << j << ": " << label;
    }
}

}  // namespace
