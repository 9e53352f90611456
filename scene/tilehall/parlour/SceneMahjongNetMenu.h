// The parlour menu of ad hoc play (param1 1 host, 2 guest): gathers the
// members, then offers the table, the record and, on the host, leaving
// network play; it keeps the session exchanging while it runs.
#pragma once
#include <cstdint>

#include "host/SceneManager.h"
#include "host/IScene.h"
#include "scene/common/minigame/LayoutSlot.h"
#include "scene/tilehall/parlour/MhScene.h"
#include "scene/tilehall/parlour/ParlourShell.h"

class SceneMahjongNetMenu : public IScene {
public:
    static constexpr int kSceneId = 138;
    enum { kItemTable, kItemRecord, kItemPoints, kItemQuit, kItemCount };

    SceneMahjongNetMenu();
    ~SceneMahjongNetMenu() override;
    void SetSceneRequest(const SceneRequest* request);
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    int Item() const { return item_; }
    const MhScene& Steps() const { return steps_; }
    int LeaveWait() const { return m_netLeaveWait; }
    int SyncWait() const { return syncWait_; }
    int FirstEntry() const { return firstEntry_; }

private:
    bool IsHost() const { return request_.arg[0] == 1; }
    void SceneUpdate();
    void UpdateCursor();
    void StartQuitting();
    bool MembersReady(bool firstCheck);
    void RequestNextScene();
    void Draw();
    void Play(int node, const char* anim);

    ParlourResources res_;
    SceneRequest request_;
    MhScene steps_;
    int32_t item_ = 0;
    LayoutSlot layout_;
    int32_t hostLeft_ = 0;
    int32_t m_netLeaveWait = 0;
    int32_t enterWait = 0;
    int32_t firstDelay_ = 0;
    int32_t firstEntry_ = 0;
    int32_t syncWait_ = 0;
};
