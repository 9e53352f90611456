// The movie's control panel: four button items shown for a second after a
// press, the control mode they drive, the not-now hint of a refused skip and
// hostcore's busy indicator while the movie waits for data.
#include "host/Draw2D.h"

#include <boost/shared_ptr.hpp>
#include "host/LoadingScreen.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/ResourceManager.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/movie/SceneMovie.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The order matters: LoadLayouts takes the hint's node from layout 0 and the panel's five nodes
// from layout 1.
constexpr const char* kLayoutNames[2] = {"105_flash_noaction.cse", "100_movie_control.cse"};
constexpr int kPanelNodes = 5;
constexpr int kSkipItem = 3;
constexpr float kPanelSeconds = 1.0f;
constexpr float kHintSeconds = 2.0f;
constexpr float kFastSpeed = 1.5f;

uint32_t ItemAnimation(int kind) {
    return HashName(kind == 1 ? "not_blink" : (kind == 2 ? "blink" : "on"));
}

bool IsReadyStatus(int status) { return status == 2 || status == 5 || status == 8; }
}  // namespace

namespace movie {

// True means the resource exists and is not empty. Without copy the output stays empty even then.
bool IconPackHolder::GetResource(const char* name, bool copy, std::vector<uint8_t>* out) {
    const ResourceManager* resources = GetResourceManager();
    const uint8_t* data = static_cast<const uint8_t*>(resources->GetDataByName(name));
    const uint32_t size = resources->GetSizeByName(name);
    out->clear();
    if (!data || size == 0) return false;
    if (copy) out->assign(data, data + size);
    return true;
}

// The pack is attached to the holder's own copies of both resources, so with copy false nothing is
// attached and the result is false. On failure no pack remains.
bool IconPackHolder::Load(const char* resourceName, const char* textureName, bool copy) {
    Release();
    const bool haveResource = GetResource(resourceName, copy, &resourceData_);
    const bool haveTexture = GetResource(textureName, copy, &textureData_);
    pack_ = new LayoutPack;
    if (haveResource && haveTexture && copy &&
        pack_->Attach(resourceData_.data(), uint32_t(resourceData_.size()), textureData_.data(),
                      uint32_t(textureData_.size())))
        return true;
    delete pack_;
    pack_ = nullptr;
    return false;
}

void IconPackHolder::Release() {
    // The pack goes before the buffers it was attached to.
    delete pack_;
    pack_ = nullptr;
    resourceData_.clear();
    textureData_.clear();
}

}  // namespace movie

void SceneMovie::LoadLayouts() {
    icons = new movie::IconPackHolder;
    icons->Load("ICON_RES", "ICON_TEX", true);
    for (int i = 0; i < 2; ++i) {
        layouts[i].reset(new CSE);
        if (const LayoutPack* pack = icons->Pack()) {
            const uint32_t key = HashName(kLayoutNames[i]);
            TextureManagerRef textures = pack->Textures();
            layouts[i]->Load(pack->EntryData(key), pack->EntrySize(key), &textures);
        } else {
            // Without a pack both layouts stay null, and so do the nodes below; the code that uses
            // them tests for that.
            layouts[i].reset();
        }
    }
    hintNode = layouts[0] ? layouts[0]->GetNodeAt(0) : nullptr;
    // SetVisible takes 1 to hide and 0 to show, as the mapping in SetPanelShown tells. The hint
    // and the panel therefore start hidden.
    if (hintNode) hintNode->SetVisible(1);
    for (int i = 0; i < kPanelNodes; ++i) {
        panelNodes[i] = layouts[1] ? layouts[1]->GetNodeAt(i) : nullptr;
        if (panelNodes[i]) panelNodes[i]->SetVisible(1);
    }
}

void SceneMovie::ReleaseLayouts() {
    LoadingScreen::HideBusy();
    // The node pointers lead into the layouts, so they are dropped first. The layouts in turn go
    // before the icon pack they were loaded from.
    hintNode = nullptr;
    for (CSENode*& node : panelNodes) node = nullptr;
    for (CseRef& layout : layouts) layout.reset();
    if (icons) icons->Release();
    delete icons;
    icons = nullptr;
}

