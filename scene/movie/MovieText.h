// Numbers and paths of the movie's text tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CsvCell;
class CCsv;

namespace movie {

// Rows a movie's lists may have; the rest is dropped with a message.
constexpr int kMaxListRows = 256;

// A whole unsigned decimal number that fits 32 bits; false for anything else
// (a null or empty cell, a header's text, an overflow).
bool ParseUnsigned(const CsvCell* cell, uint32_t* out);

// Column 1 of the movie list's last row (after the header) whose column 0 is
// `number`; null when there is none.
const char* FindMovieDirectory(const CCsv& list, int number);

// The segment chain of a movie's segment list.
struct SegmentTable {
    int segmentCount = 0;
    int vectorCount = 0;
    std::string segmentPaths[kMaxListRows];
    int vectorToSegment[kMaxListRows];
    int segmentToVector[kMaxListRows];
    SegmentTable();
};

// Fills `table` from the list's rows with a text in column 0; answers the
// first video segment at or after `fromSegment` (-1 none).
int BuildSegments(const CCsv& list, int fromSegment, SegmentTable* table);

// "<rel>/<name>" paths and their ".gfx" file names of the vector movie's
// file list.
void BuildVectorFiles(const CCsv& list, const std::string& rel, std::vector<std::string>* paths,
                      std::vector<std::string>* files);

}  // namespace movie
