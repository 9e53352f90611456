// Services of the game main task that the hand loop, the end of the game,
// the turn procedures, the effects and the table drawing share: the parts of
// the seventeen effect layouts, letting the effects run while the game
// waits, the round announcement, the sliding call panel, the voiced call
// lines, the safe-tile tests and the statistics' capped counters.
#pragma once
#include <cstdint>

#include "scene/common/minigame/UtilMisc.h"

struct GameMain;

void PlayEffect(GameMain* gm, int layout, int node, int x, int y, const char* anim);
bool IsEffectDone(GameMain* gm, int layout, int node);
void SetEffectHidden(GameMain* gm, int layout, int node, int hidden);
bool IsEffectHidden(GameMain* gm, int layout, int node);
bool AreEffectsIdle(GameMain* gm);
void SettleEffects(GameMain* gm);
void HideFinishedEffects(GameMain* gm, int layout);
void DrawEffects(GameMain* gm);
void FinishAllEffects(GameMain* gm);
// Hides every part of the effect node list.
void HideAllEffects(GameMain* gm);
// Looks up at most `most` parts of the effect node list not yet looked up,
// in the order the game's first step would (settling, then hiding them all),
// and changes nothing; true once every part has been. The scene calls it
// while it waits to start, so that the first step does not pay for the
// host's first look-ups.
bool LookUpEffectParts(GameMain* gm, int most);
void RoundAnnouncement(GameMain* gm);

void PanelSlideIn(GameMain* gm);
void PanelSlideOut(GameMain* gm);
void PanelSlideStep(GameMain* gm);
int PanelSlideTravel();
void InputBlinkStep(GameMain* gm);

void PlayVoiceLon(int voiceType);
void PlayVoiceTumo(int voiceType);
void PlayVoiceChi(int voiceType);
void PlayVoicePon(int voiceType);
void PlayVoiceKan(int voiceType);
void PlayVoiceRichi(int voiceType);

bool IsSafeAgainst(int seat, int tile);
bool IsSafeForMarkedSeats(int seat, int seatMask, int tile);
int TileDoraValue(int tile);

int Util_KeepMax(int value, int candidate);
