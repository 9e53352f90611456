// The network town's result banner: one of four banners (kind 1-4) played
// on a menu page after a short delay, then a closing pause (kind 5); a
// follow-up script may be set to start when a banner ends.
#pragma once
#include <cstdint>
#include <memory>

#include "host/Layout.h"
#include "host/MenuPage.h"

namespace city {
class CityMissionClear : public MenuPage {
public:
    static constexpr uint32_t kLayoutKey = 0x2085700Bu;
    static constexpr uint32_t kBannerAnimation = 0xD650C9A4u;
    static constexpr int kStartDelayFrames = 40;
    static constexpr int kClosingFrames = 10;

    void Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures);
    void Unload();
    // Shows banner `kind` after the start delay.
    void Start(int kind);
    void EnterState(int state) override { Show(state); }
    void Show(int kind);
    void SetFollowUp(int32_t key, int32_t argument);
    void Update(float dt);
    void Draw();
    bool IsBusy() const { return MenuPage::IsBusy() || pageState != 0; }

    CSE* Layout() const { return layout.get(); }
    int banner = 0;     // the shown banner part (0 none)
    int sound = -1;     // the kept sound's handle (-1 none)
    int32_t followUpKey = 0;
    int32_t followUpArgument = 0;
    int countdown = 0;  // frames of the closing pause

private:
    std::unique_ptr<CSE> layout;
};
}  // namespace city
