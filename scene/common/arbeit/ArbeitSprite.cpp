#include "scene/common/arbeit/ArbeitSprite.h"

#include "host/Memory.h"
#include "host/LayoutSprite.h"
#include "scene/common/arbeit/ArbeitResource.h"

void* ArbeitSprite::operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
void ArbeitSprite::operator delete(void* p) { OperatorDelete(p); }

ArbeitSprite::ArbeitSprite(ArbeitResource* res) : LayoutSprite(0xFFFF), resource(res), currentRow(-1) {}
ArbeitSprite::~ArbeitSprite() {}

void ArbeitSprite::SetAnimation(int row) {
    currentRow = -1;
    const ArbeitSpriteRow* entry = ArbeitResource::GetSpriteRow(row);
    CseRef cse;
    if (entry && resource && entry->slot >= 0 && entry->slot < ArbeitResource::kCseSlotCount)
        cse = resource->cse[entry->slot].cse;
    if (entry && Create(cse, uint16_t(entry->node), entry->animKey) != 0) {
        currentRow = row;
        return;
    }
    FinishCreate();
}

int ArbeitSprite::GetAnimation() { return currentRow; }