void SceneMovie::UpdateLayouts(float dt) {
    for (CseRef& layout : layouts)
        if (layout) layout->Update(dt);
}

void SceneMovie::DrawLayouts() {
    // SetPanelShown shows the nodes all together, so the skip button is hidden again here before
    // drawing when skipping is not allowed.
    if (!skipEnabled && panelNodes[kSkipItem]) panelNodes[kSkipItem]->SetVisible(1);
    for (CseRef& layout : layouts)
        if (layout) layout->Draw();
}

// Items 1 to 4 are the buttons. Item 0 matches none of them, so passing it returns them all to
// their default look.
void SceneMovie::HighlightItem(int item, int kind) {
    if (item > 4) return;
    if (panelNodes[0]) panelNodes[0]->PlayAnimation(HashName("DefaultAnim"), 0.0f);
    for (int i = 1; i < kPanelNodes; ++i) {
        CSENode* node = panelNodes[i];
        if (!node) continue;
        if (i == item) {
            node->PlayAnimation(ItemAnimation(kind), 0.0f);
        } else {
            node->PlayAnimation(HashName("DefaultAnim"), 0.0f);
            node->SetFrame(0.0f);
        }
    }
}

bool SceneMovie::IsItemAnimationDone(int item) {
    // A missing node counts as finished; otherwise a pending press on it would never be carried
    // out and would block further input.
    if (item < 0 || item >= kPanelNodes || !panelNodes[item]) return true;
    return panelNodes[item]->IsAnimationFinished();
}

void SceneMovie::SetPanelShown(bool shown) {
    // Node 0 speaks for the whole panel: if it already has the wanted visibility, or does not
    // exist, nothing is touched.
    if (!panelNodes[0] || panelNodes[0]->IsVisible() == shown) return;
    for (CSENode* node : panelNodes)
        if (node) node->SetVisible(shown ? 0 : 1);
}

void SceneMovie::PlayPanelOut() {
    for (CSENode* node : panelNodes)
        if (node) node->PlayAnimation(HashName("out"), 0.0f);
    panelTimer = 0.0f;
}

// The busy sign and the hint are decided anew on each call. The movie counts as ready with load
// status 2, 5 or 8, or in a video segment once the player has buffered.
void SceneMovie::UpdateIndicators(float dt) {
    QwSFScene* scene = vectorMovie.get();
    const bool ready = scene && (IsReadyStatus(scene->GetLoadStatus()) || (IsVideoSegment() && player.IsBuffered()));
    bool busy = false;
    if (scene) {
        if (ready || scene->GetState() != 4) {
            stallCounter = 0;
        } else {
            // Busy shows only after kStallFrames calls in a row in state 4 without being ready, so
            // a short gap does not make it flicker. The counter stops at that limit.
            if (stallCounter < kStallFrames) ++stallCounter;
            busy = stallCounter >= kStallFrames;
        }
    }
    // These two waits show the sign at once, without the stall count.
    if (syncWait || !discPresent) busy = true;

    if (!ready && hintTimer > 0.0f) {
        hintTimer -= dt;
        // Rewound only as it appears; doing so on each call would hold the animation at its first
        // frame.
        if (hintNode && !hintNode->IsVisible()) {
            hintNode->SetFrame(0.0f);
            hintNode->SetVisible(0);
        }
    } else {
        // The hint goes when its time is up, or earlier if the movie becomes ready.
        if (hintNode) hintNode->SetVisible(1);
        hintTimer = 0.0f;
    }
    if (busy)
        LoadingScreen::ShowBusy();
    else
        LoadingScreen::HideBusy();
}

// Keeps picture and sound paused or running together; the speed is handed only to the sound here.
void SceneMovie::SetPlayback(bool pause, float speed, int item) {
    paused = pause;
    vectorMovie->SetPaused(pause);
    sound.SetPaused(pause ? 1 : 0);
    sound.SetSpeed(speed);
    HighlightItem(item, 0);
}

