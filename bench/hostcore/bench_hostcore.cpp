// Name hashing and pack look-ups, the two things every scene does while loading.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/PackReader.h"

namespace {

// Indexed by the benchmark's argument: the range registered below, 0 to 5 inclusive, has to follow
// the length of this list.
const char* const kNames[] = {"TEXTURE",
                              "AI_003",
                              "50_00_subtitle.cse",
                              "vesmor_defend_prize.bin",
                              "65_03_edit_colorcursor",
                              "casino/freecell_trump_table.csv"};

void BM_HashName(benchmark::State& state) {
    const char* name = kNames[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(HashName(name));
    state.SetLabel(name);
}
BENCHMARK(BM_HashName)->DenseRange(0, 5);

// A pack of `count` entries of 8 bytes in 4 groups, laid out as packtool writes it.
std::vector<uint8_t> MakePack(uint32_t count, std::vector<uint32_t>* keys) {
    using namespace PackFormat;
    const uint32_t groups = 4;
    struct E {
        uint32_t group, key;
    };
    // Entry i goes to group i % 4 and its key is the hash of its generated name. `keys` keeps
    // creation order while `entries` is sorted afterwards, so keys[i] still belongs to group i %
    // 4, which the group look-up benchmark relies on.
    std::vector<E> entries;
    for (uint32_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "entry_%04u.bin", i);
        entries.push_back({i % groups, HashName(name)});
        keys->push_back(HashName(name));
    }
    // Sorting by group first makes each group one unbroken run, which a first index and a count
    // can describe; within a group the keys rise.
    std::sort(entries.begin(), entries.end(),
              [](const E& a, const E& b) { return a.group != b.group ? a.group < b.group : a.key < b.key; });
    // The parts follow each other without gaps: header, group records, entry records, then 8 bytes
    // of data an entry, left at zero. Each offset is counted from the start of the pack.
    uint32_t groupTable = kHeaderSize, entryTable = groupTable + groups * kGroupRecordSize;
    uint32_t data = entryTable + count * kEntryRecordSize;
    std::vector<uint8_t> p(data + count * 8, 0);
    WriteU32LE(&p[kOffMagic], kMagic);
    WriteU32LE(&p[kOffVersion], kVersion);
    WriteU32LE(&p[kOffTotalSize], uint32_t(p.size()));
    WriteU32LE(&p[kOffGroupCount], groups);
    WriteU32LE(&p[kOffGroupTable], groupTable);
    WriteU32LE(&p[kOffEntryCount], count);
    WriteU32LE(&p[kOffEntryTable], entryTable);
    // Running index of the group's first entry in the sorted table. With 1000 entries each group
    // has 250, so the groups start at 0, 250, 500 and 750.
    uint32_t first = 0;
    for (uint32_t g = 0; g < groups; ++g) {
        uint32_t n = uint32_t(std::count_if(entries.begin(), entries.end(), [g](const E& e) { return e.group == g; }));
        // The group record holds an identifier counted from 1, whereas the entry records below
        // hold the group's index counted from 0.
        WriteU32LE(&p[groupTable + g * kGroupRecordSize], g + 1);
        WriteU32LE(&p[groupTable + g * kGroupRecordSize + 4], first);
        WriteU32LE(&p[groupTable + g * kGroupRecordSize + 8], n);
        first += n;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* r = &p[entryTable + i * kEntryRecordSize];
        WriteU32LE(r, entries[i].key);
        WriteU32LE(r + 4, entries[i].group);
        // Data blocks follow the sorted order, so entry i's block is at data + i * 8.
        WriteU32LE(r + 8, data + i * 8);
        WriteU32LE(r + 12, 8);
    }
    return p;
}

// Look-up by key alone, over the whole pack. The pack is built and attached before the timed loop;
// a failed attach ends the benchmark with an error instead of timing look-ups in an unattached
// reader.
void BM_PackEntryByKey(benchmark::State& state) {
    std::vector<uint32_t> keys;
    std::vector<uint8_t> pack = MakePack(uint32_t(state.range(0)), &keys);
    PackReader r;
    if (!r.Attach(pack.data(), uint32_t(pack.size()))) {
        state.SkipWithError("pack did not attach");
        return;
    }
    // The keys are taken in creation order and wrap at the end, so each look-up finds a present
    // entry and consecutive ones move between groups.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.EntryData(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}
BENCHMARK(BM_PackEntryByKey)->Arg(1000);

void BM_PackGroupEntryByKey(benchmark::State& state) {
    std::vector<uint32_t> keys;
    std::vector<uint8_t> pack = MakePack(uint32_t(state.range(0)), &keys);
    PackReader r;
    if (!r.Attach(pack.data(), uint32_t(pack.size()))) {
        state.SkipWithError("pack did not attach");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        // i % 4 is the group index MakePack gave this key, and + 1 turns it into the stored
        // identifier: key 6 is asked for in group 3.
        benchmark::DoNotOptimize(r.GroupEntryData(uint32_t(i % 4) + 1, keys[i]));
        if (++i == keys.size()) i = 0;
    }
}
BENCHMARK(BM_PackGroupEntryByKey)->Arg(1000);

// Times attaching alone: one reader takes the same finished pack again in each iteration.
void BM_PackAttach(benchmark::State& state) {
    std::vector<uint32_t> keys;
    std::vector<uint8_t> pack = MakePack(uint32_t(state.range(0)), &keys);
    PackReader r;
    for (auto _ : state) benchmark::DoNotOptimize(r.Attach(pack.data(), uint32_t(pack.size())));
}
BENCHMARK(BM_PackAttach)->Arg(1000);

}  // namespace
