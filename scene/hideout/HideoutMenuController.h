// The hideout's menu stack: owns the hideout layout and the menu that takes
// input, switches menus by id behind a black fade, keeps the cursors menus
// return to, and leaves the hideout (after the fade, the resource manager
// and the leave cue) into whatever request its opener queued behind it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Layout.h"
#include "host/SceneManager.h"

class HideoutManuBase;
class HideoutResultTexts;
class MenuResourceManager;

namespace HideoutMenuId {
constexpr int kTop = 0;
constexpr int kItemSort = 1;
constexpr int kFriend = 2;
constexpr int kChangeClothes = 3;
constexpr int kComplete = 4;
constexpr int kCompleteFirst = 5;  // lists 0-6 are ids 5-11
constexpr int kCompleteHeat = 8;
constexpr int kResult = 12;
constexpr int kProfileBook = 13;
constexpr int kNetBattle = 14;
constexpr int kNetItemSort = 15;
constexpr int kEdit = 16;
constexpr int kNetTeam = 17;
constexpr int kNetFriend = 18;
constexpr int kSave = 19;
}  // namespace HideoutMenuId

// The menu of an id (null for 13, 16 and 19, which are no menus, and for any
// id outside 0-18).
HideoutManuBase* CreateHideoutMenu(int id);

class HideoutMenuController {
public:
    static constexpr uint32_t kLayoutKey = 0x71234C1Du;
    static constexpr int kProfileBookScene = 211;
    static constexpr int kEditScene = 13;
    static constexpr int kHideoutScene = 7;
    static constexpr int kLeaveCue = 36;
    static constexpr float kSwitchFade = 0.5f;
    static constexpr float kLeaveFade = 1.0f;

    HideoutMenuController();
    ~HideoutMenuController();
    // Loads the resources and opens the first menu; false (and the scene
    // leaves at once) when a resource is missing.
    bool Initialize();
    void Terminate();
    void Update(float dt);
    void Draw();

    void OpenMenu(int id);
    void PushCursor(uint8_t cursor) { cursorStack.push_back(cursor); }
    void RequestPop() { popOnSwitch = 1; }
    void BeginLeave();

    int GetMode() const { return mode; }
    int GetBackgroundIndex(int variant) const;
    void ShowBackground(int variant);
    void ShowOverlayNode(bool shown);
    const char* GetModeCaption() const;
    const char* GetLeaveQuestion() const;
    bool IsOutfitChangeable() const;
    bool CanUseFriends() const;
    bool IsNetworkMode() const { return networkMode != 0; }
    bool IsLeaving() const { return leaving != 0; }
    CSE* GetLayout() { return layout; }
    HideoutManuBase* Current() { return current; }
    int CurrentId() const { return currentId; }
    // The results menu's texts (made on first ask when not loaded).
    HideoutResultTexts* ResultTexts();

    CSE* layout = nullptr;
    HideoutManuBase* current = nullptr;
    HideoutManuBase* closing = nullptr;
    MenuResourceManager* resources = nullptr;
    int32_t currentId = -1;
    int32_t previousId = -1;
    int32_t mode = 0;
    int32_t leaveCue = -1;
    std::vector<uint8_t> cursorStack;
    uint8_t popOnSwitch = 0;
    uint8_t networkMode = 0;
    uint8_t leaving = 0;

private:
    void EnterCurrent(uint8_t cursor);
    void LeaveTowards(int cursor, int sceneId, int a, int b);
    SceneRequest request_ = {kHideoutScene, {0, 0, 0}};
    std::unique_ptr<HideoutResultTexts> resultTexts_;
};

// Ids a request may open the hideout with.
bool IsOpeningMenuId(int id);
