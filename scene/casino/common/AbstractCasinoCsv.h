// The base of the card games' CSV tables: a derived class names its file in
// the configuration pack and reads numbers from it by row (column 1; column
// 0 is free for a label).
#pragma once
#include <cstdint>
#include <vector>

#include "host/Csv.h"

class CasinoConfigFile;

class AbstractCasinoCsv {
public:
    AbstractCasinoCsv();
    // Does not release the table; owners call Release first.
    virtual ~AbstractCasinoCsv();
    virtual int GetColumnCount();
    virtual int GetRowCount();
    virtual const char* GetPath() = 0;
    virtual const char* GetFileName() = 0;

    // Parses the file named by GetFileName. A file missing from the pack is
    // reported and leaves an empty table, so every read gives its default.
    void Load(CasinoConfigFile* file);
    void Release();
    // Column 1 of `row`; 0.0 when the table, row or cell is missing. Each
    // row's text is read once (a cell that is not a number is reported then)
    // and the number kept, as the tables position cards every frame.
    float GetFloat(int row);
    // The text of a cell, or null when missing.
    const char* GetText(int column, int row);
    // True when the table holds at least `rows` rows of `columns` cells
    // (reported, naming the file, when it does not).
    bool Require(int columns, int rows);

    CCsv* table = nullptr;

private:
    std::vector<float> numbers_;
    std::vector<uint8_t> numberRead_;
};

// A game's position table: one coordinate per row, read with GetFloat.
class AbstractCasinoPosCsv : public AbstractCasinoCsv {};
