/*
 * Takes one layout node at a time through slide-in, hold and slide-out. SetIndex chooses the node
 * and starts it, SetState plays the state's animation, and Update moves on when that animation
 * ends or the hold count is reached. A null currentNode means nothing is shown, and Update and
 * Draw then do nothing. ActionWindow keeps this cycle but always slides the root, choosing a
 * prompt by its parts.
 */
#include "scene/city/ui/CSlideMoveIcon.h"

#include <boost/shared_ptr.hpp>

#include "host/CommonResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// In the order of State, which AnimationKey uses as the index.
constexpr uint32_t kSlideKeys[4] = {0xF4BCB5A3u, 0xD5E8EE20u, 0xF86F66B4u, 0x007A8562u};
// The two parts that make each prompt variant.
constexpr uint16_t kVariantParts[city::ActionWindow::kVariantCount][2] = {
    {398, 396}, {409, 396}, {449, 396}, {459, 396}, {469, 396}, {449, 396}, {649, 647}};
}  // namespace

void CSlideMoveIcon::Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures) {
    CSE::Load(data, size, textures);
}

uint32_t CSlideMoveIcon::AnimationKey(int state) const { return state >= 0 && state < 4 ? kSlideKeys[state] : 0; }

// Asking again for the current index changes nothing, so repeated calls do not restart the slide
// or the hold count. A negative index drops the node at once, without a slide-out.
void CSlideMoveIcon::SetIndex(int index) {
    if (index < 0) {
        currentNode = nullptr;
        currentIndex = -1;
        return;
    }
    if (index == currentIndex) return;
    currentIndex = index;
    currentNode = GetNodeAt(index);
    holdCounter = 0;
    SetState(kSlideIn);
}

void CSlideMoveIcon::SetState(int state) {
    slideState = state;
    if (!currentNode) return;
    currentNode->PlayAnimation(AnimationKey(state));
    // The first frame shows at once.
    currentNode->Update(0.0f);
}

void CSlideMoveIcon::Update(float dt) {
    if (!currentNode) return;
    currentNode->Update(dt);
    switch (slideState) {
        case kSlideIn:
            if (currentNode->IsAnimationFinished()) SetState(currentIndex == -1 ? kSlideOut : kHold);
            break;
        // The counter is raised before the test, so the default 180 starts the slide-out on the
        // 180th update spent here.
        case kHold:
            // Counted in updates, not time.
            if (holdFrames != 0 && ++holdCounter >= holdFrames) SetState(kSlideOut);
            break;
        default:
            if (currentNode->IsAnimationFinished()) {
                SetIndex(-1);
                // SetIndex(-1) leaves slideState as it was; without this line IsSlidingOut would
                // stay true with no icon shown.
                slideState = kSlideIn;
            }
            break;
    }
}

void CSlideMoveIcon::Draw() {
    if (currentNode) currentNode->Draw();
}

namespace city {
void ActionWindow::Load() {
    CommonResources* resources = GetCommonResources();
    const LayoutTexturesPtr textures = CommonResources::GetTextureManager(resources);
    CSlideMoveIcon::Load(CommonResources::GetData(resources, kLayoutKey), CommonResources::GetSize(resources, kLayoutKey),
                         &textures);
}

void ActionWindow::SetIndex(int index) {
    if (index < 0) {
        currentNode = nullptr;
        currentIndex = -1;
        // The next prompt therefore holds until removed, unless SetHoldFrames is called after
        // this.
        holdFrames = 0;
        return;
    }
    if (index == currentIndex) return;
    currentIndex = index;
    CSENode* root = GetNodeAt(0);
    currentNode = root;
    // Shown, not hidden: a hidden root would leave every prompt invisible.
    root->SetVisible(0);
    root->SetPaused(0);
    root->FindChild(392)->SetVisible(0);
    root->FindChild(394)->SetVisible(0);
    root->FindChild(400)->SetPaused(0);
    // An index of 7 or more still slides the root in, but picks no variant parts.
    if (index < kVariantCount) {
        for (uint16_t part : kVariantParts[index])
            if (CSENode* child = root->FindChild(part)) child->SetVisible(0);
    }
    holdCounter = 0;
    SetState(kSlideIn);
}
}  // namespace city
