// The scene in which one game of mahjong is played at the parlour's table
// (scene 130; param1 0 free, 1 network host, 2 network guest, 3 league). It
// owns what a game needs besides engine state: the table's texture set, the
// seventeen effect layouts, the computer players' two win tables, the sound
// banks and music, and the game main task that plays the game; it leaves to
// the scene its game kind names once the task has finished.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/SceneManager.h"
#include "host/IScene.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/mj_tilehall.h"

class PackReader;

class SceneTilehall : public IScene {
public:
    static constexpr int kSceneId = 130;
    static constexpr uint32_t kWinTable1Size = 248000;
    static constexpr uint32_t kWinTable2Size = 10000;

    SceneTilehall();
    ~SceneTilehall() override;
    void SetSceneRequest(const SceneRequest* request);
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void SceneChange();

    // What the tests look at.
    int LoadingState() const { return loading_; }
    GameMain* Main() { return &main_; }
    int GameKindMode() const;
    bool IsEventMatch() const { return eventMatch_; }
    const uint8_t* WinTable(int n) const { return n == 0 ? winTable1_ : winTable2_; }

private:
    bool LoadWinTable(const PackReader& bin, const char* name, uint8_t** out, uint32_t size);
    void FreeWinTables();

    TextureManagerRef textures_;
    SceneRequest request_;
    GameMain main_;
    mj_Tilehall table_;
    CseRef layouts_[MJ_EFFECT_LAYOUTS];
    TextureManagerRef layoutTextures_[MJ_EFFECT_LAYOUTS];
    int32_t loading_ = 0;
    int32_t settle_ = 0;
    bool partsLookedUp_ = false;
    void* cseBuffer_ = nullptr;
    void* binBuffer_ = nullptr;
    uint8_t* winTable1_ = nullptr;
    uint8_t* winTable2_ = nullptr;
    bool eventMatch_ = false;
    uint8_t statsSnapshot_[1096];
};
