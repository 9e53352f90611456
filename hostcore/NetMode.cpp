/*
 * Runs a banner's text and slide, and lists the live banners for the control side. Show makes it
 * visible, Update advances the slide up to 1, and Draw traces the text with the slide scaled to
 * 0..255.
 */
#include "host/NetMode.h"

#include <algorithm>
#include <vector>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/NetBannerControl.h"

namespace {
// Banners are the scenes' objects: a reset only forgets which are alive.
std::vector<NetBanner*>& LiveBanners() {
    static std::vector<NetBanner*> live;
    return live;
}
void ResetBanners() { LiveBanners().clear(); }
StandIn::Module g_netBannerModule("NetBanner", &ResetBanners);
}  // namespace

NetBanner::NetBanner() { LiveBanners().push_back(this); }
NetBanner::~NetBanner() {
    auto& live = LiveBanners();
    // After a reset the banner may no longer be listed; the erase then removes nothing.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void NetBanner::Init() {
    HOST_CALL();
    text_.clear();
    shown_ = false;
    slide_ = 0.0f;
}
void NetBanner::Release() {
    HOST_CALL();
    Init();
}
void NetBanner::Update(float dt) {
    if (shown_ && slide_ < 1.0f) slide_ = std::min(1.0f, slide_ + dt / kSlideSeconds);
}
void NetBanner::Draw() {
    if (shown_) HOST_CALL(text_.c_str(), int(slide_ * 255.0f));
}
void NetBanner::Show(const char* text) {
    HOST_CALL(text ? text : "");
    text_ = text ? text : "";
    // Showing again while visible swaps the text without restarting the slide.
    if (!shown_) slide_ = 0.0f;
    shown_ = true;
}
void NetBanner::Hide() {
    if (shown_) HOST_CALL();
    shown_ = false;
}

namespace NetBannerControl {
// Returns a copy of the list, so banners created or destroyed later do not change it.
std::vector<NetBanner*> Live() { return LiveBanners(); }
}  // namespace NetBannerControl
