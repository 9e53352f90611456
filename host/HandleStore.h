// Room for a shared or weak handle (host/SharedPtrFwd.h) inside an object.
#pragma once
#include <new>

// A handle held by value in an object whose header only declares it: the
// handle lives in the object (no allocation, no indirection), and only the
// sources that make, copy, drop or dereference it need boost's headers. The
// members are instantiated where they are used, so the owner declares its
// own constructors, destructor and copies and defines them where boost is
// included; a source that copies the owner without them does not compile.
template <class Handle>
class HandleStore {
public:
    HandleStore() {
        static_assert(sizeof(Handle) <= sizeof(bytes_) && alignof(Handle) <= alignof(void*), "handle does not fit");
        new (bytes_) Handle();
    }
    ~HandleStore() { Get().~Handle(); }
    HandleStore(const HandleStore& other) { new (bytes_) Handle(other.Get()); }
    HandleStore& operator=(const HandleStore& other) {
        Get() = other.Get();
        return *this;
    }
    // Passing the handle on needs no definition of it; using it does.
    Handle& Get() { return *std::launder(reinterpret_cast<Handle*>(bytes_)); }
    const Handle& Get() const { return *std::launder(reinterpret_cast<const Handle*>(bytes_)); }

private:
    // A shared or weak handle is a pointer and a count's pointer.
    alignas(void*) unsigned char bytes_[2 * sizeof(void*)];
};
