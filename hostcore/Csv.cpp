/*
 * Splits comma-separated text into rows of cells and converts single cells to numbers. Parse walks
 * the bytes once, building a row that finishRow checks and stores; the first row kept fixes the
 * column count. Trouble is reported through HostError and makes Parse return false, but the good
 * rows stay readable. GetCell gives null outside the table, and the converters read null as 0, so
 * a lookup can be passed straight to them.
 */
#include "host/Csv.h"

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/Console.h"
#include "host/Trace.h"

namespace {
// Only a lone empty cell is blank; a line holding just a comma has two cells and is kept.
bool IsBlankRow(const std::vector<CsvCell>& row) { return row.size() == 1 && row[0].text.empty(); }
}  // namespace

CCsv::CCsv() {}
CCsv::~CCsv() {}

void CCsv::Clear() {
    rows_.clear();
    columns_ = 0;
}

bool CCsv::Parse(const void* data, uint32_t size) {
    HOST_CALL(data, size);
    Clear();
    if (!data) {
        if (size > 0) HostError("csv: no data for a table of %u bytes", size);
        // No data with size 0 is a valid empty table.
        return size == 0;
    }
    const char* p = static_cast<const char*>(data);
    const char* end = p + size;
    bool ok = true;
    int line = 1;
    std::vector<CsvCell> row(1);
    bool quoted = false, rowBad = false, tooMany = false;
    int rowLine = 1;
    // Ends the current row and leaves `row` as one empty cell for the next. Blank and bad rows are
    // not stored, so row numbers in GetCell count kept rows, not lines of text.
    auto finishRow = [&]() {
        if (rowBad || IsBlankRow(row)) {
            row.assign(1, CsvCell());
            rowBad = false;
            return;
        }
        if (rows_.empty()) {
            if (int(row.size()) > kMaxColumns) {
                HostError("csv: line %d has %zu cells, at most %d are read", rowLine, row.size(), kMaxColumns);
                ok = false;
                row.resize(kMaxColumns);
            }
            columns_ = int(row.size());
        } else if (int(row.size()) > columns_) {
            // Only longer rows are cut. A shorter row keeps its length, and GetCell returns null
            // for the cells it lacks.
            HostError("csv: line %d has %zu cells, the table has %d columns", rowLine, row.size(), columns_);
            ok = false;
            row.resize(size_t(columns_));
        }
        if (int(rows_.size()) >= kMaxRows) {
            // Reported once, though parsing goes on to the end and drops each further row.
            if (!tooMany) HostError("csv: more than %d rows, line %d and after are dropped", kMaxRows, rowLine);
            tooMany = true;
            ok = false;
        } else {
            rows_.push_back(std::move(row));
        }
        // Needed after the move above as well, since a moved-from vector has no dependable
        // content.
        row.assign(1, CsvCell());
    };
    while (p < end) {
        const char c = *p++;
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes stands for one quote character: "a""b" in quotes
                // reads as a"b.
                if (p < end && *p == '"') {
                    row.back().text.push_back('"');
                    ++p;
                } else {
                    quoted = false;
                }
            } else {
                // A line break inside quotes is part of the cell but still counts as a line;
                // rowLine keeps the line where the row began.
                if (c == '\n') ++line;
                row.back().text.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            // A quote opens a field only at its start; elsewhere it is text.
            if (row.back().text.empty())
                quoted = true;
            else
                row.back().text.push_back(c);
        } else if (c == ',') {
            row.emplace_back();
        } else if (c == '\r') {
            // Leaves the break to the line feed that follows, so the pair ends one row and counts
            // one line.
            if (p < end && *p == '\n') continue;
            finishRow();
            rowLine = ++line;
        } else if (c == '\n') {
            finishRow();
            rowLine = ++line;
        } else if (c == '\0') {
            HostError("csv: line %d holds a zero byte; the rest of the table is dropped", line);
            ok = false;
            rowBad = true;
            break;
        } else {
            row.back().text.push_back(c);
        }
    }
    // The open cell has swallowed the rest of the data, so the whole row is dropped through
    // rowBad.
    if (quoted) {
        HostError("csv: line %d opens a quote that never closes; the row is dropped", rowLine);
        ok = false;
        rowBad = true;
    }
    // Stores a last row that has no line break after it; after a final break the row is blank and
    // is skipped.
    finishRow();
    return ok;
}

const CsvCell* CCsv::GetCell(int column, int row) const {
    HOST_CALL(column, row);
    if (row < 0 || row >= int(rows_.size()) || column < 0) return nullptr;
    const std::vector<CsvCell>& r = rows_[size_t(row)];
    if (column >= int(r.size())) return nullptr;
    return &r[size_t(column)];
}

namespace {
// Where a cell's number starts past its leading blanks; null for a missing
// or blank cell, which reads as 0 without a report.
const char* NumberStart(const CsvCell* cell) {
    if (!cell) return nullptr;
    const char* s = cell->text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    return *s ? s : nullptr;
}

// Whether a strtof/strtol read from `s` that stopped at `rest` took the
// whole cell (trailing blanks aside) and stayed in range.
bool ReadWhole(const char* s, const char* rest) {
    while (rest && (*rest == ' ' || *rest == '\t')) ++rest;
    // `rest` equal to `s` means no digits were read. The callers clear errno first, as a
    // successful conversion does not reset it.
    return rest != s && !(rest && *rest) && errno != ERANGE;
}
}  // namespace

float CsvCell_ToFloat(const CsvCell* cell) {
    const char* s = NumberStart(cell);
    if (!s) return 0.0f;
    char* rest = nullptr;
    errno = 0;
    const float v = std::strtof(s, &rest);
    // The finite test also turns down "inf" and "nan", which strtof accepts as numbers.
    if (!ReadWhole(s, rest) || !std::isfinite(v)) {
        HostError("csv: cell \"%.40s\" is not a number", cell->text.c_str());
        return 0.0f;
    }
    return v;
}

int CsvCell_ToInt(const CsvCell* cell) {
    const char* s = NumberStart(cell);
    if (!s) return 0;
    char* rest = nullptr;
    errno = 0;
    const long v = std::strtol(s, &rest, 10);
    // The limits are tested on the long, which can be wider than int; "12.5" fails because strtol
    // stops at the point.
    if (!ReadWhole(s, rest) || v < INT32_MIN || v > INT32_MAX) {
        HostError("csv: cell \"%.40s\" is not a whole number", cell->text.c_str());
        return 0;
    }
    return int(v);
}
