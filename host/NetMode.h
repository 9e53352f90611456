// hostcore's network mode object: the set-up that runs after the lobby, and
// whether it is closing (its byte 32).
#pragma once
#include <cstdint>
#include <string>

#include "host/MenuPage.h"
#include "host/SceneManager.h"

// The network set-up that runs after the lobby.
namespace NetMode {
bool IsClosing();
void Begin();
// Hand over to the network mode scene; `request` is where it returns to.
void Launch(const void* from, const SceneRequest* request);
}  // namespace NetMode

// The flow of the network mode between its menus: what the menus hand over.
namespace NetModeFlow {
void OpenChara(MenuPage* page, const void* layoutData, const void* layoutTextures, const void* motions);
void TeamChosen();
void CityChosen(int row);
// Queues the next step of the mode after a menu's choice.
void Advance();
}  // namespace NetModeFlow

// A page of the network mode scene (scene 1010): hostcore's own page and the
// overlay's menus are driven alike. Update returns the next page id (8
// leaves), 0 to stay.
class NetModePage : public MenuPage {
public:
    virtual void Open(const void* layoutData, const void* layoutTextures, const void* motions) = 0;
    virtual void Close() = 0;
    virtual int Update(float dt) = 0;
    virtual void Draw() = 0;
    // A record another player sent (the selection exchange).
    virtual void OnReceive(const uint8_t* record) { (void)record; }
};

// hostcore's own network page (page 6). The stand-in's page shows nothing
// and takes no input: it leaves on its first update.
class NetModeHostPage : public NetModePage {
public:
    NetModeHostPage();
    ~NetModeHostPage() override;
    void Open(const void* layoutData, const void* layoutTextures, const void* motions) override;
    void Close() override;
    int Update(float dt) override;
    void Draw() override;
};

// hostcore's network status banner: a line of text across the screen while
// the network mode waits on the other machines. It slides in over
// kSlideSeconds of updates once shown.
class NetBanner {
public:
    static constexpr float kSlideSeconds = 0.25f;
    NetBanner();
    ~NetBanner();
    NetBanner(const NetBanner&) = delete;
    NetBanner& operator=(const NetBanner&) = delete;

    void Init();
    void Release();
    void Update(float dt);
    void Draw();
    void Show(const char* text);
    void Hide();

    bool IsShown() const { return shown_; }
    const std::string& Text() const { return text_; }
    // 0 (out of sight) .. 1 (in place).
    float Slide() const { return slide_; }

private:
    std::string text_;
    bool shown_ = false;
    float slide_ = 0.0f;
};
