// How a stand-in module joins the lifecycle: one static object where the
// module is defined,
//
//     static StandIn::Module module("Sound", &ResetSound, &ForgetOverlay, &ListHeld);
//
// and StandIn::Reset / StandIn::OverlayUnloaded reach it with no list to keep.
#pragma once
#include <cstddef>
#include <vector>

namespace StandIn {
class Module {
public:
    typedef void (*Fn)();
    typedef void (*HeldFn)(std::vector<const void*>* out);
    // `reset`: back to the start state. `overlayUnloaded`: forget whatever the
    // overlay registered (null: the module keeps nothing of an overlay).
    // `held`: append the outside pointers the module holds. `overlayUnloading`:
    // let go of the overlay's objects the module owns, while the overlay's code
    // (their destructors) is still there.
    Module(const char* name, Fn reset, Fn overlayUnloaded = nullptr, HeldFn held = nullptr,
           Fn overlayUnloading = nullptr);

    const char* name;
    Fn reset;
    Fn overlayUnloaded;
    HeldFn held;
    Fn overlayUnloading;
};

// A module's objects in the order they came, linked through the objects
// (`Links::Of(object)` gives an object's LiveLinks): taking one out costs the
// same wherever it sits, and a scene drops dozens of effects in one frame.
template <typename T, typename Links>
class LiveList {
public:
    void PushBack(T* object) {
        auto& l = Links::Of(object);
        l.prev = tail_;
        l.next = nullptr;
        l.listed = true;
        (tail_ ? Links::Of(tail_).next : head_) = object;
        tail_ = object;
        ++size_;
    }
    // Leaves an object that is not listed alone.
    void Remove(T* object) {
        auto& l = Links::Of(object);
        if (!l.listed) return;
        (l.prev ? Links::Of(l.prev).next : head_) = l.next;
        (l.next ? Links::Of(l.next).prev : tail_) = l.prev;
        l.prev = l.next = nullptr;
        l.listed = false;
        --size_;
    }
    // Forgets every object (they live on with whoever holds them).
    void Clear() {
        while (head_) Remove(head_);
    }
    T* Back() const { return tail_; }
    size_t Size() const { return size_; }
    std::vector<T*> Items() const {
        std::vector<T*> out;
        out.reserve(size_);
        for (T* o = head_; o; o = Links::Of(o).next) out.push_back(o);
        return out;
    }

private:
    T* head_ = nullptr;
    T* tail_ = nullptr;
    size_t size_ = 0;
};
}  // namespace StandIn
