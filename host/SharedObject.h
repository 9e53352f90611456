// A small hostcore object a scene holds by a shared handle.
#pragma once
#include "host/SharedPtrFwd.h"

// A small hostcore object a scene holds by a shared handle (the result
// window's sparkle): started at a place, advanced by seconds and drawn. The
// stand-in records each call.
class SharedObject {
public:
    explicit SharedObject(int kind);
    virtual ~SharedObject();
    virtual void Update(float seconds);
    virtual void Draw();
    virtual void Start(int mode, float x, float y, float z);
    int Kind() const { return kind_; }

private:
    int kind_;
};
typedef boost::shared_ptr<SharedObject> SharedObjectRef;
SharedObjectRef CreateSharedObject(int kind, int flag);
