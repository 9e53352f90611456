// The CSV tables of the configuration packs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One cell of a CSV table: its text, quotes removed.
struct CsvCell {
    std::string text;
};

// A CSV table parsed from text: rows of cells separated by commas, fields in
// double quotes may hold commas, line breaks and doubled quotes. Empty lines
// are skipped. The first row fixes the column count; a row with more cells is
// reported (HostError) and cut to that count, a row with fewer keeps what it
// has. An unterminated quote is reported and its row dropped. The table holds
// at most kMaxRows rows and kMaxColumns columns; the rest is reported and
// dropped.
class CCsv {
public:
    static constexpr int kMaxRows = 4096;
    static constexpr int kMaxColumns = 256;
    CCsv();
    ~CCsv();
    CCsv(const CCsv&) = delete;
    CCsv& operator=(const CCsv&) = delete;
    // Replaces the table; false when anything was reported (what could be
    // read is kept). Null data is an empty table, reported when size > 0.
    bool Parse(const void* data, uint32_t size);
    void Clear();
    int GetColumnCount() const { return columns_; }
    int GetRowCount() const { return int(rows_.size()); }
    // Null outside the table or past the cells of a short row.
    const CsvCell* GetCell(int column, int row) const;

private:
    std::vector<std::vector<CsvCell>> rows_;
    int columns_ = 0;
};
// The cell's number: 0.0 for a null cell or an empty one; text that is not a
// number is reported (HostError) and gives 0.0.
float CsvCell_ToFloat(const CsvCell* cell);
// The cell's whole number (decimal): 0 for a null cell or an empty one; text
// that is not a whole number, or one outside the int range, is reported
// (HostError) and gives 0.
int CsvCell_ToInt(const CsvCell* cell);
