/*
 * Parses a CSV table from the configuration pack and turns column 1 into numbers on first use.
 * Load and Release change the table and its two number vectors together, so a kept number does not
 * outlive the table it came from.
 */
#include "scene/casino/common/AbstractCasinoCsv.h"

#include "host/Console.h"
#include "host/Csv.h"
#include "scene/casino/common/CasinoConfigFile.h"

AbstractCasinoCsv::AbstractCasinoCsv() {}
AbstractCasinoCsv::~AbstractCasinoCsv() {}

int AbstractCasinoCsv::GetColumnCount() { return table ? table->GetColumnCount() : 0; }
int AbstractCasinoCsv::GetRowCount() { return table ? table->GetRowCount() : 0; }

void AbstractCasinoCsv::Load(CasinoConfigFile* file) {
    Release();  // a second Load would leak the table it replaces
    table = new CCsv;
    const char* name = GetFileName();
    const void* data = file ? file->GetData(name) : nullptr;
    if (!data) {
        HostError("casino: table %s is missing from the configuration pack", name ? name : "(unnamed)");
        return;
    }
    if (!table->Parse(data, file->GetSize(name))) HostError("casino: table %s is damaged", name ? name : "(unnamed)");
    // Sized after Parse, when the row count is known; the zeros in numberRead_ mark each row as
    // not yet read.
    numbers_.assign(size_t(table->GetRowCount()), 0.0f);
    numberRead_.assign(size_t(table->GetRowCount()), 0);
}

void AbstractCasinoCsv::Release() {
    numbers_.clear();
    numberRead_.clear();
    if (!table) return;
    table->Clear();
    delete table;
    table = nullptr;
}

float AbstractCasinoCsv::GetFloat(int row) {
    if (!table) return 0.0f;
    // Rows outside the vectors go straight to the table and are not kept. The sign is tested first
    // because -1 cast to size_t would be a huge index.
    if (row < 0 || size_t(row) >= numbers_.size()) return CsvCell_ToFloat(table->GetCell(1, row));
    // A separate flag is needed because 0.0 is also a valid number in a cell.
    if (!numberRead_[size_t(row)]) {
        numbers_[size_t(row)] = CsvCell_ToFloat(table->GetCell(1, row));
        numberRead_[size_t(row)] = 1;
    }
    return numbers_[size_t(row)];
}

const char* AbstractCasinoCsv::GetText(int column, int row) {
    const CsvCell* cell = table ? table->GetCell(column, row) : nullptr;
    return cell ? cell->text.c_str() : nullptr;
}

bool AbstractCasinoCsv::Require(int columns, int rows) {
    const int haveRows = table ? table->GetRowCount() : 0;
    bool ok = haveRows >= rows;
    // Checking the last required cell is enough: for 3 columns that is cell 2 of each row. The
    // loop stops at the first row that lacks it.
    for (int r = 0; ok && r < rows; ++r) ok = table->GetCell(columns - 1, r) != nullptr;
    if (!ok) {
        const char* name = GetFileName();
        HostError("casino: table %s needs %d rows of %d cells (it has %d rows)", name ? name : "(unnamed)", rows,
                  columns, haveRows);
    }
    return ok;
}
