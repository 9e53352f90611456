// One animated node of a CSE layout.
#pragma once
#include <cstdint>
#include <map>

#include "host/Layout.h"
#include "host/Types.h"

// One animated node of a CSE layout, with its parts shown, hidden, scaled
// and coloured. A freshly created sprite is visible; its animation holds on
// its last frame once it has run its length.
class LayoutSprite {
public:
    explicit LayoutSprite(int id);
    virtual ~LayoutSprite();
    virtual void SetAnimation(int row);
    virtual int GetAnimation();

    // Bind to node `node` of `cse` with animation `animKey`; 0 when refused
    // (no layout).
    int Create(const CseRef& cse, uint16_t node, uint32_t animKey);
    void FinishCreate();
    void Play();
    void Pause();
    void Rewind();
    void SetAnimTime(float seconds);
    bool IsPlaying();
    void SetHidden(bool hidden);
    void SetPartHidden(int part, bool hidden);
    void SetPosition(const Vector3* position);
    void GetPosition(Vector3* out);
    void SetPartScale(int part, float scale);
    void SetPartColor(int part, const uint8_t rgba[4]);
    void Update(float dt);
    void Draw();

private:
    friend struct LayoutSpriteAccess;
    bool bound_ = false;
    bool hidden_ = false;
    bool playing_ = false;
    float time_ = 0.0f;
    uint16_t node_ = 0;
    uint32_t animKey_ = 0;
    Vector3 position_ = {0.0f, 0.0f, 0.0f};
    std::map<int, bool> partHidden_;
    std::map<int, float> partScale_;
    std::map<int, uint32_t> partColour_;
};
