// Constants of the battle flow (BattleManager::UpdateFlow).
#pragma once
#include <cstddef>
#include <cstdint>

namespace BattleFlow {
// Control messages between ad hoc peers.
constexpr int kMsgIntroReady = 513;
constexpr int kMsgIntroSkipped = 514;
constexpr int kMsgFightEnd = 516;
constexpr int kMsgNextRound = 517;
constexpr int kMsgMatchOver = 518;

// States with a name of their own.
constexpr int kStateStart = 0;
constexpr int kStateIntroLoad = 2;
constexpr int kStateIntro = 3;
constexpr int kStateFight = 5;
constexpr int kStateFightEnd = 6;
constexpr int kStateResult = 8;
constexpr int kStateLeaveBranch = 11;
constexpr int kStateBoss28 = 15;
constexpr int kStateFinish = 20;
constexpr int kStateRewards = 30;
constexpr int kStateContinue = 40;
constexpr int kStateContinueChoice = 43;
constexpr int kStateRetry = 44;
constexpr int kStateContinueWriteBack = 45;
constexpr int kStateGameOver = 50;
constexpr int kStateSceneChange = 52;
constexpr int kStateBestOfFive = 100;
constexpr int kStateAdhocMode1 = 110;
constexpr int kStateAdhocMode2 = 120;
constexpr int kStateAdhocMode3 = 130;
constexpr int kStateAdhocWriteBack = 200;
constexpr int kStateNetworkLeave = 201;
constexpr int kStateEnd = 999;

// Set-up record bytes the flow reads.
constexpr size_t kSetupNetworkEndByte = 210;
constexpr size_t kSetupContinueByte = 10686;
// City-state word the result is announced in.
constexpr size_t kCityResultWord = 20376;
constexpr uint32_t kCityResultWon = 0x20000;
constexpr uint32_t kCityResultOther = 0x20001;

constexpr int kBossWhiteOut = 28;
}  // namespace BattleFlow
