// Wall, dead wall, dice and the deal.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_engine.h"

void mahjongBuildWall();
// Shuffles ahead, on a quieter frame, the wall the next hand's start would
// build from the generator as it stands (its two dice drawn first); the hand's
// start then takes it if the generator is still where it was, and shuffles
// its own otherwise. Draws nothing from the generator.
void mahjongPrepareWall();
void mahjongSetDice(int d0, int d1);  // break seat, draw position and wall break from the dice
void mahjongHaipai();
void mahjongDeal();  // the deal without starting a hand record (also used by the replay)
void mahjongAdvanceDrawPos();
void mahjongCreateYamaInfo();
void mahjong_count_unseen(int pn, int32_t counts[64]);
int mahjongDoraValue(int tile);
int mahjongLiveLeft();  // live tiles left: 122 - yama_cnt - kan_cnt
