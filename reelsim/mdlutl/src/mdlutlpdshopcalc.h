// Parlour statistics: one row of totals per parlour of the diary and the
// four-key row sort.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"

struct PdShopRow {
    uint32_t investment, collected;
    uint32_t games, bonus1, bonus2;
    uint32_t medals;
    uint32_t days, winDays;
    uint16_t entries;
    NameEntry* parlour;
};

constexpr int kPdShopOrderRoom = 22;
enum PdShopKey { kPdShopNumber, kPdShopName, kPdShopRate, kPdShopBalance, kPdShopKeyCount };

struct PdShopSort {
    struct Key {
        uint32_t key, counter;
    } keys[kPdShopKeyCount];
    int32_t changed;
};

struct PdShopTable {
    PdShopRow* rows;
    int32_t rowCount;
    PdShopRow* order[kPdShopOrderRoom];
    int32_t orderCount;
    NameTable* names;
    PdDate date;
    PdShopSort sort;
};

// Builds the rows (freed by pdShopFreeRows); the row count.
int32_t pdShopBuildRows(PdataStore* store, PdView* view, PdShopTable* table);
void pdShopFreeRows(PdShopTable* table);
void pdShopSortInit(PdShopTable* table);
void pdShopSetSortKey(PdShopTable* table, int key);
void pdShopSort(PdShopTable* table);
// The arrow value the list screen shows for the main key.
int pdShopAscending(const PdShopTable* table);
