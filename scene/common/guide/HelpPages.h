// The help pages of the rules guides: a block of 64 records of 16 bytes (in
// use, page, kind 1 picture / 0 text, id, x, y) that places a page's
// pictures, writes its page number and draws its texts. The card tables,
// the roulette and the counters read the same format.
#pragma once
#include <cstdint>

class CSE;

namespace HelpPages {
constexpr int kBlockBytes = 1024;
constexpr int kRecordSize = 16;
constexpr int kRecordCount = kBlockBytes / kRecordSize;

struct Record {
    int page;
    int kind;
    int id;
    float x, y;
};
// Record i of `block`; false at the first record not in use (and past the end).
bool Read(const uint8_t* block, int i, Record* out);
// The highest page of the block plus 1 (0 for an empty block).
int CountPages(const uint8_t* block);
// Moves the kind-1 parts of `page` to their places (whole pixels) and shows
// "page + 1", "/" and `pageCount` in the three page-number parts.
void FillPage(const uint8_t* block, int page, CSE* layout, const int parts[3], int pageCount);
// Draws the kind-0 texts of `page` in white at scale 4, each at its
// record's place: the text of the label `family` formatted with
// `familyNumber` and the record's id; `hidden` (may be null) skips an id.
void DrawTexts(const uint8_t* block, int page, const char* family, int familyNumber, bool (*hidden)(int id));
}  // namespace HelpPages
