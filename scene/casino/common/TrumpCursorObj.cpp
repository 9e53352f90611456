/*
 * Gives a selection cursor one clone from the current card-sprite set, then animates and draws it
 * at the cursor's own position and scale. SetType has to find a current set with filled pools;
 * until it does, Update and Draw do nothing.
 */
#include "scene/casino/common/TrumpCursorObj.h"

#include "host/FrameClock.h"
#include "host/NodeClone.h"
#include "scene/casino/common/TrumpCseSet.h"

TrumpCursorObj::TrumpCursorObj() {}
TrumpCursorObj::~TrumpCursorObj() {}

// Each successful call uses up another clone, even for the type already shown. With no current set
// or an unknown type the old sprite stays.
void TrumpCursorObj::SetType(int type) {
    TrumpCseSet* set = TrumpCseSet::Current();
    if (!set) return;
    CseNodeRef clone;
    switch (type) {
        case 0:
            set->TakeCursor1(&clone);
            break;
        case 1:
            set->TakeCursor2(&clone);
            break;
        case 2:
            set->TakeFreecellCursor(&clone);
            break;
        default:
            return;
    }
    // Only a raw pointer is kept, as the pool's own reference holds the clone alive. The sprite
    // must therefore be cleared before the set releases its pools. A spent pool leaves it null.
    sprite = clone.get();
}

void TrumpCursorObj::Update() {
    if (sprite) sprite->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
}

void TrumpCursorObj::Draw() {
    if (!shown || !sprite) return;
    sprite->SetScale(scale.x, scale.y);
    sprite->SetPosition(int(position.x), int(position.y));
    sprite->Draw();
}
