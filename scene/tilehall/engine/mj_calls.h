// Answers to a discard (ron, pon, open kan, chi), own-turn kans and their
// robbing windows, riichi sticks and responsibility.
#pragma once

#include "scene/tilehall/engine/mj_engine.h"

// Returns the new cpk_cnt2, or MJ_ERR_ILLEGAL when the answer is not in the
// seat's legal set (nothing changed then).
int mahjongRegistCpk(int pn, int cpk);
int mahjongIsLegalCpk(int pn, int cpk);
void mahjongCheckCpk();
void mahjongExecCpk();
void mahjongMakeCpkOffers();
void mahjongMakeAnkanOffers();
void mahjongMakeChankanOffers();
void mahjongPostCpk();
int pon_check(int pn);
int chi_check(int pn);
void mahjongListPon(int pn);
void mahjong_list_chi(int pn);
void mahjongListKan();
int mahjongRichiKanAllowed(int pn, int kind);
void mahjongNodoKan(int cand);
void do_cpk();
void do_chi(int pn, int k);
void do_pon(int pn, int k);
void do_kan(int pn);
