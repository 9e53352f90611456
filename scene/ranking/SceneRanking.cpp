/*
 * Runs a RankingBoard as a scene: Initialize sets it up, Update advances it by the frame time and
 * then draws it, and Finalize or the destructor releases it.
 */
#include "scene/ranking/SceneRanking.h"

#include "host/FrameClock.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/SceneMemory.h"

OVERLAY_STATIC_INIT_PLAIN()

SceneRanking::~SceneRanking() { SceneDelete(board, &RankingBoard::Release); }

void SceneRanking::Initialize() {
    board = SceneNew<RankingBoard>();
    if (board) board->Setup();
}

void SceneRanking::Finalize() { SceneDelete(board, &RankingBoard::Release); }

void SceneRanking::Update() {
    // A failed allocation leaves no board, and the frame does nothing.
    if (!board) return;
    board->Update(FrameClockPtr->frameSeconds);
    board->Draw();
}

OVERLAY_SCENE_CONSTRUCTOR(SceneRanking)
