// The dojo's controller: the background layout, the menu that takes input
// and the one fading out, menus opened by id behind a black fade, the stack
// of top-menu cursors to come back to, the fight requests that leave the
// dojo and return to a menu, and the leave.
#pragma once
#include <cstdint>
#include <vector>

#include "host/SceneManager.h"

class CSE;
class DojoManuBase;
class DojoResources;

namespace DojoMenuId {
constexpr int kTop = 0;
constexpr int kSkillUp = 1;
constexpr int kPunch = 2;
constexpr int kKick = 3;
constexpr int kStyleUp = 4;
constexpr int kTutorial = 5;
constexpr int kStyle = 6;
constexpr int kCount = 7;
}  // namespace DojoMenuId

// The menu of an id (null outside 0..6).
DojoManuBase* CreateDojoMenu(int id);

class DojoController {
public:
    static constexpr uint32_t kLayoutKey = 0xAA205653u;
    static constexpr uint32_t kTexturePack = 0x388D4098u;
    static constexpr uint32_t kCsePack = 0xF92B7B1Cu;
    static constexpr uint32_t kSettingPack = 0x0A322FB1u;
    static constexpr uint32_t kOpenCue = 0x96693F6Fu;
    static constexpr int kDojoScene = 8;
    static constexpr int kBattleScene = 2;
    static constexpr float kSwitchFade = 0.5f;
    static constexpr float kLeaveFade = 1.0f;

    DojoController() = default;
    ~DojoController();
    void Init();
    void Term();
    void Update(float dt);
    void Draw();

    void OpenMenu(int id, int a, int b);
    void PushCursor(uint8_t index) { cursorStack.push_back(index); }
    void RequestPop() { popRequested = 1; }
    void RequestExit();
    void RequestBattle(int battleId, int menuId, int a, int b);
    void QueueScenes(const SceneRequest* destination, const SceneRequest* returnTo);

    CSE* layout = nullptr;
    DojoManuBase* currentMenu = nullptr;
    DojoManuBase* leavingMenu = nullptr;
    DojoResources* resources = nullptr;
    int32_t currentMenuId = 0;
    std::vector<uint8_t> cursorStack;
    uint8_t exitRequested = 0;
    uint8_t popRequested = 0;

private:
    void ShowDistrictLayer();
};
