/*
 * Turns the rows of parsed lists into what the movie scene plays: a movie's directory, its chain
 * of segments and the names of its vector files. The list readers first cap their row count
 * through UsableRows, which keeps the indexes inside SegmentTable's fixed arrays.
 * FindMovieDirectory answers a pointer into the list itself, so it is good only while that list
 * stays unchanged.
 */
#include "scene/movie/MovieText.h"

#include <cstdio>

#include "host/Console.h"
#include "host/Csv.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace movie {

namespace {

// The rows a list may use; a longer list is reported once and cut.
int UsableRows(const CCsv& list, const char* what) {
    const int rows = list.GetRowCount();
    if (rows > kMaxListRows) {
        HostPrintf("movie: %s has %d rows; only the first %d are used\n", what, rows, kMaxListRows);
        return kMaxListRows;
    }
    return rows;
}

const char* RowText(const CCsv& list, int row) {
    const CsvCell* cell = list.GetCell(0, row);
    return cell && !cell->text.empty() ? cell->text.c_str() : nullptr;
}
}  // namespace

bool ParseUnsigned(const CsvCell* cell, uint32_t* out) {
    // Ten digits are enough for 4294967295, and ten nines still fit the 64-bit sum, so the range
    // test below sees the true value. On failure `out` is left untouched.
    if (!cell || cell->text.empty() || cell->text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : cell->text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > 0xFFFFFFFFu) return false;
    *out = uint32_t(value);
    return true;
}

const char* FindMovieDirectory(const CCsv& list, int number) {
    const char* found = nullptr;
    const int rows = UsableRows(list, "movie_list.csv");
    for (int row = 1; row < rows; ++row) {
        uint32_t value = 0;
        const CsvCell* dir = list.GetCell(1, row);
        // Without the sign test, -1 would be cast to 4294967295 and could match a row.
        if (ParseUnsigned(list.GetCell(0, row), &value) && number >= 0 && value == uint32_t(number) && dir) {
            found = dir->text.c_str();  // a later row replaces an earlier one
        }
    }
    return found;
}

SegmentTable::SegmentTable() {
    for (int i = 0; i < kMaxListRows; ++i) {
        // Until a list says otherwise, vector sub-movie i is segment i.
        vectorToSegment[i] = i;
        segmentToVector[i] = -1;
    }
}

// Rows without a name take no segment number. The rows a.pmf, b, c.pmf, d give segmentToVector -1,
// 0, -1, 1 and vectorToSegment 1, 3; with fromSegment 1 the answer is 2.
int BuildSegments(const CCsv& list, int fromSegment, SegmentTable* table) {
    int videoSegment = -1;
    int j = 0, v = 0;
    if (list.GetColumnCount() >= 1) {
        const int rows = UsableRows(list, "the segment list");
        for (int row = 0; row < rows; ++row) {
            const char* name = RowText(list, row);
            if (!name) continue;
            char segment[512];
            // A video segment's file on the disc.
            std::snprintf(segment, sizeof segment, "disc0:/PSP_GAME/USRDIR/psmf/%s", name);
            std::string path = segment;
            if (path.find("pmf") != std::string::npos) {
                if (j >= fromSegment && videoSegment < 0) videoSegment = j;
                table->segmentToVector[j] = -1;
            } else {
                table->vectorToSegment[v] = j;
                table->segmentToVector[j] = v;
                ++v;
            }
            table->segmentPaths[j] = std::move(path);
            ++j;
        }
    }
    table->segmentCount = j;
    table->vectorCount = v;
    return videoSegment;
}

void BuildVectorFiles(const CCsv& list, const std::string& rel, std::vector<std::string>* paths,
                      std::vector<std::string>* files) {
    paths->clear();
    files->clear();
    const int rows = UsableRows(list, "_cpklist.txt");
    for (int row = 0; row < rows; ++row) {
        const char* name = RowText(list, row);
        if (!name) continue;
        std::string path = rel + "/" + name;
        // The joining slash is there to find: "x" and "a/b.swf" give the path "x/a/b.swf" and the
        // file "b.gfx".
        std::string file = path.substr(path.rfind('/') + 1);
        const size_t dot = file.rfind('.');
        if (dot != std::string::npos) file.erase(dot);
        paths->push_back(path);
        files->push_back(file + ".gfx");
    }
}

}  // namespace movie
