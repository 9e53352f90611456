#include "scene/common/guide/HelpPages.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
namespace HelpPages {
bool Read(const uint8_t* block, int i, Record* out) {
    if (!block || i < 0 || i >= kRecordCount) return false;
    const uint8_t* r = block + i * kRecordSize;
    if (ReadU8(r) == 0) return false;
    out->page = ReadU8(r + 1);
    out->kind = ReadU8(r + 2);
    out->id = ReadU16LE(r + 4);
    out->x = ReadF32LE(r + 8);
    out->y = ReadF32LE(r + 12);
    return true;
}

int CountPages(const uint8_t* block) {
    int pages = 0;
    Record r;
    for (int i = 0; Read(block, i, &r); ++i)
        if (r.page + 1 > pages) pages = r.page + 1;
    return pages;
}

void FillPage(const uint8_t* block, int page, CSE* layout, const int parts[3], int pageCount) {
    if (!layout) return;
    Record r;
    for (int i = 0; Read(block, i, &r); ++i) {
        if (r.page != page || r.kind != 1) continue;
        if (CSENode* node = layout->GetNodeById(r.id)) node->SetPosition(float(int(r.x)), float(int(r.y)));
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%d", page + 1);
    if (CSENode* n = layout->GetNodeById(parts[0])) n->SetText(text);
    if (CSENode* n = layout->GetNodeById(parts[1])) n->SetText("/");
    std::snprintf(text, sizeof(text), "%d", pageCount);
    if (CSENode* n = layout->GetNodeById(parts[2])) n->SetText(text);
}

void DrawTexts(const uint8_t* block, int page, const char* family, int familyNumber, bool (*hidden)(int id)) {
    Record r;
    for (int i = 0; Read(block, i, &r); ++i) {
        if (r.page != page || r.kind != 0) continue;
        if (hidden && hidden(r.id)) continue;
        char label[32];
        std::snprintf(label, sizeof(label), family, familyNumber, r.id);
        // The stand-in draws no text: the label's text is looked up as the
        // game would and handed to the trace.
        GuideText_Draw(label, MessageTable::GetText(HashName(label)), r.x, r.y);
    }
}
}  // namespace HelpPages
