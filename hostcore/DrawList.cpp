/*
 * Keeps a bounded list of borrowed DrawObject pointers and draws them in list order, either all at
 * once or split by alpha into two passes. Reserve sets the bound, Begin and Clear empty the list
 * but keep it, and Release drops it to zero, so Reserve must come again before more objects are
 * added. The list deletes no object, so each one has to outlive its last draw.
 */
#include "host/DrawList.h"

#include <algorithm>

#include "host/Trace.h"

DrawObject::~DrawObject() {}

DrawList::DrawList() { HostTrace::ObjectCreated(this); }
DrawList::~DrawList() { HostTrace::ObjectReleased(this); }

void DrawList::Reserve(int capacity) {
    capacity_ = capacity > 0 ? capacity : 0;
    objects_.clear();
    objects_.reserve(size_t(capacity_));
    HOST_CALL(static_cast<const void*>(this), capacity);
}
void DrawList::SetRange(float farDistance, int nearPass, int farPass) {
    HOST_CALL(static_cast<const void*>(this), farDistance, nearPass, farPass);
}
void DrawList::Begin() {
    objects_.clear();
    HOST_CALL(static_cast<const void*>(this));
}
void DrawList::Add(DrawObject* object) {
    // Null objects and those past the bound are dropped, and only the trace tells: after
    // Reserve(2) a third Add changes nothing.
    const bool taken = object && int(objects_.size()) < capacity_;
    if (taken) objects_.push_back(object);
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(object), taken);
}
void DrawList::AddFront(DrawObject* object) {
    const bool taken = object && int(objects_.size()) < capacity_;
    if (taken) objects_.insert(objects_.begin(), object);
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(object), taken);
}
void DrawList::DrawPassA() {
    HOST_CALL(static_cast<const void*>(this), Count());
    // Passes A and B share no object, and one with alpha 0 is in neither; Draw ignores alpha.
    for (DrawObject* o : objects_)
        if (o->alpha >= 1.0f) o->Draw();
}
void DrawList::DrawPassB() {
    HOST_CALL(static_cast<const void*>(this));
    for (DrawObject* o : objects_)
        if (o->alpha < 1.0f && o->alpha > 0.0f) o->Draw();
}
void DrawList::DrawPassC() { HOST_CALL(static_cast<const void*>(this)); }
void DrawList::Sort() {
    HOST_CALL(static_cast<const void*>(this), Count());
    // Farthest first, so nearer objects are drawn over farther ones; equal distances keep their
    // order in the list.
    std::stable_sort(objects_.begin(), objects_.end(),
                     [](const DrawObject* a, const DrawObject* b) { return a->cameraDistance > b->cameraDistance; });
}
void DrawList::Draw() {
    HOST_CALL(static_cast<const void*>(this), Count());
    for (DrawObject* o : objects_) o->Draw();
}
void DrawList::Clear() {
    objects_.clear();
    HOST_CALL(static_cast<const void*>(this));
}

void DrawList::Release() {
    objects_.clear();
    objects_.shrink_to_fit();
    capacity_ = 0;
    HOST_CALL(static_cast<const void*>(this));
}
