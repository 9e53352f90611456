// Settlement: win payments, sticks, nagashi mangan, exhaustive draw, applying
// the changes, and the final ranking.
#pragma once

#include "scene/tilehall/engine/mj_engine.h"

// The win operations return the winner's evaluation, or null when the seat
// has no winning reading (the request is refused and nothing changes).
AgariInfo* mahjongAgariTumo(int pn);
AgariInfo* mahjongAgariLon(int pn, int pn2);
AgariInfo* mahjongAgariCommon(int pn, int pn2);
AgariInfo* _mahjong_agari(int pn, int pn2);
void harai_func(int amount, int receiver, int payer);
void mahjongNagasiCommon(int pn);
void mahjong_nagasi(int pn);
void mahjongRyukyoku();
void mahjongRyukyokuTenpai();
void mahjongKaten(int mode);
void mahjongKatenPrint(int mode);
void mahjongSettleGameEnd();
