// hostcore's model draw list: the town collects what it draws in 3D into the
// list every frame (between Begin and the first pass) and the list draws it
// in three passes. A DrawObject is anything the list can draw.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class DrawObject {
public:
    DrawObject() : cameraDistance(0.0f), alpha(1.0f), drawFlag(0) {}
    virtual ~DrawObject();
    virtual void Draw() = 0;

    // Ground distance from the camera's eye, and the transparency it is drawn with.
    float cameraDistance;
    float alpha;
    uint8_t drawFlag;
};

class DrawList {
public:
    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Room for `capacity` objects a frame; more are refused (recorded).
    void Reserve(int capacity);
    // The far distance and the pass bounds the list sorts by.
    void SetRange(float farDistance, int nearPass, int farPass);
    // Starts the frame's collection (forgets last frame's objects).
    void Begin();
    // Accepts null (nothing added).
    void Add(DrawObject* object);
    // The same, drawn before everything queued so far.
    void AddFront(DrawObject* object);
    // Pass A draws the opaque objects (alpha 1), pass B the translucent
    // ones, pass C nothing in the stand-in (it keeps the slot).
    void DrawPassA();
    void DrawPassB();
    void DrawPassC();
    // Orders the collected objects by their camera distance, the farthest
    // first (recorded with the count), so Draw paints near over far.
    void Sort();
    // Draws every collected object in the list's order (recorded).
    void Draw();
    void Clear();
    // Gives up the reserved room and the objects (recorded); Reserve again
    // before the next use.
    void Release();
    int Count() const { return int(objects_.size()); }
    DrawObject* At(int i) const { return i >= 0 && i < Count() ? objects_[size_t(i)] : nullptr; }

private:
    std::vector<DrawObject*> objects_;
    int capacity_ = 0;
};
