// The play record ("成績"): nine pages turned with L and R, the summary with
// the ranking place and the four-axis radar chart, places and hand values,
// and seven pages of how often each yaku was won. In network play it keeps
// the session running and follows a host that leaves.
#pragma once
#include <cstdint>

#include "host/SceneManager.h"
#include "host/IScene.h"
#include "scene/common/minigame/LayoutSlot.h"
#include "scene/tilehall/parlour/MhScene.h"
#include "scene/tilehall/parlour/ParlourShell.h"

// The radar chart's fill: right triangles from the centre, row by row.
void SetRadarCentre(int x, int y);
void FillRadarTriangle(int dx, int dy, uint32_t colour);
// The last fill's span of screen row `row` (0..255): false when it had none.
bool RadarSpan(int row, int* left, int* right);

// The record screen's yaku name by yaku id (0..58; "" for ids without one).
const char* mj_YakuDisplayName(int id);

class SceneMahjongRecord : public IScene {
public:
    static constexpr int kSceneId = 135;
    enum { kPages = 9 };

    SceneMahjongRecord();
    ~SceneMahjongRecord() override;
    void SetSceneRequest(const SceneRequest* request);
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    int Page() const { return page_; }
    int Leave() const { return leave_; }
    const CseRef& Layout() const { return layouts_[0].cse; }

private:
    void RequestNextScene();
    void UpdateRecord();
    void UpdatePaging();
    void Draw();
    void DrawSummary();
    void DrawDetails();
    void DrawYakuPage(int page);

    ParlourResources res_;
    SceneRequest request_;
    MhScene steps_;
    int32_t leave_ = 0;
    int32_t page_ = 0;
    int32_t hostLeft_ = 0;
    int32_t m_hostLeaveWait = 0;
    LayoutSlot layouts_[1];
};
