/*
 * Works on the whole row at once: turning over cards that are face down, and sliding each to its
 * own column.
 */
#include "scene/casino/poker/PokerHand.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void PokerHand::StartFlipAll(float rate) {
    for (int i = 0; i < GetCount(); ++i) {
        TrumpObj* s = GetSprite(i);
        if (s && s->face == 1) s->StartTurn(rate);
    }
}

void PokerHand::LayOut(float y, float speed) {
    for (int i = 0; i < GetCount(); ++i) MoveCard(i, false, baseX + float(i) * stepX, y, speed, 0.1f);
}
