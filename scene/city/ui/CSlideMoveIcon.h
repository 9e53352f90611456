// A layout that shows one of its top-level nodes through a four-state slide:
// in, hold, out (two forms). The town's prompts and notice icons build on it.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class CSlideMoveIcon : public CSE {
public:
    enum State { kSlideIn = 0, kHold = 1, kSlideOutB = 2, kSlideOut = 3 };
    static constexpr uint32_t kDefaultHoldFrames = 180;

    CSlideMoveIcon() = default;
    virtual ~CSlideMoveIcon() = default;
    virtual void Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures);
    virtual void Unload() {}
    virtual void Update(float dt);
    virtual void Draw();
    virtual void SetIndex(int index);
    virtual uint32_t AnimationKey(int state) const;

    void SetState(int state);
    // 0: the icon stays in its hold state until it is removed.
    void SetHoldFrames(uint32_t frames) { holdFrames = frames; }
    int CurrentIndex() const { return currentIndex; }
    int SlideState() const { return slideState; }
    bool IsSlidingOut() const { return slideState == kSlideOutB || slideState == kSlideOut; }

    CSENode* currentNode = nullptr;
    int currentIndex = -1;
    int slideState = 0;
    uint32_t holdCounter = 0;
    uint32_t holdFrames = kDefaultHoldFrames;
};

namespace city {
// The action prompt: always the layout's root node, with the variant chosen
// by which two of its parts are shown.
class ActionWindow : public CSlideMoveIcon {
public:
    static constexpr uint32_t kLayoutKey = 0x2C9713A2u;
    static constexpr int kVariantCount = 7;
    ~ActionWindow() override = default;
    // From the shared layout resource.
    void Load();
    using CSlideMoveIcon::Load;
    void SetIndex(int index) override;
};
}  // namespace city
