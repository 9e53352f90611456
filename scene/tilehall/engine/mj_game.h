// Game and hand state machine: start, draw, the turn seat's actions, next hand.
#pragma once

#include "scene/tilehall/engine/mj_engine.h"

void set_mahjong_mode(int mode);
void mahjongResetMode();
void mahjongInitGame(const MahjongRules* rules);
void mahjongStartKyoku();
void mahjongInitKyoku();
void mahjongClearKyoku();  // the part of mahjongInitKyoku before the dice
void mahjongTumo();
void mahjongRinshanTumo();
// Checks te against the legal set, records it and executes it; MJ_ERR_ILLEGAL
// leaves the state untouched.
int mahjongMove(int te);
int mahjongIsLegalMove(int te);
void mahjong_set_selectable(int restrict_richi);
void mahjongSetAgariyame();
void mahjongNextKyoku();

void mahjongCheckAfterTumo();
void mahjongCheckTumoAgari();
void mahjongCheckRichi();
void mahjongCheckKyushu();
void mahjongSuteru(int slot);
void mahjongPostSuteru();
void mahjongNodoTumo();
void mahjongPostKan();
