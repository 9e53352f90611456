// A selection cursor: one clone taken for good from a cursor pool of the
// shared card-sprite set (the pool keeps owning it).
#pragma once
#include "host/Layout.h"
#include "host/NodeClone.h"
#include "scene/casino/common/AbstractTrumpObj.h"

class TrumpCursorObj : public AbstractTrumpObj {
public:
    TrumpCursorObj();
    ~TrumpCursorObj() override;
    // 0 cursor 1, 1 cursor 2, 2 the FreeCell cursor; other types change nothing.
    void SetType(int type);
    void ClearSprite() { sprite = nullptr; }
    // Advances the sprite by the frame time; nothing without a sprite.
    void Update();
    void Draw();

    CSENodeClone* sprite = nullptr;
};
