/*
 * Reads the fixed-size record block of a rules guide and applies one page of it to a layout or to
 * the text renderer. CountPages, FillPage and DrawTexts all walk the block through Read, from
 * record 0 until it returns false. Records in use therefore have to stand together at the front of
 * the block; their order by page does not matter.
 */
#include "scene/common/guide/HelpPages.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/Draw2D.h"
#include "host/Layout.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/TextCodes.h"
namespace HelpPages {
bool Read(const uint8_t* block, int i, Record* out) {
    if (!block || i < 0 || i >= kRecordCount) return false;
    const uint8_t* r = block + i * kRecordSize;
    // A zero first byte ends the walk, so records behind a gap are never reached.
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
    // Pages count from 0: a highest page of 2 gives 3, even if no record names page 1.
    for (int i = 0; Read(block, i, &r); ++i)
        if (r.page + 1 > pages) pages = r.page + 1;
    return pages;
}

void FillPage(const uint8_t* block, int page, CSE* layout, const int parts[3], int pageCount) {
    if (!layout) return;
    Record r;
    for (int i = 0; Read(block, i, &r); ++i) {
        if (r.page != page || r.kind != 1) continue;
        // The casts drop the fraction, so 10.7 becomes 10. An id the layout lacks is passed over.
        if (CSENode* node = layout->GetNodeById(r.id)) node->SetPosition(float(int(r.x)), float(int(r.y)));
    }
    // The page numbers are 16-bit texts, as the layout's other texts.
    static const uint16_t kNumber[] = {'%', 'd', 0};
    static const uint16_t kSlash[] = {'/', 0};
    uint16_t text[32] = {};
    // The limit of 31 keeps the last element of the zeroed buffer as terminator.
    WideSnprintf(text, 31, kNumber, {page + 1});
    if (CSENode* n = layout->GetNodeById(parts[0])) n->SetText(text, 0);
    if (CSENode* n = layout->GetNodeById(parts[1])) n->SetText(kSlash, 0);
    text[0] = 0;
    WideSnprintf(text, 31, kNumber, {pageCount});
    if (CSENode* n = layout->GetNodeById(parts[2])) n->SetText(text, 0);
}

void DrawTexts(const uint8_t* block, int page, const char* family, int familyNumber, bool (*hidden)(int id)) {
    TextRenderer* renderer = GetTextRenderer();
    renderer->Begin(480, 272);
    renderer->SetMode(0);
    const int scale = int(renderer->GetScale());
    renderer->SetScale(4.0f);
    static const uint32_t kWhite[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Record r;
    for (int i = 0; Read(block, i, &r); ++i) {
        if (r.page != page || r.kind != 0) continue;
        if (hidden && hidden(r.id)) continue;
        Matrix4 at;
        Matrix::Identity(&at);
        const Vector3 where{r.x, r.y, 0.0f};
        Matrix::Translate(&at, &where);
        // Styled text is drawn under the stack's top; Load pushes, so each
        // text's matrix is popped again.
        MatrixStack::Load(&at);
        char label[32];
        // The family string has to take two integers, the family number first and the record's id
        // second, since the finished label is hashed to find the message.
        std::snprintf(label, sizeof(label), family, familyNumber, r.id);
        renderer->DrawTextStyled(MessageTable::GetText(HashName(label)), kWhite);
        MatrixStack::Pop();
    }
    renderer->SetScale(float(scale));
    renderer->End();
}
}  // namespace HelpPages
