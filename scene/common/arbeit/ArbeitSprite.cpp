/*
 * Binds a sprite to a table row by looking up the row's layout slot in the job resource, and
 * remembers the row only when the binding succeeds.
 */
#include "scene/common/arbeit/ArbeitSprite.h"

#include "host/Memory.h"
#include "host/LayoutSprite.h"
#include "scene/common/arbeit/ArbeitResource.h"

namespace {
// An empty reference to fall back on, so that SetAnimation can bind either choice by reference
// without copying the slot's.
const CseRef kNoLayout;
}  // namespace

void* ArbeitSprite::operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
void ArbeitSprite::operator delete(void* p) { OperatorDelete(p); }

ArbeitSprite::~ArbeitSprite() {}

void ArbeitSprite::SetAnimation(int row) {
    currentRow = -1;
    const ArbeitSpriteRow* entry = ArbeitResource::GetSpriteRow(row);
    // The slot's own reference: the sprite keeps what it needs of it.
    const CseRef& cse = entry && resource && entry->slot >= 0 && entry->slot < ArbeitResource::kCseSlotCount
                            ? resource->cse[entry->slot].cse
                            : kNoLayout;
    // A null row skips Create altogether; a return of 0 leaves currentRow at -1.
    if (entry && Create(cse, uint16_t(entry->node), entry->animKey) != 0) {
        currentRow = row;
        return;
    }
    FinishCreate();
}

int ArbeitSprite::GetAnimation() { return currentRow; }
