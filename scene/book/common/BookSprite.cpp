/*
 * Binds a layout sprite to one row of the book sprite table, taking the layout from the resource,
 * so the row's slot must be loaded before Create.
 */
#include "scene/book/common/BookSprite.h"

#include "host/Memory.h"
#include "scene/book/common/BookResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void* BookSprite::operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
void BookSprite::operator delete(void* p) { OperatorDelete(p); }

BookSprite::BookSprite(BookResource* r) : LayoutSprite(0xFFFF), resource(r), currentRow(-1) {}
BookSprite::~BookSprite() {}

void BookSprite::Create(int row) {
    currentRow = -1;
    const BookSpriteRow* r = BookResource::GetBookSpriteRow(row);
    const CseRef layout = r && resource ? resource->GetLayout(r->slot) : CseRef();
    if (r && layout && LayoutSprite::Create(layout, r->part, r->animKey)) {
        currentRow = row;
        return;
    }
    // Reached when the row, the resource, the layout or the base Create fails; currentRow is then
    // still -1.
    FinishCreate();
}
