// The editor's menus: the manager that activates the menu of the latest
// request and feeds the header, the boot menu (one frame at entry) and the
// coordinate menu with its tabs, first-edit sequence and exit sequence.
#pragma once
#include <cstdint>
#include <map>

class EditContext;
class EditMenuTabAbstract;
class EditSubMenu;

struct EditMenuRequest {
    int menuId;
    int arg1;
    int arg2;
};

class EditMenu {
public:
    EditMenu(EditContext* context, int id) : context_(context), id_(id) {}
    virtual ~EditMenu() {}
    virtual void Enter(const EditMenuRequest* request) = 0;
    virtual void Leave() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual bool IsPreviewVisible() const { return true; }
    virtual int GetCameraView() const { return -1; }
    virtual bool IsCameraSmooth() const { return true; }
    virtual const char* GetTitle() const;
    virtual const char* GetSubtitle() const { return nullptr; }
    virtual int GetButtonPreset() const { return 0; }
    int Id() const { return id_; }

protected:
    EditContext* context_;
    int id_;

private:
    mutable const char* title_ = nullptr;  // the title's text, looked up once (it is set every frame)
};

class EditMenuManager {
public:
    static constexpr int kRequestCount = 16;
    explicit EditMenuManager(EditContext* context) : context_(context) {}
    ~EditMenuManager() { Release(); }
    void Init();
    void ClearRequests();
    void PushRequest(const EditMenuRequest* request);
    const EditMenuRequest* TopRequest() const;
    void RequestChange() { change_ = true; }
    void ActivateTop();
    void LeaveCurrent();
    void Update(float dt);
    void Draw();
    bool IsPreviewVisible() const { return current_ ? current_->IsPreviewVisible() : false; }
    int GetCameraView() const { return current_ ? current_->GetCameraView() : -1; }
    bool IsCameraSmooth() const { return current_ ? current_->IsCameraSmooth() : false; }
    void Release();
    EditMenu* Current() const { return current_; }
    EditMenu* Find(int id) const;

private:
    EditContext* context_;
    std::map<int, EditMenu*> menus_;
    EditMenu* current_ = nullptr;
    EditMenuRequest requests_[kRequestCount] = {};
    int head_ = 0;
    int tail_ = 0;
    bool change_ = false;
};

class EditMenuBoot : public EditMenu {
public:
    explicit EditMenuBoot(EditContext* context) : EditMenu(context, 0) {}
    void Enter(const EditMenuRequest*) override;
    void Leave() override {}
    void Update(float dt) override;
    void Draw() override {}
};

class EditMenuCoordinate : public EditMenu {
public:
    // States: 0 editing; 1..12 first-edit sequence; 13..19 exit sequence; 20 leave; 21 left.
    enum { kEditing = 0, kFirstEdit = 1, kAskSave = 13, kSave = 17, kLeave = 20, kLeft = 21 };
    static constexpr uint32_t kTabCue = 0xA55B4369u;
    static constexpr uint8_t kWindowBusyBit = 0x04;

    explicit EditMenuCoordinate(EditContext* context) : EditMenu(context, 1) {}
    ~EditMenuCoordinate() override { Leave(); }
    void Enter(const EditMenuRequest* request) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    int GetCameraView() const override;
    bool IsCameraSmooth() const override { return state_ == kEditing; }
    const char* GetSubtitle() const override;
    int GetButtonPreset() const override;

    int State() const { return state_; }
    int CurrentTab() const { return currentTab_; }
    int TabCount() const { return tabCount_; }
    EditMenuTabAbstract* Tab(int i) const { return i >= 0 && i < 5 ? tabs_[i] : nullptr; }
    // Makes the tabs and the lists of those before `upTo` that are not made
    // yet. The boot menu's frame makes all but the last, the entry the rest:
    // one frame cannot hold the five lists, and no press is read before the
    // entry, so every list is whole before the menu reads one.
    void PrepareTabs(int upTo);
    // The tabs the menu will show (the colour tab only when the game has it).
    int PlannedTabCount() const;
    int PreparedTabs() const { return preparedTabs_; }

private:
    void RunFirstEdit(float dt);
    void RunExit();
    EditMenuTabAbstract* tabs_[5] = {};
    bool tabsMade_ = false;
    int preparedTabs_ = 0;
    int currentTab_ = 0;
    int tabCount_ = 0;
    int state_ = kEditing;
    EditSubMenu* textEntry_ = nullptr;
};