// Turns pad presses into a control mode, then applies the mode if it changed. The movie must
// exist, as it is used without a test. Input is taken only in movie states 3 and 4.
void SceneMovie::PanelStep(float dt) {
    QwSFScene* scene = vectorMovie.get();
    const int state = scene->GetState();
    if (state == 3 || state == 4) {
        const int old = controlMode;
        // While a pressed button's animation is pending, no new press is read.
        if (pendingItem == kNoItem) {
            if (Pad::IsPressed(kPadCross)) {
                // CROSS works in two steps. With the panel hidden it shows the panel and selects
                // play; with the panel shown it blinks item 1, and the mode follows when the blink
                // ends.
                if (panelShown) {
                    HighlightItem(1, 2);
                    pendingItem = 1;
                } else {
                    controlMode = movie::kControlPlay;
                    HighlightItem(1, 0);
                    panelShown = true;
                }
                panelTimer = kPanelSeconds;
            } else if (skipEnabled && Pad::IsPressed(kPadCircle)) {
                // The first CIRCLE only brings up the panel, so a single press cannot skip the
                // movie; the second starts the skip item's blink.
                if (panelShown) {
                    HighlightItem(kSkipItem, 2);
                    pendingItem = kSkipItem;
                } else {
                    HighlightItem(1, 1);
                    panelShown = true;
                }
                panelTimer = kPanelSeconds;
            } else if (Pad::IsPressed(kPadR)) {
                controlMode = movie::kControlFastForward;
                panelShown = true;
                panelTimer = kPanelSeconds;
                // Pressing R again leaves the mode unchanged, so the switch below does not run and
                // the highlight has to be restarted here.
                if (old == movie::kControlFastForward) HighlightItem(2, 0);
            } else if (Pad::IsPressed(kPadStart)) {
                if (controlMode == movie::kControlPause) {
                    controlMode = movie::kControlPlay;
                    panelShown = false;
                } else {
                    controlMode = movie::kControlPause;
                    panelShown = true;
                    panelTimer = kPanelSeconds;
                }
            }
            // L is read by the game and does nothing.
        } else if (IsItemAnimationDone(pendingItem)) {
            // The blink is over, so its choice takes effect. Item 0, set when the panel times out,
            // matches neither line and merely hides the panel.
            if (pendingItem == 1) controlMode = movie::kControlPlay;
            if (pendingItem == kSkipItem) controlMode = movie::kControlSkip;
            panelShown = false;
            pendingItem = kNoItem;
        }

        // Acting only on a change keeps the highlight animations from restarting on each call.
        if (controlMode != old) {
            switch (controlMode) {
            case movie::kControlPlay:
                SetPlayback(false, 1.0f, 1);
                break;
            case movie::kControlPause:
                SetPlayback(true, 1.0f, 4);
                break;
            case movie::kControlFastForward:
                SetPlayback(false, kFastSpeed, 2);
                break;
            case movie::kControlSkip: {
                const int status = scene->GetLoadStatus();
                // A video segment can be skipped once buffered and before its end; other segments
                // need load status 2, 5 or 8. A refused skip starts the two-second hint.
                const bool accepted = IsVideoSegment() ? (player.IsBuffered() && !player.IsFinished())
                                                       : (IsReadyStatus(status) && (state == 3 || state == 4));
                if (accepted) {
                    leaveCounter = 0;
                    HighlightItem(kSkipItem, 2);
                    HostTrace::Event("SceneMovie::Skip", curSegment);
                } else {
                    controlMode = movie::kControlPlay;
                    hintTimer = kHintSeconds;
                    HighlightItem(0, 0);
                }
                break;
            }
            default:
                HighlightItem(0, 0);
                break;
            }
        }
        SetPanelShown(panelShown);
    }

    // Counts down in the other movie states too. A press sets it to one second, so the panel
    // leaves a second after the last one.
    if (panelTimer > 0.0f) {
        panelTimer -= dt;
        if (panelTimer <= 0.0f) {
            PlayPanelOut();
            // Makes the next steps wait for node 0's out animation before the panel is hidden;
            // hiding it here would cut that animation off.
            pendingItem = 0;
        }
    }
}
